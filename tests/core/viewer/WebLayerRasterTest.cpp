/*
 * Checks how a picture of a web map layer becomes a grid file. The layer's name decides how a
 * pixel's colour turns into a cell value, a sampling lists the pixel column and row read for each
 * cell, and the writer combines both under a header made separately. The tests cover these steps
 * one by one and then the written file, its progress texts and its failures. Header, sampling and
 * picture must agree in size, and a sampling that reaches outside the picture is refused.
 */
#include "core/viewer/WebLayerRaster.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ClassColors.h"
#include "core/shell/FileWriter.h"
#include "support/TestFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

// 0xAARRGGBB from red, green and blue.
constexpr std::uint32_t argb(int r, int g, int b) {
    // The top byte is full opacity. Red sits above blue here, the reverse of the packed colour
    // below, so mixing up the two layouts swaps red and blue.
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8)
           | static_cast<std::uint32_t>(b);
}
// Red is the lowest byte: (10, 20, 30) is 10 + 5120 + 1966080 = 1971210.
constexpr std::uint32_t packed(int r, int g, int b) { return static_cast<std::uint32_t>(r + 256 * g + 65536 * b); }

// A picture of width x height pixels whose pixel (x, y) has red x, green y and blue x + y.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {
        // Blue wraps at 256 so that it can't spill into green. Each pixel differs from its
        // neighbours, so reading the wrong one is noticed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = argb(x, y, (x + y) % 256);
    }
    // The result points into this picture's own pixels, so the picture must outlive it. Rows
    // follow each other without padding, hence the width again as the last number.
    PixelRows rows() const { return {pixels.data(), width, height, width}; }
};

TEST(WebLayerCells, ValueOfAColourByLayer) {
    EXPECT_EQ(cellKindForLayerName("Aerial Photograph"), WebLayerCellKind::BlueComponent);
    EXPECT_EQ(cellKindForLayerName("Topographic Map"), WebLayerCellKind::NearestClass);
    EXPECT_EQ(cellKindForLayerName("Urban Area"), WebLayerCellKind::PackedColour);
    // A name that is not known falls back to the packed colour instead of failing.
    EXPECT_EQ(cellKindForLayerName("anything else"), WebLayerCellKind::PackedColour);

    // (200, 5, 20) gives the same class as (203, 0, 23): a colour slightly off, as smoothing in a
    // picture makes it, goes to the nearest class.
    const struct {
        std::uint32_t colour;
        WebLayerCellKind kind;
        std::int32_t value;
    } cases[] = {
        {packed(10, 20, 30), WebLayerCellKind::BlueComponent, 30},
        {packed(255, 255, 0), WebLayerCellKind::BlueComponent, 0},
        {packed(0, 0, 255), WebLayerCellKind::BlueComponent, 255},
        {packed(10, 20, 30), WebLayerCellKind::PackedColour, 1971210},
        {packed(255, 255, 255), WebLayerCellKind::PackedColour, 16777215},
        {packed(0, 0, 0), WebLayerCellKind::NearestClass, 0},
        {packed(255, 255, 255), WebLayerCellKind::NearestClass, 1},
        {packed(203, 0, 23), WebLayerCellKind::NearestClass, 3},
        {packed(200, 5, 20), WebLayerCellKind::NearestClass, 3},
        {packed(207, 164, 142), WebLayerCellKind::NearestClass, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(webLayerCellValue(c.colour, c.kind), c.value) << c.colour;
}

TEST(WebLayerCells, TopographicValuesAreClassesOnly) {
    // 4099 is 3 + 16 * 256, so each step changes red and green, and blue through the carry. About
    // 4100 colours are tried instead of all 16.8 million.
    for (std::uint32_t c = 0; c <= 0xFFFFFFu; c += 4099) {
        const std::int32_t v = webLayerCellValue(c, WebLayerCellKind::NearestClass);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, static_cast<std::int32_t>(ClassColors.size()));
    }
}

TEST(WebLayerCells, PixelLayoutBecomesPackedColour) {
    const std::uint32_t pixel = argb(10, 20, 30);
    const PixelRows rows{&pixel, 1, 1, 1};
    // The alpha byte is dropped and red and blue change places.
    EXPECT_EQ(rows.packedAt(0, 0), packed(10, 20, 30));
}

TEST(WebLayerSampling, ResampledPositions) {
    // Cell i, counted from 0, reads pixel i * pixels / (cells - 1), with halves rounded to even
    // and the result limited to pixels - 1. For 5 pixels and 3 cells the spacing is 2.5: 0, 2.5
    // and 5 become 0, 2 and 4.
    const struct {
        int pixels, cells;
        std::vector<int> positions;
    } cases[] = {
        // The last cell samples the picture's last pixel: size x 1 is limited to size - 1.
        {100, 100, {}},
        {5, 3, {0, 2, 4}},           // 2.5 goes to the even neighbour
        {7, 3, {0, 4, 6}},           // 3.5 goes to 4
        {3, 5, {0, 1, 2, 2, 2}},     // 0.75, 1.5, 2.25, 3 -> 1, 2, 2, 2
        {10, 2, {0, 9}},
        {1, 3, {0, 0, 0}},
        {8, 1, {0}},                 // one cell: no spacing, first pixel
    };
    for (const auto& c : cases) {
        const CellSampling s = resampledSampling(c.pixels, c.pixels, c.cells, c.cells);
        ASSERT_EQ(s.ncols(), c.cells);
        ASSERT_EQ(s.nrows(), c.cells);
        EXPECT_EQ(s.columnPixel, s.rowPixel);
        // An empty list marks the case too long to write out; selected cells are checked instead.
        // Even with as many cells as pixels the sampling is not one to one: pixel 50 is skipped.
        if (c.positions.empty()) {
            EXPECT_EQ(s.columnPixel.front(), 0);
            EXPECT_EQ(s.columnPixel[1], 1);   // 100 / 99 = 1.01
            EXPECT_EQ(s.columnPixel[49], 49); // 4900 / 99 = 49.49
            EXPECT_EQ(s.columnPixel[50], 51); // 5000 / 99 = 50.51
            EXPECT_EQ(s.columnPixel.back(), 99);
        } else {
            EXPECT_EQ(s.columnPixel, c.positions) << c.pixels << " pixels, " << c.cells << " cells";
        }
    }
}

TEST(WebLayerSampling, OneCellWideOrHighView) {
    // With a single column the divisor cells - 1 would be 0, so that direction takes pixel 0 while
    // the rows are still spread over all 40 pixels.
    const CellSampling column = resampledSampling(1, 40, 1, 40);
    EXPECT_EQ(column.columnPixel, std::vector<int>{0});
    EXPECT_EQ(column.rowPixel.back(), 39);
    const CellSampling row = resampledSampling(40, 1, 40, 1);
    EXPECT_EQ(row.rowPixel, std::vector<int>{0});
}

TEST(WebLayerSampling, RefusesPicturesAndGridsWithoutSize) {
    EXPECT_THROW(resampledSampling(0, 5, 5, 5), WebLayerRasterError);
    EXPECT_THROW(resampledSampling(5, 0, 5, 5), WebLayerRasterError);
    EXPECT_THROW(resampledSampling(5, 5, 0, 5), WebLayerRasterError);
    EXPECT_THROW(resampledSampling(5, 5, 5, -1), WebLayerRasterError);
    // A size of 32768 is refused like zero and negative sizes, both here and at full resolution.
    EXPECT_THROW(resampledSampling(5, 5, 32768, 5), WebLayerRasterError);
    EXPECT_THROW(fullResolutionSampling(0, 0), WebLayerRasterError);
    EXPECT_THROW(fullResolutionSampling(32768, 2), WebLayerRasterError);
    // No pixels across would mean dividing the view's width by 0.
    EXPECT_THROW(fullResolutionCellSize(30, 100, 0), WebLayerRasterError);
}

TEST(WebLayerGrid, HeaderAndFullResolutionCellSize) {
    EXPECT_EQ(webLayerGridHeader(100, 80, 500000, 4000000.25, 30),
              (std::vector<std::string>{"ncols         100", "nrows         80", "xllcorner     500000",
                                        "yllcorner     4000000.25", "cellsize      30"}));
    // 100 cells of 30 m fetched as 188 pixels across.
    EXPECT_DOUBLE_EQ(fullResolutionCellSize(30, 100, 188), 3000.0 / 188);
    // 0.1 * 3 is slightly more than 0.3 in binary; that trace must not reach the header.
    EXPECT_EQ(webLayerGridHeader(1, 1, 0, 0, 0.1 * 3)[4], "cellsize      0.3");
}

class WebLayerGridFile : public ScratchDirTest {};

TEST_F(WebLayerGridFile, UrbanAreaByteForByte) {
    // The cells become 30, 0 and 255 in the first row, then 16777215, 1971210 and 65536. Black,
    // white and each end of the packed number are covered, so swapped bytes would change the file.
    const std::vector<std::uint32_t> pixels = {argb(30, 0, 0),     argb(0, 0, 0),    argb(255, 0, 0),
                                               argb(255, 255, 255), argb(10, 20, 30), argb(0, 0, 1)};
    const PixelRows rows{pixels.data(), 3, 2, 3};
    writeWebLayerGrid(path("urban.asc"), webLayerGridHeader(3, 2, 500000.5, 4000000, 0.1 * 3), rows,
                      fullResolutionSampling(3, 2), WebLayerCellKind::PackedColour);
    EXPECT_EQ(slurp(path("urban.asc")),
              slurp(std::filesystem::path(VORDA_TEST_DATA_DIR) / "viewer" / "web_layer_urban.asc"));
}

TEST_F(WebLayerGridFile, ResampledAerialPhotographTakesTheEdgePixels) {
    // A view of 100 x 80 cells whose picture is 100 x 80 pixels.
    const Picture picture(100, 80);
    // The picture has one pixel per cell, but the spacing is 100 / 99 across and 80 / 79 down, so
    // the expected cells must come from the sampling and not from the cell numbers.
    const CellSampling sampling = resampledSampling(100, 80, 100, 80);
    writeWebLayerGrid(path("aerial.asc"), webLayerGridHeader(100, 80, 500000, 4000000, 30), picture.rows(), sampling,
                      WebLayerCellKind::BlueComponent);
    const AsciiGrid<double> grid = readAsciiGrid<double>(path("aerial.asc"));
    EXPECT_EQ(grid.header.ncols, 100);
    EXPECT_EQ(grid.header.nrows, 80);
    EXPECT_EQ(grid.header.cellsize, 30);
    EXPECT_FALSE(grid.header.nodata);
    EXPECT_EQ(grid.cells.at(1, 1), 0);          // blue of the top-left pixel
    // The last cell would fall on column 100 and row 80, just outside the picture, and is limited
    // to pixel (99, 79).
    EXPECT_EQ(grid.cells.at(100, 80), 99 + 79); // blue of the bottom-right pixel
    for (int r = 1; r <= 80; ++r)
        for (int c = 1; c <= 100; ++c)
            ASSERT_EQ(grid.cells.at(c, r), (sampling.columnPixel[c - 1] + sampling.rowPixel[r - 1]) % 256)
                << c << "," << r;
}

TEST_F(WebLayerGridFile, ProgressAfterEveryTenthRow) {
    const Picture picture(3, 25);
    std::vector<std::string> texts;
    writeWebLayerGrid(path("p.asc"), webLayerGridHeader(3, 25, 0, 0, 1), picture.rows(), fullResolutionSampling(3, 25),
                      WebLayerCellKind::BlueComponent, [&](const std::string& t) { texts.push_back(t); });
    // Texts come after rows 10 and 20 of 25; the remaining five rows bring none, so the last one
    // is 80%.
    EXPECT_EQ(texts, (std::vector<std::string>{"40%", "80%"}));

    texts.clear();
    const Picture thirty(2, 30);
    writeWebLayerGrid(path("q.asc"), webLayerGridHeader(2, 30, 0, 0, 1), thirty.rows(), fullResolutionSampling(2, 30),
                      WebLayerCellKind::BlueComponent, [&](const std::string& t) { texts.push_back(t); });
    // Here the last row is itself a tenth row, so 100% does appear. The texts have one decimal at
    // most, and none when it is zero.
    EXPECT_EQ(texts, (std::vector<std::string>{"33.3%", "66.7%", "100%"}));
}

TEST_F(WebLayerGridFile, FailureLeavesTheOldFile) {
    const std::string target = file("old.asc", "old content");
    // Only 4 x 4 pixels, while the first call below asks for 5 x 5 cells.
    const Picture picture(4, 4);
    // Sampling that reaches past the picture is refused before anything is written.
    EXPECT_THROW(writeWebLayerGrid(target, webLayerGridHeader(5, 5, 0, 0, 1), picture.rows(),
                                   fullResolutionSampling(5, 5), WebLayerCellKind::BlueComponent),
                 WebLayerRasterError);
    EXPECT_EQ(slurp(target), "old content");
    // Sizes agree this time, so the size check passes and the error comes from writing into a
    // folder that does not exist.
    EXPECT_THROW(writeWebLayerGrid(path("missing/folder.asc"), webLayerGridHeader(4, 4, 0, 0, 1), picture.rows(),
                                   fullResolutionSampling(4, 4), WebLayerCellKind::BlueComponent),
                 FileWriteError);
}

}  // namespace
}  // namespace vorda
