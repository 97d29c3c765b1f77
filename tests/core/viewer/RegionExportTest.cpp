/*
 * Checks the export of the visible part of a grid to a new grid file. The zoom window is first
 * turned into a region of whole cells; the export then rewrites the header for that region and
 * copies its cells from a reader that is already open. The tests compare the output byte for byte
 * and make sure that a refused or failed export leaves an existing target as it was. The reader
 * must stay usable after an export, since the same one may serve the next.
 */
#include "core/viewer/RegionExport.h"

#include "core/shell/FileReadError.h"
#include "core/viewer/MapCells.h"
#include "core/viewer/WebTiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
    // A region is first column, first row, columns and rows, counted from 0 at the north-west
    // corner: the window {0.25, 0.5, 0.5, 0.5} gives 25, 40, 50 and 40. A width of 0.005 is half a
    // cell and gives 0 columns, which the export refuses later.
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
    // Case and the tab survive; only the number after them changes.
    EXPECT_EQ(replaceHeaderValue("XLLCORNER\t500000", 500750.5), "XLLCORNER\t500750.5");
    // Blanks after the old value are dropped, even when the value itself stays the same.
    EXPECT_EQ(replaceHeaderValue("yllcorner 4000000  ", 4000000), "yllcorner 4000000");
    // Without a keyword there is nothing to keep, so the new value is the whole line.
    EXPECT_EQ(replaceHeaderValue("100", 50), "50");
    EXPECT_EQ(replaceHeaderValue("", 3), "3");
}

// Builds source grids whose values name their own place, so that a shifted or swapped cell shows
// up in the output.
class RegionExportTest : public ScratchDirTest {
protected:
    // A grid whose cell (c, r) holds r * 1000 + c, in rows of at most wrap values per line.
    std::string grid(int ncols, int nrows, const std::string& header, int wrap = 1000) {
        std::string text = header;
        for (int r = 1; r <= nrows; ++r) {
            for (int c = 1; c <= ncols; ++c) {
                text += ' ' + std::to_string(r * 1000 + c);
                // A break comes after each wrap values and at the end of the row: with 100 columns
                // and wrap 7, after 7, 14 and so on to 98, then after 100.
                if (c % wrap == 0 || c == ncols) text += "\r\n";
            }
        }
        return file("source.asc", text);
    }
    // The export as the viewer asks it: through the grid opened for the picture.
    void exportFrom(const std::string& sourcePath, const std::string& target, const GridGeometry& view,
                    const GridRegion& region, const std::function<void(long long)>& progress = {}) {
        // Opening happens inside this helper, so errors from a missing file surface here too,
        // before the target is touched.
        AsciiGridReader source(sourcePath, kViewerGridReading);
        exportRegion(source, target, view, region, progress);
    }
};

TEST_F(RegionExportTest, QuarterOfTheMapByteForByte) {
    const std::string header =
        "ncols         100\r\nnrows         80\r\nxllcorner     500000\r\nyllcorner     4000000\r\n"
        "cellsize      30\r\nNODATA_value  -9999\r\n";
    const std::string source = grid(100, 80, header, 7);  // line breaks inside rows do not matter
    const GridGeometry specs = {100, 80, 500000, 4000000, 30};
    exportFrom(source, path("out.asc"), specs, zoomRegion(specs, {0.25, 0.5, 0.5, 0.5}));

    // The western edge moves by 25 * 30 = 750. The region reaches the southern edge of the map, so
    // yllcorner stays.
    std::string expected =
        "ncols         50\r\nnrows         40\r\nxllcorner     500750\r\nyllcorner     4000000\r\n"
        "cellsize      30\r\nNODATA_value  -9999\r\n";
    // The region starts at column 25 and row 40 counted from 0, so the first value is that of
    // column 26 and row 41: 41026.
    for (int r = 41; r <= 80; ++r) {
        for (int c = 26; c <= 75; ++c) expected += ' ' + std::to_string(r * 1000 + c);
        expected += "\r\n";
    }
    EXPECT_EQ(slurp(path("out.asc")), expected);
}

TEST_F(RegionExportTest, NorthWestCornerMovesTheLowerLeftCorner) {
    const std::string source = grid(4, 3, "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 2.5\n");
    const GridGeometry specs = {4, 3, 10, 20, 2.5};
    // Dropping the first column moves xllcorner to 10 + 2.5, and dropping the southern row moves
    // yllcorner to 20 + 2.5. The source has plain line feeds; the output has CR LF throughout.
    exportFrom(source, path("out.asc"), specs, {1, 0, 2, 2});
    EXPECT_EQ(slurp(path("out.asc")),
              "ncols 2\r\nnrows 2\r\nxllcorner 12.5\r\nyllcorner 22.5\r\ncellsize 2.5\r\n"
              " 1002 1003\r\n 2002 2003\r\n");
}

TEST_F(RegionExportTest, WholeMapKeepsValueTextsAndNoData) {
    // Numbers are copied as text, so 1.50 and 1E3 are not reformatted; quotes are removed and a
    // text that is no number becomes 0.
    const std::string source = file("source.asc",
                                    "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
                                    "1.50 1E3 -9999\n\"7\" 0.1 abc\n");
    const GridGeometry specs = {3, 2, 0, 0, 1};
    exportFrom(source, path("out.asc"), specs, zoomRegion(specs, {0, 0, 1, 1}));
    EXPECT_EQ(slurp(path("out.asc")),
              "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n"
              " 1.50 1E3 -9999\r\n 7 0.1 0\r\n");
}

TEST_F(RegionExportTest, ProgressEveryTenRows) {
    const std::string source = grid(2, 25, "ncols 2\nnrows 25\nxllcorner 0\nyllcorner 0\ncellsize 1\n");
    const GridGeometry specs = {2, 25, 0, 0, 1};
    std::vector<std::string> shown;
    exportFrom(source, path("out.asc"), specs, zoomRegion(specs, {0, 0, 1, 1}),
               [&](long long row) { shown.push_back(progressPercentText(100.0 * row / 25)); });
    // The callback gets the count of rows after 10 and 20 of 25; the last five rows complete no
    // further ten, so 100% is not reported.
    EXPECT_EQ(shown, (std::vector<std::string>{"40%", "80%"}));
}

TEST_F(RegionExportTest, RefusalsAndFailuresLeaveTheTargetAlone) {
    const std::string source = grid(4, 3, "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n");
    // An existing target shows whether a failure comes before the old file is replaced.
    const std::string target = file("out.asc", "old content");
    const GridGeometry specs = {4, 3, 0, 0, 1};

    EXPECT_THROW(exportFrom(source, target, specs, {2, 0, 0, 3}), RegionExportError);
    EXPECT_THROW(exportFrom(source, target, specs, {0, 1, 4, 0}), RegionExportError);
    // Starting at column 3, two columns would end at 5, beyond the 4 of the grid.
    EXPECT_THROW(exportFrom(source, target, specs, {3, 0, 2, 3}), RegionExportError);
    EXPECT_THROW(exportFrom(path("missing.asc"), target, specs, {0, 0, 4, 3}), FileReadError);
    // The file no longer holds the grid shown.
    EXPECT_THROW(exportFrom(source, target, {5, 3, 0, 0, 1}, {0, 0, 4, 3}), FileReadError);
    // These cells have no header lines, so the grid can't be matched with the view.
    const std::string noHeader = file("cells.asc", "1 2 3 4\n5 6 7 8\n");
    EXPECT_THROW(exportFrom(noHeader, target, specs, {0, 0, 4, 2}), FileReadError);
    // The header promises 12 cells and only 6 follow, so the failure comes while cells are being
    // read, after the header was accepted.
    const std::string shortFile =
        file("short.asc", "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n5 6\n");
    EXPECT_THROW(exportFrom(shortFile, target, specs, {0, 0, 4, 3}), FileReadError);
    try {
        exportFrom(source, target, specs, {2, 0, 0, 3});
    } catch (const RegionExportError& e) {
        EXPECT_STREQ(e.what(), "The region shown is smaller than one cell. Zoom out to export it.");
    }
    EXPECT_EQ(slurp(target), "old content");
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
}

TEST_F(RegionExportTest, TheCellsComeFromTheGridOpenedForThePicture) {
    const std::string header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
    const std::string shown = grid(3, 2, header);
    const std::string target = path("out.asc");
    const std::string expected = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n"
                                 " 1001 1002 1003\r\n 2001 2002 2003\r\n";
    const GridGeometry view = {3, 2, 0, 0, 1};

    // Drawn, then the file is replaced under its name: the export still writes the grid drawn.
    AsciiGridReader opened(shown, kViewerGridReading);
    std::vector<double> cells(6);
    readMapCells(opened, 3, 2, cells, {});
    // The new file takes over the name. On POSIX systems an open handle still reads the old file,
    // so the expected cells come out only if the export does not open the path again.
    std::filesystem::rename(file("other.asc", header + "7 7 7\n7 7 7\n"), shown);
    exportRegion(opened, target, view, zoomRegion(view, {0, 0, 1, 1}));
    EXPECT_EQ(slurp(target), expected);
    // The same open serves a second export.
    exportRegion(opened, target, view, zoomRegion(view, {0, 0, 1, 1}));
    EXPECT_EQ(slurp(target), expected);

    // Written over in place after the picture was drawn: the cells may no longer follow the header.
    const std::string rewritten = file("rewritten.asc", header + "1 2 3\n4 5 6\n");
    AsciiGridReader drawn(rewritten, kViewerGridReading);
    // The header still says 3 x 2 but only 4 cells follow, so the export can't deliver the 6 it
    // needs.
    file("rewritten.asc", header + "1 2 3 4\n");
    try {
        exportRegion(drawn, target, view, zoomRegion(view, {0, 0, 1, 1}));
        // Reached only if the export did not throw; the test must not pass silently in that case.
        ADD_FAILURE() << "exported a grid written over";
    } catch (const FileReadError& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + rewritten + "\" no longer holds the grid shown.");
    }
    // The failed export leaves the result of the previous one in place.
    EXPECT_EQ(slurp(target), expected);
}

TEST_F(RegionExportTest, AGridOfFractionalSizeAsWrittenExportsItsWholeCells) {
    // "ncols 3.4" is drawn 3.4 cells wide over 3 columns of cells; the export takes those 3.
    const std::string source =
        file("source.asc", "ncols 3.4\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5 6\n");
    // The last two numbers are the size as written in the header, next to the whole counts 3 and
    // 2. The exported header gets the whole count, matching the cells that follow.
    const GridGeometry view = {3, 2, 0, 0, 1, 3.4, 2};
    exportFrom(source, path("out.asc"), view, zoomRegion(view, {0, 0, 1, 1}));
    EXPECT_EQ(slurp(path("out.asc")), "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2 3\r\n 4 5 6\r\n");
}

}  // namespace
}  // namespace vorda
