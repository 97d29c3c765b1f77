/*
 * Places up to four map pictures in one frame and paints grid files into them through palettes.
 * mapSeriesLayout works out the frame size and the origin of each picture, and a MapSeriesFrame
 * then keeps one pixel buffer that clear, the map drawing and writeBitmap share. drawMaps runs
 * drawMap on several threads without a lock, which holds only while each map writes inside its own
 * picture. Drawing does not clear the buffer, so a caller must call clear to remove pictures that
 * the next step does not redraw.
 */
#include "core/animation/MapSeriesFrames.h"

#include "core/mapgen/GeneratorExports.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

namespace vorda {

namespace {
constexpr int kRowsBetweenYields = 64;
}

int sequenceCell(const DisplayMatrix& cells, int s) {
    for (int c = 0; c < 4; ++c)
        if (cells[static_cast<std::size_t>(c)] == s) return c;
    return -1;
}

int firstSequenceWithoutCell(const DisplayMatrix& cells, int count) {
    for (int s = 1; s <= count; ++s)
        if (sequenceCell(cells, s) < 0) return s;
    return 0;
}

MapSeriesLayout mapSeriesLayout(int ncols, int nrows, int frameWidth, const DisplayMatrix& cells, int count) {
    if (count < 1 || count > 4 || ncols < 0 || nrows < 0 || frameWidth < 0)
        throw std::invalid_argument("map-series layout out of range");
    // The bounds start reversed so that the first sequence sets them. With 100 x 50 maps,
    // frameWidth 4 and cells {0, 1, 0, 2}, only column 1 and rows 0 to 1 are used: the frame is
    // 100 x 104 and the origins are (0, 0) and (0, 54).
    int minCol = 1, maxCol = 0, minRow = 1, maxRow = 0;
    std::vector<std::array<int, 2>> place;
    for (int s = 1; s <= count; ++s) {
        const int c = sequenceCell(cells, s);
        if (c < 0) throw std::invalid_argument("a sequence without a matrix cell");
        const int col = c % 2, row = c / 2;
        minCol = std::min(minCol, col);
        maxCol = std::max(maxCol, col);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
        place.push_back({col, row});
    }
    MapSeriesLayout layout;
    layout.width = ncols * (maxCol - minCol + 1) + frameWidth * (maxCol - minCol);
    layout.height = nrows * (maxRow - minRow + 1) + frameWidth * (maxRow - minRow);
    for (const auto& [col, row] : place)
        layout.origins.push_back({(ncols + frameWidth) * (col - minCol), (nrows + frameWidth) * (row - minRow)});
    return layout;
}

Pixel mapSeriesCellColour(double value, std::optional<double> nodata, std::span<const Pixel, 256> palette,
                          Pixel nodataColour) {
    // The negated test also catches NaN. The range is checked before rounding, so 255.3 takes the
    // NODATA colour rather than entry 255.
    if (!(value >= 0 && value <= 255) || (nodata && value == *nodata)) return nodataColour;
    return palette[static_cast<std::size_t>(byteEntry(value))];
}

// pixels_ is sized from layout_, so layout_ must stay declared before it in the class.
MapSeriesFrame::MapSeriesFrame(MapSeriesLayout layout, int ncols, int nrows, Pixel background)
    : layout_(std::move(layout)), ncols_(ncols), nrows_(nrows), background_(background),
      pixels_(static_cast<std::size_t>(layout_.pixels()), background) {}

void MapSeriesFrame::clear() { std::fill(pixels_.begin(), pixels_.end(), background_); }

void MapSeriesFrame::fill(int s, Pixel colour) {
    // s counts from 1; a number outside the layout, 0 included, makes at() throw.
    const auto [ox, oy] = layout_.origins.at(static_cast<std::size_t>(s - 1));
    for (int r = 0; r < nrows_; ++r) {
        auto first = pixels_.begin() + static_cast<std::ptrdiff_t>(
                                           static_cast<std::size_t>(oy + r) * static_cast<std::size_t>(layout_.width) +
                                           static_cast<std::size_t>(ox));
        std::fill(first, first + ncols_, colour);
    }
}

bool MapSeriesFrame::drawMap(const std::string& path, int s, std::span<const Pixel, 256> palette, Pixel nodataColour,
                             const std::function<void()>& yield) {
    const auto [ox, oy] = layout_.origins.at(static_cast<std::size_t>(s - 1));
    std::optional<AsciiGridReader> reader;
    try {
        reader.emplace(path);
    } catch (const FileReadError&) {
        fill(s, nodataColour);
        return false;
    }
    // A grid of another size would not fit its picture, so it is refused before any cell is read.
    if (reader->header().ncols != ncols_ || reader->header().nrows != nrows_) {
        fill(s, nodataColour);
        return false;
    }
    const std::optional<double> nodata = reader->header().nodata;
    std::vector<double> row(static_cast<std::size_t>(ncols_));
    bool whole = true;
    for (int r = 0; r < nrows_; ++r) {
        // A cell the file holds no value for stays NaN and takes the NODATA colour.
        std::fill(row.begin(), row.end(), std::numeric_limits<double>::quiet_NaN());
        // After one failed read the reader is not used again; the remaining rows are painted from
        // NaN.
        if (whole) {
            try {
                reader->readRow(row);
            } catch (const FileReadError&) {
                whole = false;
            }
        }
        Pixel* out = pixels_.data() + static_cast<std::size_t>(oy + r) * static_cast<std::size_t>(layout_.width) +
                     static_cast<std::size_t>(ox);
        for (std::size_t c = 0; c < row.size(); ++c) out[c] = mapSeriesCellColour(row[c], nodata, palette, nodataColour);
        // r counts from 0, so the first call comes after 64 rows and a shorter map makes none.
        if (yield && r % kRowsBetweenYields == kRowsBetweenYields - 1) yield();
    }
    return whole;
}

std::vector<bool> MapSeriesFrame::drawMaps(std::span<const Map> maps, Pixel nodataColour,
                                           const std::function<void()>& yield) {
    // Two maps of one sequence would have two threads writing the same pixels.
    for (std::size_t k = 0; k < maps.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (maps[j].s == maps[k].s) throw std::invalid_argument("two maps of one sequence in a frame");
    // Holds chars rather than bools, because the packed bits of a bool vector cannot be written
    // from several threads at once.
    std::vector<char> drawn(maps.size(), 0);
    const std::thread::id caller = std::this_thread::get_id();
    const std::function<void()> callerYield = [&] {
        if (yield && std::this_thread::get_id() == caller) yield();
    };
    // The maps are read from separate files into separate parts of the frame.
    parallelFor(maps.size(), static_cast<unsigned>(maps.size()), [&](std::size_t k) {
        drawn[k] = drawMap(maps[k].path, maps[k].s, maps[k].palette, nodataColour, callerYield);
    });
    return {drawn.begin(), drawn.end()};
}

void MapSeriesFrame::writeBitmap(const std::string& path) const {
    vorda::writeBitmap(path, layout_.width, layout_.height, pixels_, bitmap_);
}

// The bitmap and its copy account for 6 of the 10 bytes; a million pixels give 11,048,576.
std::uint64_t mapSeriesFrameBytes(std::uint64_t pixels) {
    // The frame (4 bytes a pixel) and, while it is saved, the bitmap built from it and the reader's copy.
    return pixels * 10 + (1u << 20);
}

}  // namespace vorda
