// Every save the program offers, over a disk that fills up at each of its writes in turn and at its
// commit: the old file stays byte for byte, nothing is left beside it, and the failure says the disk is
// full, which the windows show as they show any failure to write.
#include "core/builder/ModelFile.h"
#include "core/evaluation/FitResults.h"
#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorExports.h"
#include "core/mapgen/OutputInfoFile.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/rastertools/ClassMap.h"
#include "core/rastertools/GridRescale.h"
#include "core/rastertools/GridTrim.h"
#include "core/rastertools/TerrainSlope.h"
#include "core/rastertools/TimeStepMaps.h"
#include "core/shell/FileWriter.h"
#include "core/shell/Settings.h"
#include "core/shell/WriteFaultScope.h"
#include "core/timestep/TimeStepInfoFile.h"
#include "core/vector/ShapefileWriter.h"
#include "core/viewer/PaletteWriter.h"
#include "core/viewer/MapCells.h"
#include "core/viewer/RegionExport.h"
#include "core/viewer/WebLayerRaster.h"
#include "core/weighting/GraphRecord.h"
#include "core/weighting/ValueListCsv.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace vorda {
namespace {

namespace fs = std::filesystem;
using testing_support::slurp;

class FullDiskSavesTest : public testing_support::ScratchDirTest {};

// Runs each save once without a fault to count its writes, then again for each write and for the
// commit with that step failing. A save with three writes is thus run five times: once counted,
// then for n = 1 to 4, where 4 is the commit.
TEST_F(FullDiskSavesTest, EverySaveKeepsTheOldFileWhenTheDiskFills) {
    // A 3 by 2 grid for the region export alone; the header, cells and mask below give the same
    // size to the saves that take their values from memory.
    const std::string source = file("source.asc",
                                    "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                    "NODATA_value -9999\r\n1 2 3\r\n4 5 6\r\n");
    const GridHeader header = gridHeaderOfValues("3", "2", "0", "0", "10");
    Grid<float> cells(3, 2, 1.5f);
    ConstraintMask mask(3, 2, 1);
    ModelFile model;
    model.rootFolder = "/data";
    model.factors = {{"/data/", "slope.asc", "60", true, std::nullopt, ""}};
    model.title = "Valley";
    // Copied from the linear model, so both kinds save the same folder, title and factor and
    // differ in kind, colour and graph.
    ModelFile nonLinear = model;
    nonLinear.kind = ModelKind::NonLinear;
    nonLinear.factors[0].color = 255;
    nonLinear.factors[0].graph = "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";
    const std::vector<std::uint32_t> pixels(4, 0xFF336699u);
    // picture holds a pointer into pixels, not a copy, so pixels must outlive the saves that use
    // it.
    const PixelRows picture{pixels.data(), 2, 2, 2};
    const CellSampling sampling{{0, 1}, {0, 1}};
    TimeStepInfo timeStepModel;
    timeStepModel.stage = 2;
    timeStepModel.calendar = {"2004", "January", "1", "0", "0", "0", "2004", "January", "10", "0", "0", "0", "1", "Day", "0"};
    timeStepModel.step2.rootFolder = "/data";
    timeStepModel.step2.factors = model.factors;

    struct Save {
        const char* name;
        std::function<void(const std::string&)> save;
    };
    // The lambdas capture the locals above by reference and run again and again, so they must
    // leave these values unchanged for each run to make the same writes.
    const std::vector<Save> saves = {
        {"Settings.inf", [&](const std::string& p) { writeSettingsFile(p, defaultSettings(dir.string() + "/")); }},
        {"linear model (.mif)", [&](const std::string& p) { writeModelFile(p, model); }},
        {"non-linear model (.cmf)", [&](const std::string& p) { writeModelFile(p, nonLinear); }},
        {"graph information (.gri)", [](const std::string& p) { writeGraphInfoFile(p, {"*a*", "*b*", "*c*"}); }},
        {"value list", [](const std::string& p) { writeValueListCsv(p, std::vector<double>{1, 2.5, 3}); }},
        {"palette (.ptf)", [](const std::string& p) { writePaletteFile(p, Palette{}); }},
        {"suitability map",
         [&](const std::string& p) { writeSuitabilityMap(p, header, cells, mask, compositeRange(cells, mask), 2); }},
        {"map description (.inf)", [](const std::string& p) { writeOutputInfoFile(p, "Created on\r\nmodel\r\n"); }},
        {"composite export", [&](const std::string& p) { writeCompositeExport(p, header, cells); }},
        {"bitmap export", [&](const std::string& p) { writeBitmap(p, 2, 2, pixels); }},
        {"region export",
         [&](const std::string& p) {
             // A new reader for each run starts at the top of the source; one kept between runs
             // would carry on from where the last stopped.
             AsciiGridReader opened(source, kViewerGridReading);
             exportRegion(opened, p, {3, 2, 0, 0, 10}, GridRegion{0, 0, 2, 2});
         }},
        {"web layer grid",
         [&](const std::string& p) {
             writeWebLayerGrid(p, {"ncols 2", "nrows 2"}, picture, sampling, WebLayerCellKind::PackedColour);
         }},
        {"time-step model (.tsi)", [&](const std::string& p) { writeTimeStepInfoFile(p, timeStepModel); }},
    };

    // One path serves every save, whatever its format, so the folder's expected contents do not
    // change from case to case.
    const std::string target = path("saved.file");
    const std::string old = "old contents\r\n";
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        int writes = 0, commits = 0;
        {
            // The count is taken from the save itself, so a save that gains or loses writes is
            // still covered at each of them.
            const auto counted = WriteFaultScope::counting();
            s.save(target);
            writes = counted.writes();
            commits = counted.commits();
        }
        // A save that never reached the write seam would count zero, and the loop would then pass
        // over its writes without testing them.
        ASSERT_GE(writes, 1);
        ASSERT_EQ(commits, 1);
        for (int n = 1; n <= writes + commits; ++n) {
            SCOPED_TRACE(n <= writes ? "write " + std::to_string(n) : std::string("commit"));
            // The counting run replaced the target, so the old bytes are put back for each n,
            // before the fault scope opens.
            testing_support::writeBytes(target, old);
            const auto full = n <= writes ? WriteFaultScope::failingWrite(n) : WriteFaultScope::failingCommit();
            try {
                s.save(target);
                ADD_FAILURE() << "saved";
            } catch (const FileWriteError& e) {
                EXPECT_TRUE(e.diskFull());
                EXPECT_EQ(e.what(), "Cannot write \"" + target + "\": the disk is full");
            }
            EXPECT_EQ(slurp(target), old);
            // Beside the old file only the grid the region export reads.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
        }
    }
}

// The tools that write one file from another, or a set of files at once: a full disk at any write or
// commit leaves every file of the set as it was, and no temporary file beside them.
TEST_F(FullDiskSavesTest, ToolsWritingFromGridsKeepEveryOldFile) {
    // The last cell is no-data, so the tools that read this grid also meet a cell without a value.
    const std::string grid = file("source.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                                "NODATA_value -9999\r\n1 2 3\r\n4 5 -9999\r\n");
    const std::string classes = file("classes.asc", "ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n"
                                                    "cellsize 10\r\nNODATA_value -9999\r\n1 2\r\n2 -9999\r\n");
    // These names must be found beside the targets after each failure, as the tools only read
    // them.
    const std::set<std::string> inputs{"source.asc", "classes.asc"};
    // Encodes every table as the five bytes "table", which is enough for the .dbf file to be
    // written and to fail like the others.
    struct EmptyTable final : DbfEncoder {
        std::string encode(const DbfTable&) const override { return "table"; }
    };
    const std::vector<PlanePoint> ring{{0, 0}, {0, 10}, {10, 10}, {0, 0}};
    const std::vector<double> cells{1, 2, 3, 4, 5, 6};

    struct Save {
        const char* name;
        // File names within dir, listing every file that the save commits: their number is checked
        // against the commits counted.
        std::vector<std::string> targets;
        std::function<void()> save;
    };
    const std::vector<Save> saves = {
        {"data preparation: scale", {"scaled.asc"}, [&] { ScaleF(grid, path("scaled.asc"), std::nullopt, 2); }},
        {"data preparation: trim",
         {"trimmed.asc"},
         [&] {
             const TrimBounds bounds = readTrimBounds(grid);
             const TrimExtent extent = commonExtent({bounds}, {grid}, TrimMode::SingleFactor);
             writeTrimmed(grid, path("trimmed.asc"), bounds, extent);
         }},
        {"class map export",
         {"factor.asc"},
         [&] { exportClassGrid(classes, path("factor.asc"), {{1, " 1", "10"}, {2, " 2", "20"}}); }},
        {"time-step factor files",
         {"step1.asc", "step2.asc", "step3.asc"},
         [&] {
             writeTimeStepMaps(grid, StepCellRule::rows({"1", "0.5", "2"}),
                               {path("step1.asc"), path("step2.asc"), path("step3.asc")});
         }},
        {"weight fit: best-fit map",
         {"best.asc"},
         [&] { writeFitMap(path("best.asc"), "ncols 3\r\nnrows 2", cells, 3, 2); }},
        {"weight fit: weight list", {"weights.txt"}, [&] { writeWeightList(path("weights.txt"), {"slope 0.5", "water 0.5"}); }},
        {"slope and aspect",
         {"slope.asc", "aspect.asc"},
         [&] {
             const SlopeAspectPaths paths{grid, path("slope.asc"), path("aspect.asc")};
             // One thread keeps the order of the writes the same in each run, so that n picks the
             // same write that was counted.
             writeSlopeAspect(readSlopeAspectDem(paths), paths, {.threads = 1});
         }},
        {"convex polygon shapefile",
         {"mcp.shp", "mcp.shx", "mcp.dbf", "mcp.prj"},
         [&] { ExportMCPShapefile(path("mcp"), ring, 10, DbfDate{2024, 1, 1}, EmptyTable{}); }},
    };

    const std::string old = "old contents\r\n";
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        int writes = 0, commits = 0;
        {
            const auto counted = WriteFaultScope::counting();
            s.save();
            writes = counted.writes();
            commits = counted.commits();
        }
        ASSERT_GE(writes, 1);
        ASSERT_EQ(commits, static_cast<int>(s.targets.size()));
        std::set<std::string> expectedNames = inputs;
        expectedNames.insert(s.targets.begin(), s.targets.end());
        for (int n = 1; n <= writes + commits; ++n) {
            SCOPED_TRACE(n <= writes ? "write " + std::to_string(n) : "commit " + std::to_string(n - writes));
            for (const std::string& t : s.targets) testing_support::writeBytes(path(t), old);
            // Commits are numbered from 1 again after the writes. With two targets, n = writes + 2
            // fails the second commit, and the first file must still hold its old bytes, so a set
            // may not end up with some files new and others old.
            const auto full = n <= writes ? WriteFaultScope::failingWrite(n) : WriteFaultScope::failingCommit(n - writes);
            try {
                s.save();
                ADD_FAILURE() << "saved";
            } catch (const std::runtime_error& e) {  // FileWriteError, or the tool's UserError of its text
                // The disk-full flag is checked only where the tool lets FileWriteError through;
                // the text below holds for either type.
                if (const auto* write = dynamic_cast<const FileWriteError*>(&e)) {
                    EXPECT_TRUE(write->diskFull());
                }
                const std::string text = e.what();
                // Which file of the set is named depends on n, so the message may name any target
                // but must match one exactly.
                EXPECT_TRUE(std::any_of(s.targets.begin(), s.targets.end(), [&](const std::string& t) {
                    return text == "Cannot write \"" + path(t) + "\": the disk is full";
                })) << text;
            }
            for (const std::string& t : s.targets) EXPECT_EQ(slurp(path(t)), old) << t;
            // Names are compared as a set, so both a left-over temporary file and a lost input or
            // target are caught.
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
            EXPECT_EQ(names, expectedNames);
        }
        // The next tool expects only its own targets and the inputs; files left here would show up
        // as extra names.
        for (const std::string& t : s.targets) fs::remove(path(t));
    }
}

}  // namespace
}  // namespace vorda
