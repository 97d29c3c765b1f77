// Every reader a window opens a user's grid with refuses a grid the one rule refuses, names the file,
// reads no further than the header and writes nothing.
#include "core/evaluation/AnalysisMap.h"
#include "core/rastertools/ClassMap.h"
#include "core/rastertools/GridRescale.h"
#include "core/rastertools/GridTrim.h"
#include "core/rastertools/InsolationInputs.h"
#include "core/rastertools/MapAlgebra.h"
#include "core/rastertools/MapStatsReport.h"
#include "core/rastertools/TerrainSlope.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"
#include "core/shell/ModelLayerCheck.h"
#include "core/timestep/FactorGridFacts.h"
#include "core/viewer/MapCells.h"
#include "support/HostileGrids.h"

#include <functional>

namespace vorda {
namespace {

using testing_support::HostileGrid;
using testing_support::ScratchDirTest;

// Adds to the scratch folder a valid grid to pair with a refused one, and a listing that shows
// what a reader left behind.
class HostileGridTest : public ScratchDirTest {
protected:
    // Readers that take two grids get this one as the other operand, so a refusal can only be due
    // to the hostile grid.
    std::string good() { return file("good.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1 2 3\r\n 4 5 6\r\n"); }
    // Files in the folder besides the table's and good.asc: what a refused grid must not have written.
    std::vector<std::string> written(const std::vector<HostileGrid>& table) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string p = entry.path().string();
            // Paths are compared as text, so the table must have been made from the same dir,
            // spelled the same way; otherwise its own files would be listed as written.
            bool known = p == path("good.asc");
            for (const HostileGrid& g : table) known = known || p == g.path;
            if (!known) names.push_back(p);
        }
        return names;
    }
};

// The text thrown by f, or "(no error)".
std::string thrown(const std::function<void()>& f) {
    // Only UserError becomes text. An exception of another type passes through and fails the test,
    // so a reader cannot pass by failing in some other way.
    try {
        f();
    } catch (const UserError& e) {
        return e.what();
    }
    return "(no error)";
}

// The expected text is compared whole, and both the check alone and the full reader must give it,
// so reading the cells may not put a different error in front of the rule's.
TEST_F(HostileGridTest, TheRuleNamesTheFileAndWhatIsWrong) {
    const auto table = testing_support::makeHostileGrids(dir);
    for (const HostileGrid& g : table) {
        SCOPED_TRACE(g.name);
        const std::string text = testing_support::hostileGridMessage(g);
        EXPECT_EQ(thrown([&] { checkGrid(g.path); }), text);
        EXPECT_EQ(thrown([&] { readAsciiGrid<float>(g.path); }), text);
    }
    // The other values the rule refuses, and what it still takes.
    const std::string head = "ncols 3\r\nnrows 2\r\n";
    const std::string cells = " 1 2 3\r\n 4 5 6\r\n";
    // Header values go by line position, which is why the accepted case with the names x, y and c
    // passes. That case also shows that a column count of 3.4 and two further header lines are
    // taken.
    const struct {
        std::string text;
        std::string error;  // empty: accepted
    } cases[] = {
        {head + "xllcorner 1e999\r\nyllcorner 0\r\ncellsize 1\r\n" + cells,
         "The grid \"@\" gives xllcorner as \"1e999\"; it must be a finite number."},
        {head + "xllcorner 0\r\nyllcorner -1e400\r\ncellsize 1\r\n" + cells,
         "The grid \"@\" gives yllcorner as \"-1e400\"; it must be a finite number."},
        {head + "xllcorner 0\r\nyllcorner 0\r\ncellsize 1e999\r\n" + cells,
         "The grid \"@\" gives cellsize as \"1e999\"; it must be a number above 0."},
        {head + "xllcorner 0\r\nyllcorner 0\r\ncellsize abc\r\n" + cells,
         "The grid \"@\" gives cellsize as \"abc\"; it must be a number above 0."},
        {"ncols 3\r\n" + cells, "The file \"@\" is not a grid: it has 1 header line, and a grid needs five (ncols, "
                                "nrows, xllcorner, yllcorner and cellsize)."},
        {head + "xllcorner 0\r\nyllcorner 0\r\ncellsize 0.5\r\n" + cells, ""},
        {"ncols 3.4\r\nnrows 2\r\nx -5\r\ny 7\r\nc 30\r\nnodata -9999\r\nextra line\r\n" + cells, ""},
    };
    for (const auto& c : cases) {
        const std::string p = file("case.asc", c.text);
        std::string error = c.error;
        // The path is known only once the file is written, so "@" holds its place until then. The
        // test for an empty text is needed: find would return npos, and replace throws
        // std::out_of_range for that position.
        if (!error.empty()) error.replace(error.find('@'), 1, p);
        EXPECT_EQ(thrown([&] { checkGrid(p); }), error.empty() ? "(no error)" : error) << c.text;
    }
    std::filesystem::remove(path("sparse.asc"));
}

// Runs each hostile grid through the readers behind the windows. They report a refusal in
// different ways, so those that throw are judged by their message and the others by their result,
// while one folder listing at the end covers them all.
TEST_F(HostileGridTest, EveryReaderOfAUsersGridRefusesWhatTheRuleRefuses) {
    const auto table = testing_support::makeHostileGrids(dir);
    const std::string ok = good();
    for (const HostileGrid& g : table) {
        SCOPED_TRACE(g.name);
        const std::string p = g.path;
        const std::string quotedPath = "\"" + p + "\"";
        // Readers that throw: each message names the file.
        const std::pair<const char*, std::function<void()>> throwing[] = {
            {"evaluation", [&] { readAnalysisMap(p, std::uint64_t{1} << 30); }},
            {"time-step factors", [&] { readFactorGridFacts({ok, p}); }},
            {"statistics", [&] { fullMapStatistics(p, ""); }},
            {"classes", [&] { scanClasses(p); }},
            {"data preparation trim", [&] { readTrimBounds(p); }},
            {"data preparation range", [&] { GetMinMax(p); }},
            {"slope and aspect", [&] { readSlopeAspectDem({p, path("slope.asc"), path("aspect.asc")}); }},
            {"algebra", [&] { writeAlgebraPair(p, ok, path("sum.asc"), AlgebraOperation::Add, {}); }},
            {"algebra, second grid", [&] { writeAlgebraPair(ok, p, path("sum.asc"), AlgebraOperation::Add, {}); }},
        };
        for (const auto& [reader, read] : throwing) {
            const std::string text = thrown(read);
            // Only the path is required, since readers may word the rest differently. The quotes
            // keep a longer path that merely contains this one from matching, and "(no error)"
            // fails here too.
            EXPECT_NE(text.find(quotedPath), std::string::npos) << reader << ": " << text;
        }
        // Readers that answer "no grid", their window showing its own message.
        EXPECT_FALSE(readGridGeometry(p)) << "viewer";
        GridHeader reference;
        ModelLayers layers;
        const LayerCheck check = CheckModelRaster(p, LayerCheckKind::Any, 0, &layers, reference);
        EXPECT_EQ(check.result, LayerCheckResult::Refused) << "model layer";
        // A refused layer must not leave its header behind as the reference.
        EXPECT_TRUE(reference.empty()) << "model layer";
    }
    // Output paths such as sum.asc and slope.asc were handed to the readers above, so an output
    // opened before its inputs were checked would be listed here.
    EXPECT_EQ(written(table), std::vector<std::string>{});
    std::filesystem::remove(path("sparse.asc"));
}

}  // namespace
}  // namespace vorda
