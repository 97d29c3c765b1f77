/*
 * Bins point events into the cells of a map. readEventFiles walks the files and hands over each
 * record with the filter's verdict; the record callback then finds the cell, paints the plot,
 * applies the constraint and raises the count, in that order. The kept and read totals are raised
 * whatever becomes of the point.
 */
#include "core/evaluation/EventCount.h"

#include "core/evaluation/EventFiles.h"

#include <cmath>
#include <stdexcept>

namespace vorda {

std::optional<GridCell> eventCell(const GridHeader& map, double x, double y) {
    return map.geometry().cellAt(x, y);
}

EventCountResult countEvents(const EventCountRequest& request) {
    const GridHeader& map = request.map;
    if (map.ncols < 1 || map.nrows < 1) throw std::invalid_argument("countEvents: a map without cells");
    EventCountResult result;
    result.CellCounts.assign(map.ncols, map.nrows, 0);
    // Must outlive the reading, because EventFiles holds only a reference to its filter.
    PassAllRecords passAll;
    const ConstraintMask* mask = request.mask;
    // A mask of another size is never indexed: no cell is counted then, though points are still
    // plotted and tallied as kept.
    const bool maskFits = mask && mask->ncols() == map.ncols && mask->nrows() == map.nrows;
    const EventFiles events{request.files, request.xName, request.yName,
                            request.filter ? *request.filter : passAll, request.report, request.progress};
    readEventFiles(
        events, [](const PointFileReader&, const std::string&) { return true; },
        [&](std::string_view line, const CoordinateColumns& xy, bool kept) {
            if (kept) {
                const auto x = numericField(line, xy.x);
                const auto y = numericField(line, xy.y);
                if (x && y) {
                    if (const auto cell = eventCell(map, *x, *y)) {
                        if (request.plot)
                            request.plot[static_cast<std::ptrdiff_t>(cell->row - 1) * request.plotStride + cell->column - 1] =
                                request.pointColor;
                        if (!mask || (maskFits && mask->at(cell->column, cell->row) == 1)) {
                            std::int16_t& count = result.CellCounts.at(cell->column, cell->row);
                            // Stops at the largest 16-bit value instead of wrapping to a negative
                            // count.
                            if (count < kMaxCellCount) ++count;
                            else result.capped = true;
                        }
                    }
                }
                ++result.kept;
            }
            ++result.read;
        });
    return result;
}

std::string countSummary(const EventCountResult& result) {
    return std::to_string(result.kept) + " of " + std::to_string(result.read) + " data points";
}

}  // namespace vorda
