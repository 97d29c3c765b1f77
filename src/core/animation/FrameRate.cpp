/*
 * Turns a requested rate into a usable whole one; NaN goes first, since neither clamp would catch
 * it.
 */
#include "core/animation/FrameRate.h"

#include "core/shell/NumberText.h"

#include <cmath>

namespace vorda {

int wholeFrameRate(double rate) {
    if (std::isnan(rate)) return 1;
    const double whole = roundHalfEven(rate, 0);
    return whole < 1 ? 1 : whole > 30 ? 30 : static_cast<int>(whole);
}

}  // namespace vorda
