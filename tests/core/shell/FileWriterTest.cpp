/*
 * Writes small files in a scratch folder through FileWriter and writeFileAtomically, then reads
 * them back to show that the target changes only at commit. The first tests follow positions,
 * seeks and bytes that go around the buffer; the later ones open a WriteFaultScope, under which a
 * chosen write or commit fails as on a full disk. A scope has to be open before the save it is
 * meant to hit, and its counts and fired() tell what happened. Counting the folder's entries shows
 * that no temporary file stays behind.
 */
#include "core/shell/FileWriter.h"

#include "core/shell/WriteFaultScope.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
        // The writer goes out of scope without a commit, which must drop all 3,145,728 bytes,
        // including blocks that have already left the buffer.
        w.write(std::string(3 << 20, 'x'));  // spans several blocks
    }
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, SeekPatchesEarlierBytesAndCountsTheBuffer) {
    auto target = dir / "a.bin";
    FileWriter w(target.string());
    w.write("HEAD????");
    w.write("body");
    // Eight bytes and four more make 12 although nothing is committed yet: the position has to
    // include what is still buffered.
    EXPECT_EQ(w.position(), 12u);
    w.seek(4);
    w.write("size");
    EXPECT_EQ(w.position(), 8u);
    // The position is 8 after the patch, so without this seek "tail" would land on "body" instead
    // of after it.
    w.seek(12);
    w.write("tail");
    w.commit();
    EXPECT_EQ(slurp(target), "HEADsizebodytail");
}

TEST_F(FileWriterTest, BytesWrittenThroughKeepTheirPlaceAmongBufferedOnes) {
    auto target = dir / "a.bin";
    writeFileAtomically(target.string(), "old");
    {
        FileWriter w(target.string());
        w.write("a");
        w.writeThrough("BC");
        w.write("d");
        EXPECT_EQ(w.position(), 4u);
        // The contents are "aBCd" here. The x replaces only the B at offset 1, giving "axCd", and
        // the next seek returns to the end so that the line is appended.
        w.seek(1);
        w.writeThrough("x");
        w.seek(4);
        w.writeThrough("");
        w.line("e");
        w.commit();
    }
    EXPECT_EQ(slurp(target), "axCde\r\n");
    // A write through counts as a write for the full-disk seam, and leaves the old file.
    {
        const auto fault = WriteFaultScope::failingWrite(2);
        FileWriter w(target.string());
        w.write("a");
        EXPECT_THROW(w.writeThrough("BC"), FileWriteError);
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(slurp(target), "axCde\r\n");
}

// Pieces written through in one go: after what the buffer holds, in order, empty ones and more pieces
// than the system takes in one call among them; a full disk fails them as one write.
TEST_F(FileWriterTest, PiecesWrittenThroughFollowTheBufferInOrder) {
    auto target = dir / "a.bin";
    std::vector<std::string> texts;
    std::string expected = "head";
    for (int i = 0; i < 2500; ++i) {
        // The test for an empty piece comes first: 500 % 7 is 3, so piece 500 is empty although it
        // is a multiple of 100. Piece 100 is "100" followed by 70,000 x's, and an ordinary one
        // such as 5 is "5 ".
        texts.push_back(i % 7 == 3 ? std::string() : std::to_string(i) + (i % 100 == 0 ? std::string(70000, 'x') : " "));
        expected += texts.back();
    }
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    {
        FileWriter w(target.string());
        w.write("head");
        w.writeThrough(pieces);
        w.writeThrough(std::span<const std::string_view>());
        w.line("tail");
        EXPECT_EQ(w.position(), expected.size() + 6);
        w.commit();
    }
    EXPECT_EQ(slurp(target), expected + "tail\r\n");
    // After a seek too: the position counts the pieces.
    {
        FileWriter w(target.string());
        w.write("abcdef");
        w.seek(1);
        // X and Y take offsets 1 and 2, leaving the position at 3; Z takes offset 3, and "ef"
        // survives from the first write.
        const std::string_view xy[] = {"X", "Y"};
        w.writeThrough(xy);
        EXPECT_EQ(w.position(), 3u);
        w.write("Z");
        EXPECT_EQ(w.position(), 4u);
        w.commit();
    }
    EXPECT_EQ(slurp(target), "aXYZef");
    writeFileAtomically(target.string(), expected + "tail\r\n");
    {
        const auto fault = WriteFaultScope::failingWrite(2);
        FileWriter w(target.string());
        w.write("a");
        EXPECT_THROW(w.writeThrough(pieces), FileWriteError);
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(slurp(target), expected + "tail\r\n");
}

TEST_F(FileWriterTest, UnwritableFolderIsReported) {
    try {
        writeFileAtomically((dir / "missing" / "a.txt").string(), "x");
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_FALSE(e.diskFull());
    }
}

TEST_F(FileWriterTest, TargetThatIsAFolderIsReportedAndKept) {
    auto target = dir / "sub";
    fs::create_directories(target / "inner");
    EXPECT_THROW(writeFileAtomically(target.string(), "x"), FileWriteError);
    EXPECT_TRUE(fs::is_directory(target / "inner"));
}

// Counts this process's open descriptors through the Linux /proc folder. The iterator's own
// descriptor may be in the count, so compare two results rather than reading one as an absolute
// number.
int openDescriptors() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Writes "one", "two" and a line "three" to the target, as a save with three writes would.
void saveThree(const fs::path& target) {
    FileWriter w(target.string());
    w.write("one");
    // The char overload adds the single byte 2, and line counts as one write together with its
    // line end, so the file reads "one2three\r\n" after three writes.
    w.write('2');
    w.line("three");
    w.commit();
}

class FullDiskTest : public FileWriterTest {
protected:
    void SetUp() override {
        FileWriterTest::SetUp();
        target = dir / "a.txt";
        writeFileAtomically(target.string(), "old");
    }
    // The old file byte for byte and nothing beside it.
    void expectOldFileAlone() {
        EXPECT_EQ(slurp(target), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    fs::path target;
};

TEST_F(FullDiskTest, EveryWriteAndTheCommitCanFailAsAFullDisk) {
    int writes = 0, commits = 0;
    {
        const auto counted = WriteFaultScope::counting();
        saveThree(target);
        writes = counted.writes();
        commits = counted.commits();
        EXPECT_FALSE(counted.fired());
    }
    ASSERT_EQ(writes, 3);
    ASSERT_EQ(commits, 1);
    for (int n = 1; n <= writes + commits; ++n) {
        SCOPED_TRACE(n);
        // Restored before the fault scope opens, so that this write is not counted toward n.
        writeFileAtomically(target.string(), "old");
        const int before = openDescriptors();
        // n runs from 1 to 4: 1 to 3 fail that write, and 4 fails the commit.
        const auto fault = n <= writes ? WriteFaultScope::failingWrite(n) : WriteFaultScope::failingCommit();
        try {
            saveThree(target);
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError& e) {
            EXPECT_TRUE(e.diskFull());
            EXPECT_EQ(e.what(), "Cannot write \"" + target.string() + "\": the disk is full");
        }
        EXPECT_TRUE(fault.fired());
        EXPECT_EQ(openDescriptors(), before);  // the temporary file's handle is closed, also at the commit
        expectOldFileAlone();
    }
}

TEST_F(FullDiskTest, TheSeamEndsWithItsScope) {
    {
        const auto outer = WriteFaultScope::failingWrite(2);
        {
            const auto inner = WriteFaultScope::counting();  // the innermost scope decides
            saveThree(target);
            EXPECT_EQ(inner.writes(), 3);
        }
        EXPECT_EQ(outer.writes(), 0);
        // The inner save did not use up the outer count, so this one still fails at its own second
        // write.
        EXPECT_THROW(saveThree(target), FileWriteError);
    }
    saveThree(target);
    EXPECT_EQ(slurp(target), "one2three\r\n");
}

TEST_F(FullDiskTest, TheSeamCanNameTheFileToFill) {
    const fs::path other = dir / "b.txt";
    const auto full = WriteFaultScope::failingWriteTo("a.txt", 2);
    saveThree(other);  // writes to another file do not count
    EXPECT_FALSE(full.fired());
    EXPECT_THROW(saveThree(target), FileWriteError);
    EXPECT_TRUE(full.fired());
    // writes() also tallies the save to b.txt: its three and the two to a.txt make 5, though only
    // those to a.txt count toward the failure.
    EXPECT_EQ(full.writes(), 5);
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(slurp(other), "one2three\r\n");
}

}  // namespace
}  // namespace vorda
