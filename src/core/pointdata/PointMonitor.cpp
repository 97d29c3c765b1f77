/*
 * Writes the values of a list of grid files at one cell, or at every cell, as CSV lines, and draws
 * a grey preview of a single grid. Both CSV runs first compare each map's header with the run
 * header; a map that differs gives NaN, which appendValue turns into an empty field. The
 * single-cell run skips through each map up to the cell. The entire-map run reads all maps in
 * step, one block of rows at a time, into a shared buffer, and a cursor per map keeps its reading
 * place between blocks. The preview has its own reader and its own rule for short files.
 */
#include "core/pointdata/PointMonitor.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/Grid.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/viewer/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace vorda {

namespace {

// Stands for "no value" between reading and writing. It has to be tested with isnan, as NaN
// compares unequal even to itself.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// A map's reader standing at its first cell; nullptr when the map cannot be read or holds no cells.
std::unique_ptr<ItemReader> openAtFirstCell(const std::string& path) {
    try {
        auto in = std::make_unique<ItemReader>(path);
        // The header must be consumed here: the callers count cells from the place where this
        // reader stands.
        if (readGridHeader(*in).endsInHeader) return nullptr;
        return in;
    } catch (const FileReadError&) {
        return nullptr;
    }
}

// A map's reader put back where an earlier reader of it stopped; nullptr when it cannot be read again.
std::unique_ptr<ItemReader> reopenAt(const std::string& path, const ItemReader::Mark& mark) {
    try {
        auto in = std::make_unique<ItemReader>(path);
        // The mark was taken among the cells, so the header is not read a second time.
        in->seek(mark);
        return in;
    } catch (const FileReadError&) {
        return nullptr;
    }
}

// Reads count values into out; what the file does not hold becomes empty. False once the file ended.
bool readValues(ItemReader& in, double* out, std::size_t count) {
    try {
        const NumberRun run = in.readNumbers(out, count, false);
        // A read that ends exactly on the file's last value still answers true; the end shows at
        // the next call, which then gets fewer values than it asked for.
        if (run.count == count) return true;
        std::fill(out + run.count, out + count, kEmpty);
    } catch (const FileReadError&) {
        // How many values arrived before the failure is not known here, so the whole stretch of
        // this call becomes empty.
        std::fill(out, out + count, kEmpty);
    }
    return false;
}

// Passes over count items; false when the file ends first.
bool skipValues(ItemReader& in, std::uint64_t count) {
    // Values are skipped by reading them into a buffer of at most 65536: a count of 100000 takes
    // one read of 65536 and one of 34464. A count of 0 makes an empty buffer, but the loop then
    // does not run.
    std::vector<double> scratch(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 16)));
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
        if (!readValues(in, scratch.data(), n)) return false;
        count -= n;
    }
    return true;
}

void appendValue(std::string& line, double value) {
    // The comma is written even for an empty value, so that the later maps stay in their columns.
    line.push_back(',');
    if (std::isnan(value)) return;
    char buffer[kNumberTextCapacity];
    line.append(buffer, writeShortestText(buffer, value));
}

}  // namespace

bool fitsRunHeader(const std::string& path, const GridGeometry& header) {
    const std::optional<GridGeometry> own = readGridGeometry(path);
    return own && *own == header;
}

std::vector<MonitorMap> monitorMaps(std::string_view folder, const std::vector<std::string>& fileNames) {
    std::vector<MonitorMap> maps;
    maps.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        std::string path = joinFolder(folder, name);
        FixPath(path);
        maps.push_back({std::move(path), StripExtension(name)});
    }
    return maps;
}

RunGridSize runGridSize(const GridGeometry& header, const std::string& referencePath) {
    // A dimension that is no usable whole number becomes 0 and is caught by the test below. The
    // cell size is tested as !(> 0) so that NaN is refused as well.
    RunGridSize size{wholeGridDimension(header.ncolsAsWritten).value_or(0),
                     wholeGridDimension(header.nrowsAsWritten).value_or(0)};
    if (size.cols == 0 || size.rows == 0 || !(header.cellsize > 0))
        throw UserError("The reference map " + referencePath +
                        " has no usable grid header (ncols and nrows from 1 to 32767, cellsize above 0)!");
    return size;
}

std::string monitorHeaderLine(const std::vector<MonitorMap>& maps) {
    std::string line = "Easting,Northing";
    for (const MonitorMap& map : maps) line += "," + map.name;
    return line;
}

std::string singlePointLine(const std::vector<MonitorMap>& maps, const GridGeometry& header, int column, int row,
                            std::string_view easting, std::string_view northing, const MonitorProgress& progress) {
    std::string line;
    line.append(easting).push_back(',');
    line.append(northing);
    // Converting a negative double to an unsigned type is undefined, hence the floor of 0.
    const auto cols = static_cast<std::uint64_t>(std::max(0.0, header.ncolsAsWritten));
    // The cells that precede the picked one in the file. With 200 columns, row 3 and column 5 this
    // is 2 * 200 + 4 = 404.
    const std::uint64_t before = static_cast<std::uint64_t>(row - 1) * cols + static_cast<std::uint64_t>(column - 1);
    for (std::size_t k = 0; k < maps.size(); ++k) {
        double value = kEmpty;
        if (fitsRunHeader(maps[k].path, header)) {
            // When the map cannot be opened or ends before the cell, value keeps its NaN and the
            // field stays empty.
            if (auto in = openAtFirstCell(maps[k].path); in && skipValues(*in, before)) readValues(*in, &value, 1);
        }
        appendValue(line, value);
        if (progress) progress(static_cast<int>(100 * (k + 1) / maps.size()));
    }
    return line;
}

void writeSinglePoint(const std::vector<MonitorMap>& maps, const GridGeometry& header, int column, int row,
                      std::string_view easting, std::string_view northing, const std::string& output,
                      const MonitorProgress& progress) {
    FileWriter out(output);
    out.line(monitorHeaderLine(maps));
    out.line(singlePointLine(maps, header, column, row, easting, northing, progress));
    out.commit();
}

namespace {

// One map of an "Entire Map" run: where its reading stands between blocks.
struct MapCursor {
    // Set once before the first block; a map that does not fit is never opened for its cells.
    bool fits = false;
    bool ended = false;  // no more cells: the rest reads empty
    // Tells the first opening, which must pass the header, from a later one, which goes to mark.
    bool started = false;
    std::unique_ptr<ItemReader> in;
    // Set only when the reader is given up between blocks, and then just before that.
    ItemReader::Mark mark;
};

}  // namespace

void writeEntireMap(const std::vector<MonitorMap>& maps, const GridGeometry& header, const std::string& referencePath,
                    const std::string& output, const MonitorProgress& progress, const EntireMapOptions& options) {
    // Comes before the writer is made, so an unusable grid throws without touching the output. It
    // also ensures at least one row and one column for the divisions and the clamp below.
    const RunGridSize size = runGridSize(header, referencePath);
    const std::size_t n = maps.size();
    const auto cols = static_cast<std::size_t>(size.cols);
    const bool keepOpen = n <= options.openLimit;
    // Counting at least one map avoids a division by zero for an empty list. Ten maps of 1000
    // columns need 80000 bytes a row, so the default budget of 67108864 bytes holds 838 rows.
    const std::size_t rowBytes = std::max<std::size_t>(1, n) * cols * sizeof(double);
    const std::size_t blockRows =
        std::clamp<std::size_t>(options.memoryBudget / rowBytes, 1, static_cast<std::size_t>(size.rows));

    std::vector<MapCursor> cursors(n);
    for (std::size_t k = 0; k < n; ++k) cursors[k].fits = fitsRunHeader(maps[k].path, header);

    FileWriter out(output);
    out.line(monitorHeaderLine(maps));
    // Map k owns the stretch from k * cols * blockRows on. That spacing stays the same in a
    // shorter last block, so reading and writing must both use blockRows here, not rowsHere.
    std::vector<double> values(n * cols * blockRows);
    std::string line;
    char buffer[kNumberTextCapacity];
    for (std::size_t first = 0; first < static_cast<std::size_t>(size.rows); first += blockRows) {
        const std::size_t rowsHere = std::min(blockRows, static_cast<std::size_t>(size.rows) - first);
        const std::size_t cells = rowsHere * cols;
        for (std::size_t k = 0; k < n; ++k) {
            double* mine = values.data() + k * cols * blockRows;
            MapCursor& map = cursors[k];
            if (!map.fits || map.ended) {
                // The buffer still holds the block before, so an absent map has to be emptied
                // again for each block.
                std::fill(mine, mine + cells, kEmpty);
                continue;
            }
            if (!map.in) {
                map.in = map.started ? reopenAt(maps[k].path, map.mark) : openAtFirstCell(maps[k].path);
                map.started = true;
            }
            if (!map.in || !readValues(*map.in, mine, cells)) {
                // readValues has already emptied what it could not fill; only a map without a
                // reader still needs it.
                if (!map.in) std::fill(mine, mine + cells, kEmpty);
                map.ended = true;
                map.in.reset();
                continue;
            }
            if (!keepOpen) {
                // Above the limit the place is noted and the reader given up before the next map
                // is opened, so no two maps are held open together.
                map.mark = map.in->mark();
                map.in.reset();
            }
        }
        for (std::size_t r = 0; r < rowsHere; ++r) {
            const double rowNumber = static_cast<double>(first + r + 1);
            // The north edge of the row: with yllcorner 2000, cellsize 100 and 3 rows, the rows
            // give 2300, 2200 and 2100. Working from the row number rather than adding up keeps
            // rounding errors from growing.
            const double northing = header.yllcorner + header.cellsize * (header.nrowsAsWritten - (rowNumber - 1));
            for (std::size_t c = 0; c < cols; ++c) {
                line.assign(buffer, writeShortestText(buffer, header.xllcorner + header.cellsize * static_cast<double>(c)));
                line.push_back(',');
                line.append(buffer, writeShortestText(buffer, northing));
                const std::size_t cell = r * cols + c;
                for (std::size_t k = 0; k < n; ++k) appendValue(line, values[k * cols * blockRows + cell]);
                out.line(line);
            }
            if (progress) progress(static_cast<int>(100 * (first + r + 1) / static_cast<std::size_t>(size.rows)));
        }
    }
    // Gives up the readers still held before the output is put in place; on Windows an open file
    // can block its own replacement, should the output be one of the maps.
    cursors.clear();
    out.commit();
}

bool drawMonitorPreview(const std::string& path, int ncols, int nrows, Pixel* image, std::ptrdiff_t stride,
                        const std::function<void(int)>& afterRow) {
    std::optional<AsciiGridReader> reader;
    try {
        reader.emplace(path);
    } catch (const FileReadError&) {
        return false;
    }
    // The caller's image is laid out for ncols x nrows, so a grid of another size would be drawn
    // outside it.
    if (reader->header().ncols != ncols || reader->header().nrows != nrows) return false;
    const GreyRule grey{reader->header().nodata};
    const auto width = static_cast<std::size_t>(ncols);
    std::vector<double> row(width, 0.0);
    bool reading = true;
    double last = 0;  // the last value read, which the cells past an early end take
    for (int r = 1; r <= nrows; ++r) {
        if (reading) {
            // Cleared each time because a read that throws may have filled only part of the row,
            // and the remainder must be 0.
            std::fill(row.begin(), row.end(), 0.0);
            std::size_t n = 0;
            try {
                n = reader->readValues(row);
                // A row without a single value keeps last from the row above. With width 4 and a
                // final row holding 7 and 8, the row becomes 7 8 8 8 and the rows below are all 8.
                if (n > 0) last = row[n - 1];
                if (n < width) std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), last);
            } catch (const FileReadError&) {
                last = 0;  // what this row holds so far stays; the rest is 0
            }
            // n stays 0 when the read throws, so a short row and a failed one both end the
            // reading.
            reading = n == width;
        } else {
            std::fill(row.begin(), row.end(), last);
        }
        renderRow(std::span<const double>(row), RowMask{}, 1, grey, std::span<Pixel>(image + (r - 1) * stride, width));
        if (afterRow) afterRow(r);
    }
    return true;
}

}  // namespace vorda
