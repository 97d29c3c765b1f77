/*
 * Checks the decisions behind a list of files, without any window: which chosen files are added,
 * which rows a removal takes or whether to ask first, and which name a dialog proposes.
 */
#include "core/shell/FileListRules.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

using Files = std::vector<std::string>;

// Names are compared as exact text, so case counts. SkipListed also tests against files taken
// earlier in the same choice, which is why a file chosen twice is added once.
TEST(FileListRules, AddTakesTheChosenFilesByTheListsDuplicateRule) {
    struct Case {
        const char* name;
        Files listed;
        Files chosen;
        DuplicateRule rule;
        Files taken;
    };
    const Case cases[] = {
        {"listed file skipped, others in order", {"/p/b.csv"}, {"/p/a.csv", "/p/b.csv", "/p/c.csv"},
         DuplicateRule::SkipListed, {"/p/a.csv", "/p/c.csv"}},
        {"case counts", {"/p/A.csv"}, {"/p/a.csv"}, DuplicateRule::SkipListed, {"/p/a.csv"}},
        {"blanks in paths stay whole", {}, {"/my pts/a b.csv"}, DuplicateRule::SkipListed, {"/my pts/a b.csv"}},
        {"a file chosen twice is taken once", {}, {"/a", "/a"}, DuplicateRule::SkipListed, {"/a"}},
        {"no test keeps every file", {"/a"}, {"/a", "/a"}, DuplicateRule::Keep, {"/a", "/a"}},
        {"blank names skipped", {"/a"}, {" ", "/a", "/b"}, DuplicateRule::SkipBlankOrListed, {"/b"}},
        {"blank name kept without that rule", {}, {" "}, DuplicateRule::SkipListed, {" "}},
    };
    for (const auto& c : cases) EXPECT_EQ(filesToAdd(c.listed, c.chosen, c.rule), c.taken) << c.name;
}

// An empty list comes first: there is nothing to remove whatever the selection says. Rows outside
// the list are ignored, so 7 and -1 in a list of three count as no selection.
TEST(FileListRules, RemoveAsksForAllOnlyWithoutASelection) {
    using Kind = RemovePlan::Kind;
    EXPECT_EQ(planRemove(0, {}).kind, Kind::Nothing);
    EXPECT_EQ(planRemove(0, {0}).kind, Kind::Nothing);
    EXPECT_EQ(planRemove(3, {}).kind, Kind::AskRemoveAll);
    EXPECT_EQ(planRemove(3, {7, -1}).kind, Kind::AskRemoveAll);
    // The repeated row 2 is taken once. Removing from the end keeps the remaining row numbers
    // valid.
    const auto plan = planRemove(4, {0, 2, 2, 3});
    EXPECT_EQ(plan.kind, Kind::RemoveSelected);
    EXPECT_EQ(plan.rows, (std::vector<int>{3, 2, 0}));  // from the last towards the first
}

// A second dot in the file name gives the fixed word filename, while dots in folders and blanks do
// not matter.
TEST(FileListRules, TheDialogProposesTheTitleOfTheFirstFileChosenLastTime) {
    EXPECT_EQ(proposedFileName(""), "");
    EXPECT_EQ(proposedFileName("/data/pts/events.csv"), "events");
    EXPECT_EQ(proposedFileName("/data/my pts/two words.csv"), "two words");
    EXPECT_EQ(proposedFileName("/data/a.b.csv"), "filename");
    EXPECT_EQ(proposedFileName("/data.d/plain"), "plain");
}

}  // namespace
}  // namespace vorda
