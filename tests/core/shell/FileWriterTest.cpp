#include "core/shell/FileWriter.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

using testing_support::slurp;

class FileWriterTest : public testing_support::ScratchDirTest {};

TEST_F(FileWriterTest, CommitReplacesTheTarget) {
    auto target = dir / "a.txt";
    writeFileAtomically(target.string(), "old");
    {
        FileWriter w(target.string());
        w.line("first");
        w.write("second");
        w.commit();
    }
    EXPECT_EQ(slurp(target), "first\r\nsecond");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, AbandonedWriteLeavesTheOldFile) {
    auto target = dir / "a.txt";
    writeFileAtomically(target.string(), "old");
    {
        FileWriter w(target.string());
        w.write(std::string(3 << 20, 'x'));  // spans several blocks
    }
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, UnwritableFolderIsReported) {
    EXPECT_THROW(writeFileAtomically((dir / "missing" / "a.txt").string(), "x"), FileWriteError);
}

TEST_F(FileWriterTest, TargetThatIsAFolderIsReportedAndKept) {
    auto target = dir / "sub";
    fs::create_directories(target / "inner");
    EXPECT_THROW(writeFileAtomically(target.string(), "x"), FileWriteError);
    EXPECT_TRUE(fs::is_directory(target / "inner"));
}

}  // namespace
}  // namespace vorda
