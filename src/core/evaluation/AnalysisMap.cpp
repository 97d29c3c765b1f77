/*
 * Loads a suitability grid into memory row by row and later turns the stored cells into pixels.
 * The memory estimate is checked after the header is known and before the cells are allocated, so
 * a refused map costs no more than opening the file. Cell values are stored unfiltered; no-data
 * and out-of-range values are told apart only at painting.
 */
#include "core/evaluation/AnalysisMap.h"

#include "core/shell/UserError.h"

#include <vector>

namespace vorda {

std::uint64_t analysisMemoryBytes(int ncols, int nrows) {
    if (ncols <= 0 || nrows <= 0) return 0;
    // Widened before multiplying, since 32767 x 32767 cells at 18 bytes come to about 19.3
    // billion, more than 32 bits hold.
    return static_cast<std::uint64_t>(ncols) * static_cast<std::uint64_t>(nrows) * kAnalysisBytesPerCell;
}

AnalysisMap readAnalysisMap(const std::string& path, std::uint64_t availableBytes,
                            const std::function<void(int row, int nrows)>& afterRow) {
    AsciiGridReader in(path);
    AnalysisMap map;
    map.header = in.header();
    const GridHeader& h = map.header;
    if (analysisMemoryBytes(h.ncols, h.nrows) > availableBytes)
        throw UserError("There is not enough memory to evaluate a map of " + std::to_string(h.ncols) + " x " +
                        std::to_string(h.nrows) + " cells.");
    map.values.assign(h.ncols, h.nrows, 0.0f);
    std::vector<float> row(static_cast<std::size_t>(h.ncols));
    for (int r = 1; in.readRow(row); ++r) {
        std::copy(row.begin(), row.end(), map.values.row(r).begin());
        // A map of 25 rows reports after rows 10, 20 and 25.
        if (afterRow && (r % 10 == 0 || r == h.nrows)) afterRow(r, h.nrows);
    }
    return map;
}

void paintAnalysisMap(const AnalysisMap& map, const Palette& palette, PackedColor noDataColor, Pixel* image,
                      std::ptrdiff_t stride) {
    const MapColouring colouring = mapColouring(false, 0, 255, map.header.nodata);
    const PixelPalette pixels = pixelPalette(palette, noDataColor);
    std::vector<double> row(static_cast<std::size_t>(map.values.ncols()));
    for (int r = 1; r <= map.values.nrows(); ++r) {
        const auto cells = map.values.row(r);
        std::copy(cells.begin(), cells.end(), row.begin());
        drawReadRow(row, image + static_cast<std::ptrdiff_t>(r - 1) * stride, colouring, pixels);
    }
}

}  // namespace vorda
