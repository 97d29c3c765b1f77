/*
 * Checks the path from data files to a stored selection of values. collectColumnValues reads one
 * named column of a file into a DistinctValues, which the caller passes on from file to file so
 * that it gathers each value once. The values become list items with a selected flag, which
 * sortListItems puts in order. storeChoice then reduces the list to its shorter side plus a tag,
 * and reselectStoredChoice turns that back into flags for a list that may have changed meanwhile.
 */
#include "core/shell/ValueSelection.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

using Strings = std::vector<std::string>;

class ValueSelectionTest : public testing_support::ScratchDirTest {};

TEST_F(ValueSelectionTest, ValuesComeOnceInOrderOfFirstAppearanceAcrossFiles) {
    // The column is third in this file and first in the next, so a position remembered from one
    // file would pick up the wrong fields in the other.
    const std::string a = file("a.csv", "X,Y,Species\r\n1,2,fox\r\n3,4,Fox\r\n5,6,\r\n7,8,fox\r\n");
    const std::string b = file("b.csv", "Species,X\r\nowl,1\r\nfox,2\r\n,3\r\n");
    DistinctValues values;
    EXPECT_EQ(collectColumnValues(a, "Species", values), ColumnRead::Read);
    EXPECT_EQ(collectColumnValues(b, "Species", values), ColumnRead::Read);
    // Letter case counts and an empty field is a value; the column is found afresh in every file.
    EXPECT_EQ(values.values(), (Strings{"fox", "Fox", "", "owl"}));
}

TEST_F(ValueSelectionTest, FileWithoutTheColumnContributesNothing) {
    const std::string a = file("a.csv", "X,Y,Species\r\n1,2,fox\r\n");
    const std::string b = file("b.csv", "X,Y,species\r\n1,2,owl\r\n");
    DistinctValues values;
    EXPECT_EQ(collectColumnValues(a, "Species", values), ColumnRead::Read);
    // Header names are compared with their letter case: "species" is not "Species". The values
    // already gathered stay as they were.
    EXPECT_EQ(collectColumnValues(b, "Species", values), ColumnRead::ColumnMissing);
    EXPECT_EQ(values.values(), (Strings{"fox"}));
    EXPECT_EQ(missingColumnMessage("Species", b), "The column header Species was not found in " + b);
}

TEST_F(ValueSelectionTest, EmptyMissingAndFolderFilesContributeNothing) {
    DistinctValues values;
    // An empty file can be read but has no header line, so its column is missing; a path that is
    // absent or names a folder is unreadable. A header alone, even without a line end, counts as
    // read and adds nothing.
    EXPECT_EQ(collectColumnValues(file("empty.csv", ""), "Species", values), ColumnRead::ColumnMissing);
    EXPECT_EQ(collectColumnValues((dir / "gone.csv").string(), "Species", values), ColumnRead::Unreadable);
    EXPECT_EQ(collectColumnValues(dir.string(), "Species", values), ColumnRead::Unreadable);
    EXPECT_EQ(collectColumnValues(file("head.csv", "Species"), "Species", values), ColumnRead::Read);
    EXPECT_EQ(values.size(), 0u);
}

TEST_F(ValueSelectionTest, ShortAndOverlongLinesAreSkipped) {
    const std::string longLine = "1," + std::string(40000, 'x') + ",giant\r\n";
    const std::string hugeLine = "1," + std::string(3 << 20, 'y') + ",huge\r\n";  // spans read blocks
    // The line "2" ends before the Kind field and the two long lines exceed what is accepted, so
    // "giant" and "huge" must not appear. The reader has to find the end of the 3 MiB line and
    // carry on with "3,b,dog" after it.
    const std::string path = file("a.csv", "X,Name,Kind\r\n1,a,cat\r\n2\r\n" + longLine + hugeLine +
                                               "3,b,dog\n4,c,cat\r5,d,emu");
    DistinctValues values;
    EXPECT_EQ(collectColumnValues(path, "Kind", values), ColumnRead::Read);
    // LF and lone CR end lines too; the last line needs no line end.
    EXPECT_EQ(values.values(), (Strings{"cat", "dog", "emu"}));

    DistinctValues first;
    // Skipping a short line depends on the column asked for: "2" has no Kind, but it does have an
    // X. The long lines begin with 1, a value that is already present.
    EXPECT_EQ(collectColumnValues(path, "X", first), ColumnRead::Read);
    EXPECT_EQ(first.values(), (Strings{"1", "2", "3", "4", "5"}));
}

TEST_F(ValueSelectionTest, OverlongHeaderLineHasNoColumn) {
    DistinctValues values;
    // Kind stands at the very start of the header, but an overlong line is dropped whole, so its
    // leading fields are not searched either.
    EXPECT_EQ(collectColumnValues(file("a.csv", "Kind," + std::string(40000, 'h') + "\r\ncat\r\n"), "Kind", values),
              ColumnRead::ColumnMissing);
}

TEST_F(ValueSelectionTest, ProgressIsReportedEvery30RecordLinesAcrossBlocks) {
    // Large enough to span several read blocks, with a CR LF split across a block boundary somewhere.
    std::string text = "Id,Kind\r\n";
    // The Kind values repeat with period 7 while each Id is new, so one file serves for both heavy
    // repetition and 120000 distinct values.
    for (int i = 0; i < 120000; ++i) text += std::to_string(i) + ",k" + std::to_string(i % 7) + "\r\n";
    const std::string path = file("big.csv", text);
    DistinctValues values;
    std::vector<double> progress;
    EXPECT_EQ(collectColumnValues(path, "Kind", values, [&](double f) { progress.push_back(f); }), ColumnRead::Read);
    EXPECT_EQ(values.size(), 7u);
    // 120000 records at one report per 30 make 4000 calls. Since 120000 is a multiple of 30, the
    // last report falls on the last record, which is why the final fraction can be expected to be
    // exactly 1.
    EXPECT_EQ(progress.size(), 4000u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    DistinctValues ids;
    EXPECT_EQ(collectColumnValues(path, "Id", ids), ColumnRead::Read);
    EXPECT_EQ(ids.size(), 120000u);
    // The values keep the order of first appearance even at this size, so the last Id read is the
    // last in the list.
    EXPECT_EQ(ids.values().back(), "119999");
}

// Makes items v0, v1 and so on, with those at the given positions selected. Each position must be
// below count, as the access is not checked; the order in which positions are given has no effect
// on the list.
std::vector<ListItem> items(int count, std::initializer_list<int> selected) {
    std::vector<ListItem> list;
    for (int i = 0; i < count; ++i) list.push_back({"v" + std::to_string(i), false});
    for (int i : selected) list[static_cast<std::size_t>(i)].selected = true;
    return list;
}

TEST(ValueChoice, ShorterSideIsStoredWithItsTag) {
    struct Case {
        std::vector<ListItem> list;
        int rowType;
        StoredChoice expected;
    };
    // The tag tells whether the stored values are the ones that pass (true) or the ones held back
    // (false). With 4 of 10 selected the selected side is stored, tagged true for "One of" and
    // false for "None of". With 6 selected the other 4 are stored and the tag turns over. An exact
    // half stores the selected side, and values are stored in list order, not in the order of
    // selection.
    const Case cases[] = {
        {items(10, {1, 3, 5, 7}), OneOfRowType, {{"v1", "v3", "v5", "v7"}, true}},
        {items(10, {1, 3, 5, 7}), NoneOfRowType, {{"v1", "v3", "v5", "v7"}, false}},
        {items(10, {0, 1, 2, 3, 4, 5}), OneOfRowType, {{"v6", "v7", "v8", "v9"}, false}},
        {items(10, {0, 1, 2, 3, 4, 5}), NoneOfRowType, {{"v6", "v7", "v8", "v9"}, true}},
        {items(10, {9, 0, 2, 4, 6}), OneOfRowType, {{"v0", "v2", "v4", "v6", "v9"}, true}},  // exact half
        {items(4, {}), OneOfRowType, {{}, true}},                                           // nothing passes
        {items(4, {0, 1, 2, 3}), OneOfRowType, {{}, false}},                                // everything passes
        {items(0, {}), OneOfRowType, {{}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected.values));
        EXPECT_EQ(storeChoice(c.list, c.rowType), c.expected);
    }
}

TEST(ValueChoice, ReselectShowsWhatTheStoredChoiceCovers) {
    const Strings list{"a", "b", "c", "new"};
    const StoredChoice selectedSide{{"a", "b"}, true};   // "One of" a, b
    const StoredChoice unselectedSide{{"c"}, false};     // "One of" everything but c
    // A value unknown when the choice was stored comes out unselected when the selected side was
    // stored and selected when the unselected side was.
    EXPECT_EQ(reselectStoredChoice(list, selectedSide, OneOfRowType), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(reselectStoredChoice(list, unselectedSide, OneOfRowType), (std::vector<bool>{true, true, false, true}));
    // The row changed to "None of": the complement is selected.
    EXPECT_EQ(reselectStoredChoice(list, selectedSide, NoneOfRowType), (std::vector<bool>{false, false, true, true}));
    // Round trip through OK for both row types gives back the selection.
    for (int rowType : {OneOfRowType, NoneOfRowType}) {
        // The three lists make storeChoice keep the selected side (1 of 4), the unselected side (3
        // of 4) and an empty side, so the way back is tried for each form of stored choice.
        for (const auto& list4 : {items(4, {1}), items(4, {0, 1, 3}), items(4, {})}) {
            Strings texts;
            std::vector<bool> selection;
            for (const auto& item : list4) {
                texts.push_back(item.text);
                selection.push_back(item.selected);
            }
            EXPECT_EQ(reselectStoredChoice(texts, storeChoice(list4, rowType), rowType), selection);
        }
    }
}

std::vector<ListItem> listOf(const Strings& texts) {
    std::vector<ListItem> list;
    for (const auto& t : texts) list.push_back({t, false});
    return list;
}

Strings textsOf(const std::vector<ListItem>& list) {
    Strings texts;
    for (const auto& item : list) texts.push_back(item.text);
    return texts;
}

TEST(ValueSort, NumbersAndDatesSortByValue) {
    struct Case {
        Strings input;
        bool ascending;
        Strings expected;
    };
    // As plain text "10" would come before "9", and "1/10/2004" before "1/2/2004"; the expected
    // orders come from comparing values. A number is read from the start of the text, so "2.5kg"
    // counts as 2.5, and "abc" sorts as 0, between -1 and 0.5. Among dates, a text that is no date
    // comes first when ascending.
    const Case cases[] = {
        {{"10", "9", "100"}, true, {"9", "10", "100"}},
        {{"10", "9", "100"}, false, {"100", "10", "9"}},
        {{"2.5kg", "-1", "abc", "0.5"}, true, {"-1", "abc", "0.5", "2.5kg"}},
        {{"3/1/2004", "12/25/2003", "3/1/2004 6:00:00 AM", "1/15/2004"},
         true,
         {"12/25/2003", "1/15/2004", "3/1/2004", "3/1/2004 6:00:00 AM"}},
        {{"1/2/2004", "1/10/2004", "1/1/2004"}, false, {"1/10/2004", "1/2/2004", "1/1/2004"}},
        {{"1/2/2004", "later", "1/1/2004"}, true, {"later", "1/1/2004", "1/2/2004"}},
        {{"5"}, true, {"5"}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        auto list = listOf(c.input);
        sortListItems(list, c.ascending);
        EXPECT_EQ(textsOf(list), c.expected);
    }
}

TEST(ValueSort, SelectionTravelsWithItsItem) {
    std::vector<ListItem> list{{"30", true}, {"10", false}, {"20", true}, {"5", false}};
    sortListItems(list, true);
    // The flags are compared along with the texts: sorting only the texts would leave the
    // selection on the wrong values.
    EXPECT_EQ(list, (std::vector<ListItem>{{"5", false}, {"10", false}, {"20", true}, {"30", true}}));
}

TEST(ValueSort, LargeListsWithManyEqualKeysSort) {
    std::vector<ListItem> list;
    // The first loop yields only the keys 0 to 12, each close to 3846 times, and the second adds
    // 50000 different ones. The largest product, 49999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 50000; ++i) list.push_back({std::to_string((i * 7919) % 13), false});
    for (int i = 0; i < 50000; ++i) list.push_back({std::to_string(i), false});
    sortListItems(list, false);
    // The comparison is strict, so equal keys may stand in any order among themselves; only the
    // falling order of the values is checked.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const ListItem& a, const ListItem& b) { return std::stod(a.text) > std::stod(b.text); }));
}

}  // namespace
}  // namespace vorda
