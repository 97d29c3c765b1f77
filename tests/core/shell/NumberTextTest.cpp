/*
 * Tests reading a number from the start of a text and writing numbers as shortest, plain and
 * rounded text. Tables pin the edge cases of reading, of rounding halves to even and of values
 * beyond the integer range. The later tests take std::to_chars on the exact binary value as the
 * definition and compare the buffer writers with it over long pseudo-random runs. Another test
 * ties the string functions to the buffer writers, so the long runs can use the buffer writers
 * alone.
 */
#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace vorda {
namespace {

// Shared by the two tables of reading, one for each rule on blanks.
struct LeadingCase {
    const char* text;
    double value;
};

// Reading stops at the first character that cannot continue the number and keeps what came before:
// "1.2.3" gives 1.2, "1,5" gives 1, and "1e+" gives 1 since no digit follows the exponent sign.
// Text without a number gives 0, and so does an overflow such as "1e999".
TEST(NumberText, LeadingNumberRead) {
    const LeadingCase cases[] = {
        {"12.5m", 12.5}, {"abc", 0}, {" -3e2x", -300}, {"", 0}, {"   7", 7}, {".5", 0.5},
        {"-.25", -0.25}, {"1.2.3", 1.2}, {"1e", 1}, {"1e+", 1}, {"2E-3", 0.002}, {"+4", 4},
        {"-", 0}, {".", 0}, {"\t42", 42}, {"1,5", 1}, {"0x10", 0}, {"1e999", 0}, {"1e-999", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
    // The checked form tells the two zeros apart: too large a number has no value, while one too
    // small to represent is a valid 0.
    EXPECT_FALSE(leadingNumberChecked("1e999").has_value());
    EXPECT_TRUE(leadingNumberChecked("1e-999").has_value());
}

// Under BlankRule::Anywhere blanks, tabs and line ends inside the number are skipped, so "1 2.5"
// is 12.5 and "1 e 2" is 100. Under Leading the same kind of text ends at the inner blank and "1
// 2" is 1.
TEST(NumberText, PointDataReadPassesOverBlanksWhereverTheyStand) {
    const LeadingCase cases[] = {
        {"1 2.5", 12.5}, {"- 3", -3}, {"\t4\n5", 45}, {"1 e 2", 100}, {" 7 m", 7}, {"1\r2", 1}, {"a1", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text, BlankRule::Anywhere), c.value) << c.text;
    EXPECT_DOUBLE_EQ(leadingNumber("1 2", BlankRule::Leading), 1);
    // Without a number at the start this form returns nothing, where leadingNumber would return 0.
    EXPECT_FALSE(leadingNumberIfAny(" x 1", BlankRule::Anywhere).has_value());
    EXPECT_FALSE(leadingNumberIfAny("  ", BlankRule::Anywhere).has_value());
    EXPECT_EQ(leadingNumberIfAny("3 0", BlankRule::Anywhere), 30.0);
}

// Doubles are cut to 15 significant digits and floats to 7. The exponent form starts at 1E+15 on
// one side and 1E-05 on the other, and negative zero loses its sign.
TEST(NumberText, ShortestText) {
    EXPECT_EQ(shortestText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(shortestText(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(shortestText(2.5), "2.5");
    EXPECT_EQ(shortestText(100.0), "100");
    EXPECT_EQ(shortestText(-0.0), "0");
    EXPECT_EQ(shortestText(-7.25), "-7.25");
    EXPECT_EQ(shortestText(1e15), "1E+15");
    EXPECT_EQ(shortestText(0.00001), "1E-05");
    EXPECT_EQ(shortestText(0.1f), "0.1");
    EXPECT_EQ(shortestText(123456789.0), "123456789");
}

// The blank takes the place of the minus sign, and zero gets it too.
TEST(NumberText, PlainTextHasLeadingBlankWhenNotNegative) {
    EXPECT_EQ(plainText(5.0), " 5");
    EXPECT_EQ(plainText(0.0), " 0");
    EXPECT_EQ(plainText(-5.5), "-5.5");
    EXPECT_EQ(plainText(0.5f), " 0.5");
}

TEST(NumberText, EveryWrittenFormReadsBack) {
    for (double v : {0.0, 1.0 / 3.0, -2.5e-7, 1e15, 6.02e23, -123.456, 255.0}) {
        double back = leadingNumber(plainText(v));
        // The tolerance is relative because 15 digits do not restore every double exactly. For 0
        // it is 0, so zero has to come back exactly.
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << plainText(v);
    }
}

TEST(NumberText, RoundingHalvesToEven) {
    EXPECT_EQ(roundToInteger(2.5), 2);
    EXPECT_EQ(roundToInteger(3.5), 4);
    EXPECT_EQ(roundToInteger(-2.5), -2);
    EXPECT_EQ(roundToInteger(-3.5), -4);
    EXPECT_EQ(roundToInteger(2.6), 3);
}

// Values outside the range end at the nearest limit and NaN gives the lowest. 9223372036854775808
// is 2^63, one more than the largest long long, and becomes that largest value;
// 9223372036854774784 is the largest double below 2^63 and converts unchanged.
TEST(NumberText, RoundingToIntegerIsDefinedBeyondTheRangeOfLongLong) {
    constexpr long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
    for (const auto& [value, expected] : std::vector<std::pair<double, long long>>{
             {1e40, hi}, {-1e40, lo}, {9223372036854775808.0, hi}, {-9223372036854775808.0, lo},
             {9223372036854774784.0, 9223372036854774784LL}, {HUGE_VAL, hi}, {-HUGE_VAL, lo},
             {std::nan(""), lo}}) {
        EXPECT_EQ(roundToInteger(value), expected) << value;
    }
    EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(roundHalfEven(122.5, 0), 122);
    EXPECT_DOUBLE_EQ(roundHalfEven(123.5, 0), 124);
    EXPECT_DOUBLE_EQ(roundHalfEven(1.23456, 2), 1.23);
    EXPECT_EQ(roundedText(2.50, 2), "2.5");
    EXPECT_EQ(roundedText(-0.001, 2), "0");
    EXPECT_EQ(roundedText(7.0, 0), "7");
}

// Blanks around the number are allowed, but text after it, blank text and an overflow are not,
// although leadingNumber returns a value for all of these.
TEST(NumberText, IsNumberTakesTheWholeText) {
    EXPECT_TRUE(isNumber(" 12.5 "));
    EXPECT_TRUE(isNumber("-3e2"));
    EXPECT_FALSE(isNumber("12.5m"));
    EXPECT_FALSE(isNumber(""));
    EXPECT_FALSE(isNumber("   "));
    EXPECT_FALSE(isNumber("1e999"));
    EXPECT_FALSE(isNumber("1,5"));
}

}  // namespace
}  // namespace vorda

namespace vorda {
namespace {

TEST(NumberText, BufferFormsWriteTheStringForms) {
    char buf[kNumberTextCapacity];
    for (double v : {0.0, -0.0, 1.0 / 3.0, -2.5e-7, 1e15, 6.02e23, -123.456, 1e308, -1e-308}) {
        // The writer returns the length it wrote. It runs while the arguments are evaluated, so
        // the buffer is filled before the string copies from it.
        EXPECT_EQ(std::string(buf, writeShortestText(buf, v)), shortestText(v));
        EXPECT_EQ(std::string(buf, writeShortestText(buf, static_cast<float>(v))), shortestText(static_cast<float>(v)));
        for (int d : {0, 2, 9, 60}) EXPECT_EQ(std::string(buf, writeRoundedText(buf, v, d)), roundedText(v, d));
    }
    // The largest double has 309 digits before the point, and the minus sign makes 310 characters.
    // The 500 decimals asked for are all zeros and add nothing.
    EXPECT_EQ(std::string(buf, writeRoundedText(buf, -1.7976931348623157e308, 500)).size(), 309u + 1u);
    EXPECT_EQ(roundedText(0.125, 2), "0.12");
    EXPECT_EQ(roundedText(-0.001, 2), "0");
}

}  // namespace
}  // namespace vorda

namespace vorda {
namespace {

// The fixed form of to_chars, trimmed: the definition of the rounded text.
std::string fixedReference(double v, int decimals) {
    char buf[1200];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
    // With 0 decimals there is no point, and trimming would turn "100" into "1". With decimals the
    // loop stops at the point at the latest: "100.00" becomes "100." and then "100".
    if (decimals > 0) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative number such as -0.001 at 2 decimals is trimmed from "-0.00" to "-0" and
    // must lose its sign.
    return s == "-0" ? "0" : s;
}

TEST(NumberText, RoundedTextMatchesTheExactFixedFormEverywhere) {
    std::uint64_t state = 99;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift drops the low bits, which repeat soonest in a generator of this kind, and
        // leaves 53 bits, as many as a double holds exactly.
        return state >> 11;
    };
    std::vector<double> values = {0.125, 0.375, 2.5, -2.5, 0.5, -0.5, 1.005, 2.675, 1e-7, 4503599627370495.5,
                                  0x1p52, -0x1p52, 0x1p53 + 2, 1e22, 123456.785, 0.045, -0.015};
    for (int i = 0; i < 200000; ++i) {
        const double unit = static_cast<double>(next()) / 0x1p53;  // [0, 1)
        const int kind = i % 5;
        double v = 0;
        if (kind == 0) v = (unit - 0.5) * 2000;  // ordinary values
        // A whole number divided by a power of two up to 2^11 is exact, so true halves occur: 5 /
        // 2 = 2.5 at 0 decimals, 1 / 8 = 0.125 at 2.
        if (kind == 1) v = std::ldexp(static_cast<double>(next() % 100000) - 50000, -static_cast<int>(next() % 12));  // halves
        if (kind == 2) v = (unit - 0.5) * std::pow(10.0, static_cast<int>(next() % 40) - 20);
        // Thousandths plus 0.0005 lie beside a half at the third decimal, mostly not exactly on
        // it, so the exact binary value decides the direction.
        if (kind == 3) v = static_cast<double>(static_cast<long long>(next() % 2000000) - 1000000) / 1000.0 + 0.0005;
        // Floats widened to double, with few significant bits and many decimal digits.
        if (kind == 4) v = static_cast<float>((unit - 0.5) * 200);
        values.push_back(v);
    }
    char buf[kNumberTextCapacity];
    for (double v : values)
        for (int d : {0, 1, 2, 3, 5, 9, 15, 16}) ASSERT_EQ(std::string(buf, writeRoundedText(buf, v, d)), fixedReference(v, d)) << v << " " << d;
}

}  // namespace
}  // namespace vorda

namespace vorda {
namespace {

// The %g form with 7 (floats) or 15 (doubles) significant digits, its exponent as "E+15" and "E-05":
// the definition of the shortest text.
std::string generalReference(double v, int precision) {
    // 64 characters suffice, since at most 15 digits are asked for and the general form switches
    // to an exponent for long numbers.
    char buf[64];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision).ptr);
    const auto e = s.find('e');
    if (e == std::string::npos) return s;
    s[e] = 'E';
    // Pads a one-digit exponent, so "E-5" becomes "E-05". Longer exponents stay as they are.
    if (s.size() - e == 3) s.insert(e + 2, "0");
    return s;
}

// Every digit position, trailing zeros, the plain and the exponent forms and rounding up to the next
// power of ten, over bit patterns of every exponent.
TEST(NumberText, ShortestTextIsTheGeneralFormOfItsDigits) {
    std::uint64_t state = 17;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state;
    };
    // Whole numbers about the largest of precision digits too: below it they are their digits.
    std::vector<float> floats = {1.0f, 1234567.0f, 1002412.8f, 10024128.0f, 9999999.5f, 0.0001234567f, 1e-5f, 123.4f,
                                 1.5e6f, 2e7f, 3.4028235e38f, 1.4e-45f, -7.0f, 0.1f, 9999999.0f, -9999999.0f, 1e7f,
                                 -1e7f, 10000001.0f, 16777216.0f, 5278644.0f};
    std::vector<double> doubles = {1.0, 0.1, 123456789012345.0, 1e-5, 9.99999999999999e14, 1e300, -2.5,
                                   999999999999999.0, -999999999999999.0, 1e15, -1e15, 1e15 + 2, 4503599627370497.0};
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = next();
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
        // Zeros are left out because to_chars writes negative zero as "-0", while the shortest
        // text is "0".
        if (std::isfinite(f) && f != 0) floats.push_back(f);
        const double d = std::bit_cast<double>(bits);
        if (std::isfinite(d) && d != 0 && i % 3 == 0) doubles.push_back(d);
        // A whole number of 1 to 9 digits (floats) or 1 to 17 (doubles), either sign.
        const std::uint64_t digits = next();
        // p is ten raised to a power from 1 to most, so the number below it has at most that many
        // digits. With 17 it is 10^17, which still fits 64 bits. The sign comes from one bit of
        // the same draw.
        auto whole = [&](int most) {
            std::uint64_t p = 10;
            for (int k = static_cast<int>(digits % static_cast<std::uint64_t>(most)); k > 0; --k) p *= 10;
            const double w = static_cast<double>(next() % p);
            return digits & 64 ? -w : w;
        };
        // The conversion may round a long number. That does no harm, as the reference is made from
        // the rounded float too.
        if (const auto w = static_cast<float>(whole(9)); w != 0) floats.push_back(w);
        if (const double w = whole(17); w != 0) doubles.push_back(w);
    }
    char buf[kNumberTextCapacity];
    // A float widens to double without change, so the reference rounds the very same value to 7
    // digits.
    for (float v : floats) ASSERT_EQ(std::string(buf, writeShortestText(buf, v)), generalReference(v, 7)) << v;
    for (double v : doubles) ASSERT_EQ(std::string(buf, writeShortestText(buf, v)), generalReference(v, 15)) << v;
}

}  // namespace
}  // namespace vorda
