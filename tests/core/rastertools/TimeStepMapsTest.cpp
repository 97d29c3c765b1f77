// Time-step factor files: the step table's rows, the two modes' cell values, the written grids byte for
// byte, the refusals before anything is written, and the output names.
#include <gtest/gtest.h>

#include "core/rastertools/TimeStepMaps.h"
#include "core/shell/UserError.h"
#include "core/timestep/StepTableCsv.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;
using Texts = std::vector<std::string>;

// ScratchDirTest supplies the helpers used below: file() writes a text and hands back its path,
// while path() only forms a name, so path("missing.csv") stands for a file that does not exist.
class TimeStepMapsTest : public ScratchDirTest {};

// The two blanks after xllcorner are deliberate: HeaderOut has them too, which pins that header
// lines are copied as they stand and only their line ends change, from LF to CRLF.
const std::string Header = "ncols 3\nnrows 1\nxllcorner  0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n";
const std::string HeaderOut = "ncols 3\r\nnrows 1\r\nxllcorner  0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";

TEST_F(TimeStepMapsTest, RowsOfTheTable) {
    // Each line tries one rule: the first is the column header and not a row, the empty line is
    // passed over, B has a single value and is not listed, and the second A is still listed
    // although it can never be looked up.
    const std::string table = file("t.csv", "Class,Jan,Feb\nA,0.5,2\n\nB,1\nC, 3,\nA,9,9\n");
    EXPECT_EQ(ListTableRows(table), (Texts{"A", "C", "A"}));
    EXPECT_EQ(ListTableRows(path("missing.csv")), Texts{});
    EXPECT_EQ(ReadStepTable(table, "A"), (Texts{"0.5", "2"}));  // the first line wins
    // Values are not trimmed, so the blank before 3 stays, and the comma that ends the line yields
    // one more, empty value.
    EXPECT_EQ(ReadStepTable(table, "C"), (Texts{" 3", ""}));
    EXPECT_EQ(ReadColumnHeaders(table), (Texts{"Jan", "Feb"}));
    EXPECT_EQ(ReadColumnHeaders(path("missing.csv")), Texts{});

    struct Bad {
        std::string text;
        std::string key;
        std::string message;
    };
    // In the second case row B exists, but the line without a comma comes before it and stops the
    // search with an error. An empty line in the same place would be skipped, as in the table
    // above.
    const Bad bad[] = {
        {"A,1,2\n", "Z", "The row \"Z\" was not found in the table"},
        {"A,1,2\nnocomma\nB,1,2\n", "B", "Line 2 of the table"},
    };
    for (const Bad& b : bad) {
        const std::string p = file("bad.csv", b.text);
        try {
            ReadStepTable(p, b.key);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at once.
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
    // Only the lookup of a row insists on the file; the two listing functions above answer a
    // missing file with an empty list.
    EXPECT_THROW(ReadStepTable(path("missing.csv"), "A"), UserError);
}

TEST_F(TimeStepMapsTest, RowModeMultipliesEveryCell) {
    const std::string map = file("rain.asc", Header + "10 20 -9999\n");
    // Each factor gives one output: 0.5 turns 10 and 20 into 5 and 10, 2 turns them into 20 and
    // 40, and an empty factor counts as 0. The no-data cell is never multiplied.
    writeTimeStepMaps(map, StepCellRule::rows({"0.5", "2", ""}), {path("o1.asc"), path("o2.asc"), path("o3.asc")});
    EXPECT_EQ(slurp(path("o1.asc")), HeaderOut + " 5 10 -9999\r\n");
    EXPECT_EQ(slurp(path("o2.asc")), HeaderOut + " 20 40 -9999\r\n");
    EXPECT_EQ(slurp(path("o3.asc")), HeaderOut + " 0 0 -9999\r\n");
    // A factor that is not a number is refused while the rule is built, before any map is
    // involved.
    EXPECT_THROW(StepCellRule::rows({"1", "x"}), UserError);
}

TEST_F(TimeStepMapsTest, ClassModeTakesTheCellsClassValues) {
    // Key 1 occurs twice and its first row wins, so cell 1 becomes 10 and 20, not 70 and 80. Cell
    // 7 has no row and takes the map's no-data value.
    const Texts keys = {"1", "2", "3", "1"};
    const std::vector<Texts> table = {{"10", "20"}, {"30", "40"}, {"50", "60"}, {"70", "80"}};
    const std::string map = file("c.asc", "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                                          "1 2 7 -9999\n");
    const StepCellRule rule = StepCellRule::classes(keys, table);
    writeTimeStepMaps(map, rule, {path("o1.asc"), path("o2.asc")});
    const std::string h = "ncols 4\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
    EXPECT_EQ(slurp(path("o1.asc")), h + " 10 30 -9999 -9999\r\n");
    EXPECT_EQ(slurp(path("o2.asc")), h + " 20 40 -9999 -9999\r\n");

    // Without a no-data line a cell of no class is 0; the -9999 is a class-less cell too.
    const std::string bare = file("b.asc", "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 2 7 -9999\n");
    writeTimeStepMaps(bare, rule, {path("b1.asc"), path("b2.asc")});
    EXPECT_EQ(slurp(path("b1.asc")), "ncols 4\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 10 30 0 0\r\n");

    // A key that does not begin with a number is class 0; a short row leaves its later steps 0.
    const StepCellRule loose = StepCellRule::classes({"x", "2"}, {{"5", ""}, {"6"}});
    double out[2];
    // Cell value 0 finds the row keyed "x". Its first value gives 5, and its empty second value
    // gives 0 for the second step.
    loose.values(0, std::nullopt, 0, 2, out);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 0);
}

TEST_F(TimeStepMapsTest, ManyStepsAreWrittenInBatches) {
    const std::string map = file("m.asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n1 2\n3 4\n");
    Texts values, outputs;
    // 120 steps must fill exactly three batches for the total below to hold, which means 40 to 59
    // steps to a batch. A batch size outside that range changes the expected 6.
    for (int k = 1; k <= 120; ++k) {
        values.push_back(std::to_string(k));
        outputs.push_back(path("s" + std::to_string(k) + ".asc"));
    }
    long long last = 0, total = 0;
    // Progress counts every map row once per batch, and the last call has to report done equal to
    // all.
    writeTimeStepMaps(map, StepCellRule::rows(values), outputs, [&](long long done, long long all) {
        last = done;
        total = all;
    });
    EXPECT_EQ(total, 6);  // 2 rows x 3 batches
    EXPECT_EQ(last, 6);
    // Step 120 belongs to the last batch, so its two full rows show that a later batch starts
    // again from the first row of the map.
    EXPECT_EQ(slurp(path("s120.asc")), "ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 120 240\r\n 360 480\r\n");
}

TEST_F(TimeStepMapsTest, NothingIsWrittenWhenTheRunCannotFinish) {
    const std::string map = file("m.asc", Header + "1 2 3\n");
    // This file already exists and is the first output in every case, so writing too early would
    // replace the text "old".
    const std::string old = file("o1.asc", "old");
    const StepCellRule rule = StepCellRule::rows({"1", "2"});
    struct Case {
        const char* what;
        std::string map;
        Texts outputs;
        std::string message;
    };
    // The first four cases can be refused from the names alone. The short map shows its fault only
    // while cells are read, so no output may take its final name before the whole map has been
    // read.
    const Case cases[] = {
        {"too few names", map, {old}, "There are 1 output names for 2 time steps."},
        {"an empty name", map, {old, ""}, "Time step 2 has no output name."},
        {"the map itself", map, {old, map}, "The output of time step 2 is the map itself"},
        {"one name for two steps", map, {old, old}, "Time steps 1 and 2 have the same output: \"" + old + "\""},
        {"a map ending inside a row", file("short.asc", Header + "1 2\n"), {old, path("o2.asc")}, "ends after 2 of its 3 cells"},
        {"a missing map", path("none.asc"), {old, path("o2.asc")}, "Cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            writeTimeStepMaps(c.map, rule, c.outputs);
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(slurp(old), "old");
        EXPECT_FALSE(std::filesystem::exists(path("o2.asc")));
    }
}

TEST(TimeStepNamesTest, StepNumbersAndColumnHeaders) {
    OutputNameRequest r;
    r.folder = "/out";
    r.mapPath = "/data/rain.asc";
    // The lambda works on r by reference, so changes made to r between the calls carry over to
    // later names.
    auto names = [&](std::size_t steps, StepSuffix suffix) {
        r.steps = steps;
        r.suffix = suffix;
        return BuildOutputNames(r);
    };
    // The fixed length is the digit count of the number of steps: 12 steps give 01, 9 steps give 9
    // and 100 steps give 001. This keeps the files in step order when sorted by name.
    EXPECT_EQ(names(12, StepSuffix::FixedLength).front(), "/out/rain01.asc");
    EXPECT_EQ(names(12, StepSuffix::FixedLength).back(), "/out/rain12.asc");
    EXPECT_EQ(names(9, StepSuffix::FixedLength).back(), "/out/rain9.asc");
    EXPECT_EQ(names(100, StepSuffix::FixedLength).front(), "/out/rain001.asc");
    EXPECT_EQ(names(12, StepSuffix::VariableLength).front(), "/out/rain1.asc");
    r.mapPath = "/data/rain.grd";
    EXPECT_EQ(names(12, StepSuffix::VariableLength).back(), "/out/rain12.asc");
    r.includeMapName = false;
    EXPECT_EQ(names(12, StepSuffix::FixedLength).front(), "/out/01.asc");
    r.includeMapName = true;
    r.folder = "/";
    EXPECT_EQ(names(12, StepSuffix::FixedLength).front(), "/rain01.asc");

    r.folder = "/out";
    // With column headers the names come from this list, not from the step count: four come back
    // although 2 is passed. A slash or colon becomes an underscore, so "../x" cannot lead out of
    // the folder.
    r.columnHeaders = {"Jan/Feb", "Mar", "../x", "a:b"};
    EXPECT_EQ(names(2, StepSuffix::ColumnHeader),
              (Texts{"/out/rainJan_Feb.asc", "/out/rainMar.asc", "/out/rain.._x.asc", "/out/raina_b.asc"}));
}

TEST(TimeStepNamesTest, DatesCountFromTheStart) {
    OutputNameRequest r;
    r.folder = "/out";
    r.mapPath = "/data/rain.asc";
    r.suffix = StepSuffix::Date;
    r.steps = 3;
    r.startText = "1/31/2003";
    // The optional is dereferenced unchecked, so the start text has to be one that parseDateTime
    // accepts.
    r.start = *parseDateTime(r.startText);
    r.increment = *parseStepIncrement("MONTH");
    // Every date is counted from the start, not from the date before it: going on from 2-28 would
    // give 3-28 instead of 3-31.
    EXPECT_EQ(BuildOutputNames(r), (Texts{"/out/rain 1-31-2003.asc", "/out/rain 2-28-2003.asc", "/out/rain 3-31-2003.asc"}));
    // With an hourly step the name also carries the time, its colons written as dashes.
    r.increment = *parseStepIncrement("hour");
    EXPECT_EQ(BuildOutputNames(r)[1], "/out/rain 1-31-2003 1-00-00 AM.asc");
    r.increment = *parseStepIncrement("Week");
    EXPECT_EQ(BuildOutputNames(r)[2], "/out/rain 2-14-2003.asc");
    r.includeMapName = false;
    // The blank before the date stays even when the map name is left out.
    EXPECT_EQ(BuildOutputNames(r)[0], "/out/ 1-31-2003.asc");
    // Increment names match in any case, as MONTH, hour and Week show, but a plural is not
    // accepted.
    EXPECT_FALSE(parseStepIncrement("weeks"));
    EXPECT_FALSE(parseStepIncrement(""));
}

TEST(StepTableCsvTest, LinesAndRows) {
    const auto lines = parseStepTable("A,1,2\r\nB\r\nC,,x\n");
    // The line end after the last line does not start a fourth, empty line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].values, (Texts{"1", "2"}));
    EXPECT_FALSE(lines[1].hasComma);
    EXPECT_EQ(lines[2].values, (Texts{"", "x"}));
    EXPECT_TRUE(isStepTableRow(lines[0]));
    EXPECT_FALSE(isStepTableRow(lines[1]));
    // Commas alone do not make a row: the first value of C is empty.
    EXPECT_FALSE(isStepTableRow(lines[2]));
}

}  // namespace
}  // namespace vorda
