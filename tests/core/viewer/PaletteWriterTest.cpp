/*
 * Checks the text form of a palette and its way through a file: a palette is written, then the
 * bytes, the verdict of the file check and the palette read back are compared.
 */
#include "core/viewer/PaletteWriter.h"

#include "core/shell/FileWriter.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vorda {
namespace {

namespace fs = std::filesystem;

using testing_support::slurp;

// tests/data need not exist, so its parent folders are taken by name.
const fs::path kShippedDefault =
    fs::path(VORDA_TEST_DATA_DIR).parent_path().parent_path() / "resources" / "Palettes" / "default.ptf";

class PaletteWriterTest : public testing_support::ScratchDirTest {};

TEST_F(PaletteWriterTest, OneShortestValuePerLineWithCrLf) {
    Palette p{};
    p[0] = 16777215;
    p[1] = 255;
    p[255] = 65536;
    std::string expected = "16777215\r\n255\r\n";
    // Entries 2 to 254 give 253 lines, which with the three set entries makes 256, the last also
    // ending in CR LF.
    for (int i = 2; i < 255; ++i) expected += "0\r\n";
    expected += "65536\r\n";
    EXPECT_EQ(paletteFileText(p), expected);
}

TEST_F(PaletteWriterTest, SavedDefaultPaletteReadsBackByteForByte) {
    const Palette original = readPaletteFile(kShippedDefault.string());
    const std::string target = (dir / "copy.ptf").string();
    writePaletteFile(target, original);
    // Comparing bytes, not only colours, ties the writer to the number format and line ends of the
    // shipped file.
    EXPECT_EQ(slurp(target), slurp(kShippedDefault));
    EXPECT_EQ(CheckPaletteFile(target), "GOOD");
    EXPECT_EQ(readPaletteFile(target), original);

    Palette white{};
    // The largest value in each entry gives the longest file, and it replaces the copy already at
    // the target.
    white.fill(kMaxPackedColor);
    writePaletteFile(target, white);
    EXPECT_EQ(CheckPaletteFile(target), "GOOD");
    EXPECT_EQ(readPaletteFile(target), white);
}

TEST_F(PaletteWriterTest, FailedWriteLeavesNoFile) {
    const fs::path target = dir / "missing folder" / "p.ptf";
    // The parent folder does not exist, and the writer must report that instead of creating it.
    EXPECT_THROW(writePaletteFile(target.string(), Palette{}), FileWriteError);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace vorda
