/*
 * Checks slope and aspect first for single cells of small made-up surfaces, then for whole grid
 * files. The cell tests call slopeAspectAt on a 5 x 5 plane whose result can be worked out by
 * hand. The file tests go through the two steps of the tool: readSlopeAspectDem checks the paths
 * and loads the elevations, and writeSlopeAspect turns the loaded grid into two output files. The
 * read must come first, and its result can be written more than once. Files are compared as text,
 * so headers, line ends and rounding count as well as the numbers.
 */
#include "core/rastertools/TerrainSlope.h"

#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;
namespace fs = std::filesystem;

const std::string kData = std::string(VORDA_TEST_DATA_DIR) + "/rastertools/";
// NaN equals nothing, not even itself, so no elevation of the planes can match it as no-data.
constexpr float kNoNoData = std::numeric_limits<float>::quiet_NaN();

// A 5 x 5 DEM with cellsize 10 whose cell (c, r) holds f(c, r).
Grid<float> plane(const std::function<double(int c, int r)>& f) {
    Grid<float> g(5, 5);
    // Columns and rows count from 1, which makes (3, 3) the centre and 1 and 5 the border.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) g.at(c, r) = static_cast<float>(f(c, r));
    return g;
}

// Comparing rounded text avoids tolerances: pi / 4 becomes "0.79", and a whole number such as 45
// has no decimals. An undefined result shows as NODATA.
std::string rounded(double v) { return std::isnan(v) ? "NODATA" : roundedText(v, 2); }

// The aspect is the compass direction the surface faces, which is downhill: ground rising to the
// east faces west, 270. A rise of 10 over a cellsize of 10 is a tangent of 1, or 45 degrees.
// Rising 1 both north and east gives the root of 2, 1.41, or 54.74 degrees, facing south-west at
// 225.
TEST(SlopeAspectCellTest, PlanesGiveTheSlopeInEveryFormatAndTheCompassAspect) {
    // Rising one cellsize (10) per cell towards a direction; row 1 is the northern row.
    struct Case {
        const char* towards;
        std::function<double(int, int)> z;
        std::vector<std::string> slopes;  // Tan(gradient), % Gradient, Degrees, Radians
        std::string aspect;
    };
    const Case cases[] = {
        {"east", [](int c, int) { return 10.0 * c; }, {"1", "100", "45", "0.79"}, "270"},
        {"north", [](int, int r) { return 10.0 * (6 - r); }, {"1", "100", "45", "0.79"}, "180"},
        {"west", [](int c, int) { return 10.0 * (6 - c); }, {"1", "100", "45", "0.79"}, "90"},
        {"south", [](int, int r) { return 10.0 * r; }, {"1", "100", "45", "0.79"}, "0"},
        {"north-east", [](int c, int r) { return 10.0 * (c + 6 - r); }, {"1.41", "141.42", "54.74", "0.96"}, "225"},
    };
    // In the same order as the slopes of each case, since one index runs through both.
    const SlopeFormat formats[] = {SlopeFormat::TanGradient, SlopeFormat::PercentGradient, SlopeFormat::Degrees,
                                   SlopeFormat::Radians};
    // Rook's uses the four direct neighbours and Queen's all eight. On an even plane both must
    // find the same gradient, so one table serves for both.
    for (GradientMethod method : {GradientMethod::Rook, GradientMethod::Queen}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.towards) + (method == GradientMethod::Rook ? " Rook's" : " Queen's"));
            const SlopeAspectCell cell = slopeAspectAt(plane(k.z), kNoNoData, 10, method, 3, 3);
            for (int f = 0; f < 4; ++f) EXPECT_EQ(rounded(ConvertSlope(cell.slope, formats[f])), k.slopes[f]) << f;
            EXPECT_EQ(rounded(cell.aspect), k.aspect);
        }
    }
}

// A flat cell has a slope, 0, but no downhill direction, so its aspect is undefined. Cells in the
// first column or the last row lack neighbours and get no slope at all.
TEST(SlopeAspectCellTest, FlatBorderAndNoDataNeighbours) {
    const Grid<float> flat = plane([](int, int) { return 7.0; });
    for (GradientMethod method : {GradientMethod::Rook, GradientMethod::Queen}) {
        const SlopeAspectCell cell = slopeAspectAt(flat, kNoNoData, 10, method, 3, 3);
        EXPECT_EQ(cell.slope, 0);
        EXPECT_TRUE(std::isnan(cell.aspect));
        EXPECT_TRUE(std::isnan(slopeAspectAt(flat, kNoNoData, 10, method, 1, 3).slope));
        EXPECT_TRUE(std::isnan(slopeAspectAt(flat, kNoNoData, 10, method, 3, 5).slope));
    }
    Grid<float> g = plane([](int c, int) { return 10.0 * c; });
    // Changes one neighbour at a time: the diagonal one spoils only Queen's, while Rook's still
    // finds 270 from the four direct neighbours.
    g.at(2, 2) = -9999;  // diagonal (north-west) of (3, 3)
    EXPECT_TRUE(std::isnan(slopeAspectAt(g, -9999, 10, GradientMethod::Queen, 3, 3).slope));
    EXPECT_EQ(rounded(slopeAspectAt(g, -9999, 10, GradientMethod::Rook, 3, 3).aspect), "270");
    g.at(3, 2) = -9999;  // north of (3, 3): both methods need it
    EXPECT_TRUE(std::isnan(slopeAspectAt(g, -9999, 10, GradientMethod::Rook, 3, 3).slope));
    // The centre's own value plays no part.
    Grid<float> centre = plane([](int c, int) { return 10.0 * c; });
    // The gradient comes from differences between neighbours on opposite sides, so a no-data
    // centre still gets its aspect.
    centre.at(3, 3) = -9999;
    EXPECT_EQ(rounded(slopeAspectAt(centre, -9999, 10, GradientMethod::Queen, 3, 3).aspect), "270");
}

class SlopeAspectRunTest : public ScratchDirTest {
protected:
    // The output names are fixed within a test, so a second run overwrites the files of the first.
    // That is why run hands back their contents and not their paths.
    SlopeAspectPaths paths(const std::string& dem) const { return {dem, path("slope.asc"), path("aspect.asc")}; }

    // Runs the whole tool and returns the slope and aspect files.
    std::pair<std::string, std::string> run(const std::string& dem, GradientMethod method, SlopeFormat format,
                                            int decimals = 2, unsigned threads = 1) {
        const SlopeAspectPaths p = paths(dem);
        const SlopeAspectDem read = readSlopeAspectDem(p);
        writeSlopeAspect(read, p, {method, format, decimals, threads});
        return {slurp(p.slope), slurp(p.aspect)};
    }
};

// The aspect does not depend on the slope format, so the four formats of a method are compared
// with a single aspect file.
TEST_F(SlopeAspectRunTest, FilesMatchTheExpectedBytesForEachMethodAndFormat) {
    const std::string dem = kData + "dem5x4.asc";
    // The order must follow the values 0 to 3 of SlopeFormat, because the loop below casts its
    // index to that type.
    const char* formatNames[] = {"tan", "percent", "degrees", "radians"};
    for (auto [method, name] : {std::pair{GradientMethod::Rook, "rook"}, std::pair{GradientMethod::Queen, "queen"}}) {
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(std::string(name) + " " + formatNames[f]);
            auto [slope, aspect] = run(dem, method, static_cast<SlopeFormat>(f));
            EXPECT_EQ(slope, slurp(kData + "slope_" + name + "_" + formatNames[f] + ".asc"));
            EXPECT_EQ(aspect, slurp(kData + "facing_" + name + ".asc"));
        }
    }
}

// Reading fills the first half of the progress and writing the second, with one report per row:
// 150 + 150 = 300 reports. The first is 50 / 150, the last of the reading exactly 50, and the last
// of all exactly 100.
TEST_F(SlopeAspectRunTest, ThreadsAndProgressLeaveTheBytesAlone) {
    // Enough rows for several blocks of rows.
    std::string text = "ncols 7\nnrows 150\nxllcorner 0\nyllcorner 0\ncellsize 3\nNODATA_value -1\n";
    for (int r = 0; r < 150; ++r) {
        // The remainder gives elevations from 0 to 16. Every 19th row is lowered by 1, which turns
        // its zeros into the no-data value -1; row 0, column 0 is the first such cell. The no-data
        // cells are thus scattered over the whole grid.
        for (int c = 0; c < 7; ++c) text += " " + std::to_string((r * 7 + c * 13) % 17 - (r % 19 == 0 ? 1 : 0));
        text += "\n";
    }
    const std::string dem = file("dem.asc", text);
    const SlopeAspectPaths p = paths(dem);
    std::vector<double> seen;
    const SlopeAspectDem read = readSlopeAspectDem(p, [&](double v) { seen.push_back(v); });
    writeSlopeAspect(read, p, {GradientMethod::Queen, SlopeFormat::Degrees, 3, 1}, [&](double v) { seen.push_back(v); });
    // Stops the test here if the count is wrong, since the lines below index up to 299.
    ASSERT_EQ(seen.size(), 300u);
    EXPECT_DOUBLE_EQ(seen[0], 50.0 / 150);
    EXPECT_DOUBLE_EQ(seen[149], 50);
    EXPECT_DOUBLE_EQ(seen[150], 50 + 50.0 / 150);
    EXPECT_DOUBLE_EQ(seen[299], 100);
    // Taken before the next call, which writes to the same two paths.
    const std::string slope = slurp(p.slope), aspect = slurp(p.aspect);
    // Writes the same loaded grid again with four threads, so the DEM must come through the first
    // write unchanged.
    writeSlopeAspect(read, p, {GradientMethod::Queen, SlopeFormat::Degrees, 3, 4});
    EXPECT_EQ(slurp(p.slope), slope);
    EXPECT_EQ(slurp(p.aspect), aspect);
}

// The outputs use lower-case header names and CR LF, and keep the numbers as the DEM spells them:
// YLLCENTER 1.50 becomes yllcorner 1.50. The no-data line likewise keeps "-9999.0", while the
// cells are written as -9999. A DEM without a sixth line is given one with -9999.
TEST_F(SlopeAspectRunTest, HeadersAndNoDataAsTheDemWritesThem) {
    struct Case {
        const char* what;
        std::string dem;
        std::string slope;
        std::string aspect;
    };
    // The only inner cell sees a rise of 2 / 2 = 1 to the east and 6 / 2 = 3 to the south. The
    // tangent is the root of 10, which is 72.45 degrees. Downhill lies just west of north: 360
    // less the 18.43 degrees whose tangent is 1 / 3 gives 341.57.
    const std::string cells3x3 = "1 2 3\n4 5 6\n7 8 9\n";
    const Case cases[] = {
        {"only border cells",
         "ncols 2\nnrows 3\nxllcorner 1\nyllcorner 2\ncellsize 5\nNODATA_value -1\n1 2\n3 4\n5 6\n",
         "ncols 2\r\nnrows 3\r\nxllcorner 1\r\nyllcorner 2\r\ncellsize 5\r\nNODATA_value -1\r\n -1 -1\r\n -1 -1\r\n -1 -1\r\n",
         "ncols 2\r\nnrows 3\r\nxllcorner 1\r\nyllcorner 2\r\ncellsize 5\r\nNODATA_value -1\r\n -1 -1\r\n -1 -1\r\n -1 -1\r\n"},
        {"no sixth line: -9999 cells are no-data",
         "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 -9999 1\n1 1 1\n1 1 1\n",
         "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n"
         " -9999 -9999 -9999\r\n -9999 -9999 -9999\r\n -9999 -9999 -9999\r\n",
         "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n"
         " -9999 -9999 -9999\r\n -9999 -9999 -9999\r\n -9999 -9999 -9999\r\n"},
        {"no-data written -9999.0 and centre-based corner lines",
         "NCOLS 3\nNROWS 3\nXLLCENTER 0.5\nYLLCENTER 1.50\nCELLSIZE 1\nNODATA_VALUE -9999.0\n" + cells3x3,
         "ncols 3\r\nnrows 3\r\nxllcorner 0.5\r\nyllcorner 1.50\r\ncellsize 1\r\nNODATA_value -9999.0\r\n"
         " -9999 -9999 -9999\r\n -9999 72.45 -9999\r\n -9999 -9999 -9999\r\n",
         "ncols 3\r\nnrows 3\r\nxllcorner 0.5\r\nyllcorner 1.50\r\ncellsize 1\r\nNODATA_value -9999.0\r\n"
         " -9999 -9999 -9999\r\n -9999 341.57 -9999\r\n -9999 -9999 -9999\r\n"},
        {"a flat area: slope 0, no aspect",
         "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -5\n2 2 2\n2 2 2\n2 2 2\n",
         "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -5\r\n"
         " -5 -5 -5\r\n -5 0 -5\r\n -5 -5 -5\r\n",
         "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -5\r\n"
         " -5 -5 -5\r\n -5 -5 -5\r\n -5 -5 -5\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto [slope, aspect] = run(file("dem.asc", k.dem), GradientMethod::Queen, SlopeFormat::Degrees);
        EXPECT_EQ(slope, k.slope);
        EXPECT_EQ(aspect, k.aspect);
    }
}

// The nearest 32-bit value to -9999.9 is about -9999.90039, so a cell held as a float differs from
// the same text read as a double. The two must be brought to the same precision before they are
// compared. Otherwise the cell north of the centre would pass for a very deep elevation and the
// centre would get a slope.
TEST_F(SlopeAspectRunTest, NoDataWithoutAnExact32BitFormStillMatchesItsCells) {
    const std::string dem = file("dem.asc", "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                                            "NODATA_value -9999.9\n1 -9999.9 1\n1 5 1\n1 1 1\n");
    auto [slope, aspect] = run(dem, GradientMethod::Rook, SlopeFormat::Degrees);
    // The second row is the one that matters, as it holds the centre; the first is border. The
    // cells also keep the short spelling -9999.9 and not the longer float value.
    EXPECT_NE(slope.find(" -9999.9 -9999.9 -9999.9\r\n -9999.9 -9999.9 -9999.9\r\n"), std::string::npos) << slope;
}

// The west neighbour is 0, so an east of 1 gives 1 / 2 = 0.5, written as 0, and an east of 3 gives
// 3 / 2 = 1.5, written as 2. Rounding halves upwards would turn the first into 1.
TEST_F(SlopeAspectRunTest, NoDecimalsRoundHalvesToEven) {
    // Rook's tan(gradient) is |W - E| / (2 x cellsize): 0.5 and 1.5.
    for (auto [east, expected] : {std::pair{"1", " 0 "}, std::pair{"3", " 2 "}}) {
        const std::string dem = file("dem.asc", std::string("ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                                                             "0 0 0\n0 0 ") + east + "\n0 0 0\n");
        auto [slope, aspect] = run(dem, GradientMethod::Rook, SlopeFormat::TanGradient, 0);
        // Matching the line end and the -9999 on both sides ties the number to the centre cell of
        // the middle row.
        EXPECT_NE(slope.find("\r\n -9999" + std::string(expected) + "-9999\r\n"), std::string::npos) << slope;
    }
}

// The reading step makes all of these checks, the ones on the output paths included, so a caller
// learns of a bad output name before any file is touched. The two spellings of s.asc differ only
// by a "." folder; they must be recognised as one file, which a plain comparison of the text would
// miss.
TEST_F(SlopeAspectRunTest, RefusalsBeforeAnythingIsWritten) {
    const std::string good = "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5 6\n7 8 9\n";
    const std::string dem = file("dem.asc", good);
    struct Case {
        const char* what;
        SlopeAspectPaths paths;
        std::string message;
    };
    const Case cases[] = {
        {"no DEM", {"", path("s.asc"), path("a.asc")}, "Specify the DEM to derive slope and aspect from."},
        {"no slope", {dem, "", path("a.asc")}, "Specify the file the slope grid is to be written to."},
        {"no aspect", {dem, path("s.asc"), ""}, "Specify the file the aspect grid is to be written to."},
        {"same outputs", {dem, path("s.asc"), (dir / "." / "s.asc").string()},
         "The slope and the aspect grid cannot be written to the same file \"" + path("s.asc") + "\"."},
        {"missing DEM", {path("none.asc"), path("s.asc"), path("a.asc")}, "Cannot open"},
        {"no columns",
         {file("d1.asc", "ncols 0\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n"), path("s.asc"), path("a.asc")},
         "gives ncols as \"0\""},
        {"no cellsize",
         {file("d2.asc", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 0\n1\n"), path("s.asc"), path("a.asc")},
         "gives cellsize as \"0\"; it must be a number above 0."},
        {"too few values",
         {file("d3.asc", "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4 5 6 7 8\n"), path("s.asc"),
          path("a.asc")},
         "ends after 8 of its 9 cells"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            readSlopeAspectDem(k.paths);
            ADD_FAILURE() << "accepted";
        } catch (const FileReadError& e) {
            // Only a part of the message is looked for, because the full text may also hold a path
            // or the system's reason.
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(path("s.asc")));
        EXPECT_FALSE(fs::exists(path("a.asc")));
    }
    // The empty braces leave out the progress callback. With 20 as the third argument the same
    // well-formed DEM is refused with SlopeAspectError.
    EXPECT_THROW(readSlopeAspectDem(paths(dem), {}, 20), SlopeAspectError);
}

// The slope output has the DEM's own path. This works because the elevations are fully in memory
// before the output is opened.
TEST_F(SlopeAspectRunTest, AnOutputNamingTheDemReplacesItOnceRead) {
    const std::string dem = file("dem.asc", "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5 6\n7 8 9\n");
    const SlopeAspectPaths p{dem, dem, path("aspect.asc")};
    // The inner call is an argument, so it is complete before writeSlopeAspect begins.
    writeSlopeAspect(readSlopeAspectDem(p), p, {GradientMethod::Rook, SlopeFormat::Degrees, 2, 1});
    EXPECT_EQ(slurp(dem).substr(0, 6), "ncols ");
    // The DEM had five header lines and bare LF line ends, so this line can only come from the
    // slope grid that replaced it.
    EXPECT_NE(slurp(dem).find("NODATA_value -9999\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vorda
