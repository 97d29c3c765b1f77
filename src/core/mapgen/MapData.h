#pragma once
// The cell values a generator window holds for its pointer read-out and its exports: a grid file's values
// rounded to the decimal places, its no-data cells as the no-data value and constrained cells as 0.
#include "core/mapgen/FactorAccumulation.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vorda {

// Fills values, which has the model's size (the mask's), from the grid at path. Each item is taken by its
// leading number. A cell equal to the grid's no-data value (the sixth header value; without one, 0) keeps
// that value; any other cell the mask keeps holds the value rounded to decimals (halves to even); a
// constrained cell holds 0. afterRow is called after every fifth row.
// Returns the grid's header as read (its no-data value: the one the grid states, none without a sixth
// header line).
// Throws FileReadError when the file cannot be read, has other dimensions than the mask, or ends early;
// the rows read before stay filled and the others keep their values.
GridHeader loadMapData(const std::string& path, const ConstraintMask& mask, int decimals,
                                  Grid<float>& values, const std::function<void(int row, int nrows)>& afterRow = {});

// The read-out's value of cell (c, r): none outside the grid and for a cell without a value (NaN).
std::optional<float> readoutValue(const Grid<float>& values, int c, int r);

// How a factor weighs a value for the read-out: a linear factor's contribution, or a non-linear factor's
// weight table.
struct ReadoutWeighting {
    bool nonLinear = false;
    LinearFactor linear;
    std::span<const double> table;
};

// The read-out's weighted value of a factor cell's value (none: no value under the pointer), rounded to
// decimals: empty for the grid's no-data value, compared as the read-out holds it (a 32-bit number), since
// such a cell adds nothing to the composite; a linear factor's contribution, of 0 where there is no value;
// a non-linear factor's weight of the value, empty where there is no value or the table gives none.
std::string weightedReadoutText(std::optional<float> value, const std::optional<double>& nodata,
                                const ReadoutWeighting& weighting, int decimals);

}  // namespace vorda
