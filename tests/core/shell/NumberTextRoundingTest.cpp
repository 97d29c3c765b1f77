// Rounding to decimals must give the text and the number of the exact binary value, halves to even,
// however the value is computed inside.
#include "core/shell/NumberText.h"

#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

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
