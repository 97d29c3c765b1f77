#pragma once
// The one reader and writer of numbers as text. The decimal separator is always ".", whatever the locale.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorda {

// Leading-number read: blanks skipped, the longest leading decimal number (sign, digits with at most
// one ".", optional exponent) is taken; text that does not start with a number reads 0.
// An overflowing number also reads 0; use leadingNumberChecked to tell it apart.
double leadingNumber(std::string_view text);
// As leadingNumber, but nullopt when the leading number overflows a double.
std::optional<double> leadingNumberChecked(std::string_view text);
// As leadingNumber, but nullopt when the text (blanks skipped) does not start with a number, or when the
// number overflows: for values whose absence must not pass for 0, such as coordinates.
std::optional<double> leadingNumberIfAny(std::string_view text);

// Shortest decimal text: at most 15 significant digits (7 for floats), no trailing zeros, no "."
// when whole, exponent form "1E+15" / "1E-05" outside the plain range.
std::string shortestText(double value);
std::string shortestText(float value);

// Plain form: the shortest text preceded by one blank when the number is not negative.
std::string plainText(double value);
std::string plainText(float value);

// Rounding with halves to the even neighbour, on the exact binary value.
double roundHalfEven(double value, int decimals);
// roundHalfEven of a number known to lie within uncertainty of value (either side): the rounded number
// when every number there rounds to it, nullopt when they may not (or decimals is above 15). Inline (at
// the end), as cell loops call it for every cell.
inline std::optional<double> roundHalfEvenWithin(double value, double uncertainty, int decimals);
// Conversion to an integer with halves to the even neighbour. Defined for every double: a value beyond
// the range of long long gives the nearest end, NaN the lowest value (which every range test refuses).
// Callers with a narrower range test the result, or the value before rounding.
long long roundToInteger(double value);

// The text of value rounded to decimals (halves to even), without trailing zeros ("2.5", "3", "-0.12").
std::string roundedText(double value, int decimals);

// Buffer forms for hot loops (grid writers): the same texts as shortestText and roundedText, written at
// first, which must have kNumberTextCapacity bytes free; they return the end of the text.
// Decimals above 60 are taken as 60.
inline constexpr std::size_t kNumberTextCapacity = 400;
char* writeShortestText(char* first, double value);
char* writeShortestText(char* first, float value);
char* writeRoundedText(char* first, double value, int decimals);

// The whole text (blanks around it allowed) is one decimal number with "." and fits a double.
bool isNumber(std::string_view text);

namespace number_text_detail {

inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest whole number to x, halves to even, for |x| < 2^52: adding and taking away 2^52 leaves
// no bits below the units, and the addition rounds as the current mode does (nearbyint, without a call).
inline double nearestWhole(double x) {
    constexpr double kShift = 0x1p52;
    return x >= 0 ? (x + kShift) - kShift : (x - kShift) + kShift;
}

}  // namespace number_text_detail

inline std::optional<double> roundHalfEvenWithin(double value, double uncertainty, int decimals) {
    if (decimals < 0 || decimals > 15) return std::nullopt;
    const double scale = number_text_detail::kPow10[decimals];
    const double p = value * scale;
    if (!(std::fabs(p) < 0x1p51)) return std::nullopt;
    // The exact numbers times the scale lie within this of p (p's own rounding included).
    const double reach = uncertainty * scale + std::fabs(p) * 0x1p-52;
    const double whole = number_text_detail::nearestWhole(p);
    if (!(std::fabs(p - whole) < 0.5 - reach)) return std::nullopt;
    return static_cast<double>(static_cast<long long>(whole)) / scale;
}

}  // namespace vorda
