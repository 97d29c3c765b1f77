// A model file kept beside its grids may name them relative to its own folder.
#include "core/builder/ModelFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vorda {
namespace {

namespace fs = std::filesystem;

TEST(ModelFileRelativePathsTest, RelativePathsAreTakenFromTheModelFilesFolder) {
    // The process id in the name keeps test runs at the same time from writing into each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("vorda_relative_model_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    const fs::path model = dir / "sub" / "m.mif";
    {
        std::ofstream out(model, std::ios::binary);
        // The root folder is given as ".", so the expected root is the folder holding m.mif, not
        // the working directory. Paths that begin with a slash must stay as they are.
        out << "\"FRD$.#FF$*.asc#FAC$slope.asc#60#True#FAC$../roads.asc#40#False#FAC$/abs/x.asc#1#True#"
               "CST$water.asc#CST$/abs/c.asc#TITLE$Relative#\"\r\n";
    }
    const ModelFile m = readModelFile(model.string(), ModelKind::Linear);
    const std::string sub = (dir / "sub").string();
    EXPECT_EQ(m.rootFolder, sub);
    ASSERT_EQ(m.factors.size(), 3u);
    EXPECT_EQ(m.factors[0].path(), sub + "/slope.asc");
    EXPECT_EQ(m.factors[0].folder, sub + "/");
    // The text sub/../roads.asc is reduced to roads.asc in the parent folder, with no ".." left in
    // the path.
    EXPECT_EQ(m.factors[1].path(), dir.string() + "/roads.asc");
    EXPECT_EQ(m.factors[2].path(), "/abs/x.asc");
    EXPECT_EQ(m.constraints, (std::vector<std::string>{sub + "/water.asc", "/abs/c.asc"}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorda
