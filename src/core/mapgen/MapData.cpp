/*
 * Fills the cell array behind a pointer read-out from a grid file and turns one of its cells into
 * a number or a weighted text. loadMapData fills the array row by row, readoutValue picks one cell
 * as an optional, and weightedReadoutText takes such an optional together with the no-data value
 * from the header that loadMapData returned.
 */
#include "core/mapgen/MapData.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vorda {

GridHeader loadMapData(const std::string& path, const ConstraintMask& mask, int decimals,
                                  Grid<float>& values, const std::function<void(int, int)>& afterRow) {
    if (values.ncols() != mask.ncols() || values.nrows() != mask.nrows())
        throw std::invalid_argument("read-out grid and constraint mask differ in size");
    AsciiGridReader reader(path);
    const GridHeader& h = reader.header();
    if (h.ncols != mask.ncols() || h.nrows != mask.nrows())
        throw FileReadError("The grid \"" + path + "\" has " + std::to_string(h.ncols) + " columns and " +
                            std::to_string(h.nrows) + " rows; the model's grids have " + std::to_string(mask.ncols()) +
                            " columns and " + std::to_string(mask.nrows()) + " rows.");
    const double nodata = h.nodata.value_or(0.0);
    const auto nodataValue = static_cast<float>(nodata);
    std::vector<double> row(static_cast<std::size_t>(h.ncols));
    for (int r = 1; r <= h.nrows; ++r) {
        reader.readRow(row);
        const auto keep = mask.row(r);
        const auto out = values.row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const double v = row[c];
            // Compared unrounded and before the mask is consulted: a constrained cell that holds
            // no-data keeps the no-data value instead of becoming 0, and rounding can neither
            // create nor hide a match.
            if (v == nodata)
                out[c] = nodataValue;
            else
                out[c] = keep[c] ? static_cast<float>(roundHalfEven(v, decimals)) : 0.0f;
        }
        if (r % 5 == 0 && afterRow) afterRow(r, h.nrows);
    }
    return h;
}

std::optional<float> readoutValue(const Grid<float>& values, int c, int r) {
    if (c < 1 || r < 1 || c > values.ncols() || r > values.nrows()) return std::nullopt;
    const float v = values.at(c, r);
    if (std::isnan(v)) return std::nullopt;
    return v;
}

std::string weightedReadoutText(std::optional<float> value, const std::optional<double>& nodata,
                                const ReadoutWeighting& weighting, int decimals) {
    // The cell went through float when it was stored, so the no-data value is narrowed too;
    // -9999.1 as a double would not equal its 32-bit copy.
    if (value && nodata && *value == static_cast<float>(*nodata)) return {};
    if (!weighting.nonLinear) return roundedText(linearContribution(weighting.linear, value.value_or(0.0f)), decimals);
    if (!value) return {};
    const double t = WeightAt(weighting.table, *value);
    return std::isnan(t) ? std::string() : roundedText(t, decimals);
}

}  // namespace vorda
