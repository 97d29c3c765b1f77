#pragma once
// The suitability map: the composite rescaled to 0 to 255 and written as an ESRI ASCII grid with its
// own header layout (five lines, keys padded to 14 characters, no NODATA line; constrained cells 0).
#include "core/mapgen/FactorAccumulation.h"
#include "core/shell/AsciiGrid.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// key padded with blanks to 14 characters, then value: ("ncols", "120") -> "ncols         120".
std::string headerKeyLine(std::string_view key, std::string_view value);

// The five header lines of a written suitability map (and of the generator's composite and factor
// exports), from the model's grid header: ncols, nrows and cellsize as its grid gives them, written
// unchanged; the corners as numbers in the shortest form (100.50 -> 100.5).
std::vector<std::string> suitabilityMapHeaderLines(const GridHeader& modelGridHeader);

// The range the composite is scaled over: a composite without a kept cell scales over 1 to 2, one of a
// single value v over v to v + 1, so such a composite is written as 0 in every cell.
struct ScaleRange {
    double min = 1;
    double max = 2;
};
ScaleRange scaleRange(const CompositeRange& range);

// A kept cell's value: ((sum - min) / (max - min)) x 255 before rounding.
double scaledValue(float sum, const ScaleRange& range);

struct RescaleCallbacks {
    // After each row, with the values as written (32-bit floats; constrained cells 0).
    std::function<void(int row, std::span<const float> values)> row;
    // After every fifth row: show progress (100 x row / nrows) and yield.
    std::function<void(int row, int nrows)> progress;
};

// Throws std::range_error, as the rescaling would, when the composite cannot be scaled; so a caller can
// refuse before any output is started.
void checkCompositeScalable(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range);

// Rescales the composite: a cell the mask excludes is 0, any other its scaled value rounded to
// `decimals` places (halves to even). Returns the values as 32-bit floats (what the read-out shows).
// Throws std::range_error when the sums are too large to be scaled (an infinite range, or a kept cell whose
// sum is no number).
Grid<float> rescaleComposite(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range,
                             int decimals, const RescaleCallbacks& callbacks = {});

// As rescaleComposite, also writing the map at path: the header lines, then one line per row, each value
// preceded by one blank and written as its text rounded to `decimals` places without trailing zeros.
// The file appears only when complete; throws FileWriteError (the old file stays as it was).
Grid<float> writeSuitabilityMap(const std::string& path, const GridHeader& modelGridHeader,
                                const CompositeGrid& composite, const ConstraintMask& mask,
                                const CompositeRange& range, int decimals, const RescaleCallbacks& callbacks = {});

}  // namespace vorda
