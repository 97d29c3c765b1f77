#include "core/shell/ConstraintMask.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <memory>

namespace vorda {

namespace {
constexpr int kConstraintHeaderItemLimit = 1000;
constexpr std::size_t kChunk = 1 << 16;
}  // namespace

bool IsConstraintFile(const std::string& path) {
    ItemReader in(path);
    const GridHeader header = readGridHeader(in, 0, kConstraintHeaderItemLimit);
    if (header.endsInHeader) throw FileReadError("The grid \"" + path + "\" holds no cell values.");
    if (header.counted == 0)
        throw FileReadError("The file \"" + path + "\" is not a grid: it does not start with header lines.");
    const std::optional<double> headerNoData = header.nodata;
    const bool hasNoData = headerNoData.has_value();
    const double nodata = headerNoData.value_or(0.0);

    std::vector<double> chunk(in.numberBufferSize(kChunk));
    std::size_t values = 0;
    for (;;) {
        NumberRun run = in.readNumbers(chunk.data(), chunk.size(), true);
        for (std::size_t i = 0; i < run.count; ++i) {
            const double v = chunk[i];
            if (v != 0 && v != 1 && !(hasNoData && v == nodata)) return false;
        }
        values += run.count;
        // A file of header items alone (such as a line of commas) holds no cell to pass.
        if (run.stop == NumberRun::Stop::End && values == 0) throw FileReadError("The grid \"" + path + "\" holds no cell values.");
        if (run.stop == NumberRun::Stop::End) return true;
        if (run.stop != NumberRun::Stop::Full) return false;  // an item that is not a number
    }
}

void BuildConstraintMask(ConstraintMask& mask, const std::vector<std::string>& paths) {
    if (paths.empty()) {
        std::fill(mask.cells().begin(), mask.cells().end(), std::uint8_t{1});
        return;
    }
    const FileReadError bad("Bad Constraint!");
    try {
        std::vector<AsciiGridReader> grids;
        grids.reserve(paths.size());
        for (const auto& path : paths) {
            grids.emplace_back(path);
            if (grids.back().header().ncols != mask.ncols() || grids.back().header().nrows != mask.nrows()) throw bad;
        }
        // Rows are read many at a time, so that a large grid's text is parsed on several threads. When a
        // grid fails, the mask is filled up to the first row some grid could not give, as row by row.
        const auto ncols = static_cast<std::size_t>(mask.ncols());
        const RowBatch batch(mask.ncols(), mask.nrows());
        const int batchRows = batch.rows();
        std::vector<std::uint8_t> keep(ncols * static_cast<std::size_t>(batchRows));
        for (int first = 1; first <= mask.nrows(); first += batchRows) {
            const int rows = std::min(batchRows, mask.nrows() - first + 1);
            const std::span<double> values = batch.values(rows);
            std::fill_n(keep.begin(), values.size(), std::uint8_t{1});
            int whole = rows;  // rows every grid gave
            for (auto& grid : grids) {
                int given = rows;
                try {
                    grid.readRows(values);
                } catch (const FileReadError&) {
                    given = grid.rowsRead() - (first - 1);
                    whole = std::min(whole, given);
                }
                for (std::size_t c = 0; c < static_cast<std::size_t>(given) * ncols; ++c)
                    if (values[c] != 1) keep[c] = 0;
            }
            std::copy_n(keep.begin(), static_cast<std::size_t>(whole) * ncols, mask.row(first).data());
            if (whole < rows) throw bad;
        }
    } catch (const FileReadError&) {
        throw bad;
    }
}

}  // namespace vorda
