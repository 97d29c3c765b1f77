#pragma once
// Frames of a map-series video: up to four sequences of grids, each drawn through its own palette into a
// cell of a 2 x 2 display matrix, one pixel per grid cell. The frame covers only the matrix columns and
// rows in use; neighbouring pictures lie frameWidth pixels apart; gaps, empty cells and steps without a
// map show the background colour.
#include "core/shell/PackedColor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// The matrix: cell 0 top left, 1 top right, 2 bottom left, 3 bottom right; each holds the number of the
// sequence drawn there (1 to 4) or 0 when empty.
using DisplayMatrix = std::array<int, 4>;

// The first cell holding sequence s; -1 when none does.
int sequenceCell(const DisplayMatrix& cells, int s);
// The first of sequences 1..count that no cell holds; 0 when every one has a cell.
int firstSequenceWithoutCell(const DisplayMatrix& cells, int count);

struct MapSeriesLayout {
    int width = 0;   // pixels
    int height = 0;
    std::vector<std::array<int, 2>> origins;  // (x, y) of sequence s at index s - 1
    std::uint64_t pixels() const { return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height); }
};

// The frame of count sequences of ncols x nrows maps. Every sequence must have a cell
// (std::invalid_argument otherwise).
MapSeriesLayout mapSeriesLayout(int ncols, int nrows, int frameWidth, const DisplayMatrix& cells, int count);

// The colour of a cell value: the palette entry at the value rounded to a whole number (halves to even)
// when 0 <= value <= 255 and the value is not the grid's no-data value; otherwise the NODATA colour.
// NaN (a cell without a value) takes the NODATA colour.
Pixel mapSeriesCellColour(double value, std::optional<double> nodata, std::span<const Pixel, 256> palette,
                          Pixel nodataColour);

// One frame being composed.
class MapSeriesFrame {
public:
    MapSeriesFrame(MapSeriesLayout layout, int ncols, int nrows, Pixel background);

    // Back to the background colour.
    void clear();
    // Draws the grid at path into the picture of sequence s (from 1). Cells the file holds no value for,
    // and the whole picture when the grid cannot be read or is not ncols x nrows, take the NODATA colour.
    // Returns false in those cases. yield, when given, is called every few rows.
    bool drawMap(const std::string& path, int s, std::span<const Pixel, 256> palette, Pixel nodataColour,
                 const std::function<void()>& yield = {});
    // Draws several maps, each as drawMap does, at once on several threads: each sequence's picture
    // takes its own part of the frame (no two maps may be of one sequence). yield, when given, is called
    // every few rows on the calling thread only. Returns drawMap's answer for each map, in order.
    struct Map {
        std::string path;
        int s = 0;
        std::span<const Pixel, 256> palette;
    };
    std::vector<bool> drawMaps(std::span<const Map> maps, Pixel nodataColour, const std::function<void()>& yield = {});
    // Saves the frame as an uncompressed 24-bit bitmap. Throws FileWriteError.
    void writeBitmap(const std::string& path) const;

    const MapSeriesLayout& layout() const { return layout_; }
    // Rows top-down, layout().width pixels each.
    const std::vector<Pixel>& pixels() const { return pixels_; }

private:
    void fill(int s, Pixel colour);

    MapSeriesLayout layout_;
    int ncols_;
    int nrows_;
    Pixel background_;
    std::vector<Pixel> pixels_;
    mutable std::vector<std::uint8_t> bitmap_;  // the bytes of the last frame saved, kept for the next
};

// Bytes a frame of that many pixels takes while it is composed and saved.
std::uint64_t mapSeriesFrameBytes(std::uint64_t pixels);

}  // namespace vorda
