#pragma once
// Small numeric helpers shared by the windows and the terrain and point tools.
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace vorda {

// x shortened for a label of about width characters: returned unchanged when its shortest text fits,
// otherwise rounded (halves to even) to as many decimals as leave width significant characters
// (width 4: 123.456 -> 123, 1.23456 -> 1.23, 0.123456 -> 0.123, 12345 -> 12345).
// Throws std::invalid_argument for a zero or negative x whose text is longer than width.
double RoundToWidth(double x, int width);

// Inverse of a selection flag. The 16-bit form follows the stored truth value: only -1 is true,
// so every other value inverts to true.
bool InvertFlag(bool flag);
bool InvertFlag(std::int16_t flag);

// Arc cosine in radians (0 to pi) of x clamped to -1..1; the clamped value is written back into x,
// so rounding noise just past +-1 from a dot product neither fails nor lingers.
double ClampedArcCos(double& x);

// Distance of (x1, y1) and (x2, y2). Inline: the point searches measure it millions of times.
inline double PointDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// std::pow(x, y), the same double, found for y = 2 mostly without the call. The C library's pow is within
// 0.52 units in the last place of the exact power for results from 2^-64 to 2^64 (0.54 over its whole
// range), so where the exact square lies nearer than 0.47 units to x * x, pow rounds to x * x as well.
// The bits the rounding of x * x drops are the low ones of the square of x's significand, an integer
// below 2^106 whose low 64 bits an unsigned product gives. For about one square in sixteen, and every other
// power, pow is called.
inline double Power(double x, double y) {
    if (y == 2) {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        const auto exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
        if (exponent >= -32 && exponent < 32) {
            constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
            const std::uint64_t significand = (bits & (kHidden - 1)) | kHidden;
            // The exact square keeps its top 53 bits of 106 (from 2^105 up) or of 105.
            constexpr std::uint64_t kRootOf2To105 = 0x16a09e667f3bcd;  // the least significand squaring to 2^105
            const int dropped = significand >= kRootOf2To105 ? 53 : 52;
            const std::uint64_t unit = std::uint64_t{1} << dropped;
            const std::uint64_t rest = (significand * significand) & (unit - 1);
            const std::uint64_t half = unit / 2;
            // rest is 1/32 units or more from the half-way point: the square lies within 0.47 units.
            if ((rest > half ? rest - half : half - rest) >= unit / 32) return x * x;
        }
    }
    // Through memory, so that the compiler cannot tell the power is 2 here and square x itself.
    volatile double power = y;
    return std::pow(x, power);
}

// The smallest whole number not below x (-2.5 -> -2, 3 -> 3).
double Ceiling(double x);

}  // namespace vorda
