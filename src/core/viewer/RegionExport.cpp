/*
 * Cuts the visible cells out of a grid and writes them as a grid of their own. zoomRegion turns
 * the window's fractions into cell offsets and counts, and exportRegion checks them against both
 * the view and the source before it opens the target. The source is then read cell by cell from
 * its start, one row of text being held at a time, and the result is committed after the last
 * region row.
 */
#include "core/viewer/RegionExport.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorda {

namespace {


// Whole cells in a share of the grid: rounded down, but a product that misses a whole number only by
// rounding noise of the fraction (29.999999999999996 cells) counts as that whole number.
long long wholeCells(double share, double cells) {
    const double v = share * cells;
    if (!std::isfinite(v)) return 0;
    const double nearest = std::round(v);
    // The slack grows with the value: 1e-9 of a cell up to 1, and 0.00001 of a cell at 10000.
    if (std::fabs(v - nearest) <= 1e-9 * std::max(1.0, std::fabs(v))) return static_cast<long long>(nearest);
    return static_cast<long long>(std::floor(v));
}

long long gridCount(double value) {
    // NaN, negative and huge counts become 0. zoomRegion then yields an empty region, which
    // requireWholeCell refuses.
    if (!(value >= 0) || value > 1e9) return 0;
    return std::llround(value);
}

// Copies one item's text into place (the writer leaves kNumberTextCapacity bytes for it).
struct CopyText {
    char* operator()(char* out, std::string_view text) const {
        // No length is checked here; exportRegion tests source text against the capacity before
        // keeping it.
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
};

}  // namespace

GridRegion zoomRegion(const GridGeometry& grid, const ZoomWindow& zoom) {
    const long long ncols = gridCount(grid.ncolsAsWritten);
    const long long nrows = gridCount(grid.nrowsAsWritten);
    GridRegion r;
    r.c0 = std::clamp(wholeCells(zoom.x1, grid.ncolsAsWritten), 0LL, ncols);
    r.r0 = std::clamp(wholeCells(zoom.y1, grid.nrowsAsWritten), 0LL, nrows);
    // The start is settled first because it limits the width. With 100 columns, x1 = 0.255 and ZW
    // = 0.5 give c0 = 25 and wc = 50, so columns 26 to 75.
    r.wc = std::clamp(wholeCells(zoom.ZW, grid.ncolsAsWritten), 0LL, ncols - r.c0);
    r.hc = std::clamp(wholeCells(zoom.ZH, grid.nrowsAsWritten), 0LL, nrows - r.r0);
    return r;
}

std::string replaceHeaderValue(std::string_view line, double value) {
    const std::string_view old = headerLineValue(line);
    // The subtraction relies on the old value being a view into line itself, which makes it the
    // length of the text to keep.
    const std::size_t keep = old.empty() ? 0 : static_cast<std::size_t>(old.data() - line.data());
    return std::string(line.substr(0, keep)) + shortestText(value);
}

void requireWholeCell(const GridRegion& region) {
    if (region.wc < 1 || region.hc < 1)
        throw RegionExportError("The region shown is smaller than one cell. Zoom out to export it.");
}

void exportRegion(AsciiGridReader& source, const std::string& targetPath, const GridGeometry& grid,
                  const GridRegion& region, const std::function<void(long long row)>& progress) {
    requireWholeCell(region);
    const long long ncols = gridCount(grid.ncolsAsWritten);
    const long long nrows = gridCount(grid.nrowsAsWritten);
    if (region.c0 < 0 || region.r0 < 0 || region.c0 + region.wc > ncols || region.r0 + region.hc > nrows)
        throw RegionExportError("The region shown lies outside the map.");

    const std::string& sourcePath = source.path();
    // The reader is sent back to the first cell only if the sizes match. The cell loop counts on
    // starting there.
    if (source.header().ncols != ncols || source.header().nrows != nrows || !source.toFirstCell())
        throw FileReadError("The file \"" + sourcePath + "\" no longer holds the grid shown.");
    std::vector<std::string> header = source.header().lines;

    // The region's lower-left corner: c0 cells east of the grid's and nrows - r0 - hc cells north of it.
    header[0] = replaceHeaderValue(header[0], static_cast<double>(region.wc));
    header[1] = replaceHeaderValue(header[1], static_cast<double>(region.hc));
    header[2] = replaceHeaderValue(header[2], grid.xAt(static_cast<double>(region.c0)));
    // With 100 rows, r0 = 20 and hc = 30, rows 21 to 50 are exported and the corner lies 50 rows
    // north of the grid's own.
    header[3] = replaceHeaderValue(header[3], grid.yAt(static_cast<double>(nrows - region.r0 - region.hc)));

    // Opened after the checks, so a refused region or a changed source never gets as far as the
    // target.
    AsciiGridWriter out(targetPath, header);
    std::string rowText;
    // Offsets stay valid when rowText grows and moves its buffer; views taken during the row would
    // not.
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // offset and length in rowText
    std::vector<std::string_view> values;
    Item item;
    const long long lastRow = region.r0 + region.hc;
    for (long long row = 1; row <= lastRow; ++row) {
        const bool inRows = row > region.r0;
        rowText.clear();
        pieces.clear();
        for (long long col = 1; col <= ncols; ++col) {
            // Cells outside the region are read as well, because the reader only moves forward and
            // each row must begin at its first column. Rows south of the region are not read.
            if (!source.nextCell(item))
                throw FileReadError("The grid \"" + sourcePath + "\" ends before its last cell.");
            if (!inRows || col <= region.c0 || col > region.c0 + region.wc) continue;
            const std::size_t at = rowText.size();
            // A number too long for the writer's space takes the other branch and is written in
            // its shortest form.
            if (item.text.size() <= kNumberTextCapacity && isNumber(item.text))
                rowText.append(item.text);
            else
                rowText.append(shortestText(leadingNumber(item.text)));
            pieces.emplace_back(at, rowText.size() - at);
        }
        if (inRows) {
            values.clear();
            // The views are made once the row's text is complete and are used before the next row
            // clears it.
            for (auto [at, length] : pieces) values.emplace_back(rowText.data() + at, length);
            out.writeRow(values, CopyText{});
        }
        if (progress && row % 10 == 0) progress(row);
    }
    out.commit();
}

}  // namespace vorda
