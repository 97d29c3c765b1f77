/*
 * Tests the small numeric helpers, the text list functions and the two-dimensional array. Most
 * tests run a table of inputs with their expected results, so a new edge case is one more row. The
 * test of Power instead compares bit patterns with std::pow over a long pseudo-random list.
 * Several functions change their argument in place, which is why the tests copy a value first or
 * look at the same object again after the call.
 */
#include "core/shell/Array2D.h"
#include "core/shell/NumberHelpers.h"
#include "core/shell/TextLists.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

namespace vorda {
namespace {

// The width counts the decimal point: 123.456 at width 4 has three digits and the point, which
// leaves no decimals and gives 123, while 1.23456 keeps two. A whole part wider than the width is
// not cut, so 12345 stays. Halves go to even: 122.5 becomes 122 and 123.5 becomes 124. The tiny
// 1e-7 comes back unchanged instead of as 0.
TEST(NumberHelpers, RoundToWidth) {
    struct Case {
        double x;
        int width;
        double result;
    };
    const Case cases[] = {
        {123.456, 4, 123},  {1.23456, 4, 1.23}, {0.123456, 4, 0.123}, {12345, 4, 12345}, {0.5, 4, 0.5},
        {122.5, 3, 122},    {123.5, 3, 124},    {127.5, 4, 128},      {255, 4, 255},     {-12, 4, -12},
        {1e-7, 4, 1e-7},    {0, 4, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundToWidth(c.x, c.width), c.result) << c.x << " " << c.width;
}

// Zero and negative numbers pass while they are short enough, as 0 and -12 do at width 4 above.
// Beyond the width they throw, and so does NaN.
TEST(NumberHelpers, RoundToWidthRefusesLongNonPositiveNumbers) {
    EXPECT_THROW(RoundToWidth(-123.456, 4), std::invalid_argument);
    EXPECT_THROW(RoundToWidth(0, 0), std::invalid_argument);
    EXPECT_THROW(RoundToWidth(NAN, 2), std::invalid_argument);
}

// For the 16-bit flag, 1 counts as false and inverts to true, since true is stored as -1. A bool
// is inverted in the ordinary way.
TEST(NumberHelpers, InvertFlagTakesOnlyMinusOneAsTrue) {
    EXPECT_TRUE(InvertFlag(std::int16_t{0}));
    EXPECT_TRUE(InvertFlag(std::int16_t{1}));
    EXPECT_FALSE(InvertFlag(std::int16_t{-1}));
    EXPECT_FALSE(InvertFlag(true));
    EXPECT_TRUE(InvertFlag(false));
}

TEST(NumberHelpers, ClampedArcCosWritesTheClampedValueBack) {
    struct Case {
        double x;
        double angle;
        double after;
    };
    const Case cases[] = {
        {1.0000001, 0, 1}, {-1, std::numbers::pi, -1}, {-1.5, std::numbers::pi, -1},
        {0, std::numbers::pi / 2, 0}, {0.5, std::acos(0.5), 0.5}, {-0.5, std::acos(-0.5), -0.5},
    };
    for (const auto& c : cases) {
        // A copy, because the function takes its argument by reference: 1.0000001 gives the angle
        // 0 and leaves 1 behind.
        double x = c.x;
        EXPECT_NEAR(ClampedArcCos(x), c.angle, 1e-15) << c.x;
        EXPECT_EQ(x, c.after) << c.x;
    }
}

TEST(NumberHelpers, PointDistanceAndCeiling) {
    EXPECT_DOUBLE_EQ(PointDistance(1, 2, 4, 6), 5);
    EXPECT_DOUBLE_EQ(PointDistance(-1, -1, -1, -1), 0);
    const std::pair<double, double> ceilings[] = {{3, 3}, {3.01, 4}, {-2.5, -2}, {-3, -3}, {0, 0}, {1e-300, 1}};
    for (const auto& [x, c] : ceilings) EXPECT_EQ(Ceiling(x), c) << x;
}

// Power gives pow's own double, also for the squares that pow rounds away from x * x (about one in a
// thousand): distances as the gridding meets them, numbers of every size, and the odd ones.
TEST(NumberHelpers, PowerIsPowToTheBit) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> xs = {0, -0.0, 1, -1, 2, 0.1, std::numbers::sqrt2, 0x1p-32, 0x1p32, 0x1p-33,
                              std::nextafter(0x1p32, 0.0), 0x1.6a09e667f3bcdp-33, 1e-200, 1e200, 5e-324,
                              std::numeric_limits<double>::max(), inf, -inf, std::nan("")};
    std::mt19937_64 random(57);
    std::uniform_real_distribution<double> unit(0, 1);
    // Square roots of numbers up to 800, so distances up to about 28.3. The fixed seed repeats the
    // same list in every run.
    for (int k = 0; k < 200000; ++k) xs.push_back(std::sqrt(unit(random) * 800));
    // Both signs in turn, with binary exponents from -70 to 69.
    for (int k = 0; k < 100000; ++k)
        xs.push_back(std::ldexp(k % 2 == 0 ? 1 + unit(random) : -1 - unit(random), static_cast<int>(random() % 140) - 70));
    volatile double two = 2;  // so that the compiler cannot square x in pow's place here
    int differ = 0, unlikeSquare = 0;
    std::ostringstream first;
    auto check = [&](double x, double y, double reference) {
        const double got = Power(x, y);
        // Comparing bits also tells 0.0 from -0.0, which == would not. Two NaNs may differ in
        // their bits and are let through on the next line.
        if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(reference)) return;
        if (std::isnan(got) && std::isnan(reference)) return;
        // Keeps the text of the first difference and counts the rest, so a failure prints one
        // example and not thousands.
        if (differ++ == 0) first << std::hexfloat << "Power(" << x << ", " << y << ") = " << got << ", pow: " << reference;
    };
    for (const double x : xs) {
        const double reference = std::pow(x, two);
        if (reference != x * x) ++unlikeSquare;
        check(x, 2, reference);
    }
    // Other exponents are sampled at every 97th value.
    for (const double y : {0.0, 1.0, 3.0, 0.5, -2.0, 2.5})
        for (std::size_t k = 0; k < xs.size(); k += 97) {
            volatile double power = y;
            check(xs[k], y, std::pow(xs[k], power));
        }
    EXPECT_EQ(differ, 0) << first.str();
    EXPECT_GT(unlikeSquare, 100);  // the cases where x * x alone would be wrong are among them
}

TEST(TextLists, SortListNumericRewritesItemsAsValues) {
    std::vector<std::string> list = {"10", "9", "9.0", "x"};
    // Each item is read by its leading number, sorted by value and written back with a blank in
    // place of a plus sign: "x" reads as 0, and "9" and "9.0" both become " 9" without being
    // merged.
    SortListNumeric(list);
    EXPECT_EQ(list, (std::vector<std::string>{" 0", " 9", " 9", " 10"}));
    list = {"007", "2.50", "-3", "1e2abc"};
    SortListNumeric(list);
    EXPECT_EQ(list, (std::vector<std::string>{"-3", " 2.5", " 7", " 100"}));
    list.clear();
    SortListNumeric(list);
    EXPECT_TRUE(list.empty());
}

TEST(TextLists, IsBlankOrListed) {
    const std::vector<std::string> list = {"/d/a.asc", "/d/B.asc"};
    EXPECT_TRUE(IsBlankOrListed("   ", list));
    // Blank text is answered before the list matters, so even an empty list gives true.
    EXPECT_TRUE(IsBlankOrListed("", {}));
    EXPECT_TRUE(IsBlankOrListed("/d/a.asc", list));
    EXPECT_FALSE(IsBlankOrListed("/d/b.asc", list));   // case counts
    EXPECT_FALSE(IsBlankOrListed(" /d/a.asc", list));  // not trimmed for the comparison
    EXPECT_FALSE(IsBlankOrListed("\t", list));         // a blank is the space only
}

TEST(Array2D, RedimPreserveKeepsTheCommonInnerElements) {
    // The arguments are the last indexes, not sizes: indexes run from 0 to 2 and from 0 to 3.
    // Adding 100 keeps every stored value away from 0, the value of a cleared element.
    Array2D<int> a(2, 3);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j) a(i, j) = 10 * i + j + 100;
    RedimPreserve2D(a, 4, 2);
    ASSERT_EQ(a.last1(), 4);
    ASSERT_EQ(a.last2(), 2);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 2; ++j) {
            // Row 0 and column 0 are not carried over: a(0, 1) was 101 and becomes 0, while a(2,
            // 2) keeps 122.
            int expected = (i >= 1 && i <= 2 && j >= 1) ? 10 * i + j + 100 : 0;
            EXPECT_EQ(a(i, j), expected) << i << "," << j;
        }
    }
}

TEST(Array2D, StringElementsBecomeEmptyAndBoundsAreChecked) {
    Array2D<std::string> a(1, 1);
    a(1, 1) = "/d/product.csv";
    a(0, 1) = "lost";
    RedimPreserve2D(a, 3, 3);
    EXPECT_EQ(a(1, 1), "/d/product.csv");
    EXPECT_EQ(a(0, 1), "");
    EXPECT_EQ(a(3, 3), "");
    EXPECT_THROW(a.at(4, 0), std::out_of_range);
    EXPECT_THROW(a.at(0, -1), std::out_of_range);
    // The size has to be refused before the old elements are moved or freed, which the last check
    // confirms.
    EXPECT_THROW(RedimPreserve2D(a, -1, 2), std::length_error);
    EXPECT_EQ(a(1, 1), "/d/product.csv");  // a refused re-dimension leaves the array as it was
}

}  // namespace
}  // namespace vorda
