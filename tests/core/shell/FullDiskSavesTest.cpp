// Every save the program offers, over a disk that fills up at each of its writes in turn and at its
// commit: the old file stays byte for byte, nothing is left beside it, and the failure says the disk is
// full, which the windows show as they show any failure to write.
#include "core/builder/ModelFile.h"
#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorExports.h"
#include "core/mapgen/OutputInfoFile.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/FileWriter.h"
#include "core/shell/Settings.h"
#include "core/shell/WriteFaultScope.h"
#include "core/viewer/PaletteWriter.h"
#include "core/viewer/RegionExport.h"
#include "core/viewer/WebLayerRaster.h"
#include "core/weighting/GraphRecord.h"
#include "core/weighting/ValueListCsv.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace vorda {
namespace {

namespace fs = std::filesystem;
using testing_support::slurp;

class FullDiskSavesTest : public testing_support::ScratchDirTest {};

TEST_F(FullDiskSavesTest, EverySaveKeepsTheOldFileWhenTheDiskFills) {
    const std::string source = file("source.asc",
                                    "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                    "NODATA_value -9999\r\n1 2 3\r\n4 5 6\r\n");
    const SuitabilityMapHeader header = suitabilityMapHeader({"", "3", "2", "0", "0", "10"});
    Grid<float> cells(3, 2, 1.5f);
    ConstraintMask mask(3, 2, 1);
    ModelFile model;
    model.rootFolder = "/data";
    model.factors = {{"/data/", "slope.asc", "60", true, std::nullopt, ""}};
    model.title = "Valley";
    ModelFile nonLinear = model;
    nonLinear.kind = ModelKind::NonLinear;
    nonLinear.factors[0].color = 255;
    nonLinear.factors[0].graph = "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";
    const std::vector<std::uint32_t> pixels(4, 0xFF336699u);
    const PixelRows picture{pixels.data(), 2, 2, 2};
    const CellSampling sampling{{0, 1}, {0, 1}};

    struct Save {
        const char* name;
        std::function<void(const std::string&)> save;
    };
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
         [&](const std::string& p) { exportRegion(source, p, {3, 2, 0, 0, 10}, GridRegion{0, 0, 2, 2}); }},
        {"web layer grid",
         [&](const std::string& p) {
             writeWebLayerGrid(p, {"ncols 2", "nrows 2"}, picture, sampling, WebLayerCellKind::PackedColour);
         }},
    };

    const std::string target = path("saved.file");
    const std::string old = "old contents\r\n";
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        int writes = 0, commits = 0;
        {
            const auto counted = WriteFaultScope::counting();
            s.save(target);
            writes = counted.writes();
            commits = counted.commits();
        }
        ASSERT_GE(writes, 1);
        ASSERT_EQ(commits, 1);
        for (int n = 1; n <= writes + commits; ++n) {
            SCOPED_TRACE(n <= writes ? "write " + std::to_string(n) : std::string("commit"));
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

}  // namespace
}  // namespace vorda
