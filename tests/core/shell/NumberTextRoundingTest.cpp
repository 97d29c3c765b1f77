// Rounding to decimals must give the text and the number of the exact binary value, halves to even,
// however the value is computed inside.
#include "core/shell/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>

namespace vorda {
namespace {

// The reference: the fixed form of the exact binary value, trailing zeros and a lone "-0" removed.
std::string reference(double value, int decimals) {
    char buf[512];
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
    std::string s(buf, end);
    if (decimals > 0) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

double referenceNumber(double value, int decimals) {
    const std::string s = reference(value, decimals);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

TEST(NumberTextRounding, HalvesAndNearHalves) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.5, 0, "0"},        {1.5, 0, "2"},           {2.5, 0, "2"},          {-2.5, 0, "-2"},
        {0.125, 2, "0.12"},   {0.375, 2, "0.38"},      {63.75, 1, "63.8"},     {0.285, 2, "0.28"},  // 0.28499999...
        {1.005, 2, "1"},      {-0.004, 2, "0"},        {-0.0, 3, "0"},         {0.05, 1, "0.1"},   // 0.05000000000000000277
        {100, 2, "100"},      {0.001, 5, "0.001"},     {255, 9, "255"},        {36.428571428571431, 9, "36.428571429"},
        {4503599627370495.5, 0, "4503599627370496"},   {1e20, 2, "100000000000000000000"},
        {-123.456, 1, "-123.5"}, {7e-300, 2, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(roundedText(c.value, c.decimals), c.text);
        EXPECT_EQ(roundedText(c.value, c.decimals), reference(c.value, c.decimals));
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), referenceNumber(c.value, c.decimals));
    }
}

TEST(NumberTextRounding, WithinAnUncertaintyOnlyWhereAllRoundAlike) {
    struct Case {
        double value, uncertainty;
        int decimals;
        std::optional<double> rounded;
    };
    const Case cases[] = {
        {2.344, 0.0009, 2, 2.34},    {2.344, 0.0011, 2, std::nullopt},  // 2.3451 would round up
        {-2.346, 0.0009, 2, -2.35},  {0.125, 0, 2, std::nullopt},        // a half: decided by no nearby value
        {1e14, 0, 2, std::nullopt},  {1.5, 0.1, 16, std::nullopt},       // beyond the quick range
        {7, 0.4, 0, 7.0},            {7, 0.6, 0, std::nullopt},
        {std::nan(""), 0, 2, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEvenWithin(c.value, c.uncertainty, c.decimals), c.rounded) << c.value;
}

TEST(NumberTextRounding, AgreesWithTheExactFormOverManyValues) {
    std::uint64_t state = 99;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    const double scales[] = {1e-6, 0.01, 1, 255, 1e4, 1e9, 1e15};
    for (double scale : scales) {
        for (int decimals = 0; decimals <= 12; ++decimals) {
            for (int i = 0; i < 2000; ++i) {
                const std::uint64_t r = next();
                double v = static_cast<double>(r) / 9007199254740992.0 * scale;  // [0, scale)
                if (i % 3 == 0) v = -v;
                if (i % 5 == 0) v = static_cast<double>(static_cast<std::int64_t>(v * 1000)) / 1000 + 0.0005;  // near halves
                ASSERT_EQ(roundedText(v, decimals), reference(v, decimals)) << v << " to " << decimals;
                ASSERT_EQ(roundHalfEven(v, decimals), referenceNumber(v, decimals)) << v << " to " << decimals;
            }
        }
    }
}

}  // namespace
}  // namespace vorda

namespace vorda {
namespace {

// The shortest text by its definition: the general form of to_chars at 15 (7) significant digits of the
// exact binary value, with the exponent as "E+15" / "E-05".
template <typename T>
std::string shortestReference(T value) {
    if (value == 0) return "0";
    char buf[512];
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                              std::is_same_v<T, float> ? 7 : 15).ptr;
    std::string s(buf, end);
    const auto e = s.find('e');
    if (e == std::string::npos) return s;
    s[e] = 'E';
    if (s.size() - e == 3) s.insert(e + 2, "0");
    return s;
}

TEST(NumberTextShortest, DigitsRoundedOnTheExactValue) {
    struct Case {
        double value;
        const char* text;
    };
    // Halves at the last digit go to even; a carry moves the exponent and can change the form.
    const Case doubles[] = {
        {1125899906842625.0, "1.12589990684262E+15"},  // 2^50 + 1: a half, kept even
        {1125899906842635.0, "1.12589990684264E+15"},  // a half, rounded up to even
        {999999999999999.5, "1E+15"},                  // carries into the sixteenth digit
        {99999999999999.95, "100000000000000"},        // the double lies above the half: a carry
        {99999999999999.9, "99999999999999.9"},
        {0.0001, "0.0001"},
        {9.99999999999999e-5, "9.99999999999999E-05"},
        {-0.00001, "-1E-05"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e22, "1E+22"},
        {1e23, "1E+23"},
        {1.5e-300, "1.5E-300"},
        {-4.9406564584124654e-324, "-4.94065645841247E-324"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
    };
    for (const Case& c : doubles) {
        EXPECT_EQ(shortestText(c.value), c.text);
        EXPECT_EQ(shortestText(c.value), shortestReference(c.value));
    }
    struct FloatCase {
        float value;
        const char* text;
    };
    const FloatCase floats[] = {
        {16777215.0f, "1.677722E+07"},  // a half at the seventh digit, to even
        {16777213.0f, "1.677721E+07"},
        {9999999.0f, "9999999"},
        {99999995.0f, "9.999999E+07"},  // the float is 99999992: below the half
        {10024128.0f, "1.002413E+07"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {-1e-45f, "-1.401298E-45"},
        {3.4028235e38f, "3.402823E+38"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(shortestText(c.value), c.text);
        EXPECT_EQ(shortestText(c.value), shortestReference(c.value));
    }
}

TEST(NumberTextShortest, AgreesWithTheDefinitionOverManyValues) {
    std::uint64_t state = 7;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state;
    };
    char buf[kNumberTextCapacity];
    // Every bit pattern is as likely, so every exponent is tried; then decimal-looking values, their
    // halves and the doubles beside them, where the rounding is decided.
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = next();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
        if (std::isfinite(d)) {
            ASSERT_EQ(std::string(buf, writeShortestText(buf, d)), shortestReference(d)) << d;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(std::string(buf, writeShortestText(buf, f)), shortestReference(f)) << f;
        }
        const double half = (static_cast<double>(next() % 100000000000000000ULL) + 0.5) *
                            std::pow(10.0, static_cast<int>(next() % 50) - 35);
        for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
            ASSERT_EQ(std::string(buf, writeShortestText(buf, v)), shortestReference(v)) << v;
            const auto g = static_cast<float>(v);
            ASSERT_EQ(std::string(buf, writeShortestText(buf, g)), shortestReference(g)) << g;
        }
    }
}

}  // namespace
}  // namespace vorda
