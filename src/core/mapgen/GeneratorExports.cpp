/*
 * Writes generator grids as text files under header lines derived from the model grid. The
 * composite goes straight to the grid writer, while a factor is turned row by row into tagged
 * cells, whose tag decides how the number becomes text. The writer is committed only after the
 * last row, so an exception on the way leaves the commit undone.
 */
#include "core/mapgen/GeneratorExports.h"

#include "core/mapgen/FactorAccumulation.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/NumberText.h"

#include <cmath>
#include <stdexcept>

namespace vorda {

void writeCompositeExport(const std::string& path, const GridHeader& modelGridHeader, const Grid<float>& values) {
    writeAsciiGrid(path, suitabilityMapHeaderLines(modelGridHeader), values, ShortestCells{});
}

void writeFactorExport(const std::string& path, const GridHeader& modelGridHeader, const Grid<float>& values,
                       const ConstraintMask& mask, std::optional<double> nodata, std::span<const double> weightTable,
                       int decimals) {
    if (values.ncols() != mask.ncols() || values.nrows() != mask.nrows())
        throw std::invalid_argument("factor values and constraint mask differ in size");
    std::vector<std::string> lines = suitabilityMapHeaderLines(modelGridHeader);
    if (nodata) lines.push_back(headerKeyLine("NODATA_value", shortestText(*nodata)));
    // Created after the size check, so mismatched grids throw before a writer for the path exists.
    AsciiGridWriter writer(path, lines);
    const bool weighted = !weightTable.empty();
    // A plain flag and value: GCC warns of a maybe-uninitialized optional here in release builds.
    const bool hasNodata = nodata.has_value();
    // The grid holds floats, so the no-data value is narrowed in the same way before comparing: a
    // double such as -9999.9 would not equal its own float.
    const float nodataValue = hasNodata ? static_cast<float>(*nodata) : 0.0f;
    // Each cell as text: the no-data value, the weighted value, or the value.
    struct Cell {
        double value;
        enum Kind { Value, NoData, Weighted, Zero } kind;
    };
    std::vector<Cell> row(static_cast<std::size_t>(values.ncols()));
    for (int r = 1; r <= values.nrows(); ++r) {
        const auto in = values.row(r);
        const auto keep = mask.row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const float v = in[c];
            // Tested before the mask and the weights, so a no-data cell keeps its value in both
            // forms of export. The double is stored rather than v, so the cell's text is made from
            // the same number as the header line.
            if (hasNodata && v == nodataValue) {
                row[c] = {*nodata, Cell::NoData};
            } else if (!weighted) {
                row[c] = {v, Cell::Value};
            } else if (!keep[c]) {
                row[c] = {0, Cell::Zero};
            } else {
                const double t = WeightAt(weightTable, v);
                // WeightAt gives NaN for a value outside 0 to 255. Such a cell is written as 0, as
                // a constrained one is.
                row[c] = std::isnan(t) ? Cell{0, Cell::Zero} : Cell{t, Cell::Weighted};
            }
        }
        writer.writeRow(row, [decimals](char* out, const Cell& cell) {
            switch (cell.kind) {
            case Cell::Value:
                // Back to float before formatting: 0.1f held as a double would need many digits to
                // be exact, while as a float it is written as 0.1.
                return writeShortestText(out, static_cast<float>(cell.value));
            case Cell::Weighted:
                return writeRoundedText(out, cell.value, decimals);
            case Cell::NoData:
                return writeShortestText(out, cell.value);
            case Cell::Zero:
                break;
            }
            *out = '0';
            return out + 1;
        });
    }
    writer.commit();
}

}  // namespace vorda
