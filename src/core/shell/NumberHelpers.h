#pragma once
// Small numeric helpers shared by the windows and the terrain and point tools.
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

// The smallest whole number not below x (-2.5 -> -2, 3 -> 3).
double Ceiling(double x);

}  // namespace vorda
