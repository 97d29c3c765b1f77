/*
 * Turns a picture of map tiles into rows of integers and streams them to an ASCII grid. A caller
 * first gets a CellSampling, either stretched over a given grid or one cell per pixel, and builds
 * the header lines, then hands both to writeWebLayerGrid with the pixels. That function checks the
 * sampling against the picture once and then makes and writes one row at a time. The header is
 * built apart from the sampling, so both have to be given the same column and row counts.
 */
#include "core/viewer/WebLayerRaster.h"

#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ClassColors.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"
#include "core/viewer/WebTiles.h"

#include <algorithm>
#include <charconv>

namespace vorda {

namespace {

// Cell formatter for AsciiGridWriter::writeRow: it returns the end of the digits and adds no
// terminator. out needs room for kNumberTextCapacity characters; the longest 32-bit value,
// -2147483648, takes 11.
struct IntegerCells {
    char* operator()(char* out, std::int32_t value) const {
        return std::to_chars(out, out + kNumberTextCapacity, value).ptr;
    }
};

void checkSizes(int pictureWidth, int pictureHeight, int ncols, int nrows) {
    if (pictureWidth < 1 || pictureHeight < 1) throw WebLayerRasterError("The Map Picture has no Size");
    if (ncols < 1 || nrows < 1) throw WebLayerRasterError("The Grid has no Cells");
    if (ncols > kMaxGridDimension || nrows > kMaxGridDimension)
        throw WebLayerRasterError("The Grid would have more than " + std::to_string(kMaxGridDimension)
                                  + " Columns or Rows");
}

// Spreads the cells evenly from the first pixel to the last. With 100 pixels and 5 cells the raw
// positions are 0, 25, 50, 75 and 100, and the clamp turns the last into 99. With more cells than
// pixels, pixels repeat.
std::vector<int> samplePositions(int pixels, int cells) {
    std::vector<int> out(static_cast<std::size_t>(cells), 0);
    if (cells == 1) return out;  // no spacing to divide: the one cell takes the first pixel
    for (int i = 0; i < cells; ++i) {
        const long long p = roundToInteger(static_cast<double>(pixels) * i / (cells - 1));
        out[static_cast<std::size_t>(i)] = static_cast<int>(std::clamp<long long>(p, 0, pixels - 1));
    }
    return out;
}

std::string headerLine(std::string_view key, double value) {
    std::string line(key);
    // Pads short keys but would cut one longer than 14 characters; the longest in use, xllcorner,
    // has 9.
    line.resize(14, ' ');
    return line + shortestText(value);
}

}  // namespace

// Relies on the order of WebThemes: entry 0 must stay the aerial layer and entry 1 the topographic
// one. The match is exact, including case.
WebLayerCellKind cellKindForLayerName(std::string_view layerName) {
    if (layerName == WebThemes[0].caption) return WebLayerCellKind::BlueComponent;
    if (layerName == WebThemes[1].caption) return WebLayerCellKind::NearestClass;
    return WebLayerCellKind::PackedColour;
}

std::int32_t webLayerCellValue(std::uint32_t packedColour, WebLayerCellKind kind) {
    // Drops the top byte, so the packed value is at most 16777215 and fits the signed result.
    packedColour &= 0xFFFFFFu;
    switch (kind) {
        case WebLayerCellKind::BlueComponent: return SplitColor(packedColour).b;
        case WebLayerCellKind::NearestClass: return NearestClassColor(packedColour);
        case WebLayerCellKind::PackedColour: break;
    }
    return static_cast<std::int32_t>(packedColour);
}

CellSampling resampledSampling(int pictureWidth, int pictureHeight, int ncols, int nrows) {
    checkSizes(pictureWidth, pictureHeight, ncols, nrows);
    return {samplePositions(pictureWidth, ncols), samplePositions(pictureHeight, nrows)};
}

CellSampling fullResolutionSampling(int pictureWidth, int pictureHeight) {
    // The picture size doubles as the grid size, so the limit on grid dimensions applies to the
    // picture here.
    checkSizes(pictureWidth, pictureHeight, pictureWidth, pictureHeight);
    CellSampling out;
    out.columnPixel.resize(static_cast<std::size_t>(pictureWidth));
    out.rowPixel.resize(static_cast<std::size_t>(pictureHeight));
    for (int i = 0; i < pictureWidth; ++i) out.columnPixel[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < pictureHeight; ++i) out.rowPixel[static_cast<std::size_t>(i)] = i;
    return out;
}

std::vector<std::string> webLayerGridHeader(double ncols, double nrows, double xllcorner, double yllcorner,
                                            double cellsize) {
    return {headerLine("ncols", ncols), headerLine("nrows", nrows), headerLine("xllcorner", xllcorner),
            headerLine("yllcorner", yllcorner), headerLine("cellsize", cellsize)};
}

double fullResolutionCellSize(double viewCellSize, double viewColumns, int pixelsAcross) {
    if (pixelsAcross < 1) throw WebLayerRasterError("The Map Picture has no Size");
    // The ground width is kept: 200 columns of 25 m over 1000 pixels give cells of 5 m.
    return viewCellSize * viewColumns / pixelsAcross;
}

std::vector<std::int32_t> webLayerRow(const PixelRows& pixels, const CellSampling& sampling, WebLayerCellKind kind,
                                      int r) {
    std::vector<std::int32_t> out;
    out.reserve(sampling.columnPixel.size());
    // at() throws for a row outside 1 to nrows. The pixel positions are not checked here, since
    // packedAt indexes directly; writeWebLayerGrid tests them all beforehand.
    const int y = sampling.rowPixel.at(static_cast<std::size_t>(r - 1));
    for (const int x : sampling.columnPixel) out.push_back(webLayerCellValue(pixels.packedAt(x, y), kind));
    return out;
}

void writeWebLayerGrid(const std::string& path, const std::vector<std::string>& headerLines, const PixelRows& pixels,
                       const CellSampling& sampling, WebLayerCellKind kind,
                       const std::function<void(const std::string& progressText)>& progress) {
    if (!pixels.first || pixels.width < 1 || pixels.height < 1) throw WebLayerRasterError("The Map Picture has no Size");
    const auto outside = [&](const std::vector<int>& positions, int size) {
        return std::any_of(positions.begin(), positions.end(), [size](int p) { return p < 0 || p >= size; });
    };
    if (outside(sampling.columnPixel, pixels.width) || outside(sampling.rowPixel, pixels.height))
        throw WebLayerRasterError("The Grid does not fit the Map Picture");

    // Made only after the checks above, so unusable input throws before the path is touched.
    AsciiGridWriter writer(path, headerLines);
    const int rows = sampling.nrows();
    for (int r = 1; r <= rows; ++r) {
        writer.writeRow(webLayerRow(pixels, sampling, kind, r), IntegerCells{});
        // With 25 rows the calls come at rows 10 and 20, with 40% and 80%; 100% is reported only
        // when the row count is a multiple of ten.
        if (r % 10 == 0 && progress) progress(progressPercentText(100.0 * r / rows));
    }
    // Must come last: an exception from a row or from progress skips it, and the file does not
    // appear.
    writer.commit();
}

}  // namespace vorda
