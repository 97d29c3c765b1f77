// The time-step information file: hand-written files byte for byte, round trips of every stage and both
// variants, files broken over lines and larger than a read block, refused saves and a table of
// malformed files with the reason the loader shows.
#include "core/timestep/TimeStepInfoFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/shell/FileWriter.h"
#include "core/shell/WriteFaultScope.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::failureText;

// The order is fixed: start date and time in indexes 0 to 5, the end in 6 to 11, then the
// increment and its unit. Tests change single values by index, such as 0 for the start year and 12
// for the increment.
const std::array<std::string, kCalendarValueCount> kInitialCalendar = {
    "2004", "January", "1", "0", "0", "0", "2004", "January", "10", "0", "0", "0", "1", "Day", "0"};
// The values of kInitialCalendar as the file holds them, each followed by a blank and the whole
// closed by "#". The two constants must be changed together, or the byte comparisons fail.
const std::string kCalendarText = "TS1$2004 January 1 0 0 0 2004 January 10 0 0 0 1 Day 0 #";
// The default time-step function over 10 steps, as step 4 writes it.
const std::string kDefaultStepFunction =
    "* 10* 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 10* 0* 1* 1* 1* 1* 1* 1* 1* 1* "
    "1* 1* 1* 1* 1*";
// The graph travels as one field of a factor record, so it may hold blanks and "*" but no "#",
// which would end the field early.
const std::string kCustomPoints =
    "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";

// The folder must end in a slash. The writer puts folder and file name together as
// "/maps/slope.asc", and the reader gives back "/maps/" with its slash, so a folder without one
// would not survive a round trip.
ModelFactor linearFactor(const std::string& folder, const std::string& name, const std::string& weight, bool high) {
    ModelFactor f;
    f.folder = folder;
    f.fileName = name;
    f.weight = weight;
    f.highValuesGood = high;
    return f;
}

// Non-linear counterpart of linearFactor: a colour number and a graph take the places of the
// weight and the direction. The colour is written in decimal.
ModelFactor curveFactor(const std::string& folder, const std::string& name, std::uint32_t color,
                        const std::string& graph) {
    ModelFactor f;
    f.folder = folder;
    f.fileName = name;
    f.color = color;
    f.graph = graph;
    return f;
}

// The linear model of stage 5: ten steps, slope.asc of weight 3, water.asc as constraint, prefix "run".
TimeStepInfo linearStage5() {
    // One factor needs exactly one behaviour and one step function, since a save is refused when
    // step 3 describes another number of factors. Fields not set here keep their defaults and
    // still reach the file, among them the factor pattern "*.asc" and the palette "Default". The
    // model must also match linear_stage5.tsi, which another test reads and compares with it.
    TimeStepInfo info;
    info.stage = 5;
    info.calendar = kInitialCalendar;
    info.step2.rootFolder = "/maps";
    info.step2.constraintFolder = "/maps/c";
    info.step2.constraintPattern = "*.*";
    info.step2.factors = {linearFactor("/maps/", "slope.asc", "3", true)};
    info.step2.constraints = {"/maps/water.asc"};
    info.behaviour = {TimeStepInfoBehaviour{}};
    info.stepFunctions = {kDefaultStepFunction};
    info.output.folder = "/out";
    info.output.prefix = "run";
    return info;
}

// A non-linear model of stage 6 with every method of change.
TimeStepInfo nonLinearStage6() {
    // Behaviour i describes factor i, so the four entries follow the order of the factors. Tests
    // rely on the places: index 1 is the file list and index 2 the product table. The colours are
    // 255 * i, and the 510 of factor 2 is the text one malformed case looks for.
    TimeStepInfo info;
    info.stage = 6;
    info.calendar = kInitialCalendar;
    info.calendar[14] = "1";
    info.step2.kind = ModelKind::NonLinear;
    info.step2.rootFolder = "/maps";
    info.step2.constraintFolder = "/maps";
    for (int i = 1; i <= 4; ++i)
        info.step2.factors.push_back(curveFactor("/maps/", "f" + std::to_string(i) + ".asc",
                                                 static_cast<std::uint32_t>(255 * i), kCustomPoints));
    TimeStepInfoBehaviour files;
    files.method = 1;
    // Steps 3, 6 and 9 get date labels and the other seven get paths, so the list mixes filled and
    // empty steps.
    for (int k = 1; k <= 10; ++k) files.steps.push_back(k % 3 ? "/maps/s" + std::to_string(k) + ".asc" : "1/" + std::to_string(k) + "/2004");
    TimeStepInfoBehaviour product;
    product.method = 3;
    product.table = "/tables/crops.csv";
    product.rowKey = "wheat";
    TimeStepInfoBehaviour functional;
    functional.method = 2;
    info.behaviour = {TimeStepInfoBehaviour{}, files, product, functional};
    info.stepFunctions.assign(4, kDefaultStepFunction);
    // Filled in the order of the fields: folder, prefix, palette, constraint colour, then four
    // flags. The empty prefix shows that an empty field keeps its place between two "#".
    info.output = {"/out", "", "/p/heat.ptf", 0x00FF80, true, true, true, false};
    return info;
}

TEST(TimeStepInfoFile, HandWrittenFilesByteForByte) {
    TimeStepInfo stage1;
    stage1.calendar = kInitialCalendar;
    EXPECT_EQ(timeStepInfoText(stage1), "1" + kCalendarText + "\r\n");

    // The default step function ends in thirteen "1*" entries. They are built here with a leading
    // blank because they follow "10* 0*" directly.
    std::string ones;
    for (int i = 0; i < 13; ++i) ones += " 1*";
    EXPECT_EQ(timeStepInfoText(linearStage5()),
              "5" + kCalendarText +
                  "TS2S$FRD$/maps#FF$*.asc#CRD$/maps/c#CF$*.*#FAC$/maps/slope.asc#3#True#CST$/maps/water.asc#"
                  "TSNS$CI#0#TS3$1#* 10* 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* "
                  "1.5* 10* 0*" +
                  ones + "#TS4$/out#run#Default#0#False#False#False#True#\r\n");

    // An empty list is written as NULL with no "#" after it, so the next tag follows at once, as
    // in "FAC$NULLCST$NULL". The folders and patterns are still written.
    TimeStepInfo empty = linearStage5();
    empty.stage = 2;
    empty.step2.factors.clear();
    empty.step2.constraints.clear();
    EXPECT_EQ(timeStepInfoText(empty),
              "2" + kCalendarText + "TS2S$FRD$/maps#FF$*.asc#CRD$/maps/c#CF$*.*#FAC$NULLCST$NULL\r\n");

    // The model kind picks the tag of step 2: TS2C$ for a non-linear model, TS2S$ for a linear
    // one. The reader needs it to know whether a factor record goes on with a colour and a graph
    // or with a weight and a direction.
    TimeStepInfo curve;
    curve.stage = 2;
    curve.calendar = kInitialCalendar;
    curve.step2.kind = ModelKind::NonLinear;
    curve.step2.rootFolder = "/maps";
    curve.step2.constraintFolder = "/maps";
    curve.step2.factors = {curveFactor("/maps/", "elevation.asc", 65280, kCustomPoints)};
    EXPECT_EQ(timeStepInfoText(curve), "2" + kCalendarText + "TS2C$FRD$/maps#FF$*.asc#CRD$/maps#CF$*.*#" +
                                           "FAC$/maps/elevation.asc#65280#" + kCustomPoints + "#CST$NULL\r\n");
}

// The hand-written files under tests/data: read, then written again byte for byte.
TEST(TimeStepInfoFile, HandWrittenFilesReadAndWriteBack) {
    const std::string data = std::string(VORDA_TEST_DATA_DIR) + "/timestep/";
    const struct {
        const char* name;
        int stage;
        std::size_t factors;
    } files[] = {{"stage1.tsi", 1, 0}, {"linear_stage5.tsi", 5, 1}, {"no_factors.tsi", 2, 0}, {"nonlinear_stage2.tsi", 2, 1}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The raw bytes are kept apart from the parsed model, so the comparison also covers the
        // closing line break.
        const std::string bytes = testing_support::slurp(data + f.name);
        const TimeStepInfo read = readTimeStepInfoFile(data + f.name);
        EXPECT_EQ(read.stage, f.stage);
        EXPECT_EQ(read.step2.factors.size(), f.factors);
        EXPECT_EQ(timeStepInfoText(read), bytes);
    }
    EXPECT_EQ(readTimeStepInfoFile(data + "linear_stage5.tsi"), linearStage5());
}

TEST(TimeStepInfoFile, EveryStageOfBothVariantsComesBackAsItWas) {
    // Five stages of the linear model and six of the non-linear one give eleven models; the one
    // without factors makes twelve.
    std::vector<TimeStepInfo> models;
    for (const TimeStepInfo& full : {linearStage5(), nonLinearStage6()})
        for (int stage = 1; stage <= full.stage; ++stage) {
            // Only sections that the stage writes are copied. A step 4 value left in a stage 3
            // model would not be in the file, and the model read back would differ.
            TimeStepInfo m;
            m.stage = stage;
            m.calendar = full.calendar;
            if (stage >= 2) m.step2 = full.step2;
            if (stage >= 3) m.behaviour = full.behaviour;
            if (stage >= 4) m.stepFunctions = full.stepFunctions;
            if (stage >= 5) m.output = full.output;
            models.push_back(m);
        }
    // With no factors, step 3 has nothing to describe, so the behaviours are cleared too. Step
    // functions and output belong to later stages and go back to their defaults for the
    // comparison.
    TimeStepInfo noFactors = linearStage5();
    noFactors.stage = 3;
    noFactors.step2.factors.clear();
    noFactors.behaviour.clear();
    noFactors.stepFunctions.clear();
    noFactors.output = {};
    models.push_back(noFactors);
    for (const TimeStepInfo& m : models) {
        const std::string text = timeStepInfoText(m);
        EXPECT_EQ(parseTimeStepInfo(text), m) << text;
    }
    // The stage-6 marker is written only for stage 6.
    EXPECT_TRUE(timeStepInfoText(nonLinearStage6()).ends_with("#True#True#True#False#WF\r\n"));
}

TEST(TimeStepInfoFile, LinesAreJoinedAndBackslashesRead) {
    const TimeStepInfo m = nonLinearStage6();
    std::string text = timeStepInfoText(m);
    // Broken at arbitrary places, inside tags and values too.
    std::string broken;
    // A break follows index 5, 22, 39 and so on, in steps of 17. Those indexes are odd and even by
    // turns, so both kinds of line end occur. The reader drops them wherever they stand, which is
    // why a value with a line break in it cannot be saved.
    for (std::size_t i = 0; i < text.size(); ++i) {
        broken += text[i];
        if (i % 17 == 5) broken += (i % 2 ? "\r\n" : "\n");
    }
    EXPECT_EQ(parseTimeStepInfo(broken), m);

    // Backslashes become slashes before the factor path is split after its last one. The
    // lower-case "true" is accepted as a direction, and the text needs no closing line break.
    TimeStepInfo windows = parseTimeStepInfo("2" + kCalendarText +
                                             "TS2S$FRD$C:\\maps#FF$*.asc#CRD$C:\\maps#CF$*.*#FAC$C:\\maps\\slope.asc#"
                                             "3#true#CST$C:\\maps\\water.asc#");
    EXPECT_EQ(windows.step2.rootFolder, "C:/maps");
    ASSERT_EQ(windows.step2.factors.size(), 1u);
    EXPECT_EQ(windows.step2.factors[0].folder, "C:/maps/");
    EXPECT_EQ(windows.step2.factors[0].fileName, "slope.asc");
    EXPECT_EQ(windows.step2.constraints, std::vector<std::string>{"C:/maps/water.asc"});
}

TEST(TimeStepInfoFile, RecordsAreReadWithinTheirSection) {
    // A step entry and a product table holding the other sections' tags stay what they are.
    TimeStepInfo m = nonLinearStage6();
    // A reader that searched the whole text for a tag would cut these values in two. Each one
    // holds a tag of another section: CST$ and FAC$ inside step 3, and FAC$ inside the constraint
    // list.
    m.behaviour[1].steps[0] = "/data/CST$FAC$/g.asc";
    m.behaviour[2].table = "/CST$NULL/t.csv";
    m.step2.constraints = {"/maps/FAC$.asc"};
    EXPECT_EQ(parseTimeStepInfo(timeStepInfoText(m)), m);
}

class TimeStepInfoFileOnDisk : public testing_support::ScratchDirTest {};

TEST_F(TimeStepInfoFileOnDisk, LargeFilesAreReadInBlocksAndWrittenWhole) {
    TimeStepInfo m = nonLinearStage6();
    // About 3 MB: tags and values straddle the read blocks.
    for (int f : {1, 3}) {
        // Factors 1 and 3 both become file lists of 30000 entries. Their old steps are cleared
        // first, because factor 1 already has ten.
        m.behaviour[static_cast<std::size_t>(f)].method = 1;
        m.behaviour[static_cast<std::size_t>(f)].steps.clear();
        for (int k = 1; k <= 30000; ++k)
            m.behaviour[static_cast<std::size_t>(f)].steps.push_back("/data/factor" + std::to_string(f) + "/step" +
                                                                    std::to_string(k) + ".asc");
    }
    // A method 0 record is just "CI#0#". The table and row key of the former product factor have
    // no place in it and must be empty for the model to come back equal.
    m.behaviour[2].method = 0;
    m.behaviour[2].table.clear();
    m.behaviour[2].rowKey.clear();
    m.behaviour[1].steps.resize(30000, "x");
    const std::string file = path("big.tsi");
    // The model goes through the disk and, below, through memory alone, so a fault in joining the
    // read blocks can be told from one in the parser.
    writeTimeStepInfoFile(file, m);
    EXPECT_EQ(readTimeStepInfoFile(file), m);
    EXPECT_EQ(parseTimeStepInfo(timeStepInfoText(m)), m);
}

TEST_F(TimeStepInfoFileOnDisk, RelativePathsAreTakenFromTheFilesFolder) {
    // This file is created beside model.tsi so that the step entry "rain_1.asc" names a file that
    // is there; "1/2/2004" names none.
    file("rain_1.asc", "grid");
    const std::string tsi = file("model.tsi", "5" + kCalendarText +
                                                  "TS2S$FRD$.#FF$*.asc#CRD$c#CF$*.*#FAC$grids/slope.asc#3#True#"
                                                  "CST$water.asc#TSNS$CI#1#rain_1.asc#1/2/2004#TS3$1#" +
                                                  kDefaultStepFunction + "#TS4$out#run#Default#0#False#False#False#True#");
    TimeStepInfo read = readTimeStepInfoFile(tsi);
    const std::string d = dir.string();
    // The folder "." becomes the folder of the file itself, with nothing appended, while a factor
    // folder keeps its closing slash. The palette name "Default" is not treated as a relative
    // path.
    EXPECT_EQ(read.step2.rootFolder, d);
    EXPECT_EQ(read.step2.constraintFolder, d + "/c");
    EXPECT_EQ(read.step2.factors.at(0).folder, d + "/grids/");
    EXPECT_EQ(read.step2.constraints, std::vector<std::string>{d + "/water.asc"});
    // A step entry naming a file becomes its path; a date label stays.
    EXPECT_EQ(read.behaviour.at(0).steps, (std::vector<std::string>{d + "/rain_1.asc", "1/2/2004"}));
    EXPECT_EQ(read.output.folder, d + "/out");
    EXPECT_EQ(read.output.palette, "Default");
}

TEST_F(TimeStepInfoFileOnDisk, ARefusedOrFailedSaveLeavesTheOldFileWhole) {
    // The old content is the measure for both kinds of failure: a value refused before saving, and
    // a write that breaks off midway.
    const std::string target = file("model.tsi", "old");
    const auto unchanged = [&] { return testing_support::slurp(target) == "old"; };

    // The "#" would end the folder field early and shift the fields after it, so the save is
    // refused with a message naming the field and its value.
    TimeStepInfo hash = linearStage5();
    hash.step2.rootFolder = "/maps#2";
    EXPECT_EQ(failureText<TimeStepInfoError>([&] { writeTimeStepInfoFile(target, hash); }),
              "Cannot save the time-step model: the factor root folder \"/maps#2\" holds the character \"#\", "
              "which a time-step information file cannot hold.");
    EXPECT_TRUE(unchanged());

    for (int n = 1; n <= 2; ++n) {
        // The first pass fails during writing and the second at the commit. The fault is held in a
        // variable so that it lasts through the save and ends with the pass. The error type is
        // FileWriteError, not the TimeStepInfoError of a refused value.
        const auto fault = n == 1 ? WriteFaultScope::failingWrite(3) : WriteFaultScope::failingCommit();
        EXPECT_THROW(writeTimeStepInfoFile(target, linearStage5()), FileWriteError) << n;
        EXPECT_TRUE(unchanged()) << n;
    }
}

TEST(TimeStepInfoFile, ValuesTheFileCannotHoldAreRefusedByName) {
    struct Case {
        std::function<void(TimeStepInfo&)> change;
        std::string message;
    };
    const std::string cannot = ", which a time-step information file cannot hold.";
    // Each refusal follows from how the file is read: blanks separate calendar values, "#" ends a
    // field and line breaks are dropped. A step list carries no count, so an entry "CI" would read
    // as the start of the next factor's record. Factors are numbered from 1 in the messages.
    const Case cases[] = {
        {[](TimeStepInfo& m) { m.calendar[0] = "20 04"; },
         "Cannot save the time-step model: the start year \"20 04\" holds a blank" + cannot},
        {[](TimeStepInfo& m) { m.calendar[12] = "1#"; },
         "Cannot save the time-step model: the increment \"1#\" holds the character \"#\"" + cannot},
        {[](TimeStepInfo& m) { m.step2.factors[0].weight = "3\n"; },
         "Cannot save the time-step model: the weight of factor 1 \"3\n\" holds a line break" + cannot},
        {[](TimeStepInfo& m) { m.step2.constraints[0] = "/a#b/water.asc"; },
         "Cannot save the time-step model: the constraint path \"/a#b/water.asc\" holds the character \"#\"" + cannot},
        {[](TimeStepInfo& m) {
             m.behaviour[0].method = 1;
             m.behaviour[0].steps = {"CI"};
         },
         "Cannot save the time-step model: the step entry \"CI\" of factor 1 cannot be told apart from the next "
         "record of a time-step information file."},
        {[](TimeStepInfo& m) { m.behaviour.clear(); },
         "Cannot save the time-step model: step 3 describes 0 of its 1 factors."},
        {[](TimeStepInfo& m) { m.output.prefix = "a#"; },
         "Cannot save the time-step model: the output file prefix \"a#\" holds the character \"#\"" + cannot},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps one change from showing up in the next message.
        TimeStepInfo m = linearStage5();
        c.change(m);
        // The same problem is reported in two ways: as a text that can be asked for beforehand,
        // and as an exception when the file text is built.
        EXPECT_EQ(timeStepInfoSaveProblem(m), c.message);
        EXPECT_THROW(timeStepInfoText(m), TimeStepInfoError);
    }
}

TEST(TimeStepInfoFile, MalformedFilesAreRefusedWithTheirReason) {
    // Malformed texts are made from valid ones by a single replacement, so the part before the
    // damage still parses and the reason belongs to that damage.
    const std::string stage5 = timeStepInfoText(linearStage5());
    const std::string curve = timeStepInfoText(nonLinearStage6());
    // Only the first match is replaced, so the searched text must be long enough to hit the
    // intended field. If it is not found, the check reports it and the text is returned unchanged.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The cases run roughly in the order of the file. The short calendar stops after the end day,
    // its ninth value, and the long one has a sixteenth. Removing a tag is reported as the missing
    // section, and changing a value as a fault of that field, with the value quoted. Dropping the
    // last "#" leaves the frame scale open, although its value True is complete.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "the file is empty"},
        {"\r\n", "the file is empty"},
        {"xTS1$", "the file does not begin with the digit of its wizard step"},
        {"7" + kCalendarText, "its wizard step 7 is not a step of the wizard"},
        {"1TS2S$", "the calendar of step 1 (TS1$) does not follow the step digit"},
        {"1TS1$2004 January 1 0 0 0 2004 January 10 #", "the calendar of step 1 (TS1$) holds 9 of its 15 values"},
        {"1TS1$2004 January 1 0 0 0 2004 January 10 0 0 0 1 Day 0 0 #",
         "the calendar of step 1 (TS1$) holds more than its 15 values"},
        {"2" + kCalendarText, "step 2 (TS2S$ or TS2C$) does not follow the calendar"},
        {replaced(stage5, "CRD$/maps/c#", ""), "the constraint folder (CRD$) is missing"},
        {replaced(stage5, "FAC$/maps/slope.asc#3#True#", ""),
         "the factors of step 2 (FAC$) do not follow the constraint file pattern"},
        {replaced(stage5, "#True#CST$", "#Maybe#CST$"), "the direction of factor 1 is neither True nor False: \"Maybe\""},
        {replaced(curve, "#510#", "#red#"), "the colour of factor 2 is no colour number: \"red\""},
        {replaced(stage5, "TSNS$", ""), "step 3 (TSNS$) does not follow step 2"},
        {replaced(stage5, "TSNS$CI#0#", "TSNS$"), "step 3 holds 0 records for 1 factors"},
        {replaced(stage5, "CI#0#", "CI#0#CI#0#"), "step 3 holds more records than the 1 factors"},
        {replaced(stage5, "CI#0#", "CI#7#"), "the method of change of factor 1 is no method: \"7\""},
        {replaced(stage5, "TS3$1#", ""), "step 4 (TS3$) is missing"},
        {replaced(stage5, "TS3$1#", "TS3$one#"), "the factor count of step 4 is no number: \"one\""},
        {replaced(stage5, "TS4$", "TS5$"), "step 5 (TS4$) is missing"},
        {replaced(stage5, "#run#Default#0#", "#run#Default#blue#"),
         "the constraint colour of step 5 is no colour number: \"blue\""},
        {replaced(stage5, "#0#False#", "#0#Perhaps#"), "the grid export of step 5 is neither True nor False: \"Perhaps\""},
        {replaced(stage5, "#True#\r\n", "#True"), "the frame scale is not ended by \"#\""},
        {replaced(stage5, "\r\n", "TS4$"), "unexpected text follows the last step of the file"},
    };
    // The reason is compared on its own: unlike a refused save, a parse error has no leading
    // sentence about the model.
    for (const auto& c : cases)
        EXPECT_EQ(failureText<TimeStepInfoError>([&] { parseTimeStepInfo(c.text); }), c.reason) << c.text;
}

}  // namespace
}  // namespace vorda
