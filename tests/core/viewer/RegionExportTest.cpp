#include "core/viewer/RegionExport.h"

#include "core/shell/FileReadError.h"
#include "core/viewer/WebTiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

TEST(ZoomRegion, WholeCellsOfTheZoomWindow) {
    struct Case {
        const char* name;
        GridGeometry specs;
        ZoomWindow zoom;
        GridRegion expected;
    };
    const GridGeometry grid = {100, 80, 500000, 4000000, 30};
    const Case cases[] = {
        {"whole map", grid, {0, 0, 1, 1}, {0, 0, 100, 80}},
        {"a quarter in the south-east", grid, {0.25, 0.5, 0.5, 0.5}, {25, 40, 50, 40}},
        // A partly visible western cell is in; the region then ends 50 cells later.
        {"edges cutting cells", grid, {0.255, 0.5, 0.5, 0.5}, {25, 40, 50, 40}},
        {"narrower than a cell", grid, {0.5, 0.5, 0.005, 0.5}, {50, 40, 0, 40}},
        // 0.29 x 100 is 28.999999999999996 in binary: still 29 whole cells.
        {"rounding noise", grid, {0.29, 0, 0.29, 1}, {29, 0, 29, 80}},
        {"never beyond the map", grid, {0.75, 0, 0.5, 1.2}, {75, 0, 25, 80}},
        {"no geometry", {0, 0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zoomRegion(c.specs, c.zoom), c.expected);
    }
}

TEST(ReplaceHeaderValue, KeepsTheKeywordAndItsSpacing) {
    EXPECT_EQ(replaceHeaderValue("ncols         100", 50), "ncols         50");
    EXPECT_EQ(replaceHeaderValue("XLLCORNER\t500000", 500750.5), "XLLCORNER\t500750.5");
    EXPECT_EQ(replaceHeaderValue("yllcorner 4000000  ", 4000000), "yllcorner 4000000");
    EXPECT_EQ(replaceHeaderValue("100", 50), "50");
    EXPECT_EQ(replaceHeaderValue("", 3), "3");
}

class RegionExportTest : public ScratchDirTest {
protected:
    // A grid whose cell (c, r) holds r * 1000 + c, in rows of at most wrap values per line.
    std::string grid(int ncols, int nrows, const std::string& header, int wrap = 1000) {
        std::string text = header;
        for (int r = 1; r <= nrows; ++r) {
            for (int c = 1; c <= ncols; ++c) {
                text += ' ' + std::to_string(r * 1000 + c);
                if (c % wrap == 0 || c == ncols) text += "\r\n";
            }
        }
        return file("source.asc", text);
    }
};

TEST_F(RegionExportTest, QuarterOfTheMapByteForByte) {
    const std::string header =
        "ncols         100\r\nnrows         80\r\nxllcorner     500000\r\nyllcorner     4000000\r\n"
        "cellsize      30\r\nNODATA_value  -9999\r\n";
    const std::string source = grid(100, 80, header, 7);  // line breaks inside rows do not matter
    const GridGeometry specs = {100, 80, 500000, 4000000, 30};
    exportRegion(source, path("out.asc"), specs, zoomRegion(specs, {0.25, 0.5, 0.5, 0.5}));

    std::string expected =
        "ncols         50\r\nnrows         40\r\nxllcorner     500750\r\nyllcorner     4000000\r\n"
        "cellsize      30\r\nNODATA_value  -9999\r\n";
    for (int r = 41; r <= 80; ++r) {
        for (int c = 26; c <= 75; ++c) expected += ' ' + std::to_string(r * 1000 + c);
        expected += "\r\n";
    }
    EXPECT_EQ(slurp(path("out.asc")), expected);
}

TEST_F(RegionExportTest, NorthWestCornerMovesTheLowerLeftCorner) {
    const std::string source = grid(4, 3, "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 2.5\n");
    const GridGeometry specs = {4, 3, 10, 20, 2.5};
    exportRegion(source, path("out.asc"), specs, {1, 0, 2, 2});
    EXPECT_EQ(slurp(path("out.asc")),
              "ncols 2\r\nnrows 2\r\nxllcorner 12.5\r\nyllcorner 22.5\r\ncellsize 2.5\r\n"
              " 1002 1003\r\n 2002 2003\r\n");
}

TEST_F(RegionExportTest, WholeMapKeepsValueTextsAndNoData) {
    const std::string source = file("source.asc",
                                    "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
                                    "1.50 1E3 -9999\n\"7\" 0.1 abc\n");
    const GridGeometry specs = {3, 2, 0, 0, 1};
    exportRegion(source, path("out.asc"), specs, zoomRegion(specs, {0, 0, 1, 1}));
    EXPECT_EQ(slurp(path("out.asc")),
              "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n"
              " 1.50 1E3 -9999\r\n 7 0.1 0\r\n");
}

TEST_F(RegionExportTest, ProgressEveryTenRows) {
    const std::string source = grid(2, 25, "ncols 2\nnrows 25\nxllcorner 0\nyllcorner 0\ncellsize 1\n");
    const GridGeometry specs = {2, 25, 0, 0, 1};
    std::vector<std::string> shown;
    exportRegion(source, path("out.asc"), specs, zoomRegion(specs, {0, 0, 1, 1}),
                 [&](long long row) { shown.push_back(progressPercentText(100.0 * row / 25)); });
    EXPECT_EQ(shown, (std::vector<std::string>{"40%", "80%"}));
}

TEST_F(RegionExportTest, RefusalsAndFailuresLeaveTheTargetAlone) {
    const std::string source = grid(4, 3, "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n");
    const std::string target = file("out.asc", "old content");
    const GridGeometry specs = {4, 3, 0, 0, 1};

    EXPECT_THROW(exportRegion(source, target, specs, {2, 0, 0, 3}), RegionExportError);
    EXPECT_THROW(exportRegion(source, target, specs, {0, 1, 4, 0}), RegionExportError);
    EXPECT_THROW(exportRegion(source, target, specs, {3, 0, 2, 3}), RegionExportError);
    EXPECT_THROW(exportRegion(path("missing.asc"), target, specs, {0, 0, 4, 3}), FileReadError);
    // The file no longer holds the grid shown.
    EXPECT_THROW(exportRegion(source, target, {5, 3, 0, 0, 1}, {0, 0, 4, 3}), FileReadError);
    const std::string noHeader = file("cells.asc", "1 2 3 4\n5 6 7 8\n");
    EXPECT_THROW(exportRegion(noHeader, target, specs, {0, 0, 4, 2}), FileReadError);
    const std::string shortFile =
        file("short.asc", "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n5 6\n");
    EXPECT_THROW(exportRegion(shortFile, target, specs, {0, 0, 4, 3}), FileReadError);
    try {
        exportRegion(source, target, specs, {2, 0, 0, 3});
    } catch (const RegionExportError& e) {
        EXPECT_STREQ(e.what(), "The region shown is smaller than one cell. Zoom out to export it.");
    }
    EXPECT_EQ(slurp(target), "old content");
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
}

}  // namespace
}  // namespace vorda
