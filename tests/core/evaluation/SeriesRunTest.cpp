/*
 * Covers the run that splits events into steps by category or date interval and evaluates them
 * against one map. countSeriesEvents reads the files into sparse lists of cell and count per step,
 * rankSeriesCells ranks the map once for the whole series, and evaluateSeriesStep joins the two
 * into a frequency table, bin sums and an area. The export then names and writes up to two files
 * per step. Names depend on those taken by earlier steps, so steps must be named in order even
 * though they are written in batches.
 */
#include "core/evaluation/SeriesRun.h"

#include "core/evaluation/RocAnalysis.h"
#include "core/shell/TimeStamps.h"
#include "support/TestFiles.h"
#include "SmallMap.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::smallMap;
namespace fs = std::filesystem;

// Step k as (cell, count) pairs.
std::vector<std::pair<unsigned, int>> cellsOf(const SeriesEvents& e, std::size_t k) {
    std::vector<std::pair<unsigned, int>> out;
    for (const StepCell& c : e.step(k)) out.emplace_back(c.cell, c.count);
    return out;
}

class SeriesCounting : public ScratchDirTest {
protected:
    // For Unique the categories are the texts to match, for DateInterval the bounds of
    // neighbouring steps. The coordinates used below fit a map of 3 x 2 cells of 10 with its
    // origin at 0: cells count from the north-west, so (5,15) is cell 0 and (15,5) is cell 4.
    SeriesCountRequest request(std::vector<std::string> files, SeriesKind kind, std::vector<std::string> categories) {
        SeriesCountRequest r;
        r.map = smallMap();
        r.files = std::move(files);
        r.xName = "X";
        r.yName = "Y";
        r.field = "F";
        r.kind = kind;
        r.categories = std::move(categories);
        r.report = [this](const std::string& m) { reports.push_back(m); };
        return r;
    }
    std::vector<std::string> reports;
};

TEST_F(SeriesCounting, UniqueValuesMatchExactly) {
    const auto a = file("a.csv",
                        "X,Y,F\r\n"
                        "5,15,a\r\n"
                        "5,15,A\r\n"     // no category: case counts
                        "15,5,B\r\n"
                        "15,5,B\r\n"
                        "25,5,b\r\n"
                        "25,5,2.5\r\n"   // the text as it stands
                        "95,5,a\r\n"     // outside the map
                        "5,5\r\n");      // no field: "-1", no category
    const auto result = countSeriesEvents(request({a}, SeriesKind::Unique, {"a", "b", "B", "2.5"}));
    ASSERT_EQ(result.steps(), 4u);
    EXPECT_EQ(cellsOf(result, 0), (std::vector<std::pair<unsigned, int>>{{0, 1}}));
    EXPECT_EQ(cellsOf(result, 1), (std::vector<std::pair<unsigned, int>>{{5, 1}}));
    EXPECT_EQ(cellsOf(result, 2), (std::vector<std::pair<unsigned, int>>{{4, 2}}));
    EXPECT_EQ(cellsOf(result, 3), (std::vector<std::pair<unsigned, int>>{{5, 1}}));
    // 1 + 1 + 2 + 1: records without a category, off the map or without the field do not count,
    // and they are dropped without a report.
    EXPECT_EQ(result.counted(), 5u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SeriesCounting, DateIntervalsHoldTheirStartAndNotTheirEnd) {
    const auto a = file("a.csv",
                        "F,Y,X\r\n"  // Y before X
                        "1/4/2004 00:00:00,15,5\r\n"   // step 2
                        "1/3/2004 23:59:59,15,5\r\n"   // step 1
                        "1/1/2004,5,5\r\n"             // step 1, its first moment
                        "1/10/2004 00:00:00,15,5\r\n"  // the last bound: no step
                        "1/11/2004,15,5\r\n"
                        "12/31/2003,15,5\r\n"
                        "not a date,15,5\r\n");
    // Columns are looked up per file, so their order may differ from the first file's.
    const auto b = file("b.csv",
                        "X,Y,F\r\n"
                        "25,5,1/9/2004 23:59:59\r\n");  // step 3
    // Four bounds make three steps, a step reaching from its bound up to but not including the
    // next. An unreadable date falls in no step.
    const auto result = countSeriesEvents(
        request({a, b}, SeriesKind::DateInterval, {"1/1/2004", "1/4/2004", "1/7/2004", "1/10/2004"}));
    ASSERT_EQ(result.steps(), 3u);
    EXPECT_EQ(cellsOf(result, 0), (std::vector<std::pair<unsigned, int>>{{0, 1}, {3, 1}}));
    EXPECT_EQ(cellsOf(result, 1), (std::vector<std::pair<unsigned, int>>{{0, 1}}));
    EXPECT_EQ(cellsOf(result, 2), (std::vector<std::pair<unsigned, int>>{{5, 1}}));
}

TEST_F(SeriesCounting, FractionalSecondsAndFoldedYearsAreDropped) {
    const auto a = file("a.csv",
                        "X,Y,F\r\n"
                        "5,15,1/1/2004 08:15:30.75\r\n"  // read as 8:15:30
                        "5,15,1/1/2004 08:15:31\r\n");   // the end of the only step
    // Rounding .75 up would give 8:15:31, the excluded end, and leave the step empty.
    auto r = request({a}, SeriesKind::DateInterval, {"1/1/2004 8:15:30 AM", "1/1/2004 8:15:31 AM"});
    const auto result = countSeriesEvents(r);
    EXPECT_EQ(cellsOf(result, 0), (std::vector<std::pair<unsigned, int>>{{0, 1}}));

    // Folded onto the year 2000, an event of 5 March 2003 lies between 1 March and 1 April.
    const auto b = file("b.csv", "X,Y,F\r\n5,15,3/5/2003\r\n5,15,4/5/2003\r\n");
    // The bounds are folded at the same level as the events, set below; bounds left in 2004 would
    // miss events moved to 2000. 4/5/2003 folds to a day past the upper bound.
    r = request({b}, SeriesKind::DateInterval, {NormalizeTimeStamp("3/1/2004", 0), NormalizeTimeStamp("4/1/2004", 0)});
    r.foldLevel = 0;
    EXPECT_EQ(cellsOf(countSeriesEvents(r), 0), (std::vector<std::pair<unsigned, int>>{{0, 1}}));
}

TEST_F(SeriesCounting, FilesWithoutAColumnAreReportedAndSkipped) {
    const auto good = file("good.csv", "X,Y,F\n5,15,a\n");
    const auto noField = file("nofield.csv", "X,Y,G\n5,15,a\n");
    const auto noY = file("noy.csv", "X,F\n5,a\n");
    auto r = request({noField, good, noY, path("missing.csv")}, SeriesKind::Unique, {"a"});
    const auto result = countSeriesEvents(r);
    EXPECT_EQ(cellsOf(result, 0), (std::vector<std::pair<unsigned, int>>{{0, 1}}));
    // Reports come in file order, and a missing file adds one without ending the run.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "The column header(s) F was not found in " + noField);
    EXPECT_EQ(reports[1], "The column header(s) Y was not found in " + noY);
    EXPECT_NE(reports[2].find("missing.csv"), std::string::npos) << reports[2];
}

TEST_F(SeriesCounting, TheConstraintAndTheCapApply) {
    std::string content = "X,Y,F\n5,15,a\n15,15,a\n";
    // One more than the largest 16-bit count: the sum stops at 32767 instead of wrapping to a
    // negative number.
    for (int i = 0; i < 32768; ++i) content += "25,5,a\n";
    auto r = request({file("a.csv", content)}, SeriesKind::Unique, {"a"});
    ConstraintMask mask(3, 2, 1);
    // Column 2, row 1 is cell 1, where (15,15) falls, so its event disappears.
    mask.at(2, 1) = 0;
    r.mask = &mask;
    const auto result = countSeriesEvents(r);
    EXPECT_EQ(cellsOf(result, 0), (std::vector<std::pair<unsigned, int>>{{0, 1}, {5, 32767}}));
}

TEST_F(SeriesCounting, NoStepsWithoutCategoriesOrWithOneBound) {
    const auto a = file("a.csv", "X,Y,F\n5,15,a\n");
    EXPECT_EQ(countSeriesEvents(request({a}, SeriesKind::Unique, {})).steps(), 0u);
    // A single bound has no end to close an interval with.
    EXPECT_EQ(countSeriesEvents(request({a}, SeriesKind::DateInterval, {"1/1/2004"})).steps(), 0u);
    // Bounds that do not ascend are the caller's mistake.
    EXPECT_THROW(countSeriesEvents(request({a}, SeriesKind::DateInterval, {"1/2/2004", "1/1/2004"})),
                 std::invalid_argument);
}

// Values 1 2 3 / 4 5 6 with no-data 6 unless told otherwise.
Grid<float> smallValues() {
    Grid<float> g(3, 2);
    g.cells() = {1, 2, 3, 4, 5, 6};
    return g;
}

TEST(SeriesSteps, AStepGivesItsFrequencyTableAndItsRocBins) {
    const Grid<float> values = smallValues();
    // Five cells remain without the 6: 5/2 = 2.5 rounds to 2 for the first bin, and 3 are left for
    // the second.
    const SeriesRanking ranking = rankSeriesCells(values, 6.0, nullptr, 2);  // bins {5, 4}, {3, 2, 1}
    const std::vector<StepCell> cells{{0, 2}, {4, 1}, {5, 3}};            // 1: 2 events, 5: 1, no-data: 3
    const SeriesStepResult r = evaluateSeriesStep(cells, values, ranking);
    EXPECT_TRUE(r.nonEmpty);
    EXPECT_EQ(r.frequencies[1], 2);
    EXPECT_EQ(r.frequencies[5], 1);
    EXPECT_EQ(r.frequencies[6], 3);  // the no-data value plays no part in the table
    // The 3 is 2 + 1 from cells 0 and 4; the 3 events of the no-data cell are not in it.
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.binEvents, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(r.cumulative, (std::vector<double>{1.0 / 3, 1.0}));
    EXPECT_DOUBLE_EQ(r.area, (1.0 / 3 + 1.0) / 2);

    // Events only in no-data cells outside 0..255: non-empty, but nothing to bin.
    Grid<float> minus = values;
    // -9999 has no entry in a table of 0..255, so these events show only in nonEmpty.
    minus.cells()[5] = -9999;
    const SeriesStepResult empty =
        evaluateSeriesStep(std::vector<StepCell>{{5, 4}}, minus, rankSeriesCells(minus, -9999.0, nullptr, 2));
    EXPECT_TRUE(empty.nonEmpty);
    EXPECT_EQ(empty.frequencies, FrequencyTable{});
    EXPECT_EQ(empty.total, 0);
    // A total of 0 gives zeros here, where rocCurve throws, so a series can go on past a step
    // without considered events.
    EXPECT_EQ(empty.binEvents, (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(empty.cumulative, (std::vector<double>{0, 0}));
    EXPECT_EQ(empty.area, 0);
    EXPECT_FALSE(evaluateSeriesStep({}, values, ranking).nonEmpty);
}

TEST(SeriesSteps, BinsAgreeWithTheSingleAnalysisAlsoAmongTies) {
    // Heavy ties straddling the bin borders: every cell holds one of three values. The large map is
    // ranked and binned on several threads.
    for (const auto& [ncols, nrows] : {std::pair{7, 5}, std::pair{300, 300}}) {
        Grid<float> values(ncols, nrows);
        Grid<std::int16_t> counts(ncols, nrows);
        std::vector<StepCell> cells;
        for (std::size_t i = 0; i < values.cells().size(); ++i) {
            // With 2.0 passed as no-data below, about a third of the cells drops out and only 0
            // and 1 are ranked.
            values.cells()[i] = static_cast<float>(i * 7 % 3);
            counts.cells()[i] = static_cast<std::int16_t>(i % 4);
            // The sparse list and the count grid must describe the same events, as one feeds the
            // series and the other the single analysis. Cells without events are left out of the
            // list.
            if (i % 4) cells.push_back({static_cast<std::uint32_t>(i), static_cast<std::int16_t>(i % 4)});
        }
        ConstraintMask mask(ncols, nrows, 1);
        // Cell 3 has value 0 and 3 events, so masking it changes the sums; cell 17 has value 2 and
        // is already out as no-data.
        mask.cells()[3] = mask.cells()[17] = 0;
        const ConstraintMask* masked = &mask;
        // 40 bins exceed the 35 cells of the small map, which brings in empty bins.
        for (int bins : {1, 2, 4, 9, 40}) {
            // Both list elements need the same pointer type for the loop's list to be deduced,
            // hence the cast of nullptr and the pointer to const above.
            for (const ConstraintMask* m : {static_cast<const ConstraintMask*>(nullptr), masked}) {
                const auto expected = rocBinEvents(rankRocCells(values, 2.0, m, bins), counts);
                EXPECT_EQ(evaluateSeriesStep(cells, values, rankSeriesCells(values, 2.0, m, bins)).binEvents, expected)
                    << ncols << " x " << nrows << ", " << bins << (m ? " masked" : "");
            }
        }
    }
}

// Ratios are 64-bit, so the last share is written as 1, where rocTableCsv ends at
// 1.00000002980232. Without events the ratios are zeros instead of the result of a division by
// zero.
TEST(SeriesFiles, TheRocFileHas64BitRatiosAndZerosWithoutEvents) {
    EXPECT_EQ(seriesRocTableCsv({1, 1, 1}),
              "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
              "3,1,0.333333333333333,0.333333333333333\r\n"
              "2,1,0.333333333333333,0.666666666666667\r\n"
              "1,1,0.333333333333333,1\r\n");
    EXPECT_EQ(seriesRocTableCsv({0, 0}),
              "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n2,0,0,0\r\n1,0,0,0\r\n");
}

TEST(SeriesFiles, StemsStayOneComponentAndNeverRepeat) {
    std::set<std::string> used;
    const std::pair<const char*, const char*> cases[] = {
        {"Deer", "Deer"},
        {"1/4/2004", "1_4_2004"},
        {"1/1/2004 1:30:00 PM", "1_1_2004 1_30_00 PM"},
        {"", ""},
        {"../x", ".._x"},
        {"..", "__"},
        {"a/b", "a_b"},
        {"a_b", "a_b_2"},
        {"a\\b", "a_b_3"},
        {"Deer", "Deer_2"},
    };
    // The set carries over from case to case, so their order matters: a/b takes a_b first, then
    // a_b itself becomes a_b_2 and a\b becomes a_b_3.
    for (const auto& [label, stem] : cases) EXPECT_EQ(seriesFileStem(label, used), stem) << label;
}

// Every file of a folder and its content.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    // A map sorted by name makes two folders comparable, since a directory is iterated in no fixed
    // order.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = testing_support::slurp(entry.path());
    return files;
}

TEST_F(SeriesCounting, StepsWrittenTogetherGiveTheFilesOfOneStepAfterAnother) {
    // 300 categories, more than a batch. Step k holds k % 3 events: none, one in the no-data cell
    // (a frequency file only), or one more in cell 0 (both files). Labels "s<n>/x" and "s<n>_x" take the
    // same name, so the later one needs the earlier one's; a step without files takes no name.
    std::vector<std::string> categories;
    std::string csv = "X,Y,F\r\n";
    for (int k = 0; k < 300; ++k) {
        categories.push_back("s" + std::to_string(k / 2) + (k % 2 ? "/x" : "_x"));
        if (k % 3 >= 1) csv += "25,5," + categories.back() + "\r\n";
        if (k % 3 == 2) csv += "5,15," + categories.back() + "\r\n";
    }
    const SeriesEvents events = countSeriesEvents(request({file("e.csv", csv)}, SeriesKind::Unique, categories));
    ASSERT_EQ(events.steps(), 300u);
    const Grid<float> values = smallValues();
    const SeriesRanking ranking = rankSeriesCells(values, 6.0, nullptr, 3);

    for (const bool exportEmpty : {false, true}) {
        const fs::path together = dir / (exportEmpty ? "together_empty" : "together");
        const fs::path oneByOne = dir / (exportEmpty ? "one_empty" : "one");
        fs::create_directories(together);
        fs::create_directories(oneByOne);

        SeriesFileExport files{together.string() + "/", exportEmpty};
        std::vector<std::string> failures;
        std::vector<std::size_t> progress;
        const std::size_t written = exportSeriesSteps(events, values, ranking, categories, files, failures,
                                                      [&](std::size_t done) { progress.push_back(done); });
        EXPECT_TRUE(failures.empty());
        // The callback runs once per batch with the number of steps done: 256, then the remaining
        // 44 bring it to 300.
        EXPECT_EQ(progress, (std::vector<std::size_t>{256, 300}));

        files.folder = oneByOne.string() + "/";
        // This set must outlive the loop: with a fresh one per step, s0/x would take the name s0_x
        // again and overwrite its files.
        std::set<std::string> used;
        std::size_t expectedWritten = 0;
        for (std::size_t k = 0; k < events.steps(); ++k) {
            const std::string stem = seriesStepStems(events, k, k + 1, categories, files, used).front();
            if (!stem.empty())
                expectedWritten +=
                    writeSeriesStepFiles(evaluateSeriesStep(events.step(k), values, ranking), stem, files, failures);
        }
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(written, expectedWritten);
        // With empty sets each of the 300 steps gives both files, hence 600.
        EXPECT_EQ(written, exportEmpty ? 600u : 300u);  // 100 steps with one file, 100 with two

        const auto expected = folderFiles(oneByOne);
        EXPECT_EQ(folderFiles(together), expected) << (exportEmpty ? "with" : "without") << " empty sets";
        // Without empty sets "s0_x" (step 0) writes nothing, so step 1's "s0/x" is the first to take it.
        EXPECT_EQ(expected.count(exportEmpty ? "s0_x_2FH.csv" : "s0_xFH.csv"), 1u);
        // Step 5's label s2/x would lead to the same name, but step 4 has taken it for its
        // frequency file, so step 5 writes under s2_x_2.
        EXPECT_EQ(expected.count("s2_xROC.csv"), exportEmpty ? 1u : 0u);  // step 4 holds no considered event
    }
}

TEST_F(SeriesCounting, FailedStepFilesAreNamedInStepOrderAndTheRestWritten) {
    std::vector<std::string> categories;
    std::string csv = "X,Y,F\r\n";
    for (int k = 0; k < 300; ++k) {
        categories.push_back("c" + std::to_string(k));
        // One event per step in cell 0, a considered cell, so a step is due both files: 600 in
        // total, less the two blocked below.
        csv += "5,15,c" + std::to_string(k) + "\r\n";
    }
    const SeriesEvents events = countSeriesEvents(request({file("e.csv", csv)}, SeriesKind::Unique, categories));
    const Grid<float> values = smallValues();
    const SeriesRanking ranking = rankSeriesCells(values, 6.0, nullptr, 2);
    const fs::path out = dir / "out";
    // A folder in the way of a file: step 3's frequency file and step 290's ROC file cannot be written.
    fs::create_directories(out / "c290ROC.csv" / "x");
    // The x inside keeps the folder from being empty, so it cannot simply be removed to make room.
    // Step 3 lies in the first batch of 256 and step 290 in the second, so the failure order is
    // tested across batches.
    fs::create_directories(out / "c3FH.csv" / "x");

    std::vector<std::string> failures;
    const std::size_t written =
        exportSeriesSteps(events, values, ranking, categories, SeriesFileExport{out.string() + "/", false}, failures);
    EXPECT_EQ(written, 598u);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("c3FH.csv"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("c290ROC.csv"), std::string::npos) << failures[1];
    // A step's failed file does not hold back its other one.
    EXPECT_TRUE(fs::exists(out / "c3ROC.csv"));
    EXPECT_TRUE(fs::exists(out / "c290FH.csv"));

    // A folder that is not there: every file fails, still in step order.
    failures.clear();
    EXPECT_EQ(exportSeriesSteps(events, values, ranking, categories,
                                SeriesFileExport{(dir / "missing").string() + "/", false}, failures),
              0u);
    ASSERT_EQ(failures.size(), 600u);
    // Two failures per step, the frequency file first, put that of step k at index 2k.
    for (std::size_t k = 0; k < 300; k += 37)
        EXPECT_NE(failures[2 * k].find("c" + std::to_string(k) + "FH.csv"), std::string::npos) << failures[2 * k];
}

}  // namespace
}  // namespace vorda
