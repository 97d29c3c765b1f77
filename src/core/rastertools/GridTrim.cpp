/*
 * Cuts or pads grids to one shared extent by shifting whole cells. readTrimBounds turns each
 * header into corner coordinates, commonExtent merges these into one TrimExtent, and writeTrimmed
 * then runs once per grid with that grid's own bounds and the shared extent. Inside writeTrimmed
 * two whole-number offsets map an output cell to its source cell, and whatever falls outside the
 * source becomes the fill value. The bounds passed in must come from the same input file, because
 * writeTrimmed skips the header without checking it again.
 */
#include "core/rastertools/GridTrim.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vorda {

namespace {

// The second blank-separated item of a header line (blanks only; a tab is part of an item).
std::string_view secondItem(std::string_view line) {
    std::string_view item;
    // The first round takes the keyword and the second the value: "ncols   12" gives "12". A line
    // with fewer than two items gives an empty view.
    for (int k = 0; k < 2; ++k) {
        const auto begin = line.find_first_not_of(' ');
        if (begin == std::string_view::npos) return {};
        line.remove_prefix(begin);
        const auto end = line.find(' ');
        item = line.substr(0, end);
        // find returns npos for the last item of a line; removing that many characters would be
        // undefined, so the rest of the line is removed instead.
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    return item;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

int gridCount(const std::string& path, const char* name, std::string_view text) {
    const double v = leadingNumber(text);
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // limits also keep the conversion to int below in range.
    if (!(v >= 1 && v <= kMaxGridDimension && v == std::floor(v)))
        throw UserError("The grid " + quoted(path) + " gives " + name + " as \"" + std::string(text) +
                        "\"; it must be a whole number from 1 to " + std::to_string(kMaxGridDimension) + ".");
    return static_cast<int>(v);
}

// N(x): the nearest whole number, halves to even.
long long nearest(double x) { return roundToInteger(x); }

// Output columns or rows of a span; nullopt beyond the grid limit.
std::optional<int> cellsAcross(double span, double cellsize) {
    const double n = span / cellsize;
    // Checked before the conversion so that a huge, infinite or NaN quotient never reaches the
    // rounding.
    if (!(std::fabs(n) < kMaxGridDimension)) return std::nullopt;
    // The span runs from corner to corner, so one cell is added: 0 to 90 with cellsize 10 is 9
    // steps but 10 cells.
    return static_cast<int>(nearest(n)) + 1;
}

// Takes the blank-separated items of line as numbers into row, as many as it holds; missing ones read 0.
void readLineCells(std::string_view line, std::vector<double>& row) {
    std::size_t pos = 0;
    // The row's size sets how many items are taken; further items on the line are ignored.
    for (double& v : row) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) {
            v = 0;
            continue;
        }
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        v = leadingNumber(line.substr(pos, end - pos));
        pos = end;
    }
}

}  // namespace

TrimBounds readTrimBounds(const std::string& path) {
    try {
        ItemReader in(path);
        const GridHeader header = readGridHeader(in, 6);
        checkedGridHeader(path, header);
        std::string lines[6];
        // Lines the header lacks stay empty strings, so the lookups below can index all six.
        for (std::size_t i = 0; i < 6 && i < header.lines.size(); ++i) lines[i] = header.lines[i];
        const auto count = header.counted;

        TrimBounds b;
        b.ncols = gridCount(path, "ncols", secondItem(lines[0]));
        b.nrows = gridCount(path, "nrows", secondItem(lines[1]));
        b.left = leadingNumber(secondItem(lines[2]));
        b.bottom = leadingNumber(secondItem(lines[3]));
        b.cellsize = leadingNumber(secondItem(lines[4]));
        // The negated comparison catches NaN, and isfinite catches infinity. Later divisions by
        // the cellsize rely on both.
        if (!(b.cellsize > 0) || !std::isfinite(b.cellsize))
            throw UserError("The grid " + quoted(path) + " gives cellsize as \"" + std::string(secondItem(lines[4])) +
                            "\"; it must be a number above 0.");
        if (count == 6) b.nodata = leadingNumber(headerLineValue(lines[5]));
        // The corner of the last column, not the grid's outer edge: left 100, cellsize 10 and 10
        // columns give 190.
        b.right = b.left + b.cellsize * (b.ncols - 1);
        b.top = b.bottom + b.cellsize * (b.nrows - 1);
        return b;
    } catch (const FileReadError& e) {
        // Callers thus meet an unreadable file as the same exception type as a bad header value.
        throw UserError(e.what());
    }
}

TrimExtent commonExtent(const std::vector<TrimBounds>& grids, const std::vector<std::string>& paths, TrimMode mode,
                        std::size_t chosen) {
    if (grids.empty()) throw std::invalid_argument("commonExtent without grids");
    // The comparison is exact, with no tolerance, since one cellsize serves every grid's offsets.
    for (std::size_t j = 1; j < grids.size(); ++j)
        if (grids[j].cellsize != grids[0].cellsize)
            throw UserError("The grid " + quoted(paths.at(j)) + " has the cell size " + shortestText(grids[j].cellsize) +
                            ", the grid " + quoted(paths.at(0)) + " " + shortestText(grids[0].cellsize) +
                            ". Grids of different cell sizes cannot be trimmed together; nothing was written.");

    TrimExtent e;
    // Starting from the first grid gives min and max real bounds to work on, and its own turn in
    // the loop changes nothing.
    e.left = grids[0].left;
    e.bottom = grids[0].bottom;
    e.right = grids[0].right;
    e.top = grids[0].top;
    for (std::size_t j = 0; j < grids.size(); ++j) {
        const TrimBounds& g = grids[j];
        switch (mode) {
        case TrimMode::Intersection:
            e.left = std::max(e.left, g.left);
            e.bottom = std::max(e.bottom, g.bottom);
            e.right = std::min(e.right, g.right);
            e.top = std::min(e.top, g.top);
            break;
        case TrimMode::Union:
            e.left = std::min(e.left, g.left);
            e.bottom = std::min(e.bottom, g.bottom);
            e.right = std::max(e.right, g.right);
            e.top = std::max(e.top, g.top);
            break;
        case TrimMode::SingleFactor:
            if (j == chosen) {
                e.left = g.left;
                e.bottom = g.bottom;
                e.right = g.right;
                e.top = g.top;
            }
            break;
        }
    }
    // Equal bounds pass, as they mean one shared column or row. Corners 0 to 90 against a grid
    // starting at 100 give right 90 below left 100: the grids only touch, which is no overlap.
    if (e.right < e.left || e.top < e.bottom) throw UserError(kNoCommonOverlap);

    e.cellsize = grids.back().cellsize;
    e.nodata = grids.back().nodata;
    const auto ncols = cellsAcross(e.right - e.left, e.cellsize);
    const auto nrows = cellsAcross(e.top - e.bottom, e.cellsize);
    // cellsAcross tests the quotient before rounding and adding one, so 32766.6 comes back as
    // 32768 and is caught only by the second half of this test.
    if (!ncols || !nrows || *ncols > kMaxGridDimension || *nrows > kMaxGridDimension)
        throw UserError("The common extent is larger than " + std::to_string(kMaxGridDimension) +
                        " columns or rows; nothing was written.");
    e.ncols = *ncols;
    e.nrows = *nrows;
    return e;
}

std::vector<std::string> trimmedHeaderLines(const TrimExtent& e) {
    return {"ncols         " + plainText(static_cast<double>(e.ncols)),
            "nrows         " + plainText(static_cast<double>(e.nrows)),
            "xllcorner     " + plainText(e.left),
            "yllcorner     " + plainText(e.bottom),
            "cellsize      " + plainText(e.cellsize),
            "NO_DATA value  " + shortestText(e.fill())};
}

void writeTrimmed(const std::string& input, const std::string& output, const TrimBounds& grid,
                  const TrimExtent& extent) {
    // Offsets beyond any grid's size all mean "no cell in common"; held there so r + dr cannot overflow.
    constexpr long long kFar = 1LL << 40;
    // Source row = output row + dr, and source column = output column + dc. Rows count downwards
    // from the top, hence grid minus extent here but extent minus grid for columns. A grid top of
    // 190 over an extent top of 170 with cellsize 10 gives dr = 2: the first two source rows are
    // cut. Negative offsets pad instead. Grids that are not aligned shift to the nearest whole
    // cell.
    const long long dr = std::clamp(nearest((grid.top - extent.top) / extent.cellsize), -kFar, kFar);
    const long long dc = std::clamp(nearest((extent.left - grid.left) / extent.cellsize), -kFar, kFar);
    const double fill = extent.fill();

    std::optional<AsciiGridWriter> writer;
    {
        ItemReader in(input);
        readGridHeader(in);  // stands after the header lines
        std::string_view line;

        writer.emplace(output, trimmedHeaderLines(extent));
        // source has the input's width and row the output's; the two differ whenever columns are
        // cut or added.
        std::vector<double> source(static_cast<std::size_t>(grid.ncols));
        std::vector<double> row(static_cast<std::size_t>(extent.ncols));
        long long sourceRow = 0;  // the next source line to be read
        for (long long r = 0; r < extent.nrows; ++r) {
            const long long sr = r + dr;
            if (sr < 0 || sr >= grid.nrows) {
                std::fill(row.begin(), row.end(), fill);
            } else {
                bool have = false;
                // sr grows by one per output row, so this reads at least one line each time. The
                // first covered row may also skip the lines above the extent: with dr = 2 it reads
                // three and keeps the third.
                while (sourceRow <= sr) {
                    have = in.nextLine(line);
                    ++sourceRow;
                    if (!have) {
                        sourceRow = sr + 1;  // the file has ended: every later line reads as zeros
                        break;
                    }
                }
                if (have) {
                    readLineCells(line, source);
                } else {
                    std::fill(source.begin(), source.end(), 0.0);
                }
                // With dc = -3 the first three output columns lie left of the grid and get the
                // fill value; column 3 takes source column 0.
                for (long long c = 0; c < extent.ncols; ++c) {
                    const long long sc = c + dc;
                    row[static_cast<std::size_t>(c)] =
                        sc >= 0 && sc < grid.ncols ? source[static_cast<std::size_t>(sc)] : fill;
                }
            }
            writer->writeRow(row, ShortestCells{});
        }
    }
    // Comes after the block so that the input is closed before the output may replace it. An
    // exception thrown earlier never gets here.
    writer->commit();
}

}  // namespace vorda
