#pragma once
// The accumulation of a single-MCE model into its composite. Every factor grid is streamed once, row by
// row; each cell that the constraint mask keeps and whose value is usable adds the factor's contribution
// to the cell's sum. The window that shows the factors gets each row as it is read, so it can paint
// without reading the grid again, and a progress call every fifth row, so it can yield.
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// Per cell the weighted sum of the factors, as 32-bit floats.
using CompositeGrid = Grid<float>;

// Factor values are meant to lie in 0 to 255.
inline constexpr double kFactorValueMax = 255;

enum class FactorValueKind {
    Valid,       // 0 to 255, not the no-data value
    NoData,      // equals the grid's no-data value (a grid without a sixth header line has none)
    OutOfRange,  // anything else, also an item that is not a number (read as NaN)
};

FactorValueKind classifyFactorValue(double v, const std::optional<double>& nodata);

// The palette entry a factor cell is painted with: a valid value rounded to a whole number (halves to
// even), 0 for no-data and out-of-range values.
int factorPaletteIndex(double v, FactorValueKind kind);

struct LinearFactor {
    std::string path;
    int weight = 0;              // the factor's integer weight, -32767 to 32767
    bool highValuesGood = true;  // false: "Low Values Good"
};

// What a valid value v of the factor adds: weight x v for "High Values Good", weight x (255 - v) for
// "Low Values Good".
double linearContribution(const LinearFactor& factor, double v);

struct NonLinearFactor {
    std::string path;
    std::vector<double> weightTable;  // the weighted value of each input value 0 to 255 (256 entries)
};

// The weighted value of v (0 to 255) from a 256-entry table: the entry itself for a whole v, otherwise
// the straight-line mix of the entries either side (12.5 gives the mean of entries 12 and 13). NaN for a
// value outside 0 to 255 (a no-data value under the read-out, say) or a table of another size.
double WeightAt(std::span<const double> table, double v);

// One row of one factor, handed to the window after the row has been added.
struct FactorRow {
    int factor = 0;                   // 1 to n, in model order
    int row = 0;                      // 1 to nrows, row 1 the northern one
    std::span<const double> values;   // the cells as read, west to east (NaN: not a number)
    std::optional<double> nodata;     // the grid's no-data value
    // Non-linear models only (empty for linear ones): per cell the weighted value of a valid, unmasked
    // cell; NaN for a no-data or out-of-range cell; 0 for a masked cell.
    std::span<const double> weighted;
};

struct AccumulationProgress {
    int factor = 0;       // 1 to factorCount
    int factorCount = 0;
    int row = 0;          // rows of this factor done so far
    int nrows = 0;
};

// Everything a factor's pass found.
struct FactorPass {
    int factor = 0;
    std::string path;
    std::size_t noDataCells = 0;      // unmasked cells only; masked cells are never looked at
    std::size_t outOfRangeCells = 0;
    // Non-linear models: the range of the weighted values of the valid cells; empty without one.
    std::optional<double> weightedMin;
    std::optional<double> weightedMax;
    // Non-linear models: the path followed by " has only one value!" when the weighted values cannot be
    // spread over the palette (one value throughout, or no valid cell); otherwise empty.
    std::string message;
};

struct AccumulationCallbacks {
    std::function<void(const FactorRow&)> row;                       // after each row
    std::function<void(const AccumulationProgress&)> progress;      // after every fifth row of a factor
    std::function<void(const FactorPass&)> factorDone;              // after each factor
};

// The range of the final sums of the cells the mask keeps.
struct CompositeRange {
    bool empty = true;  // no cell is kept
    double min = 0;
    double max = 0;
};
CompositeRange compositeRange(const CompositeGrid& composite, const ConstraintMask& mask);

struct AccumulationResult {
    CompositeGrid composite;  // the mask's size; masked cells stay 0
    CompositeRange range;     // over the final sums, so the best cell scales to 255 whatever the weights
    bool outOfRangeFound = false;
    std::vector<FactorPass> factors;

    // The warning shown once after the load when some factor held values outside 0 to 255; empty
    // otherwise.
    std::string warning() const;
};

inline constexpr const char* kOutOfRangeWarning =
    "Some of the Data Had Values Outside of the Acceptable 0-255 Range. These values were evaluated as 0's.";

// Opens a factor grid as the accumulation reads it: a linear model (nonLinear false) takes an item that
// is not wholly a number as NaN (out of range), a non-linear one its leading number. Throws
// FileReadError when the grid cannot be read or its size is not the mask's.
AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, bool nonLinear);
// As above with the reader's own options.
AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, GridReadOptions options);

// Accumulates the factors, in order, over a composite of the mask's size (which is the model grid's:
// the mask holds 1 everywhere when the model has no constraint). Linear factors take an item that is
// not wholly a number as out of range; non-linear factors take its leading number (0 without one).
// Throws FileReadError when a factor grid cannot be read, has other dimensions than the mask, or ends
// before its last cell: a composite missing part of a factor would be a wrong map.
AccumulationResult accumulateLinear(const ConstraintMask& mask, std::span<const LinearFactor> factors,
                                    const AccumulationCallbacks& callbacks = {});
// Throws std::invalid_argument when a weight table does not hold 256 entries.
AccumulationResult accumulateNonLinear(const ConstraintMask& mask, std::span<const NonLinearFactor> factors,
                                       const AccumulationCallbacks& callbacks = {});

}  // namespace vorda
