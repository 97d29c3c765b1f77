#pragma once
// Turning a web background layer (a picture of map tiles) into an ESRI ASCII grid: which pixel each
// cell takes, the number a pixel colour becomes, the header, and the writing with its progress texts.
#include "core/shell/UserError.h"
#include "core/shell/PackedColor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// A conversion that cannot be made (picture or grid without size, too large). what() is the text a
// window shows.
class WebLayerRasterError : public UserError {
public:
    using UserError::UserError;
};

// What a pixel colour becomes, by the layer name of the web layer.
enum class WebLayerCellKind {
    BlueComponent,  // "Aerial Photograph": the blue component 0 to 255
    NearestClass,   // "Topographic Map": the class 0 to 12 of the nearest reference colour
    PackedColour,   // any other ("Urban Area"): the packed colour R + 256 G + 65536 B
};
WebLayerCellKind cellKindForLayerName(std::string_view layerName);

// The cell value of a packed colour (R + 256 x G + 65536 x B).
std::int32_t webLayerCellValue(std::uint32_t packedColour, WebLayerCellKind kind);

// Pixels of 32 bits in the layout 0xAARRGGBB (alpha ignored), rows from the top, stride pixels apart.
struct PixelRows {
    const std::uint32_t* first = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    std::uint32_t packedAt(int x, int y) const {
        return packedFromPixel(first[static_cast<std::ptrdiff_t>(y) * stride + x]);
    }
};

// The pixel each cell takes: column c (from 1) reads pixel columnPixel[c - 1], row r pixelRow[r - 1].
struct CellSampling {
    std::vector<int> columnPixel;
    std::vector<int> rowPixel;
    int ncols() const { return static_cast<int>(columnPixel.size()); }
    int nrows() const { return static_cast<int>(rowPixel.size()); }
};

// Onto the view's grid: cell c of n takes pixel Round(size x (c - 1) / (n - 1)) (halves to even), limited
// to the last pixel, so the first and last cells sample the picture's edges. A grid one cell wide (or
// high) takes pixel 0. Throws WebLayerRasterError for a picture or grid without size or a grid larger
// than a grid file can state.
CellSampling resampledSampling(int pictureWidth, int pictureHeight, int ncols, int nrows);
// One cell per pixel.
CellSampling fullResolutionSampling(int pictureWidth, int pictureHeight);

// The header lines: "ncols", "nrows", "xllcorner", "yllcorner", "cellsize", each padded with blanks to
// 14 characters and followed by the number in its shortest decimal form; no no-data line.
std::vector<std::string> webLayerGridHeader(double ncols, double nrows, double xllcorner, double yllcorner,
                                            double cellsize);

// The cell size of a full-resolution grid: the view's width in metres over the pixels across.
double fullResolutionCellSize(double viewCellSize, double viewColumns, int pixelsAcross);

// The values of row r (from 1) of the grid.
std::vector<std::int32_t> webLayerRow(const PixelRows& pixels, const CellSampling& sampling, WebLayerCellKind kind,
                                      int r);

// Writes the grid, northern row first, through AsciiGridWriter (the file appears whole or not at all).
// After every tenth row, progress gets the share of rows written, e.g. "40%". Throws FileWriteError.
void writeWebLayerGrid(const std::string& path, const std::vector<std::string>& headerLines, const PixelRows& pixels,
                       const CellSampling& sampling, WebLayerCellKind kind,
                       const std::function<void(const std::string& progressText)>& progress = {});

}  // namespace vorda
