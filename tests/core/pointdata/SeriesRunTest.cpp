/*
 * Checks the run that sorts point records into categories, by unique field values or by date
 * intervals, and writes one grid per category with steps.inf as their index. Settings are first
 * passed to prepareSeriesRun, which refuses unusable ones, and the prepared run then goes to
 * runSeries, which reports stages and progress to an observer and returns counts and failures. The
 * fixture joins the two calls and reads back what landed in the "out" folder. Tests that look at
 * the list of outputs a second time empty that folder first, as it keeps the grids of earlier
 * runs.
 */
#include "core/pointdata/SeriesRun.h"

#include "core/pointdata/Gridding.h"
#include "core/shell/WriteFaultScope.h"
#include "support/HostileGrids.h"
#include "support/TestFiles.h"
#include "UniqueKindSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace vorda;
using vorda::testing_support::failureText;
using vorda::testing_support::ScratchDirTest;
using vorda::testing_support::slurp;

namespace {

namespace fs = std::filesystem;

// The exact header expected in front of the cells, with padded keywords and CRLF line ends. The
// single cell covers 0 to 10 both ways, so a point at (5, 5) is its centre.
const std::string kHeader1x1 =
    "ncols           1\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n";
const std::string kHeader2x2 =
    "ncols           2\r\nnrows           2\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n";

class SeriesRun : public ScratchDirTest {
protected:
    void SetUp() override {
        // The base goes first, as its dir is used in the next line.
        ScratchDirTest::SetUp();
        fs::create_directories(dir / "out");
    }
    // "Unique" over the Kind column, X, Y and V, nearest neighbour onto one cell of 10, numbered names.
    SeriesRunSettings settings(std::vector<std::string> files) {
        // The five texts are the columns, the rows, the lower left corner and the cell size. They
        // stay text, as in the boxes they stand for, and tests replace single entries.
        SeriesRunSettings s = testing_support::uniqueKindSeries(std::move(files), {"1", "1", "0", "0", "10"}, path("out"));
        // The interval settings are filled in although the default mode takes unique values, so a
        // date test has little more to do than switch the mode. Days from January 1 to 10 give ten
        // bounds.
        s.intervals.start = {"2004", "January", "1", "0", "0", "0"};
        s.intervals.end = {"2004", "January", "10", "0", "0", "0"};
        s.intervals.unitName = "Day";
        s.intervals.increment = "1";
        return s;
    }
    SeriesRunResult run(const SeriesRunSettings& s, const SeriesRunObserver& observer = {}) {
        // Refused settings are thrown by the inner call before the run begins, which is why tests
        // of refusals call prepareSeriesRun by itself.
        return runSeries(prepareSeriesRun(s), observer);
    }
    std::string out(const std::string& name) const { return slurp(dir / "out" / name); }
    std::vector<std::string> outputs() const {
        std::vector<std::string> names;
        // A directory is listed in no defined order, so the names are sorted before they are
        // compared.
        for (const auto& e : fs::directory_iterator(dir / "out")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SeriesRun, NumberedGridsAndTheirIndex) {
    std::string csv = "Kind,X,Y,V\n";
    std::string steps;
    for (int k = 1; k <= 10; ++k) {
        // Number k gets the k-th letter: 1 is a and 10 is j. Values equal the number, so the
        // content of a grid tells its category.
        const std::string label(1, static_cast<char>('a' + k - 1));
        csv += label + ",5,5," + std::to_string(k) + "\n";
        steps += std::to_string(k) + ": " + label + "\r\n";
    }
    const SeriesRunResult done = run(settings({file("a.csv", csv)}));
    EXPECT_EQ(done.categories.size(), 10u);
    EXPECT_EQ(done.gridsWritten, 10u);
    // Ten categories need two digits, so the first grid is 01; the lines of steps.inf are not
    // padded.
    EXPECT_EQ(out("01.asc"), kHeader1x1 + " 1\r\n");
    EXPECT_EQ(out("10.asc"), kHeader1x1 + " 10\r\n");
    EXPECT_EQ(out("steps.inf"), steps);
    // Ten grids and steps.inf.
    EXPECT_EQ(outputs().size(), 11u);
    EXPECT_EQ(seriesFinishedMessage(done), "Finished Interpolating Data!");

    // Nine categories need one digit; an empty category keeps its line but gets no grid.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    // The record of category 3 has an empty X. The category exists, as its name was read, but it
    // holds no point, so 3.asc is left out while the other numbers stay as they are.
    const SeriesRunResult nine =
        run(settings({file("b.csv", "Kind,X,Y,V\n1,5,5,1\n2,5,5,2\n3,,5,3\n4,5,5,4\n5,5,5,5\n6,5,5,6\n7,5,5,7\n"
                                    "8,5,5,8\n9,5,5,9\n")}));
    EXPECT_EQ(outputs(), (std::vector<std::string>{"1.asc", "2.asc", "4.asc", "5.asc", "6.asc", "7.asc", "8.asc",
                                                   "9.asc", "steps.inf"}));
    EXPECT_EQ(out("steps.inf"), "1: 1\r\n2: 2\r\n3: 3\r\n4: 4\r\n5: 5\r\n6: 6\r\n7: 7\r\n8: 8\r\n9: 9\r\n");
    // The counts are in category order from 0, so index 2 is category 3.
    EXPECT_EQ(nine.points[2], 0u);
    EXPECT_EQ(nine.gridsWritten, 8u);

    // With "Export Empty Sets" it is written too, every cell 0.
    SeriesRunSettings empty = settings({path("b.csv")});
    empty.exportEmpty = true;
    run(empty);
    EXPECT_EQ(out("3.asc"), kHeader1x1 + " 0\r\n");
}

TEST_F(SeriesRun, DescriptiveNamesAreSafeAndNeverRepeat) {
    // The value of a record tells which category a file came from. Slashes, colons and blanks
    // become underscores, so "a b" turns into "a_b" and the true "a_b", read later, has to become
    // "a_b_2". A name of two dots would mean the parent folder and is changed too.
    SeriesRunSettings s = settings({file("a.csv", "Kind,X,Y,V\n1/12/2004 6:00:00 AM,5,5,1\na b,5,5,2\na_b,5,5,3\n,5,5,4\n"
                                                  "..,5,5,5\n../up,5,5,6\n")});
    s.numericNames = false;
    run(s);
    EXPECT_EQ(outputs(), (std::vector<std::string>{".._up.asc", "1_12_2004_6_00_00_AM.asc", "__.asc", "a_b.asc",
                                                   "a_b_2.asc", "empty_category.asc"}));
    // The value 3 belongs to the record that really reads "a_b"; the first come, "a b", has the
    // plain name.
    EXPECT_EQ(out("a_b_2.asc"), kHeader1x1 + " 3\r\n");
    EXPECT_EQ(out("empty_category.asc"), kHeader1x1 + " 4\r\n");
}

TEST_F(SeriesRun, PointsKeepTheirReadingOrderWithinACategory) {
    // Both "a" points are equally near the cell's centre: the first read gives the value.
    const std::string a = file("a.csv", "Kind,X,Y,V\na,0,5,1\nb,5,5,7\nb,6,5,8\n");
    const std::string b = file("b.csv", "Kind,X,Y,V\nb,7,5,9\na,10,5,2\n");
    const SeriesRunResult done = run(settings({a, b}));
    // The points of a category are gathered across files: two for a and three for b. Category b
    // takes the 7, because that point lies on the cell's centre, while the 8 and the 9 are 1 and 2
    // away.
    EXPECT_EQ(done.points, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(out("1.asc"), kHeader1x1 + " 1\r\n");
    EXPECT_EQ(out("2.asc"), kHeader1x1 + " 7\r\n");
}

TEST_F(SeriesRun, DateIntervalsTakeTheirBoundsAndFoldingJoinsYears) {
    const std::string csv = file("d.csv",
                                 "Date,X,Y,V\n"
                                 "1/10/2004,5,5,1\n"                // the last bound: category N
                                 "1/10/2004 12:00:01 AM,5,5,1\n"    // after it: dropped
                                 "12/31/2003 11:59:59 PM,5,5,1\n"   // before the first bound: dropped
                                 "1/3/2004,5,5,1\n"                 // inner bound b(2): category 3
                                 "1/3/2004 5:00:00.75 AM,5,5,1\n"   // within it, fraction dropped
                                 "no date,5,5,1\n");
    SeriesRunSettings s = settings({csv});
    s.mode = DateIntervalMode;
    s.categoryField = "Date";
    SeriesRunResult done = run(s);
    ASSERT_EQ(done.categories.size(), 10u);
    EXPECT_EQ(done.categories.front(), "1/1/2004");
    // The ten bounds from 1/1 to 1/10 give ten categories. A record on a bound belongs to the
    // category that starts there, so the two records of January 3 are counted at index 2. The last
    // category holds the end bound itself. Three of the six records are in no category.
    EXPECT_EQ(done.points, (std::vector<std::size_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 1}));
    // One index line of this kind is 13 characters long including CRLF, so 26 cover the first two.
    EXPECT_EQ(out("steps.inf").substr(0, 26), "1: 1/1/2004\r\n2: 1/2/2004\r\n");

    // Folded by the year, records of several years share the intervals.
    const std::string years = file("y.csv", "Date,X,Y,V\n1/5/2003 6:00:00 AM,5,5,1\n1/5/2005,5,5,1\n1/9/1999,5,5,1\n");
    s.files = {years};
    s.ignoreField = true;
    // Field 0 is the year. Without it, January 5 of 2003 and of 2005 meet at index 4, and January
    // 9 of 1999 comes to index 8, although none of these years is that of the intervals.
    s.ignoredField = 0;
    done = run(s);
    EXPECT_EQ(done.points, (std::vector<std::size_t>{0, 0, 0, 0, 2, 0, 0, 0, 1, 0}));

    // The date and the time of day in two columns.
    const std::string split = file("t.csv", "Day,Time,X,Y,V\n1/3/2004,11:00:00 PM,5,5,1\n1/3/2004,late,5,5,1\n");
    s.files = {split};
    // The settings are carried over from the run before, so folding has to be switched off again.
    s.ignoreField = false;
    s.categoryField = "Day";
    s.dateAndTime = true;
    s.timeField = "Time";
    done = run(s);
    // 11 PM on January 3 is still within the third interval. The record with "late" for its time
    // gives no usable moment and is not counted.
    EXPECT_EQ(done.points[2], 1u);
}

TEST_F(SeriesRun, CoordinatesFromEachFilesColumnsOrFromTheFileName) {
    SeriesRunSettings s = settings({file("a.csv", "X,Y,Kind,V\n1,12,a,1\n"), file("b.csv", "Kind,Y,X,V\na,5,15,2\n")});
    s.mapInfo = {"2", "2", "0", "0", "10"};
    // Cells now hold the number of points and not their values: the records have V 1 and 2, yet
    // both cells read 1.
    s.fieldValues = false;
    run(s);
    // Rows run from the north. The point (1, 12) is in the upper left cell and (15, 5) in the
    // lower right one, which also shows that the columns were looked up for each file separately.
    EXPECT_EQ(out("1.asc"), kHeader2x2 + " 1 0\r\n 0 1\r\n");

    // By file name: the first row of a name counts; a file the table does not name adds nothing.
    s.files = {file("fileA.csv", "Kind,V\na,1\na,2\n"), file("fileC.csv", "Kind,V\na,1\n"),
               file("fileB.csv", "Kind,V\na,1\n")};
    s.fileNameMode = true;
    // With coordinates taken from the file name, a missing X column is no obstacle.
    s.xField.clear();
    // The table has fileA twice, and its second place, (15, 15), is ignored. Its "filec" does not
    // match fileC, as case counts, so the cell around (5, 15) stays 0.
    s.associationFile = file("names.csv", "name,x,y\nfileA,5,5\nfileA,15,15\n\nfileB,15,5\nfilec,5,15\n");
    s.associationFields = {"name", "x", "y"};
    SeriesRunResult done = run(s);
    // The two records of fileA are counted at (5, 5), lower left, and the one of fileB at (15, 5),
    // lower right, which makes the three points checked below.
    EXPECT_EQ(out("1.asc"), kHeader2x2 + " 0 0\r\n 2 1\r\n");
    EXPECT_EQ(done.points[0], 3u);

    // An association file without the named columns ends the run before any record is read.
    s.associationFields = {"name", "east", "y"};
    EXPECT_EQ(failureText<SeriesRunFailed>([&] { run(s); }),
              std::string(kSeriesRunErrorPrefix) + "The column header(s) east was not found in " + s.associationFile);
}

TEST_F(SeriesRun, BlankAndShortLinesAreSkippedAndTheRestRead) {
    SeriesRunSettings s = settings({file("a.csv", "Kind,X,Y,V\na,5,5,1\n\na\na,x,5,9\na,5,5,2\n")});
    s.fieldValues = false;
    const SeriesRunResult done = run(s);
    // The blank line still adds a category with an empty name, which then has no point. The short
    // line and the one with x for a coordinate belong to category a and are not counted either.
    EXPECT_EQ(done.categories, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(done.points, (std::vector<std::size_t>{2, 0}));
}

TEST_F(SeriesRun, ChecksComeInOrderEachAlone) {
    const std::string constraint =
        file("c.asc", "ncols 1\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\nNODATA_value -9999\r\n 1\r\n");
    SeriesRunSettings s = settings({file("a.csv", "Date,X,Y,V\n1/1/2004,5,5,1\n")});
    // The settings start out with a whole row of faults, which are then mended one at a time.
    s.mode = NoSeriesMode;
    s.categoryField.clear();
    s.dateAndTime = true;
    s.valueField.clear();
    s.xField.clear();
    s.useConstraint = true;
    s.ignoreField = true;
    // The ignored field is no finer than the unit Day from the fixture, which leaves no intervals
    // to lay out until the unit is changed.
    s.ignoredField = 2;
    // "30.0" is the same number as the constraint's 30 but still counts as a mismatch until the
    // text itself reads 30.
    s.mapInfo[4] = "30.0";
    s.noDataText = "-9999";
    // The order of this list is what the test is about: each entry names the message expected
    // while its own fault and the later ones are still there.
    const struct {
        const char* message;
        std::function<void(SeriesRunSettings&)> mend;
    } steps[] = {
        {kNoCategorizationMessage, [](auto& t) { t.mode = DateIntervalMode; }},
        {kNoFilterFieldMessage, [](auto& t) { t.categoryField = "Date"; }},
        {kNoTimeFieldMessage, [](auto& t) { t.timeField = "Time"; }},
        {kNoValuesFieldMessage, [](auto& t) { t.valueField = "V"; }},
        {kNoEastingNorthingMessage, [](auto& t) { t.fileNameMode = true; }},
        {kNoAssociationFileMessage, [](auto& t) { t.associationFile = "names.csv"; }},
        {kIncompleteAssociationMessage, [](auto& t) { t.associationFields = {"n", "x", "y"}; }},
        {kSeriesNoConstraintMessage, [&](auto& t) { t.constraintPath = constraint; }},
        {kSeriesConstraintMismatchMessage, [](auto& t) { t.mapInfo[4] = "30"; }},
        {kIntervalNotBelowIgnoredMessage,
         [](auto& t) {
             // An hour is finer than the ignored field, so it can be a unit. Once the day is
             // ignored, start and end would both be midnight of the one day, so the end is moved
             // to 6 o'clock.
             t.intervals.unitName = "Hour";
             t.intervals.end.hour = "6";
         }},
    };
    for (const auto& step : steps) {
        // The later faults are still in the settings at this point, so a check that ran too early
        // would show its own message instead.
        EXPECT_EQ(failureText<SeriesRunRefused>([&] { prepareSeriesRun(s); }), step.message);
        step.mend(s);
    }
    const PreparedSeriesRun ready = prepareSeriesRun(s);
    ASSERT_TRUE(ready.constraint);
    // The cells of the constraint are counted from 1, so this is its single cell.
    EXPECT_EQ(ready.constraint->at(1, 1), 1);
    EXPECT_EQ(ready.nodata, "-9999");
    ASSERT_TRUE(ready.intervals);
    // Folded onto one day: the hours from midnight to 6:00:00 AM.
    EXPECT_EQ(ready.intervals->bounds.size(), 7u);
}

TEST_F(SeriesRun, WhatTheGriddingOrTheIntervalsRefuseIsCheckedFirst) {
    const struct {
        const char* what;
        std::function<void(SeriesRunSettings&)> change;
        std::string message;
    } cases[] = {
        {"no columns", [](auto& s) { s.mapInfo[0] = "0"; }, kGridColumnsMessage},
        {"too many rows", [](auto& s) { s.mapInfo[1] = "40000"; }, kGridRowsMessage},
        {"cell size 0", [](auto& s) { s.mapInfo[4] = "0"; }, kGridCellSizeMessage},
        {"increment 0", [](auto& s) { s.mode = DateIntervalMode; s.intervals.increment = "0"; }, kZeroIncrementMessage},
        {"unknown unit", [](auto& s) { s.mode = DateIntervalMode; s.intervals.unitName = "Week"; }, kUnknownUnitMessage},
        {"same dates", [](auto& s) { s.mode = DateIntervalMode; s.intervals.end = s.intervals.start; }, kSameDatesMessage},
        {"end first", [](auto& s) { s.mode = DateIntervalMode; s.intervals.end.year = "2003"; }, kEndBeforeStartMessage},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh settings with one change. a.csv is not written in this test,
        // so the refusals have to come without reading the records.
        SeriesRunSettings s = settings({path("a.csv")});
        c.change(s);
        EXPECT_EQ(failureText<SeriesRunRefused>([&] { prepareSeriesRun(s); }), c.message) << c.what;
    }
    // After all the refusals the output folder has to be as empty as SetUp left it.
    EXPECT_TRUE(outputs().empty());
}

TEST_F(SeriesRun, ConstraintsAreReadByValue) {
    const std::string csv = file("a.csv", "Kind,X,Y,V\na,15,5,3\n");
    SeriesRunSettings s = settings({csv});
    s.mapInfo = {"2", "1", "0", "0", "10"};
    s.useConstraint = true;
    s.noDataText = "-9999";
    s.constraintPath =
        file("c.asc", "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n -9999 1\r\n");
    // The constraint's no-data cell stays -9999 in the result, and the other cell takes the value
    // of the point at (15, 5). The grid also gets a nodata line in its header, which runs without
    // a constraint do not write.
    run(s);
    EXPECT_EQ(out("1.asc"),
              "ncols           2\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\n"
              "cellsize        10\r\nnodata          -9999\r\n -9999 3\r\n");

    // A constraint whose cells cannot all be read stops the run before it starts.
    s.constraintPath = file("short.asc", "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1\r\n");
    EXPECT_EQ(failureText<SeriesRunRefused>([&] { prepareSeriesRun(s); }), kSeriesBadConstraintMessage);
    s.constraintPath = path("none.asc");
    EXPECT_EQ(failureText<SeriesRunRefused>([&] { prepareSeriesRun(s); }), kSeriesBadConstraintMessage);

    // A constraint the grid rule refuses is named with what is wrong, before anything is written (a
    // header-only grid whose first five lines matched the boxes was taken as a constraint).
    const std::vector<std::string> before = outputs();
    for (const auto& grid : testing_support::makeHostileGrids(dir)) {
        SCOPED_TRACE(grid.name);
        s.constraintPath = grid.path;
        s.mapInfo = {"3", "2", "0", "0", "10"};
        EXPECT_EQ(failureText<SeriesRunRefused>([&] { prepareSeriesRun(s); }), testing_support::hostileGridMessage(grid));
    }
    fs::remove(dir / "sparse.asc");
    EXPECT_EQ(outputs(), before);
}

TEST_F(SeriesRun, StoppingKeepsTheGridsWrittenAndTheirLines) {
    const SeriesRunSettings s = settings({file("a.csv", "Kind,X,Y,V\na,5,5,1\nb,5,5,2\nc,5,5,3\n")});
    std::string stage;
    std::vector<std::string> stages;
    SeriesRunObserver observer;
    observer.stage = [&](const std::string& label) {
        stage = label;
        stages.push_back(label);
    };
    // Returning false asks the run to stop. The stage callback has set the label by then, so the
    // answer turns to false as soon as the second map reports progress, when the first one is
    // finished.
    observer.progress = [&](double) { return stage != "Step 4/4: Interpolating Map 2/3"; };
    const SeriesRunResult done = run(s, observer);
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(done.finished, 1u);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"1.asc", "steps.inf"}));
    // The index ends with the last finished grid: b and c were found as categories, but they have
    // no line.
    EXPECT_EQ(out("steps.inf"), "1: a\r\n");
    EXPECT_EQ(stages, (std::vector<std::string>{"Step 1/4: Defining Intervals", "Step 2/4: Loading Interval Lists",
                                                "Step 3/4: Filling Lists", "Step 4/4: Interpolating Map 1/3",
                                                "Step 4/4: Interpolating Map 2/3"}));

    // Stopped while the records are read: nothing is written.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    observer.progress = [&](double) { return stage != "Step 3/4: Filling Lists"; };
    EXPECT_TRUE(run(s, observer).stopped);
    EXPECT_TRUE(outputs().empty());
}

TEST_F(SeriesRun, FailuresAfterReadingBeganAreNamedAndTheRunGoesOn) {
    const std::string good = file("good.csv", "Kind,X,Y,V\na,5,5,1\nb,5,5,2\nc,5,5,3\n");
    const std::string gone = path("gone.csv");
    // Unique categories need every file: an unreadable one ends the run at once.
    EXPECT_EQ(failureText<SeriesRunFailed>([&] { run(settings({good, gone})); }).rfind(kSeriesRunErrorPrefix, 0), 0u);

    // Date intervals: a later file that cannot be read is named, the others are gridded.
    SeriesRunSettings s = settings({file("d.csv", "Kind,X,Y,V\n1/1/2004,5,5,1\n1/2/2004,5,5,2\n"), gone});
    s.mode = DateIntervalMode;
    // With the end on January 3 there are three bounds and so three categories; the records fall
    // on the first two.
    s.intervals.end.day = "3";
    SeriesRunResult done = run(s);
    ASSERT_EQ(done.failures.size(), 1u);
    EXPECT_NE(done.failures[0].find(gone), std::string::npos) << done.failures[0];
    EXPECT_EQ(done.gridsWritten, 2u);  // the third holds no point
    EXPECT_NE(seriesFinishedMessage(done).find("These could not be done:\n" + done.failures[0]), std::string::npos);

    // The same file first: nothing was read yet, so the run ends.
    s.files = {gone, path("d.csv")};
    EXPECT_EQ(failureText<SeriesRunFailed>([&] { run(s); }).rfind(kSeriesRunErrorPrefix, 0), 0u);

    // A grid that cannot be written is named; the other grids and every line are written.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    {
        // The fault is limited to writes of this one file and to the block, so the other grids and
        // steps.inf are not touched by it.
        const auto fault = WriteFaultScope::failingWriteTo("2.asc");
        done = run(settings({good}));
        // Shows that the failure really struck, as otherwise the checks below would say nothing
        // about it.
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(done.failures.size(), 1u);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"1.asc", "3.asc", "steps.inf"}));
    // Unlike a stopped run, the index is complete here: category b keeps its line although 2.asc
    // is missing.
    EXPECT_EQ(out("steps.inf"), "1: a\r\n2: b\r\n3: c\r\n");
}

TEST(SeriesFinishedMessage, NamesAtMostTenFailures) {
    SeriesRunResult result;
    // Of twelve failures the first ten are named, and the other two are summed up in the closing
    // "and 2 more."
    for (int i = 1; i <= 12; ++i) result.failures.push_back("failure " + std::to_string(i));
    const std::string message = seriesFinishedMessage(result);
    EXPECT_EQ(message.rfind("Finished Interpolating Data!\n\nThese could not be done:\nfailure 1\n", 0), 0u);
    EXPECT_NE(message.find("failure 10\nand 2 more."), std::string::npos);
    EXPECT_EQ(message.find("failure 11"), std::string::npos);
}

}  // namespace
