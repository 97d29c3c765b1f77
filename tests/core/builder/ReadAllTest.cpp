/*
 * Checks how a folder of grids is read into a model in two stages. classifyDirectory asks a
 * callback about the files and sorts them into a selection of reference, factors and constraints,
 * and runReadAll then offers that selection to a window through the ReadAllTarget interface.
 * FakeWindow plays the window over a map of paths to grids, keeps the reference header between
 * checks and records rows, questions and messages for comparison. Questions are answered from a
 * queue that has to be filled before the run.
 */
#include "core/builder/ReadAll.h"
#include "core/shell/FileNames.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace vorda {
namespace {

struct Grid {
    std::string header;  // stands for the five header values
    bool constraint = false;
};

// A model window over a fake folder: the checks follow the model's rules (duplicates, the reference
// header set by the first layer of an empty model, constraint content).
class FakeWindow : public ReadAllTarget {
public:
    explicit FakeWindow(std::map<std::string, Grid> disk) : disk_(std::move(disk)) {}

    bool modelChanged() const override { return changed; }
    // The reference header has to go with the rows, so that the next grid checked sets a new one.
    // The window then counts as unchanged until something is added.
    void clearToNoRows() override {
        rows.clear();
        constraints.clear();
        referenceHeader.clear();
        changed = false;
        ++clears;
    }
    int factorRowCount() const override { return static_cast<int>(rows.size()); }

    // Not a pure query: on a model with no layers, a passing check also stores the grid's header
    // as the reference. The duplicate search runs first, so a loaded grid is reported as such
    // whatever its header is.
    ReadAllCheck checkFactor(const std::string& path) override {
        for (const auto& r : rows)
            if (r.first + r.second == path) return ReadAllCheck::AlreadyLoaded;
        return checkHeader(path);
    }
    ReadAllCheck checkConstraint(const std::string& path) override {
        auto it = disk_.find(path);
        // A grid that is missing or has factor content fails before the duplicate search.
        if (it == disk_.end() || !it->second.constraint) return ReadAllCheck::Failed;
        for (const auto& c : constraints)
            if (c == path) return ReadAllCheck::AlreadyLoaded;
        return checkHeader(path);
    }
    void addFactorRow(const std::string& folder, const std::string& name) override {
        rows.emplace_back(folder, name);
        changed = true;
    }
    void addConstraint(const std::string& path) override {
        constraints.push_back(path);
        changed = true;
    }
    ReadAllAnswer ask(std::string_view question, std::string_view title) override {
        questions.push_back(std::string(title) + ": " + std::string(question));
        // Throwing makes a question the test did not foresee visible, and front() on an empty
        // deque would be undefined behaviour.
        if (answers.empty()) throw std::logic_error("unexpected question");
        ReadAllAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }

    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& r : rows) names.push_back(r.second);
        return names;
    }

    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> constraints;
    std::string referenceHeader;
    bool changed = false;
    int clears = 0;
    std::deque<ReadAllAnswer> answers;
    std::vector<std::string> questions;
    std::vector<std::string> messages;

private:
    ReadAllCheck checkHeader(const std::string& path) {
        auto it = disk_.find(path);
        if (it == disk_.end()) return ReadAllCheck::Failed;
        int loaded = 0;
        // A row with no file name does not count as a layer, so a window holding only such rows
        // still takes its reference from the next grid.
        for (const auto& r : rows)
            if (!r.second.empty()) ++loaded;
        loaded += static_cast<int>(constraints.size());
        // With nothing loaded, an old reference is replaced rather than compared, so the first
        // grid passes whatever its header is.
        if (loaded == 0 || referenceHeader.empty()) {
            referenceHeader = it->second.header;
            return ReadAllCheck::Passed;
        }
        return it->second.header == referenceHeader ? ReadAllCheck::Passed : ReadAllCheck::Failed;
    }

    std::map<std::string, Grid> disk_;
};

using Names = std::vector<std::string>;

// A folder /data with factor grids a, b (header H) and c (header K), constraint w (header H).
std::map<std::string, Grid> valley() {
    return {{"/data/a.asc", {"H", false}},
            {"/data/b.asc", {"H", false}},
            {"/data/c.asc", {"K", false}},
            {"/data/w.asc", {"H", true}}};
}

// The selected value is an index into files, and -1 means that no reference was chosen. A name
// missing from disk is classed as unreadable, so it lands in neither list.
ReadAllSelection select(const std::map<std::string, Grid>& disk, const Names& files, int selected, bool filter = true) {
    return classifyDirectory("/data", files, selected, filter, [&](const std::string& path) {
        auto it = disk.find(path);
        if (it == disk.end()) return GridClass::Unreadable;
        return it->second.constraint ? GridClass::Constraint : GridClass::Factor;
    });
}

TEST(ReadAllTest, DoneClassifiesEveryGridAndRecordsTheReference) {
    std::vector<int> progress;
    std::vector<std::string> asked;
    ReadAllSelection s = classifyDirectory(
        "/data", {"a.asc", "w.asc", "bad.asc", "throws.asc"}, 1, true,
        [&](const std::string& path) {
            asked.push_back(path);
            // An exception from the callback must count as an unreadable grid for that file alone;
            // the scan goes on and progress still reaches 100.
            if (path == "/data/throws.asc") throw std::runtime_error("unreadable");
            if (path == "/data/bad.asc") return GridClass::Unreadable;
            return path == "/data/w.asc" ? GridClass::Constraint : GridClass::Factor;
        },
        [&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(s.referenceName, "w.asc");
    EXPECT_EQ(s.factorNames, Names{"a.asc"});
    EXPECT_EQ(s.constraintPaths, Names{"/data/w.asc"});
    EXPECT_EQ(asked, (Names{"/data/a.asc", "/data/w.asc", "/data/bad.asc", "/data/throws.asc"}));
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));

    // With the filter off, nothing is sorted into the two lists; runReadAll later takes the grids
    // as plain factor rows instead.
    ReadAllSelection unfiltered = classifyDirectory("/data", {"a.asc"}, -1, false, [](const std::string&) -> GridClass {
        throw std::logic_error("no classification without the filter");
    });
    EXPECT_EQ(unfiltered.referenceName, "");
    EXPECT_TRUE(unfiltered.factorNames.empty());
    EXPECT_TRUE(unfiltered.constraintPaths.empty());
}

TEST(ReadAllTest, PathsInTheRootFolderHaveOneSlash) {
    EXPECT_EQ(joinFolder("/", "a.asc"), "/a.asc");
    EXPECT_EQ(joinFolder("/data", "a.asc"), "/data/a.asc");
    EXPECT_EQ(joinFolder("/data/", "a.asc"), "/data/a.asc");
    EXPECT_EQ(folderWithSlash("/"), "/");
    EXPECT_EQ(folderWithSlash("/data"), "/data/");

    // A constraint chosen as the reference in the root folder is recognised as a constraint.
    std::map<std::string, Grid> disk{{"/w.asc", {"H", true}}, {"/a.asc", {"H", false}}};
    // A path with a doubled slash, such as "//w.asc", is not a key of the map, so at() would throw
    // and the grid would not be recognised.
    ReadAllSelection s = classifyDirectory("/", {"a.asc", "w.asc"}, 1, true, [&](const std::string& p) {
        return disk.at(p).constraint ? GridClass::Constraint : GridClass::Factor;
    });
    FakeWindow w(disk);
    runReadAll(s, w);
    EXPECT_EQ(w.constraints, Names{"/w.asc"});
    ASSERT_EQ(w.rows.size(), 1u);
    EXPECT_EQ(w.rows[0], (std::pair<std::string, std::string>{"/", "a.asc"}));
}

TEST(ReadAllTest, UnchangedWindowIsReplacedAndFirstGridSetsTheReference) {
    FakeWindow w(valley());
    // The changed flag stays false, so this row belongs to a model with nothing to lose and is
    // cleared without a question.
    w.rows = {{"/old/", "x.asc"}};  // a just-saved model
    ReadAllResult r = runReadAll(select(valley(), {"a.asc", "b.asc", "c.asc", "w.asc"}, -1), w);
    EXPECT_EQ(w.clears, 1);
    EXPECT_EQ(w.rowNames(), (Names{"a.asc", "b.asc"}));
    EXPECT_EQ(w.rows[0].first, "/data/");
    EXPECT_EQ(w.constraints, Names{"/data/w.asc"});
    EXPECT_EQ(w.referenceHeader, "H");
    EXPECT_EQ(r.factorsAdded, 2);
    EXPECT_EQ(r.constraintsAdded, 1);
    EXPECT_EQ(r.excluded, 1);  // c.asc
    EXPECT_EQ(w.messages, Names{std::string(NotUniformMessage)});
    EXPECT_TRUE(w.questions.empty());
}

TEST(ReadAllTest, NotUniformMessageIsShownOnceForManyExcludedGrids) {
    std::map<std::string, Grid> disk{{"/data/a.asc", {"H", false}}};
    Names files{"a.asc"};
    // Each grid gets a different header, so the five exclusions are separate failures, yet a
    // single message is expected.
    for (int i = 0; i < 5; ++i) {
        std::string name = "k" + std::to_string(i) + ".asc";
        disk["/data/" + name] = {"K" + std::to_string(i), false};
        files.push_back(name);
    }
    files.push_back("gone.asc");  // listed, but classified as neither: left out silently
    FakeWindow w(disk);
    ReadAllResult r = runReadAll(select(disk, files, -1), w);
    EXPECT_EQ(w.rowNames(), Names{"a.asc"});
    EXPECT_EQ(r.excluded, 5);
    EXPECT_EQ(w.messages, Names{std::string(NotUniformMessage)});
}

TEST(ReadAllTest, ReadingTheSameFolderAgainAddsNothing) {
    const Names files{"a.asc", "b.asc", "w.asc"};
    for (bool filter : {true, false}) {
        SCOPED_TRACE(filter);
        FakeWindow w(valley());
        // The first run sets the changed flag, so the second does not clear the window and meets
        // each grid as already loaded.
        runReadAll(select(valley(), files, 0, filter), w);
        const auto rows = w.rows;
        const auto constraints = w.constraints;
        // Without the filter, w.asc is not recognised as a constraint and becomes a third row.
        ASSERT_EQ(rows.size(), filter ? 2u : 3u);
        ReadAllResult again = runReadAll(select(valley(), files, 0, filter), w);
        EXPECT_EQ(again.factorsAdded + again.constraintsAdded + again.excluded + again.overRowLimit, 0);
        EXPECT_EQ(w.rows, rows);
        EXPECT_EQ(w.constraints, constraints);
        EXPECT_TRUE(w.questions.empty());
        EXPECT_TRUE(w.messages.empty());
    }
}

TEST(ReadAllTest, ReferenceComesFirstAndIsNotAddedTwice) {
    // Index 1 picks b.asc as the reference, so it is added ahead of a.asc. When the list is then
    // worked through, b.asc must be passed over.
    FakeWindow w(valley());
    ReadAllResult r = runReadAll(select(valley(), {"a.asc", "b.asc", "w.asc"}, 1), w);
    EXPECT_EQ(w.rowNames(), (Names{"b.asc", "a.asc"}));
    EXPECT_EQ(r.factorsAdded, 2);
    EXPECT_TRUE(w.messages.empty());

    FakeWindow wc(valley());
    runReadAll(select(valley(), {"a.asc", "w.asc"}, 1), wc);
    EXPECT_EQ(wc.constraints, Names{"/data/w.asc"});
    EXPECT_EQ(wc.rowNames(), Names{"a.asc"});
}

TEST(ReadAllTest, ReferenceAlreadyInAChangedModelIsSkipped) {
    for (const char* reference : {"a.asc", "w.asc"}) {
        SCOPED_TRACE(reference);
        FakeWindow w(valley());
        w.rows = {{"/data/", "a.asc"}};
        w.constraints = {"/data/w.asc"};
        // The header is set by hand because the rows were put in directly and no check ran to
        // store it.
        w.referenceHeader = "H";
        w.changed = true;
        const Names files{"a.asc", "b.asc", "w.asc"};
        int selected = reference == std::string("a.asc") ? 0 : 2;
        runReadAll(select(valley(), files, selected), w);
        EXPECT_EQ(w.rowNames(), (Names{"a.asc", "b.asc"}));
        EXPECT_EQ(w.constraints, Names{"/data/w.asc"});
        EXPECT_TRUE(w.questions.empty());
        EXPECT_TRUE(w.messages.empty());
    }
}

class ReferenceConflictTest : public ::testing::Test {
protected:
    // A changed model of header K; the reference a.asc has header H.
    FakeWindow window() {
        // In this window c.asc counts as a loaded layer with header K, so a.asc fails the header
        // check. Since the model is marked as changed, the user has to be asked before it is
        // replaced.
        FakeWindow w(valley());
        w.rows = {{"/data/", "c.asc"}};
        w.referenceHeader = "K";
        w.changed = true;
        return w;
    }
    ReadAllSelection selection() { return select(valley(), {"a.asc", "b.asc", "c.asc", "w.asc"}, 0); }
    const std::string question = std::string(ReferenceConflictTitle) + ": " + std::string(ReferenceConflictQuestion);
};

TEST_F(ReferenceConflictTest, CancelAddsNothing) {
    FakeWindow w = window();
    w.answers = {ReadAllAnswer::Cancel};
    ReadAllResult r = runReadAll(selection(), w);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(w.questions, Names{question});
    EXPECT_EQ(w.rowNames(), Names{"c.asc"});
    EXPECT_TRUE(w.constraints.empty());
    EXPECT_TRUE(w.messages.empty());
}

TEST_F(ReferenceConflictTest, NoKeepsTheModelAndExcludesWhatDoesNotFit) {
    FakeWindow w = window();
    // The grids a.asc, b.asc and w.asc have header H and are left out against K, and c.asc is
    // already loaded, so the model stays as it was.
    w.answers = {ReadAllAnswer::No};
    runReadAll(selection(), w);
    EXPECT_EQ(w.rowNames(), Names{"c.asc"});
    EXPECT_TRUE(w.constraints.empty());
    EXPECT_EQ(w.messages, Names{std::string(NotUniformMessage)});
}

TEST_F(ReferenceConflictTest, YesStartsAFreshModelFromTheReference) {
    FakeWindow w = window();
    // The old model is cleared before the reference is added, so a.asc meets a window with no
    // layers and its header H becomes the new reference.
    w.answers = {ReadAllAnswer::Yes};
    ReadAllResult r = runReadAll(selection(), w);
    EXPECT_EQ(w.rowNames(), (Names{"a.asc", "b.asc"}));  // the reference is row 1, no empty row before it
    EXPECT_EQ(w.constraints, Names{"/data/w.asc"});
    EXPECT_EQ(w.referenceHeader, "H");
    EXPECT_EQ(r.excluded, 1);  // c.asc no longer fits
    EXPECT_EQ(w.messages, Names{std::string(NotUniformMessage)});
}

TEST(ReadAllTest, WithoutFilterEveryGridBecomesAFactorRow) {
    FakeWindow w(valley());
    // Rows follow the order of the file list, and w.asc becomes a plain factor row since nothing
    // was classified.
    ReadAllResult r = runReadAll(select(valley(), {"a.asc", "w.asc", "b.asc"}, -1, false), w);
    EXPECT_EQ(w.rowNames(), (Names{"a.asc", "w.asc", "b.asc"}));
    EXPECT_TRUE(w.constraints.empty());
    EXPECT_EQ(r.factorsAdded, 3);
}

TEST(ReadAllTest, FactorRowsStopAtTheRowLimit) {
    std::map<std::string, Grid> disk{{"/data/w.asc", {"H", true}}};
    Names files;
    for (int i = 0; i < 105; ++i) {
        // Counting from 1000 gives the names one width, so they sort the same by text and by
        // number. The hundredth is f1099, the last to get a row.
        std::string name = "f" + std::to_string(1000 + i) + ".asc";
        disk["/data/" + name] = {"H", false};
        files.push_back(name);
    }
    files.push_back("w.asc");
    FakeWindow w(disk);
    ReadAllResult r = runReadAll(select(disk, files, -1), w);
    EXPECT_EQ(w.rows.size(), 100u);
    EXPECT_EQ(w.rows.back().second, "f1099.asc");
    EXPECT_EQ(w.constraints, Names{"/data/w.asc"});  // constraints need no row
    EXPECT_EQ(r.overRowLimit, 5);
    EXPECT_EQ(w.messages, Names{rowLimitMessage()});
    EXPECT_EQ(rowLimitMessage(), "A model holds at most 100 factors. The remaining factor grids of the directory were not added.");

    // Again: everything is already there, nothing is reported.
    ReadAllResult again = runReadAll(select(disk, Names(files.begin(), files.begin() + 100), -1), w);
    // A full window must recognise loaded grids before it applies the limit, or these 100 files
    // would count as over it. The one message left is from the first run.
    EXPECT_EQ(again.overRowLimit, 0);
    EXPECT_EQ(w.messages.size(), 1u);
}

TEST(ReadAllTest, FactorStepWindowsKeepAnUnchangedModel) {
    FakeWindow w(valley());
    w.rows = {{"/data/", "a.asc"}};
    w.referenceHeader = "H";
    // AddToModel skips the clearing that the default start does for an unchanged window; with the
    // default, the existing row would be cleared first and clears would be 1.
    runReadAll(select(valley(), {"a.asc", "b.asc"}, -1), w, ReadAllStart::AddToModel);
    EXPECT_EQ(w.clears, 0);
    EXPECT_EQ(w.rowNames(), (Names{"a.asc", "b.asc"}));
}

}  // namespace
}  // namespace vorda
