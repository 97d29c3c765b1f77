/*
 * Checks the tables that read grid maps cell by cell into CSV columns, for the entire map or for
 * one picked cell, and the grey preview of a map. Maps are written as small text grids into a
 * scratch directory and measured against the header geometry of the run. A map that does not fit
 * that geometry keeps its column but leaves it empty, so the columns stay in line with the header
 * line. The output tests compare whole files byte for byte, and the failure tests make sure that
 * an earlier output survives a write that fails.
 */
#include "core/pointdata/PointMonitor.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "support/HostileGrids.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::slurp;

// A 3 x 2 grid at (1000, 2000), cellsize 30; values given row by row from the north.
std::string grid(const std::string& values, bool nodataLine = false, const std::string& cellsize = "30") {
    // The defaults give exactly the geometry held in the fixture's header member. Passing another
    // cell size makes a map that does not fit the run, and the no-data line moves the first value
    // one line further down.
    return "ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000\ncellsize " + cellsize + "\n" +
           (nodataLine ? "NODATA_value -9999\n" : "") + values;
}

class PointMonitorTest : public testing_support::ScratchDirTest {
protected:
    // The name serves twice, as the file name with .asc and as the heading of the map's column.
    MonitorMap map(const std::string& name, const std::string& content) {
        return {file(name + ".asc", content), name};
    }
    const GridGeometry header{3, 2, 1000, 2000, 30};
};

TEST_F(PointMonitorTest, RunHeaderAndFit) {
    EXPECT_EQ(readGridGeometry(file("a.asc", grid("1 2 3 4 5 6\n"))), header);
    EXPECT_EQ(readGridGeometry(path("missing.asc")), std::nullopt);
    // Four lines end before the cell size, and a header without it counts as none, just like a
    // missing file.
    EXPECT_EQ(readGridGeometry(file("short.asc", "ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000\n")), std::nullopt);

    // The fit goes by the five numbers in their order. A corner that is off by 0.001 is already a
    // misfit, while a no-data line after the five makes no difference.
    struct Case {
        const char* content;
        bool fits;
    } cases[] = {
        {"ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000\ncellsize 30\n1 2 3 4 5 6\n", true},
        {"NCOLS 3\nROWS 2\nx 1000\ny 2000\nsize 30\nNODATA -9999\n1 2 3 4 5 6\n", true},  // keywords do not count
        {"ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000.001\ncellsize 30\n1 2 3 4 5 6\n", false},
        {"ncols 3\nnrows 2\nxllcorner 1000\nyllcorner 2000\ncellsize 25\n1 2 3 4 5 6\n", false},
        {"ncols 3\nnrows 2\n", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fitsRunHeader(file("g.asc", c.content), header), c.fits) << c.content;
    EXPECT_FALSE(fitsRunHeader(path("none.asc"), header));
}

TEST_F(PointMonitorTest, MapsTheGridRuleRefusesHaveNoRunHeaderAndFitNone) {
    for (const auto& grid : testing_support::makeHostileGrids(dir)) {
        SCOPED_TRACE(grid.name);
        EXPECT_EQ(readGridGeometry(grid.path), std::nullopt);
        // A four-line header read its first row as the cell size and fitted a map of that cell size.
        EXPECT_FALSE(fitsRunHeader(grid.path, GridGeometry{3, 2, 0, 0, 2}));
        // Cell size 0 is tried as well, so that a size that could not be read and was left at 0
        // would not pass for a match.
        EXPECT_FALSE(fitsRunHeader(grid.path, GridGeometry{3, 2, 0, 0, 0}));
    }
    std::filesystem::remove(dir / "sparse.asc");
}

TEST_F(PointMonitorTest, MapsOfAFolderAndTheHeaderLine) {
    // The folder may end in a slash without it being doubled in the path. The name loses its last
    // extension only: "t.2004.grd" becomes "t.2004".
    const std::vector<MonitorMap> maps = monitorMaps("/data/", {"rain.asc", "t.2004.grd"});
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].path, "/data/rain.asc");
    EXPECT_EQ(maps[1].name, "t.2004");
    // The root folder is nothing but its slash, which must not be lost when the path is joined.
    EXPECT_EQ(monitorMaps("/", {"a.asc"})[0].path, "/a.asc");
    EXPECT_EQ(monitorHeaderLine(maps), "Easting,Northing,rain,t.2004");
}

TEST_F(PointMonitorTest, RunGridSizeRefusesUnusableHeaders) {
    EXPECT_EQ(runGridSize(header, "r.asc").cols, 3);
    // The refused headers have no columns, a fractional column count of 3.5, 40000 rows, cell size
    // 0 and a negative cell size. The message has to name the file the header came from.
    for (const GridGeometry& bad : {GridGeometry{0, 2, 0, 0, 30}, GridGeometry{3, 2, 0, 0, 30, 3.5, 2}, GridGeometry{3, 40000, 0, 0, 30},
                                 GridGeometry{3, 2, 0, 0, 0}, GridGeometry{3, 2, 0, 0, -1}})
        EXPECT_NE(failureText<UserError>([&] { runGridSize(bad, "r.asc"); }).find("r.asc has no usable grid header"),
                  std::string::npos);
}

TEST_F(PointMonitorTest, EntireMapWritesEveryCellForEveryMap) {
    const std::vector<MonitorMap> maps = {
        map("a", grid("1 2 3\n4 5 6\n")),
        map("nd", grid("-9999 0.5 7\n8 9 10\n", true)),         // its own sixth header line is skipped
        map("coarse", grid("1 2 3\n4 5 6\n", false, "60")),     // does not fit: empty column
        map("spread", grid("1.25\n2,3 4\n\n5 6\n")),            // items spread over lines as they like
        map("short", grid("7 8 9 10\n")),                        // ends early: empty for the rest
    };
    const std::string out = path("out.csv");
    writeEntireMap(maps, header, maps[0].path, out);
    // A row's coordinates are the left and upper edge of its cell. With the corner at (1000,
    // 2000), 2 rows and cell size 30, the first row lies at 2000 + 2 * 30 = 2060 and the second at
    // 2030; the columns start at 1000, 1030 and 1060. The no-data value -9999 is written as it
    // stands; an empty field means that the map gave no value there.
    const std::string expected =
        "Easting,Northing,a,nd,coarse,spread,short\r\n"
        "1000,2060,1,-9999,,1.25,7\r\n"
        "1030,2060,2,0.5,,2,8\r\n"
        "1060,2060,3,7,,3,9\r\n"
        "1000,2030,4,8,,4,10\r\n"
        "1030,2030,5,9,,5,\r\n"
        "1060,2030,6,10,,6,\r\n";
    EXPECT_EQ(slurp(out), expected);

    // Reopening each map per block of rows, one row at a time, gives the same bytes.
    writeEntireMap(maps, header, maps[0].path, out, {}, EntireMapOptions{2, 1});
    EXPECT_EQ(slurp(out), expected);
}

TEST_F(PointMonitorTest, ManyMapsGiveTheSameFileWhetherKeptOpenOrReopened) {
    std::vector<MonitorMap> maps;
    for (int k = 0; k < 241; ++k) {
        std::string values;
        // Map k holds k * 10 to k * 10 + 5, with the line break after the third value: map 3 reads
        // 30 31 32 and 33 34 35. As the values of one cell differ from map to map, a mixed-up
        // column would show. Maps with an even k also carry the sixth header line.
        for (int c = 0; c < 6; ++c) values += std::to_string(k * 10 + c) + (c == 2 ? "\n" : " ");
        maps.push_back(map("m" + std::to_string(k), grid(values, k % 2 == 0)));
    }
    std::vector<int> progress;
    // This run is given room for 241 open maps and the next one uses the default options; the two
    // files must not differ.
    writeEntireMap(maps, header, maps[0].path, path("open.csv"), [&](int p) { progress.push_back(p); },
                   EntireMapOptions{241});
    writeEntireMap(maps, header, maps[0].path, path("reopened.csv"));
    EXPECT_EQ(slurp(path("open.csv")), slurp(path("reopened.csv")));
    // Progress comes once per row here, and the grid has two rows.
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));

    maps.pop_back();
    writeEntireMap(maps, header, maps[0].path, path("240.csv"));
    writeEntireMap(maps, header, maps[0].path, path("240small.csv"), {}, EntireMapOptions{240, 1});
    EXPECT_EQ(slurp(path("240.csv")), slurp(path("240small.csv")));
    // The last cell is item 5 of its map, so the columns of m0, m1 and m2 hold 5, 15 and 25.
    EXPECT_NE(slurp(path("240.csv")).find("1060,2030,5,15,25"), std::string::npos);
}

TEST_F(PointMonitorTest, SinglePointReadsThePickedCellOfEveryFittingMap) {
    const std::vector<MonitorMap> maps = {
        map("a", grid("1 2 3\n4 5 6\n")),
        map("nd", grid("1 2 3\n4 -9999 6\n", true)),
        map("coarse", grid("1 2 3\n4 5 6\n", false, "60")),
        map("short", grid("1 2 3\n4\n")),
    };
    std::vector<int> progress;
    // Column 2 of row 2 is the fifth value: 5 in a, the no-data value in nd, nothing in coarse,
    // which does not fit, and nothing in short, which ends after its fourth value. The coordinates
    // are passed as text and lead the line as given.
    EXPECT_EQ(singlePointLine(maps, header, 2, 2, "1030", "2030", [&](int p) { progress.push_back(p); }),
              "1030,2030,5,-9999,,");
    // Progress moves by one map of four at a time, and maps that give no value count too.
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(singlePointLine(maps, header, 1, 1, "1000", "2060"), "1000,2060,1,1,,1");

    // Column 3 of row 1 is the third value, which the short map still has.
    writeSinglePoint(maps, header, 3, 1, "1060", "2060", path("one.csv"));
    EXPECT_EQ(slurp(path("one.csv")), "Easting,Northing,a,nd,coarse,short\r\n1060,2060,3,3,,3\r\n");
}

TEST_F(PointMonitorTest, AnOutputThatCannotBeWrittenIsAnErrorAndNoPartialFile) {
    const std::vector<MonitorMap> maps = {map("a", grid("1 2 3\n4 5 6\n"))};
    const std::string out = path("no/such/folder/out.csv");
    EXPECT_THROW(writeEntireMap(maps, header, maps[0].path, out), FileWriteError);
    EXPECT_THROW(writeSinglePoint(maps, header, 1, 1, "1000", "2060", out), FileWriteError);

    // A full disk at any write leaves the earlier output as it was.
    const std::string kept = file("kept.csv", "earlier");
    for (int n = 1; n <= 3; ++n) {
        // A new fault is armed in each turn, first for write 1, then 2, then 3, so the failure
        // also strikes after part of the output went through.
        auto fault = WriteFaultScope::failingWrite(n);
        EXPECT_THROW(writeEntireMap(maps, header, maps[0].path, kept), FileWriteError) << n;
        EXPECT_EQ(slurp(kept), "earlier");
    }
}

// The preview is drawn as the file is read, row by row, into a picture of 3 x 2 pixels in rows of 4.
TEST_F(PointMonitorTest, PreviewIsTheGreyOfEachCellAsTheFileHoldsIt) {
    // Drawn pixels have 0xFF in their top byte, so 7 cannot come from drawing. It marks the fourth
    // pixel of both rows, which lies outside the 3 columns and must be left alone.
    constexpr Pixel kUntouched = 7;
    // Values outside 0 to 255 turn black rather than being held at the nearest end: 256 gives 0,
    // not 255. 127.5 is rounded up to 128. When the file ends early, the last value read fills the
    // remaining cells, and an item without a leading number gives 0.
    struct Case {
        const char* name;
        std::string content;
        std::vector<int> levels;  // empty: nothing is drawn
    } cases[] = {
        {"levels, no-data and values outside 0 to 255", grid("255 256 -1\n-9999 127.5 0\n", true),
         {255, 0, 0, 0, 128, 0}},
        {"an early end: the last value read", grid("10 20\n30\n"), {10, 20, 30, 30, 30, 30}},
        {"an end after the first row", grid("10 20 30\n    \n"), {10, 20, 30, 30, 30, 30}},
        {"items by their leading number", grid("12abc 7 x\n1 2 3\n"), {12, 7, 0, 1, 2, 3}},
        {"too short for its cells", grid("1 2\n"), {}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> image(4 * 2, kUntouched);
        std::vector<int> rows;
        const bool drawn = drawMonitorPreview(file("p.asc", c.content), 3, 2, image.data(), 4,
                                              [&](int r) { rows.push_back(r); });
        EXPECT_EQ(drawn, !c.levels.empty()) << c.name;
        std::vector<Pixel> expected(4 * 2, kUntouched);
        // Cell i of the 3-wide grid goes to row i / 3 and column i % 3 of a picture 4 pixels wide:
        // cell 4 lands at 1 * 4 + 1 = 5. The multiplication copies the level into the three colour
        // bytes, so 128 becomes 0xFF808080.
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            expected[i / 3 * 4 + i % 3] = 0xFF000000u | static_cast<Pixel>(c.levels[i]) * 0x010101u;
        EXPECT_EQ(image, expected) << c.name;
        // The row callback counts from 1 and must stay silent when nothing is drawn.
        EXPECT_EQ(rows, drawn ? std::vector<int>({1, 2}) : std::vector<int>{}) << c.name;
    }
    // A grid of other dimensions than the picture's (replaced since its header was read) is not drawn.
    std::vector<Pixel> image(4 * 2, kUntouched);
    // The file has 3 columns and the picture is said to have 2. The refusal has to come before the
    // first pixel is set, as the buffer is compared afterwards.
    EXPECT_FALSE(drawMonitorPreview(file("p.asc", grid("1 2 3\n4 5 6\n")), 2, 2, image.data(), 4));
    EXPECT_EQ(image, std::vector<Pixel>(4 * 2, kUntouched));
}

}  // namespace
}  // namespace vorda
