// Step 4 of the time-step wizard driven headless with a stand-in step-2 window.
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/shell/Module1.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/frmTS3.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/FileWriter.h"
#include "core/shell/TextFile.h"
#include "core/weighting/GraphRecord.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// Stands in for the wizard's factor window: the time-step form reads the factor count and the file
// names from it. Tests change names between two loads to act as a user who went back and added or
// removed factors.
class TestStep2 final : public ModelWindow {
public:
    QWidget* window() override { return &widget; }
    bool unloadModel() override { return true; }
    int lblfnum() const override { return static_cast<int>(names.size()); }
    // Factor numbers start at 1 while the list starts at 0, so FList(3) gives names[2], "c.asc".
    // Numbers outside 1 to lblfnum() give an empty string instead of reaching past the list.
    QString FList(int i) const override { return i >= 1 && i <= lblfnum() ? names[i - 1] : QString(); }
    QWidget widget;
    QStringList names{QStringLiteral("a.asc"), QStringLiteral("b.asc"), QStringLiteral("c.asc")};
};

class TimeStepFunctionsTest : public ::testing::Test {
protected:
    // The forms share their state through module1(), so each test starts from a reset one.
    // CurrentModelForm points at a member of the fixture and must not outlive it.
    void SetUp() override {
        resetModule1();
        module1().CurrentModelForm = &model;
        setSteps(200);
    }
    // The window goes first, while the state it works on still stands. resetModule1 comes last,
    // before the fixture's own members, model among them, are destroyed.
    void TearDown() override {
        delete window;
        releaseWeightEditor();
        resetModule1();
    }
    // Sets the count and the dates together, since they must agree. Dates are indexed from 1
    // behind an empty element 0: setSteps(4) gives five elements, "", d1, d2, d3, d4.
    static void setSteps(int n) {
        module1().TimeStepCount = n;
        module1().TimeStepDates.assign(1, std::string());
        for (int i = 1; i <= n; ++i) module1().TimeStepDates.push_back("d" + std::to_string(i));
    }
    // Builds the window once and runs Form_Load again on later calls, as when the user returns to
    // this step. References taken from the first call therefore stay valid.
    frmTS3& load() {
        if (!window) window = new frmTS3;
        module1().ProgrammaticUnload = false;
        window->Form_Load();
        return *window;
    }
    // Index 0 is a spare slot, so f is the factor number itself. A number that was never set up
    // throws from at() instead of reading stray memory.
    static WeightingFunction& fn(int f) { return module1().StepFunctions.Functions.at(static_cast<size_t>(f)); }
    static float weight(int s, int f) { return module1().StepFunctions.TimeStepWeights(s, f); }

    ScriptedPlatform ui;
    TestStep2 model;
    // Owned by the fixture: load() creates it on first use and TearDown deletes it, which does
    // nothing if a test never loaded it.
    frmTS3* window = nullptr;
};

// The point count follows the steps up to 30: 200 steps give 30 points, 10 steps give 10.
// CurveSteps goes from 201 to 150 in the same change.
TEST_F(TimeStepFunctionsTest, FirstArrivalGivesEveryFactorTheDefault) {
    frmTS3& w = load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Time Step Information - Step 4/5"));
    EXPECT_EQ(module1().TimeStepStage, 4);
    EXPECT_EQ(w.CurveSteps, 201);
    ASSERT_EQ(w.lstFactors->count(), 3);
    // List rows count from 0 and factors from 1, so row 2 is the third factor and current row 0
    // goes with CurFactor 1.
    EXPECT_EQ(w.lstFactors->item(2)->text(), QStringLiteral("c.asc"));
    EXPECT_EQ(w.lstFactors->currentRow(), 0);
    EXPECT_EQ(w.CurFactor, 1);
    EXPECT_EQ(w.lblStartDate->text(), QStringLiteral("d1"));
    EXPECT_EQ(w.lblEndDate->text(), QStringLiteral("d200"));
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(fn(f).type, GraphType::Linear);
        EXPECT_EQ(fn(f).pointCount(), 30);
        for (int s = 1; s <= 200; ++s) ASSERT_EQ(weight(s, f), 1.0F);
    }
    setSteps(10);
    // setSteps changes only the count and the dates, so the flag that tells the form about it is
    // raised by hand. Form_Load has to clear it, or a later arrival would see the change again.
    module1().StepCountChanged = true;
    load();
    EXPECT_EQ(w.CurveSteps, 150);
    EXPECT_EQ(fn(1).pointCount(), 10);
    EXPECT_FALSE(module1().StepCountChanged);
}

// Functions belong to positions, not to file names. Adding a fourth factor leaves function 2 alone
// and gives 4 the default; going down to two factors trims the list and still keeps function 2.
TEST_F(TimeStepFunctionsTest, FactorsAddedAndRemovedKeepTheirFunctionsByIndex) {
    frmTS3& w = load();
    w.lstFactors->setCurrentRow(1);
    // Setting the row from code is not a click for Qt, so the handler is called directly to make
    // factor 2 the edited one.
    w.lstFactors_Click();
    w.picPoints_Click();
    // Makes function 2 differ from the default, so that the comparisons below would notice if it
    // had been rebuilt.
    fn(2).points[3] = 2;
    const WeightingFunction second = fn(2);
    model.names.append(QStringLiteral("d.asc"));
    load();
    EXPECT_EQ(fn(2), second);
    EXPECT_EQ(fn(4), defaultTimeStepFunction(200));
    model.names = {QStringLiteral("a.asc"), QStringLiteral("b.asc")};
    load();
    // Two factors plus the spare slot 0.
    EXPECT_EQ(module1().StepFunctions.Functions.size(), 3u);
    EXPECT_EQ(fn(2), second);

    w.cmdReset_Click();
    EXPECT_EQ(fn(2), defaultTimeStepFunction(200));
    EXPECT_EQ(w.CurFactor, 2);
}

// With all weights at 1 the range is empty and is opened by 0.1 each way, to 0.9 and 1.1. The
// graph adds a tenth of that range, 0.02, at both ends, hence 1.12 and 0.88. CurFactor is 0 while
// all factors are shown together.
TEST_F(TimeStepFunctionsTest, ShowAllRangesAndTheScalingQuestion) {
    frmTS3& w = load();
    ui.expectMessage(QStringLiteral("Do you wish to scale time steps weights by individual factor weights"),
                     Answer::No, std::nullopt, MessageButtons::YesNoCancel);
    w.cmdShowAll_Click();
    EXPECT_EQ(w.lblYMax->text(), QStringLiteral("1.1"));
    EXPECT_EQ(w.lblYMin->text(), QStringLiteral("0.9"));
    EXPECT_EQ(w.lblYavg->text(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(w.GraphTop, 1.12);
    EXPECT_DOUBLE_EQ(w.GraphBottom, 0.88);
    EXPECT_EQ(w.CurFactor, 0);
    EXPECT_EQ(w.picGraph->drawnPolylineCount(), 3);

    // Linear, Yes: factor 1 from 0.5 to 1.5 with weight 2, factor 2 flat at 1 with weight 3.
    model.names = {QStringLiteral("a.asc"), QStringLiteral("b.asc")};
    load();
    w.txtLinStart->setText(QStringLiteral("0.5"));
    w.txtLinEnd->setText(QStringLiteral("1.5"));
    // setText sends no key event, so the key handler is called by hand to make the form read both
    // boxes.
    w.parameterBox_KeyUp(w.txtLinStart);
    // Slot 0 is spare. Scaled, factor 1 runs from 0.5 * 2 = 1 to 1.5 * 2 = 3 and factor 2 lies at
    // 1 * 3 = 3. The range 1 to 3 gets a tenth, 0.2, at each end: 0.8 to 3.2.
    module1().FactorWeights = {0, 2, 3};
    ui.expectMessage(QStringLiteral("Do you wish to scale time steps weights by individual factor weights"),
                     Answer::Yes);
    w.cmdShowAll_Click();
    EXPECT_EQ(w.lblYMax->text(), QStringLiteral("3"));
    EXPECT_EQ(w.lblYMin->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblYavg->text(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(w.GraphTop, 3.2);
    EXPECT_DOUBLE_EQ(w.GraphBottom, 0.8);
    const QImage image = w.grab().toImage();
    image.save(QDir::current().filePath(QStringLiteral("frmTS3_show_all.png")));

    // Cancel draws nothing; a non-linear model is never asked.
    w.picGraph->clearDrawing();
    ui.expectMessage(QStringLiteral("Do you wish to scale time steps weights by individual factor weights"),
                     Answer::Cancel);
    w.cmdShowAll_Click();
    EXPECT_EQ(w.picGraph->drawnPolylineCount(), 0);
    // No message is scripted for this call, and both factors are drawn without an answer.
    module1().TimeStepNonLinear = true;
    w.cmdShowAll_Click();
    EXPECT_EQ(w.picGraph->drawnPolylineCount(), 2);
}

// Three points over five steps put steps 1, 3 and 5 on the points and steps 2 and 4 halfway: (1 +
// 2) / 2 = 1.5 and (2 + 0) / 2 = 1.
TEST_F(TimeStepFunctionsTest, CustomPointsSpreadOverTheStepsAndComeBack) {
    setSteps(5);
    frmTS3& w = load();
    w.picPoints_Click();
    EXPECT_EQ(w.txtPointMax->text(), QStringLiteral("1.1"));
    EXPECT_EQ(w.txtPointMin->text(), QStringLiteral("0.9"));
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("3"));
    w.cmdPoints_Click();
    ASSERT_EQ(fn(1).pointCount(), 3);
    EXPECT_EQ(w.CurFactor, 1);
    fn(1).points = {1, 2, 0};
    w.txtPointMax->setText(QStringLiteral("2"));
    w.txtPointMin->setText(QStringLiteral("0"));
    w.parameterBox_KeyUp(w.txtPointMax);
    w.cmdNext_Click();
    const float expected[] = {1, 1.5F, 2, 1, 0};
    for (int s = 1; s <= 5; ++s) EXPECT_FLOAT_EQ(weight(s, 1), expected[s - 1]) << s;
    // Coming back must show the three points as set, not the five weights that Next spread from
    // them.
    w.ReturnA();
    EXPECT_EQ(fn(1).points, (std::vector<double>{1, 2, 0}));
    EXPECT_FALSE(w.fraPoints->isHidden());

    // Six points are one more than the five steps, so the count is refused and the three points
    // stay.
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("6"));
    ui.expectMessage(QStringLiteral("Number of points must be between 2 and your number of time steps!"));
    w.cmdPoints_Click();
    EXPECT_EQ(fn(1).pointCount(), 3);
}

// The limit here moves with the step count: 600 passes with 1000 steps, although the factor
// weighting editor stops at 500, and 1001 is refused.
TEST_F(TimeStepFunctionsTest, PointCountLimitIsTheNumberOfSteps) {
    setSteps(1000);
    frmTS3& w = load();
    w.picPoints_Click();
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("600"));
    w.cmdPoints_Click();
    EXPECT_EQ(fn(1).pointCount(), 600);
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("1001"));
    ui.expectMessage(QStringLiteral("Number of points must be between 2 and your number of time steps!"));
    w.cmdPoints_Click();
    EXPECT_EQ(fn(1).pointCount(), 600);
}

// Clicking the picture already stores an exponential curve with its default rate. The rate 1
// entered afterwards cannot be computed, so the stored rate must stay what it was.
TEST_F(TimeStepFunctionsTest, RefusedCurveKeepsTheFunctionAndReadOutsShowDates) {
    setSteps(4);
    frmTS3& w = load();
    const WeightingFunction before = fn(1);
    w.picExponential_Click();
    w.txtExpMin->setText(QStringLiteral("0.5"));
    w.txtExpMax->setText(QStringLiteral("1.5"));
    w.txtExpConstant->setText(QStringLiteral("1"));
    w.parameterBox_KeyUp(w.txtExpConstant);
    EXPECT_EQ(fn(1).type, GraphType::Exponential);  // the picture's own run with rate 10 stands
    EXPECT_EQ(fn(1).parametersOf(GraphType::Exponential)[2], before.parametersOf(GraphType::Exponential)[2]);

    const double width = w.picGraph->widthTwips();
    // A marker text, so that the change to the empty date of element 0 can be seen.
    w.lblCurDate->setText(QStringLiteral("x"));
    w.picGraph_MouseMove(0, 10);
    EXPECT_EQ(w.lblCurDate->text(), QString());  // element 0
    // Half the width over 4 steps is step 2, "d2". Twice the width would be 8, past the last
    // element.
    w.picGraph_MouseMove(width / 2, 10);
    EXPECT_EQ(w.lblCurDate->text(), QStringLiteral("d2"));
    w.picGraph_MouseMove(width * 2, 10);
    EXPECT_EQ(w.lblCurDate->text(), QStringLiteral("d2"));  // outside the list: unchanged
}

TEST_F(TimeStepFunctionsTest, GraphFilesAndCsvOfTheSteps) {
    QTemporaryDir dir;
    setSteps(6);
    frmTS3& w = load();
    w.lstFactors->setCurrentRow(1);
    w.lstFactors_Click();
    // A start of 2 marks factor 2, so its record can be recognised when it turns up in factor 1
    // below.
    w.txtLinStart->setText(QStringLiteral("2"));
    w.parameterBox_KeyUp(w.txtLinStart);
    const QString gri = dir.filePath(QStringLiteral("three.gri"));
    ui.expectSaveFile(QStringLiteral("Save Graph Information"), gri);
    w.cmdSave_Click();
    const std::vector<std::string> lines = readGraphInfoFile(gri.toStdString());
    ASSERT_EQ(lines.size(), 3u);
    WeightingFunction weighting;
    // readRecord returns an error text when it fails; no value means the line was read.
    EXPECT_FALSE(readRecord(lines.front(), weighting).has_value());

    // A one-line file sets factor 1 only; the edited factor is shown again.
    writeGraphInfoFile(dir.filePath(QStringLiteral("one.gri")).toStdString(), {lines[1]});
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), dir.filePath(QStringLiteral("one.gri")));
    w.cmdLoad_Click();
    EXPECT_EQ(fn(1).parametersOf(GraphType::Linear)[0], 2);
    EXPECT_EQ(w.CurFactor, 2);

    w.picPoints_Click();
    const QString csv = dir.filePath(QStringLiteral("w.csv"));
    ui.expectSaveFile(QStringLiteral("Export CSV"), csv);
    w.cmdSaveCSV_Click();
    const std::string text = readWholeFile(csv.toStdString());
    // Six points, one for each step, are parted by five commas.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 5);
}

// Every refused file must leave all functions equal to the copy taken before the loop, and factor
// 1 still the edited one.
TEST_F(TimeStepFunctionsTest, MalformedFilesAreRefusedAndChangeNoFunction) {
    QTemporaryDir dir;
    setSteps(6);
    frmTS3& w = load();
    w.picPoints_Click();  // factor 1 on custom points, so a CSV would reach its points
    // Moves factor 2 off the default, so a load that reset it or wrote a default record there
    // would show.
    fn(2).type = GraphType::Sine;
    const std::vector<WeightingFunction> before = module1().StepFunctions.Functions;
    const std::string good = writeStepRecord(defaultTimeStepFunction(6));
    struct Case {
        const char* name;
        bool csv;
        std::optional<std::string> content;  // nullopt: the file is not there
        const char* message;                 // empty: the file's path is part of the message
    };
    const Case cases[] = {
        {"missing.gri", false, std::nullopt, "File Doesn't Exist"},
        {"empty.gri", false, "", "The file holds no graph record."},
        {"nostar.gri", false, "30*1*1\r\n", "The graph record does not start with \"*\"."},
        {"count.gri", false, "*x*1*2\r\n", "The graph record's number of points is not a number."},
        {"toomany.gri", false, "*7*1\r\n", "The graph record's number of points must be between 2 and 6."},
        {"short.gri", false, "*6*1*1*1\r\n", "The graph record ends before its last field."},
        // A good first line does not go in when a later one is refused.
        {"second.gri", false, good + "\r\n*6*a*\r\n", "The graph record holds a field that is not a number: \"a\"."},
        {"nonumbers.csv", true, "a, b\r\nc\r\n", "The file holds no numbers."},
        {"blank.csv", true, "", "The file holds no numbers."},
        {"missing.csv", true, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (c.content) writeFileAtomically(file.toStdString(), *c.content);
        // The path is known only at run time, so the table leaves that message empty and it is
        // built here.
        const QString message = *c.message ? QString::fromLatin1(c.message)
                                           : QStringLiteral("Cannot read \"%1\".").arg(file);
        if (c.csv) {
            ui.expectOpenFile(QStringLiteral("Load CSV"), file);
            ui.expectMessage(message);
            w.cmdLoadCSV_Click();
        } else {
            ui.expectOpenFile(QStringLiteral("Load Graph Information"), file);
            ui.expectMessage(message);
            w.cmdLoad_Click();
        }
        EXPECT_EQ(module1().StepFunctions.Functions, before);
        EXPECT_EQ(w.CurFactor, 1);
    }
}

TEST_F(TimeStepFunctionsTest, CloseBoxCancelKeepsTheWindowAndBackAsksNothing) {
    frmTS3& w = load();
    w.show();
    w.picPoints_Click();
    // The answer is queued before close(), because the question comes up inside that call. Cancel
    // must leave both the window and the point handles in place.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.picGraph->handlesShown());
    const QImage image = w.grab().toImage();
    image.save(QDir::current().filePath(QStringLiteral("frmTS3_points.png")));
}

}  // namespace
}  // namespace vorda
