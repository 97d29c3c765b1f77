/*
 * Independent numeric helpers without shared state: rounding for labels, flag inversion, a clamped
 * arc cosine and a ceiling.
 */
#include "core/shell/NumberHelpers.h"

#include "core/shell/NumberText.h"

#include <cmath>
#include <numbers>

namespace vorda {

double RoundToWidth(double x, int width) {
    if (static_cast<long long>(shortestText(x).size()) <= width || (std::isinf(x) && x > 0)) return x;
    if (!(x > 0)) throw std::invalid_argument("A number that is not positive cannot be shortened to a width.");
    int decimals = width - static_cast<int>(std::floor(std::log10(x))) - 1;
    // The decimal point takes one character: for 123.456 and width 4, 4 - 2 - 1 = 1 decimal drops
    // to 0, giving 123.
    if (plainText(x).find('.') != std::string::npos) --decimals;
    if (decimals < 0) decimals = 0;
    return roundHalfEven(x, decimals);
}

bool InvertFlag(bool flag) { return !flag; }

bool InvertFlag(std::int16_t flag) { return flag != -1; }

double ClampedArcCos(double& x) {
    if (x < -1) x = -1;
    if (x > 1) x = 1;
    // Both ends are answered directly, since the formula below would divide by zero there.
    if (x == 1) return 0;
    if (x == -1) return std::numbers::pi;
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

double Ceiling(double x) {
    double whole = std::floor(x);
    return whole == x ? x : whole + 1;
}

}  // namespace vorda
