/*
 * Checks how the maps of up to four sequences are put together in one animation frame.
 * mapSeriesLayout turns the matrix cells in use into a frame size and one origin per sequence; a
 * MapSeriesFrame made from that layout starts as background, drawMap or drawMaps fills each
 * sequence's rectangle, and writeBitmap saves the result. A frame can serve several steps, with
 * clear() bringing the background back in between. The fixture writes the grids to a scratch
 * folder and uses a grey palette, so a pixel shows the value it came from.
 */
#include "core/animation/MapSeriesFrames.h"

#include "core/shell/BitmapFile.h"
#include "core/shell/cDIB.h"

#include "support/TestFiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace vorda {
namespace {

TEST(MapSeriesLayout, FrameSizeAndOriginsFollowTheMatrixCellsInUse) {
    // Cells are listed top left, top right, bottom left, bottom right, and each holds a sequence
    // number or 0. With 5 x 3 maps and a gap of 2, two columns take 5 + 2 + 5 = 12 and two rows 3
    // + 2 + 3 = 8; a row or column without a sequence in use takes no room. Origins are in
    // sequence order, not cell order: in matrix 3 1 2 4, sequence 1 is at the top right, {7, 0}.
    const struct {
        const char* name;
        int fw;
        DisplayMatrix cells;
        int count;
        int width, height;
        std::vector<std::array<int, 2>> origins;
    } cases[] = {
        {"one sequence in cell 0", 2, {1, 2, 3, 4}, 1, 5, 3, {{0, 0}}},
        {"two side by side", 2, {1, 2, 3, 4}, 2, 12, 3, {{0, 0}, {7, 0}}},
        {"three in the default matrix", 2, {1, 2, 3, 4}, 3, 12, 8, {{0, 0}, {7, 0}, {0, 5}}},
        {"one only in cell 3 sits at the origin", 2, {0, 0, 0, 1}, 1, 5, 3, {{0, 0}}},
        {"matrix 3 1 2 4 with two", 2, {3, 1, 2, 4}, 2, 12, 8, {{7, 0}, {0, 5}}},
        {"no gap: pictures touch", 0, {1, 2, 3, 4}, 2, 10, 3, {{0, 0}, {5, 0}}},
        {"a column pair in the right column", 3, {0, 1, 0, 2}, 2, 5, 9, {{0, 0}, {0, 6}}},
    };
    for (const auto& c : cases) {
        const MapSeriesLayout layout = mapSeriesLayout(5, 3, c.fw, c.cells, c.count);
        EXPECT_EQ(layout.width, c.width) << c.name;
        EXPECT_EQ(layout.height, c.height) << c.name;
        EXPECT_EQ(layout.origins, c.origins) << c.name;
    }
    // Returns the first sequence that has no cell, or 0 when all up to the count are placed.
    EXPECT_EQ(firstSequenceWithoutCell({1, 0, 2, 0}, 3), 3);
    EXPECT_EQ(firstSequenceWithoutCell({1, 0, 2, 3}, 3), 0);
    // Cells count from 0, and a sequence entered twice takes its first cell.
    EXPECT_EQ(sequenceCell({2, 1, 1, 0}, 1), 1);
    EXPECT_THROW(mapSeriesLayout(5, 3, 2, {1, 0, 0, 0}, 2), std::invalid_argument);
}

TEST(MapSeriesLayout, LargestMapsStillFitTheNumbers) {
    const MapSeriesLayout layout = mapSeriesLayout(32767, 32767, 20, {1, 2, 3, 4}, 4);
    EXPECT_EQ(layout.width, 2 * 32767 + 20);
    // The product, 4297326916, is just above 2^32, so the pixel count has to be kept in more than
    // 32 bits.
    EXPECT_EQ(layout.pixels(), 65554ull * 65554ull);
}

// Entry i is the grey with i in all three channels, which makes the expected colours readable as
// values.
std::array<Pixel, 256> greys() {
    std::array<Pixel, 256> p{};
    for (int i = 0; i < 256; ++i) p[std::size_t(i)] = pixelFromPacked(composeColor(i, i, i));
    return p;
}

// The range 0 to 255 is tested before rounding, so 255.4 and -0.4 are no data although they would
// round to 255 and 0. Values inside it round halves to even: 254.5 takes entry 254 and 1.5 entry
// 2. The file's own no-data value goes first, so 0 is no data only where the file says so.
TEST(MapSeriesCellColour, ScaledValuesThroughThePaletteOthersNoData) {
    const auto palette = greys();
    const Pixel nd = 0xFFFF0000u;
    const struct {
        double value;
        std::optional<double> nodata;
        Pixel colour;
    } cases[] = {
        {255.4, std::nullopt, nd}, {-1, std::nullopt, nd},       {254.5, std::nullopt, palette[254]},
        {0.5, std::nullopt, palette[0]}, {1.5, std::nullopt, palette[2]}, {255, std::nullopt, palette[255]},
        {0, 0.0, nd},             {0, std::nullopt, palette[0]}, {NAN, std::nullopt, nd},
        {-0.4, std::nullopt, nd}, {17, -9999.0, palette[17]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapSeriesCellColour(c.value, c.nodata, palette, nd), c.colour) << c.value;
}

class MapSeriesFrameTest : public testing_support::ScratchDirTest {
protected:
    // Always a header for 3 x 2 cells; extra goes between header and cells, where a NODATA line
    // belongs.
    std::string grid(const std::string& name, const std::string& cells, const std::string& extra = "") {
        return file(name, "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n" + extra + cells);
    }
    // Pixels are stored row by row from the top, so x and y must lie inside the layout's width and
    // height.
    Pixel at(const MapSeriesFrame& f, int x, int y) const {
        return f.pixels()[std::size_t(y) * std::size_t(f.layout().width) + std::size_t(x)];
    }
    std::array<Pixel, 256> palette = greys();
    const Pixel background = 0xFF0000FFu;
    const Pixel nodata = 0xFF00FF00u;
};

TEST_F(MapSeriesFrameTest, MapsLandInTheirCellsAndTheGapsKeepTheBackground) {
    const std::string a = grid("a.asc", "0 1 2\r\n3 4 300\r\n");
    // All six values stand on one line: cells are filled in reading order, whatever the line
    // breaks.
    const std::string b = grid("b.asc", "9 9 9 9 0 9\r\n", "NODATA_value 0\r\n");
    // Gap 1 gives 3 + 1 + 3 = 7 by 2 + 1 + 2 = 5 pixels; the second map starts at x 4, the third
    // at y 3.
    MapSeriesFrame frame(mapSeriesLayout(3, 2, 1, {1, 2, 3, 4}, 3), 3, 2, background);
    EXPECT_TRUE(frame.drawMap(a, 1, palette, nodata));
    EXPECT_TRUE(frame.drawMap(b, 2, palette, nodata));
    // sequence 3 has no map at this step: its cell stays background
    ASSERT_EQ(frame.layout().width, 7);
    ASSERT_EQ(frame.layout().height, 5);
    EXPECT_EQ(at(frame, 1, 0), palette[1]);
    EXPECT_EQ(at(frame, 0, 1), palette[3]);
    EXPECT_EQ(at(frame, 2, 1), nodata);  // 300
    EXPECT_EQ(at(frame, 3, 0), background);  // the gap
    EXPECT_EQ(at(frame, 4, 0), palette[9]);
    EXPECT_EQ(at(frame, 5, 1), nodata);  // the grid's own no-data value 0
    EXPECT_EQ(at(frame, 0, 3), background);
    EXPECT_EQ(at(frame, 6, 4), background);

    frame.clear();
    EXPECT_EQ(at(frame, 1, 0), background);
}

TEST_F(MapSeriesFrameTest, MissingValuesAndUnreadableMapsTakeTheNoDataColour) {
    MapSeriesFrame frame(mapSeriesLayout(3, 2, 0, {1, 2, 0, 0}, 2), 3, 2, background);
    // Four values for six cells fill the first row and (0, 1); the last two cells stay without a
    // value.
    EXPECT_FALSE(frame.drawMap(grid("short.asc", "5 6 7 8\r\n"), 1, palette, nodata));
    EXPECT_EQ(at(frame, 0, 1), palette[8]);
    EXPECT_EQ(at(frame, 1, 1), nodata) << "no value: not the last value repeated";
    EXPECT_EQ(at(frame, 2, 1), nodata);
    // A file that cannot be read still has its whole rectangle painted, here x 3 to 5 since there
    // is no gap.
    EXPECT_FALSE(frame.drawMap(path("gone.asc"), 2, palette, nodata));
    EXPECT_EQ(at(frame, 3, 0), nodata);
    EXPECT_EQ(at(frame, 5, 1), nodata);
    // Without this the no-data colour at (3, 0) could be left over from the missing file above.
    frame.clear();
    const std::string wide = file("wide.asc", "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2 3 4 5 6 7 8\r\n");
    // The grid has 4 columns where the frame expects 3, so it counts as unreadable; the rectangle
    // of sequence 1 is not touched.
    EXPECT_FALSE(frame.drawMap(wide, 2, palette, nodata));
    EXPECT_EQ(at(frame, 3, 0), nodata);
    EXPECT_EQ(at(frame, 0, 0), background);
}

TEST_F(MapSeriesFrameTest, SavedFrameIsA24BitBitmapOfTheFrame) {
    MapSeriesFrame frame(mapSeriesLayout(3, 2, 2, {1, 2, 3, 4}, 2), 3, 2, background);
    // Only sequence 2 is drawn, so the left part of the saved file must show the background.
    frame.drawMap(grid("a.asc", "10 20 30 40 50 60\r\n"), 2, palette, nodata);
    frame.writeBitmap(path("Avi999Tmp_1.bmp"));
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(path("Avi999Tmp_1.bmp")));
    EXPECT_EQ(dib.Width(), 8);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.BitCount(), 24);
    // bottom row first: pixel (5, 1) holds 40; row stride 24 bytes
    EXPECT_EQ(dib.PointerToBits()[5 * 3], 40);
    EXPECT_EQ(dib.PointerToBits()[0], 0xFF);  // background blue
}

TEST_F(MapSeriesFrameTest, MapsDrawnAtOnceGiveTheFrameOfMapsDrawnOneByOne) {
    // Four sequences, one of them unreadable and one short of values, each with its own palette; large
    // enough that the maps are drawn on several threads.
    constexpr int kCols = 50, kRows = 2000;
    std::string rows;
    // Values run up to 262, so those above 255 test the no-data colour too; a line ends after each
    // 50th value.
    for (int k = 0; k < kCols * kRows; ++k) rows += std::to_string(k % 263) + (k % kCols == kCols - 1 ? "\r\n" : " ");
    const std::string tall = "ncols 50\r\nnrows 2000\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";
    const std::string paths[] = {file("a.asc", tall + rows), file("b.asc", tall + rows.substr(0, rows.size() / 2)),
                                 path("gone.asc"), file("d.asc", tall + "NODATA_value 7\r\n" + rows)};
    std::array<std::array<Pixel, 256>, 4> palettes{};
    // Green depends on the sequence, so a map painted with another sequence's palette would show
    // in the comparison.
    for (std::size_t s = 0; s < 4; ++s)
        for (std::size_t v = 0; v < 256; ++v) palettes[s][v] = pixelFromPacked(composeColor(int(v), int(s) * 60, 255 - int(v)));
    const MapSeriesLayout layout = mapSeriesLayout(kCols, kRows, 2, {3, 1, 4, 2}, 4);
    MapSeriesFrame oneByOne(layout, kCols, kRows, background), atOnce(layout, kCols, kRows, background);
    std::vector<bool> expected;
    std::vector<MapSeriesFrame::Map> maps;
    for (int s = 1; s <= 4; ++s) {
        const auto k = std::size_t(s - 1);
        expected.push_back(oneByOne.drawMap(paths[k], s, palettes[k], nodata));
        maps.push_back({paths[k], s, palettes[k]});
    }
    const std::thread::id caller = std::this_thread::get_id();
    int yields = 0;
    // Wherever the maps are drawn, the callback has to come on the thread that called drawMaps.
    // The results are in the order of the maps passed in.
    EXPECT_EQ(atOnce.drawMaps(maps, nodata, [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++yields;
    }),
              expected);
    EXPECT_EQ(atOnce.pixels(), oneByOne.pixels());
    EXPECT_EQ(expected, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(atOnce.drawMaps({}, nodata), std::vector<bool>{});

    // Two maps for sequence 1 would share one rectangle, which threads could then write at the
    // same time, so the call must throw.
    maps[2].s = 1;
    EXPECT_THROW(atOnce.drawMaps(maps, nodata), std::invalid_argument);
}

TEST_F(MapSeriesFrameTest, FramesSavedOneAfterAnotherAreTheFramesSavedAlone) {
    // The frame's bitmap bytes are kept between saves: a narrower frame after a wider one must not keep
    // any of the wider one's bytes (row padding, header).
    const std::string a = grid("a.asc", "10 20 30 40 50 60\r\n");
    // The wide frame is 8 pixels across, 24 bytes a row without padding; the narrow one is 3, 9
    // bytes padded to 12. Old bytes left in that padding would show up in the file comparison.
    MapSeriesFrame wide(mapSeriesLayout(3, 2, 2, {1, 2, 3, 4}, 2), 3, 2, background);
    wide.drawMap(a, 1, palette, nodata);
    wide.drawMap(a, 2, palette, nodata);
    MapSeriesFrame narrow(mapSeriesLayout(3, 2, 2, {1, 2, 3, 4}, 1), 3, 2, background);
    narrow.drawMap(a, 1, palette, nodata);
    wide.writeBitmap(path("wide.bmp"));
    narrow.writeBitmap(path("narrow.bmp"));

    std::vector<std::uint8_t> kept;
    const struct {
        const MapSeriesFrame& frame;
        const char* name;
    } order[] = {{wide, "wide"}, {narrow, "narrow"}, {wide, "wide"}};
    // One buffer serves all three saves, shrinking from 102 to 78 bytes and growing again. Each
    // result must equal the file from that frame's own first save.
    for (const auto& o : order) {
        const MapSeriesLayout& l = o.frame.layout();
        writeBitmap(path("again.bmp"), l.width, l.height, o.frame.pixels(), kept);
        EXPECT_EQ(testing_support::slurp(path("again.bmp")), testing_support::slurp(path(std::string(o.name) + ".bmp"))) << o.name;
    }
    // A frame saved twice through its own kept bytes.
    narrow.writeBitmap(path("narrow2.bmp"));
    wide.writeBitmap(path("wide2.bmp"));
    narrow.writeBitmap(path("narrow3.bmp"));
    EXPECT_EQ(testing_support::slurp(path("narrow3.bmp")), testing_support::slurp(path("narrow.bmp")));
    EXPECT_EQ(testing_support::slurp(path("wide2.bmp")), testing_support::slurp(path("wide.bmp")));
}

}  // namespace
}  // namespace vorda
