/*
 * Fills in the identity curve for a factor and formats preview labels with fewer decimals as
 * values grow.
 */
#include "core/builder/CurvePreview.h"

#include <cmath>

#include "core/shell/NumberText.h"

namespace vorda {

void resetToIdentity(WeightingFunction& fn, std::array<double, 256>& table) {
    const WeightingFunction defaults = defaultWeightingFunction();
    fn.type = GraphType::Linear;
    fn.parameters = defaults.parameters;
    fn.displayMax = 1;
    fn.displayMin = 1;
    fn.points.resize(static_cast<size_t>(DefaultWeightPointCount), 1.0);
    for (size_t v = 0; v < table.size(); ++v) table[v] = static_cast<double>(v);
}

std::string curveRangeLabel(double value) {
    const double whole = std::abs(std::floor(value));
    // For 12.34 the limit 10 is passed and 100 is not, so one decimal remains. The cap of 400 ends
    // the loop for infinity.
    int digits = 1;
    for (double limit = 10; whole >= limit && digits < 400; limit *= 10) ++digits;
    const int decimals = digits > 3 ? 0 : 3 - digits;
    return roundedText(value, decimals);
}

}  // namespace vorda
