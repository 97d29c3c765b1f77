// The time-step run: the step scores, the stretch and the written step maps, the file names, the
// information file, the two scalings, the failures and a full disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <limits>
#include <vector>

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "core/timestep/RunInfoFile.h"
#include "core/timestep/TimeStepRun.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::ScratchDirTest;
using testing_support::slurp;
namespace fs = std::filesystem;

// The five fixed header lines come first, so a NODATA line is the sixth and the notes follow it.
// The cells go in as given, unchecked against ncols and nrows: gridText(2, 1, "5") makes a grid
// one cell short, which a failure test below relies on.
std::string gridText(int ncols, int nrows, const std::string& cells, std::optional<std::string> nodata = {},
                     int extraHeaderLines = 0) {
    std::string s = "ncols " + std::to_string(ncols) + "\r\nnrows " + std::to_string(nrows) +
                    "\r\nxllcorner 100.50\r\nyllcorner 20\r\ncellsize 30\r\n";
    if (nodata) s += "NODATA_value " + *nodata + "\r\n";
    for (int i = 0; i < extraHeaderLines; ++i) s += "note " + std::to_string(i) + "\r\n";
    return s + cells + "\r\n";
}

// A palette whose entry i is red i, so a pixel's red tells its index.
Palette redRamp() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<PackedColor>(i);
    return p;
}

// Sets up an output and a scratch folder for each test and builds requests and factors that fit
// each other. A request starts without factors, and its stepCount must match the steps handed to
// the factor builders, because a factor carries one weight per step.
class TimeStepRunTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "scratch");
    }

    // The header repeats the corner and cell size that gridText writes, so a grid with the same
    // ncols and nrows fits the model. Scaling and decimals keep their defaults, which tests below
    // depend on: one stretch for the whole run, and two decimals.
    TimeStepRunRequest request(int ncols, int nrows, int steps, bool nonLinear = false) {
        TimeStepRunRequest r;
        r.nonLinear = nonLinear;
        r.modelGridHeader = gridHeaderOfValues(std::to_string(ncols), std::to_string(nrows), "100.50", "20", "30");
        r.stepCount = steps;
        r.outputFolder = path("out");
        r.prefix = "run";
        r.rasterOutput = true;
        r.bitmapOutput = true;
        r.palette = redRamp();
        r.constraintColor = 0xFF0000;  // blue
        // The slash is part of the value: stepFilePath is expected to put the file name straight
        // after scratchFolder, whereas outputFolder is given without one.
        r.scratchFolder = path("scratch") + "/";
        r.threads = 2;
        return r;
    }
    // With high set to false a value v scores 255 - v, so 40 scores 215. The one grid in path
    // serves every step unless a test changes the method.
    TimeStepRunFactor linear(const std::string& grid, int weight, bool high = true, int steps = 1) {
        TimeStepRunFactor f;
        f.path = grid;
        f.weight = weight;
        f.highValuesGood = high;
        f.stepWeights.assign(static_cast<std::size_t>(steps), 1.0F);
        return f;
    }
    // The table maps a whole value v to 2v, so 100 scores 200. The weight is left unset because
    // the effective weight of a non-linear factor is made of its multiplier and step weight alone.
    TimeStepRunFactor nonLinear(const std::string& grid, int steps = 1) {
        TimeStepRunFactor f;
        f.path = grid;
        f.stepWeights.assign(static_cast<std::size_t>(steps), 1.0F);
        f.weightTable.resize(256);
        for (int v = 0; v < 256; ++v) f.weightTable[static_cast<std::size_t>(v)] = 2.0 * v;
        return f;
    }
    std::string cell(const std::string& name, const std::string& value, std::optional<std::string> nodata = {},
                     int extra = 0) {
        return file(name, gridText(1, 1, value, nodata, extra));
    }
    // Builds the name with an unpadded number and the prefix "run", so it finds the files of runs
    // of up to nine steps; a run of twelve would write run01.asc.
    std::string grid(int step, const std::string& ext = "asc") const { return slurp(dir / "out" / ("run" + std::to_string(step) + "." + ext)); }
    std::string dataLines(int step) const {
        const std::string text = grid(step);
        std::size_t at = 0;
        // A written grid has five header lines. Each search starts just after the previous line
        // end, so at stops on the first character of the first data line, the leading space.
        for (int i = 0; i < 5; ++i) at = text.find("\r\n", at) + 2;
        return text.substr(at);
    }
};

// --- Scores ---------------------------------------------------------------------------------------------

TEST_F(TimeStepRunTest, AScoreIsTheWeightedSumOfItsFactors) {
    struct Case {
        const char* what;
        std::vector<TimeStepRunFactor> factors;
        bool nonLinear;
        double score;
    };
    // Works on a copy of the factor and replaces its whole weight list by one entry, which fits a
    // run of one step.
    auto weighted = [](TimeStepRunFactor f, float tsw) {
        f.stepWeights = {tsw};
        return f;
    };
    // The multiplier is a per-step list of its own beside stepWeights, and both enter the product:
    // 10 x 100 x 2 = 2000 with a step weight of 1.
    auto product = [](TimeStepRunFactor f, float m) {
        f.method = ChangeMethod::ProductDatabase;
        f.multipliers = {m};
        return f;
    };
    const std::string v100 = cell("v100.asc", "100"), v40 = cell("v40.asc", "40"), v300 = cell("v300.asc", "300");
    const std::string noData = cell("nd.asc", "-9999", "-9999"), zeroWithNoData = cell("z6.asc", "0", "-9999");
    // If z5 were taken as no-data its case would give 0 instead of 3 x 255 = 765; if the 0 of z0
    // counted, the sum would be 100 + 765 = 865 instead of 100.
    const std::string zeroFive = cell("z5.asc", "0"), zeroNoDataZero = cell("z0.asc", "0", "0");
    // The note is the seventh header line, after the NODATA line. If the -1 counted as a value,
    // the sum would be 100 + 4 x -1 = 96 instead of 100.
    const std::string seven = cell("seven.asc", "-1", "-1", 1), quarter = cell("q.asc", "12.25");
    const std::string over = cell("over.asc", "255.5"), under = cell("under.asc", "-0.5");
    // The non-linear cases read the table of 2v: 12.25 lies a quarter of the way from 24 to 26 and
    // gives 24.5. Values outside 0 to 255 add nothing, so 255.5 next to 40 leaves 80. Linear
    // values are not held to that range.
    const Case cases[] = {
        {"10 x 1 x 100 + 20 x 0.5 x (255 - 40), not divided by 30",
         {weighted(linear(v100, 10), 1), weighted(linear(v40, 20, false), 0.5F)}, false, 3150},
        {"a multiplier of 2 doubles the term", {product(linear(v100, 10), 2)}, false, 2000},
        {"-9999 under a NODATA line adds nothing", {linear(v100, 1), linear(noData, 5, false)}, false, 100},
        {"0 under a NODATA line of -9999 counts", {linear(zeroWithNoData, 2, false)}, false, 510},
        {"a five-line grid has no no-data: its 0 under Low adds 255 x w", {linear(zeroFive, 3, false)}, false, 765},
        {"a sixth line naming 0 makes 0 no-data", {linear(v100, 1), linear(zeroNoDataZero, 3, false)}, false, 100},
        {"300 enters High unchanged", {linear(v300, 2)}, false, 600},
        {"300 gives -45 under Low", {linear(v300, 2, false)}, false, -90},
        {"seven header lines: the sixth gives the no-data value", {linear(v100, 1), linear(seven, 4)}, false, 100},
        {"non-linear 300 contributes 0", {nonLinear(v100), nonLinear(v300)}, true, 200},
        {"non-linear 12.25 interpolates", {nonLinear(quarter)}, true, 24.5},
        {"non-linear 255.5 contributes 0", {nonLinear(v40), nonLinear(over)}, true, 80},
        {"non-linear -0.5 contributes 0", {nonLinear(v40), nonLinear(under)}, true, 80},
        {"non-linear no-data contributes 0", {nonLinear(v40), nonLinear(noData)}, true, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeStepRunRequest r = request(1, 1, 1, c.nonLinear);
        r.factors = c.factors;
        const TimeStepRunResult result = runTimeStepModel(r);
        // The score is read from the result and not from the map: with one cell the minimum equals
        // the maximum, and the map shows 0 whatever the score. Both optionals must be filled
        // before they are dereferenced.
        ASSERT_TRUE(result.scoreMin && result.scoreMax);
        EXPECT_EQ(*result.scoreMin, static_cast<float>(c.score));
        EXPECT_EQ(*result.scoreMax, static_cast<float>(c.score));
        EXPECT_EQ(dataLines(1), " 0\r\n");  // an empty stretch writes its cells as 0
    }
}

// The effective weight of a linear factor is weight x multiplier x step weight, with steps counted
// from 1. Here a gives 10 and 5, b gives 20 x 2 = 40 and 20, so the bounds are 5 and 40. With
// nonLinear set, the weight of 20 drops out and 2 remains.
TEST_F(TimeStepRunTest, EffectiveWeightsBoundTheWeightBars) {
    TimeStepRunRequest r = request(1, 1, 2);
    TimeStepRunFactor a = linear(cell("a.asc", "10"), 10, true, 2);
    a.stepWeights = {1, 0.5F};
    TimeStepRunFactor b = linear(cell("b.asc", "10"), 20, true, 2);
    b.method = ChangeMethod::ProductDatabase;
    b.multipliers = {2, 1};
    r.factors = {a, b};
    EXPECT_EQ(effectiveWeight(b, 1, false), 40.0F);
    EXPECT_EQ(effectiveWeight(b, 1, true), 2.0F);
    const TimeStepRunResult result = runTimeStepModel(r);
    EXPECT_EQ(result.weightMin, 5.0F);
    EXPECT_EQ(result.weightMax, 40.0F);

    // A non-linear factor without a value that contributes at a step leaves the bounds alone.
    TimeStepRunRequest n = request(1, 1, 2, true);
    TimeStepRunFactor some = nonLinear(cell("c.asc", "10"), 2);
    some.stepWeights = {1, 3};
    // The value 300 lies outside the table, so this factor adds nothing at either step. Were its
    // step weights counted, the bounds would widen from 1 and 3 to 0.25 and 9.
    TimeStepRunFactor none = nonLinear(cell("d.asc", "300"), 2);
    none.stepWeights = {9, 0.25F};
    n.factors = {some, none};
    const TimeStepRunResult nl = runTimeStepModel(n);
    EXPECT_EQ(nl.weightMin, 1.0F);
    EXPECT_EQ(nl.weightMax, 3.0F);
}

// --- Written maps -----------------------------------------------------------------------------------------

TEST_F(TimeStepRunTest, StepsAreStretchedRoundedAndWritten) {
    struct Case {
        const char* cells;
        const char* constraint;  // none: every cell kept
        int decimals;
        const char* written;
    };
    // A kept cell becomes (v - min) / (max - min) x 255: 12.5 between 10 and 20 gives 63.75. In
    // the second case the masked 30 is written as 0 and stays out of the maximum, or 15 would give
    // 63.75 too. At 0 decimals the tie 2.5 goes to the even 2.
    const Case cases[] = {
        {"10 20 15 12.5", nullptr, 2, " 0 255 127.5 63.75\r\n"},
        {"10 20 15 30", "1 1 1 0", 2, " 0 255 127.5 0\r\n"},
        {"0 3 1 3", nullptr, 0, " 0 255 85 255\r\n"},
        {"0 255 2.5 2.5", nullptr, 0, " 0 255 2 2\r\n"},
        {"0 255 127.53 127.53", nullptr, 2, " 0 255 127.53 127.53\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        TimeStepRunRequest r = request(4, 1, 1);
        r.decimals = c.decimals;
        r.factors = {linear(file("f.asc", gridText(4, 1, c.cells)), 1)};
        if (c.constraint) r.constraints = {file("c.asc", gridText(4, 1, c.constraint))};
        runTimeStepModel(r);
        EXPECT_EQ(dataLines(1), c.written);
    }
}

// Step 1 has a multiplier of 1 and sound scores in each case, so the message has to name step 2.
// Infinity and "no number" need separate cases because NaN fails every ordered comparison, and a
// check for a too large value does not catch it.
TEST_F(TimeStepRunTest, SumsBeyondTheNumbersEndTheRunAtTheirStep) {
    // A multiplier beyond the range of a 32-bit float (a table value of 1e39) is infinite: times a
    // time-step weight of 0 it makes no number at all, and such a map cannot be written.
    const float huge = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float weightAtStep2;
        bool group;
    };
    for (const Case& c : {Case{"infinite", 1.0F, true}, Case{"no number, group", 0.0F, true},
                          Case{"no number, individual", 0.0F, false}}) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that the check for run2.asc speaks of this run and not
        // of an earlier one.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        TimeStepRunRequest r = request(2, 1, 2);
        r.groupScale = c.group;
        TimeStepRunFactor f = linear(file("f.asc", gridText(2, 1, "1 9")), 1, true, 2);
        f.method = ChangeMethod::ProductDatabase;
        f.multipliers = {1.0F, huge};
        f.stepWeights = {1.0F, c.weightAtStep2};
        r.factors = {f};
        const std::string text = failureText<UserError>([&] { runTimeStepModel(r); });
        EXPECT_EQ(text, "The scores of time step 2 cannot be scaled: the weighted sums are too large.");
        EXPECT_FALSE(fs::exists(dir / "out" / "run2.asc"));
    }
}

TEST_F(TimeStepRunTest, GridAndBitmapAreWrittenByteForByte) {
    TimeStepRunRequest r = request(2, 2, 1);
    // The constraint removes the 99, so the stretch runs from 10 to 20 and 15 lands on 127.5. The
    // grid keeps that half, while the bitmap needs a whole palette index and takes 128.
    r.factors = {linear(file("f.asc", gridText(2, 2, "10 20\r\n15 99")), 1)};
    r.constraints = {file("c.asc", gridText(2, 2, "1 1\r\n1 0"))};
    runTimeStepModel(r);
    EXPECT_EQ(grid(1),
              "ncols         2\r\nnrows         2\r\nxllcorner     100.5\r\nyllcorner     20\r\ncellsize      30\r\n"
              " 0 255\r\n 127.5 0\r\n");
    // 24 bits, bottom row first, each row padded to 4 bytes; pixel (c - 1, r - 1) is cell (c, r): the
    // palette entries 0, 255 over 128 and the constraint colour (blue).
    const std::string header = std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 14) +
                               std::string("\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0"
                                           "\xc4\x0e\0\0\xc4\x0e\0\0\0\0\0\0\0\0\0\0", 40);
    // A pixel is stored as blue, green, red, so index 128 appears as 00 00 80 and the blue
    // constraint as ff 00 00. Two pixels take 6 bytes and 2 of padding. The explicit lengths are
    // needed because the literals contain zero bytes, at which a plain C string would end.
    const std::string pixels = std::string("\0\0\x80\xff\0\0\0\0", 8) + std::string("\0\0\0\0\0\xff\0\0", 8);
    EXPECT_EQ(grid(1, "bmp"), header + pixels);
}

TEST_F(TimeStepRunTest, GroupSharesOneStretchIndividualGivesEachItsOwn) {
    for (bool group : {true, false}) {
        SCOPED_TRACE(group ? "Group" : "Individual");
        TimeStepRunRequest r = request(2, 1, 3);
        r.groupScale = group;
        TimeStepRunFactor f = linear(file("f.asc", gridText(2, 1, "10 20")), 1, true, 3);
        f.stepWeights = {1, 2, 4};  // step 2 spans 20 to 40 of the run's 10 to 80
        r.factors = {f};
        const TimeStepRunResult result = runTimeStepModel(r);
        if (group) {
            // Group scaling uses the run's 10 to 80: (20 - 10) / 70 x 255 = 36.43 and (40 - 10) /
            // 70 x 255 = 109.29. Individual scaling uses the step's own 20 to 40, so the same
            // cells reach 0 and 255.
            EXPECT_EQ(dataLines(2), " 36.43 109.29\r\n");
            EXPECT_EQ(result.scoreMin, 10.0F);
            EXPECT_EQ(result.scoreMax, 80.0F);
        } else {
            EXPECT_EQ(dataLines(2), " 0 255\r\n");
            // Without a shared stretch there is no one range for the run, and the result leaves it
            // empty.
            EXPECT_FALSE(result.scoreMin);
        }
        EXPECT_TRUE(fs::is_empty(dir / "scratch"));  // the scores' scratch file is gone
    }
}

TEST_F(TimeStepRunTest, ExistingFilesAreReadAtTheirStep) {
    TimeStepRunRequest r = request(1, 1, 2);
    TimeStepRunFactor f = linear("", 1, true, 2);
    f.method = ChangeMethod::ExistingFiles;
    // The second file declares 7 as its no-data value and holds 7, so the factor adds nothing at
    // step 2. The no-data value belongs to each step file, not to the factor.
    f.stepPaths = {cell("ndvi_001.asc", "5"), cell("ndvi_002.asc", "7", "7")};
    r.factors = {linear(cell("base.asc", "1"), 1, true, 2), f};
    r.groupScale = false;
    const TimeStepRunResult result = runTimeStepModel(r);
    EXPECT_EQ(result.weightMax, 1.0F);
    // Step 1: 1 + 5; step 2: the second file's own no-data value 7 adds nothing.
    TimeStepRunRequest g = r;
    // A single cell scaled on its own is written as 0 at each step. Group scaling makes the two
    // sums visible in the maps: 1 + 5 = 6 and 1 + 0 = 1 stretch to 255 and 0.
    g.groupScale = true;
    g.factors[0] = linear(file("two.asc", gridText(1, 1, "1")), 1, true, 2);
    runTimeStepModel(g);
    EXPECT_EQ(dataLines(1), " 255\r\n");
    EXPECT_EQ(dataLines(2), " 0\r\n");
}

TEST_F(TimeStepRunTest, StepFilesAreNamedByPaddedNumbers) {
    struct Case {
        int step, steps;
        const char* text;
    };
    // The number is padded to the digits of the step count, not of the step: 7 of 30000 becomes
    // 00007. File names therefore sort in step order.
    for (const Case& c : {Case{1, 9, "1"}, Case{9, 9, "9"}, Case{1, 12, "01"}, Case{12, 12, "12"}, Case{1, 100, "001"},
                          Case{100, 100, "100"}, Case{7, 30000, "00007"}})
        EXPECT_EQ(stepNumberText(c.step, c.steps), c.text) << c.step << " of " << c.steps;

    // Nothing is run with this request; it only supplies folders and prefixes, so the paths need
    // not exist.
    TimeStepRunRequest r = request(1, 1, 9);
    r.outputFolder = "/data/out";
    r.prefix = "";
    EXPECT_EQ(stepFilePath(r, 3, true, "asc"), "/data/out/3.asc");
    // Slashes in a prefix become underscores, so the prefix cannot lead into another folder:
    // "../x/" turns into ".._x_" in the file name.
    r.prefix = "../x/";
    EXPECT_EQ(stepFilePath(r, 3, true, "bmp"), "/data/out/.._x_3.bmp");
    // The root folder already ends in a slash, and the path must not get a second one.
    r.outputFolder = "/";
    r.prefix = "run";
    EXPECT_EQ(stepFilePath(r, 3, true, "asc"), "/run3.asc");
    // A scratch file carries the number without the prefix.
    EXPECT_EQ(stepFilePath(r, 3, false, "asc"), r.scratchFolder + "3.asc");
}

TEST_F(TimeStepRunTest, FilesAreReportedInTheOrderWritten) {
    // The two low bits of outputs choose the raster and the bitmap output, so 0 to 3 covers the
    // four combinations. The events are the same for each: a kind that was not asked for is still
    // written, but to the scratch folder.
    for (int outputs = 0; outputs < 4; ++outputs) {
        SCOPED_TRACE(outputs);
        TimeStepRunRequest r = request(1, 1, 2);
        r.rasterOutput = (outputs & 1) != 0;
        r.bitmapOutput = (outputs & 2) != 0;
        r.factors = {linear(cell("f.asc", "3"), 1, true, 2)};
        std::vector<std::string> events;
        TimeStepRunSink sink;
        sink.maskBuilt = [&] { events.push_back("mask"); };
        sink.stepComputed = [&](int k) { events.push_back("computed " + std::to_string(k)); };
        sink.fileWritten = [&](const TimeStepFile& f) {
            // The file must already stand under its final name when the sink hears of it, so that
            // a listener can open it at once.
            EXPECT_TRUE(fs::exists(f.path));
            const bool isGrid = f.kind == TimeStepFile::Kind::Grid;
            EXPECT_EQ(f.scratch, isGrid ? !r.rasterOutput : !r.bitmapOutput);
            EXPECT_EQ(f.path, stepFilePath(r, f.step, !f.scratch, isGrid ? "asc" : "bmp"));
            events.push_back((isGrid ? "grid " : "bitmap ") + std::to_string(f.step));
        };
        sink.stepWritten = [&](int k) { events.push_back("written " + std::to_string(k)); };
        runTimeStepModel(r, sink);
        // Both steps are computed before the first grid is written, because group scaling needs
        // the minimum and maximum of the whole run first.
        EXPECT_EQ(events, (std::vector<std::string>{"mask", "computed 1", "computed 2", "grid 1", "bitmap 1", "written 1",
                                                    "grid 2", "bitmap 2", "written 2"}));
    }
}

// --- Information file -------------------------------------------------------------------------------------

WeightingFunction points(int n) {
    WeightingFunction f;
    f.type = GraphType::Points;
    // The information file prints the number of points and not their values, so any filler will
    // do.
    f.points.assign(static_cast<std::size_t>(n), 1.0);
    return f;
}

TEST(RunInfoFileTest, LinearAndNonLinearByteForByte) {
    RunInfo info;
    info.createdAt = *DateTime::fromParts(2024, 3, 7, 14, 5, 9);
    info.factors = {{"a.asc", -3, "\tMethod of Change: Static", points(3), std::nullopt},
                    {"slope_12.asc", 10, "\tMethod of Change: Existing Files:\r\n\t\t\t\t/d/1.asc\r\n\t\t\t\t/d/2.asc",
                     points(2), std::nullopt}};
    info.dates = {"1/1/2004", "1/2/2004"};
    const std::string stepFn3 = "\r\n\tTime step function: \r\n\t    Type: Custom Graph Containing 3 points\r\n";
    const std::string stepFn2 = "\r\n\tTime step function: \r\n\t    Type: Custom Graph Containing 2 points\r\n";
    const std::string tail = "\r\n\r\n\r\nNo Constraints Used\r\n\r\n\r\n\r\nFrame Numbers and Associated Dates:\r\n"
                             "\t1: 1/1/2004\r\n\t2: 1/2/2004\r\n";
    // The weight is lined up behind the longest factor name: slope_12.asc has 12 characters and 7
    // spaces after it, so a.asc with 5 gets 14. A Static method takes one line, while the text for
    // Existing Files brings its own line breaks.
    EXPECT_EQ(runInfoText(info),
              "Created on 3/7/2024 at 2:05:09 PM\r\n\r\n"
              "Factor: a.asc              Weight: -3\r\n\tMethod of Change: Static\r\n" + stepFn3 +
                  "\r\n\r\n"
                  "Factor: slope_12.asc       Weight: 10\r\n"
                  "\tMethod of Change: Existing Files:\r\n\t\t\t\t/d/1.asc\r\n\t\t\t\t/d/2.asc\r\n" + stepFn2 + tail);
    EXPECT_EQ(std::string("Factor: a.asc              ").size() + 1, 28U);  // "Weight: " at column 28

    // In a non-linear model the factor line carries no weight, and the single factor weighting
    // function is printed ahead of the time step function. The constraint paths take the place of
    // "No Constraints Used".
    info.nonLinear = true;
    // With slope_12.asc gone the name column shrinks to a.asc and its 7 spaces.
    info.factors.resize(1);
    info.factors[0].weighting = points(4);
    info.constraints = {"/c/roads.asc", "/c/water.asc"};
    EXPECT_EQ(runInfoText(info),
              "Created on 3/7/2024 at 2:05:09 PM\r\n\r\n"
              "Factor: a.asc       \r\n\tMethod of Change: Static\r\n"
              "\r\n\tSingle factor weighting function: \r\n\t    Type: Custom graph containing 4 points\r\n" +
                  stepFn3 +
                  "\r\n\r\n\r\nConstraints:\r\n    /c/roads.asc\r\n    /c/water.asc\r\n\r\n\r\n\r\n"
                  "Frame Numbers and Associated Dates:\r\n\t1: 1/1/2004\r\n\t2: 1/2/2004\r\n");
}

TEST(RunInfoFileTest, RecordsBetweenFactorsAndFrames) {
    RunInfo info;
    // With no time of day given the moment is midnight, which the 12-hour clock writes as 12:00:00
    // AM.
    info.createdAt = *DateTime::fromParts(2024, 3, 7);
    info.factors.assign(3, RunInfoFactor{"f.asc", 1, "b", points(2), std::nullopt});
    for (int k = 1; k <= 12; ++k) info.dates.push_back("d" + std::to_string(k));
    const std::string text = runInfoText(info);
    // Two empty lines before the second and third factor blocks, none before the first.
    EXPECT_TRUE(text.starts_with("Created on 3/7/2024 at 12:00:00 AM\r\n\r\nFactor: f.asc"));
    // The text searched for begins with the last word of the block before it, so the first factor
    // cannot match and three factors give two hits.
    std::size_t blocks = 0;
    for (std::size_t at = text.find("points\r\n\r\n\r\nFactor: "); at != std::string::npos;
         at = text.find("points\r\n\r\n\r\nFactor: ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 2U);
    EXPECT_NE(text.find("\t1: d1\r\n"), std::string::npos);
    // Frame numbers are not padded, unlike the numbers in the step file names.
    EXPECT_TRUE(text.ends_with("\t9: d9\r\n\t10: d10\r\n\t11: d11\r\n\t12: d12\r\n"));

    EXPECT_EQ(runInfoPath("/maps", "run"), "/maps/run.inf");
    // An empty prefix would leave a bare ".inf", so a fixed name stands in. A slash in the prefix
    // becomes an underscore, as in the step file names.
    EXPECT_EQ(runInfoPath("/maps", ""), "/maps/Information.inf");
    EXPECT_EQ(runInfoPath("/", "a/b"), "/a_b.inf");
}

TEST_F(TimeStepRunTest, TheInformationFileIsWrittenOnlyWhenAsked) {
    TimeStepRunRequest r = request(1, 1, 1);
    r.factors = {linear(cell("f.asc", "3"), 1)};
    r.prefix = "";
    // With an empty prefix this is the very path the run would use, so the older text shows
    // whether the run touched it.
    const std::string older = file("out/Information.inf", "older");
    EXPECT_EQ(runTimeStepModel(r).infoPath, "");
    EXPECT_EQ(slurp(older), "older");
    // This info lists no factors although the request has one: the file must follow the info as
    // given and not the request's factors.
    r.info = RunInfo{};
    r.info->dates = {"1/1/2004"};
    EXPECT_EQ(runTimeStepModel(r).infoPath, older);
    EXPECT_EQ(slurp(older), runInfoText(*r.info));
}

// --- Failures --------------------------------------------------------------------------------------------

TEST_F(TimeStepRunTest, AGridThatCannotBeReadWholeEndsTheRunNamingFileAndStep) {
    const std::string good = file("good.asc", gridText(2, 1, "3 3"));
    struct Case {
        const char* what;
        std::string stepGrid;
        bool nonLinear;
        // A message is checked at both ends and for the path between them, which leaves the
        // wording in the middle free.
        std::string start;  // the step comes first
        std::string end;
    };
    const std::string missing = path("missing.asc");
    const std::string shortGrid = file("short.asc", gridText(2, 1, "5"));
    const std::string word = file("word.asc", gridText(2, 1, "5 5x"));
    const std::string wide = file("wide.asc", gridText(3, 1, "5 5 5"));
    const Case cases[] = {
        {"missing", missing, false, "Time step 2: ", ""},
        {"short", shortGrid, false, "Time step 2: The grid", "ends after 1 of its 2 cells."},
        {"a word in a linear model", word, false, "Time step 2: ", "which is not a number."},
        {"another size", wide, false, "Time step 2: ",
         "has 3 columns and 1 rows; the model's grids have 2 columns and 1 rows."},
        {"unassigned", "", false, "Factor 1 has no grid for time step 2.", "Factor 1 has no grid for time step 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeStepRunRequest r = request(2, 1, 2, c.nonLinear);
        // Individual scaling writes step 1 before it computes step 2, so the failure finds step
        // 1's files already written. Group scaling would fail with no map written.
        r.groupScale = false;
        TimeStepRunFactor f = linear("", 1, true, 2);
        f.method = ChangeMethod::ExistingFiles;
        f.stepPaths = {good, c.stepGrid};
        r.factors = {f};
        std::vector<std::string> written;
        TimeStepRunSink sink;
        sink.fileWritten = [&](const TimeStepFile& file) { written.push_back(file.path); };
        const std::string text = failureText<FileReadError>([&] { runTimeStepModel(r, sink); });
        EXPECT_TRUE(text.starts_with(c.start)) << text;
        EXPECT_TRUE(text.ends_with(c.end)) << text;
        // The unassigned case has no path to look for; its message names the factor instead.
        if (!c.stepGrid.empty()) {
            EXPECT_NE(text.find(c.stepGrid), std::string::npos) << text;
        }
        EXPECT_EQ(written.size(), 2U);  // step 1's grid and bitmap, nothing of step 2
        EXPECT_FALSE(fs::exists(dir / "out" / "run2.asc"));
    }
}

TEST_F(TimeStepRunTest, AStepMapNeverReplacesAGridTheModelReads) {
    // The maps of an earlier run, taken back in as a factor's step grids in reverse order, with the
    // same folder and prefix: step 1's map would replace the grid step 2 is still to read.
    const std::string first = file("out/run1.asc", gridText(1, 1, "9"));
    const std::string second = file("out/run2.asc", gridText(1, 1, "4"));
    // A readable grid under a bitmap's name: step 1 would write its bitmap to this very path, so
    // constraints and bitmaps have to be compared too.
    const std::string mask = file("out/run1.bmp", gridText(1, 1, "1"));
    struct Case {
        const char* what;
        bool group;
        bool flipped;        // the step grids of an "Existing Files" factor, reversed
        std::string static_;  // the grid of a static factor
        std::vector<std::string> constraints;
        std::string clash;   // empty: the run goes ahead
    };
    const Case cases[] = {
        {"step grids of a later step", false, true, path("base.asc"), {}, second},
        {"the same in group scaling", true, true, path("base.asc"), {}, second},
        {"a static factor's grid", true, false, second, {}, second},
        {"a constraint grid under a bitmap's name", true, false, path("base.asc"), {mask}, mask},
        {"another prefix", false, false, path("base.asc"), {}, ""},
    };
    // The cases hold just the path of this grid; the file has to exist before the first run reads
    // it.
    file("base.asc", gridText(1, 1, "1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeStepRunRequest r = request(1, 1, 2);
        r.groupScale = c.group;
        if (c.clash.empty()) r.prefix = "new";
        TimeStepRunFactor f = linear(path("base.asc"), 1, true, 2);
        if (c.flipped) {
            f.method = ChangeMethod::ExistingFiles;
            // Step 1 reads run2.asc and step 2 reads run1.asc. The expected message names
            // run2.asc, the first entry of the list.
            f.stepPaths = {second, first};
        }
        r.factors = {linear(c.static_, 1, true, 2), f};
        r.constraints = c.constraints;
        if (c.clash.empty()) {
            runTimeStepModel(r);
            continue;
        }
        const std::string text = failureText<UserError>([&] { runTimeStepModel(r); });
        EXPECT_NE(text.find("\"" + c.clash + "\""), std::string::npos) << text;
        // The inputs must be unchanged after the refusal, so the clash has to be found before the
        // first map is written.
        EXPECT_EQ(slurp(first), gridText(1, 1, "9"));
        EXPECT_EQ(slurp(second), gridText(1, 1, "4"));
        EXPECT_EQ(slurp(mask), gridText(1, 1, "1"));
    }
}

// The third grid of four fails to be written. Bitmaps are not asked for, so they go to the scratch
// folder as 1.bmp and 2.bmp, and the files reported before the failure stay.
TEST_F(TimeStepRunTest, AFullDiskLeavesNoPartialFile) {
    for (bool group : {true, false}) {
        SCOPED_TRACE(group);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        TimeStepRunRequest r = request(2, 1, 4, true);
        r.groupScale = group;
        r.bitmapOutput = false;
        r.factors = {nonLinear(file("f.asc", gridText(2, 1, "1 9")), 4)};
        std::vector<std::string> written;
        TimeStepRunSink sink;
        sink.fileWritten = [&](const TimeStepFile& f) { written.push_back(fs::path(f.path).filename().string()); };
        // The scope object lives to the end of the iteration and so covers the run below.
        const auto full = WriteFaultScope::failingWriteTo("run3.asc");
        // The error is caught by hand because its diskFull flag is checked as well as its type;
        // without the ADD_FAILURE a run that does not throw could pass this block.
        try {
            runTimeStepModel(r, sink);
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError& e) {
            EXPECT_TRUE(e.diskFull());
        }
        EXPECT_EQ(written, (std::vector<std::string>{"run1.asc", "1.bmp", "run2.asc", "2.bmp"}));
        EXPECT_FALSE(fs::exists(dir / "out" / "run3.asc"));
        std::size_t leftOver = 0;
        for (const auto& e : fs::directory_iterator(dir / "out")) leftOver += e.path().string().find(".tmp") != std::string::npos;
        EXPECT_EQ(leftOver, 0U);
        for (const auto& e : fs::directory_iterator(dir / "scratch"))
            EXPECT_TRUE(e.path().extension() == ".bmp") << e.path();  // the scores' file is gone
    }
    // The scores' scratch file itself filling the disk.
    TimeStepRunRequest r = request(2, 1, 2);
    r.factors = {linear(file("f.asc", gridText(2, 1, "1 9")), 1, true, 2)};
    const auto full = WriteFaultScope::failingWriteTo("step-scores.bin", 2);
    EXPECT_THROW(runTimeStepModel(r), FileWriteError);
    // Bitmaps of the loop above may still lie here, since only the output folder was emptied
    // between runs. The scores' file must be gone although it is the one that failed.
    for (const auto& e : fs::directory_iterator(dir / "scratch")) EXPECT_TRUE(e.path().extension() == ".bmp") << e.path();
}

// The bound allows seven 8-byte values per cell for four factors, plus 100 MiB. It has no term for
// the 365 steps, so keeping the scores of all steps in memory, some 2.9 GB, would break it.
TEST_F(TimeStepRunTest, TheMemoryARunTakesGrowsWithCellsAndFactors) {
    TimeStepRunRequest r = request(1000, 1000, 365);
    r.factors.resize(4);
    const std::uint64_t four = timeStepRunMemory(r);
    EXPECT_LE(four, (4 + 3) * 1000000ULL * 8 + (100ULL << 20));
    r.factors.resize(5);
    // One more factor costs one 8-byte value for each of the 1000000 cells.
    EXPECT_EQ(timeStepRunMemory(r) - four, 8000000U);
    // The header itself can be built with 0 columns; it is the memory estimate that must refuse
    // it.
    r.modelGridHeader = gridHeaderOfValues("0", "1000", "100.50", "20", "30");
    EXPECT_THROW(timeStepRunMemory(r), FileReadError);
}

}  // namespace
}  // namespace vorda
