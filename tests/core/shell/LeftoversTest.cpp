/*
 * Checks the removal of temporary files and scratch folders left by runs that have ended. The
 * owner's host and process id are part of such a name; the clean-up reads them back and removes an
 * entry only if it belongs to this machine and its process no longer runs. The tests imitate an
 * ended run with an id no process has and a live one with their own id.
 */
#include "core/shell/Leftovers.h"

#include "core/shell/FileWriter.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

// Far above any pid_max: no process has this id.
constexpr long kEnded = 2147483646;

// Takes bare names of direct entries. The set gives a fixed order, which directory iteration does
// not promise.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The stream is a temporary, so the file is closed by the end of the statement.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST(LeftoverNames, OwnersAreReadBackFromTheNamesWritten) {
    const std::string host = leftoverHostName();
    // A dash separates host from process id in the names, so a host containing one would make them
    // ambiguous.
    EXPECT_EQ(host.find('-'), std::string::npos);
    const std::string temp = writeTempPath("/out/map.asc", host, 4242, 7);
    EXPECT_EQ(temp, "/out/map.asc.tmp-vorda-" + host + "-4242_7");
    // The owner is read from the file name alone, without its folder.
    const auto owner = writeTempOwner(fs::path(temp).filename().string());
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->host, host);
    EXPECT_EQ(owner->pid, 4242);

    const auto scratch = scratchFolderOwner(scratchFolderPrefix(host, 77) + "aB3xYz");
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->host, host);
    EXPECT_EQ(scratch->pid, 77);
}

TEST(LeftoverNames, OtherNamesAreNoLeftovers) {
    struct Case {
        const char* name;
        bool writeTemp;
        bool scratch;
    };
    // The two kinds must not be taken for each other: no name here counts as both. A process id
    // must be digits, above 0 and not too large, and something must follow the id in either form.
    const Case cases[] = {
        {"map.asc", false, false},
        {"map.asc.tmp123_4", false, false},  // an earlier version's name, or a user's file
        {".tmp-vorda-host-12_3", false, false},
        {"map.asc.tmp-vorda-host-12_", false, false},
        {"map.asc.tmp-vorda-host-x12_3", false, false},
        {"map.asc.tmp-vorda-12_3", false, false},
        {"map.asc.tmp-vorda-host-0_3", false, false},
        {"map.asc.tmp-vorda-host-99999999999_3", false, false},
        {"map.asc.tmp-vorda-host-12_3", true, false},
        {"123-abcDEF", false, true},  // an earlier version's scratch folder
        {"host-123-abcDEF", false, true},
        {"123-", false, false},
        {"abc", false, false},
        {"host-x-abcDEF", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeTempOwner(c.name).has_value(), c.writeTemp) << c.name;
        EXPECT_EQ(scratchFolderOwner(c.name).has_value(), c.scratch) << c.name;
    }
}

TEST(LeftoverNames, ThisProcessRunsAndAnEndedOneDoesNot) {
    EXPECT_TRUE(processRunning(::getpid()));
    // Process 1 usually belongs to another user, so the answer must not depend on owning the
    // process.
    EXPECT_TRUE(processRunning(1));
    EXPECT_FALSE(processRunning(kEnded));
}

class LeftoversTest : public testing_support::ScratchDirTest {};

TEST_F(LeftoversTest, OnlyTheTemporaryFilesOfEndedRunsOfThisMachineAreRemoved) {
    const std::string host = leftoverHostName();
    const auto temp = [&](const std::string& h, long pid) {
        return fs::path(writeTempPath((dir / "map.asc").string(), h, pid, 0)).filename().string();
    };
    const std::string ended = temp(host, kEnded);
    const std::string running = temp(host, ::getpid());
    // The id is unused on this machine, but that says nothing about a machine with another name,
    // so the file must stay.
    const std::string otherMachine = temp(host + "x", kEnded);
    for (const std::string& name : {ended, running, otherMachine, std::string("map.asc"), std::string("map.asc.tmp9_0")})
        touch(dir / name);
    fs::create_directory(dir / temp(host, kEnded - 1));  // a folder of that name is not ours
    // The ids kEnded - 1 and kEnded - 2 keep these names apart from the ended file's, so the
    // folder and the link can exist beside it.
    fs::create_symlink(dir / "map.asc", dir / temp(host, kEnded - 2));

    // Only the regular file of the ended run counts.
    EXPECT_EQ(removeStaleWriteTemps(dir), 1);
    const std::set<std::string> left = namesIn(dir);
    EXPECT_FALSE(left.count(ended));
    for (const std::string& kept : {running, otherMachine, std::string("map.asc"), std::string("map.asc.tmp9_0"),
                                    temp(host, kEnded - 1), temp(host, kEnded - 2)})
        EXPECT_TRUE(left.count(kept)) << kept;
    EXPECT_EQ(removeStaleWriteTemps(dir / "missing"), 0);
}

TEST_F(LeftoversTest, TheFirstWriteIntoAFolderRemovesWhatEndedRunsLeftThere) {
    const fs::path crashed = writeTempPath((dir / "suit.asc").string(), leftoverHostName(), kEnded, 3);
    touch(crashed);
    FileWriter writer((dir / "suit.asc").string());
    writer.write("1");
    writer.commit();
    // Neither the crashed run's file nor the writer's own temporary may remain after the commit.
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"suit.asc"});
}

TEST_F(LeftoversTest, OnlyTheScratchFoldersOfEndedRunsOfThisMachineAreRemoved) {
    const std::string host = leftoverHostName();
    const std::string ended = scratchFolderPrefix(host, kEnded) + "aaaaaa";
    // This older form carries no host, yet it is removed as well, which makes the count below 2.
    const std::string earlierVersion = std::to_string(kEnded) + "-bbbbbb";
    const std::string running = scratchFolderPrefix(host, ::getpid()) + "cccccc";
    const std::string otherMachine = scratchFolderPrefix(host + "x", kEnded) + "dddddd";
    for (const std::string& name : {ended, earlierVersion, running, otherMachine}) {
        fs::create_directory(dir / name);
        // A file inside means that removing the folder has to include its contents.
        touch(dir / name / "grid1.asc");
    }
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    touch(outside / "keep.asc");
    const std::string link = scratchFolderPrefix(host, kEnded - 1) + "eeeeee";
    // The link has the name of an ended run's folder but leads elsewhere; following it would
    // delete keep.asc.
    fs::create_directory_symlink(outside, dir / link);

    EXPECT_EQ(removeStaleScratchFolders(dir), 2);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{running, otherMachine, "outside", link}));
    EXPECT_TRUE(fs::exists(outside / "keep.asc"));
}

}  // namespace
}  // namespace vorda
