// The weighting editor driven as a model window and a user drive it: opened for a factor by the
// model window's Tag, shaped by style pictures, presets, typed parameters and mouse clicks on the
// custom points, saved and loaded, and handed back by Done.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "app/shell/Module1.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/ShapePicture.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/WriteFaultScope.h"
#include "core/weighting/CurveGenerators.h"
#include "core/weighting/CustomPoints.h"
#include "core/weighting/GraphRecord.h"
#include "core/weighting/PointEditor.h"
#include "support/ScriptedPlatform.h"
#include "support/Screenshots.h"
#include "support/WindowTest.h"
#include "TestModelWindow.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;

class WeightEditorTest : public ::testing::Test {
protected:
    // CurrentModelForm is where the editor finds the model window whose Tag names the factor.
    // Three factors are announced; a test that opens a higher number goes beyond them on purpose.
    void SetUp() override {
        resetModule1();
        module1().CurrentModelForm = &model;
        module1().FactorCount = 3;
    }
    // The editor lives on from one opening to the next, so it is released here to keep its boxes
    // and selection out of the next test. The state it uses is reset only after that.
    void TearDown() override {
        releaseWeightEditor();
        resetModule1();
    }

    // What a model window does before it shows the editor for row i.
    frmWeight& openFactor(int i) {
        // The Tag must be set before Unhide, which loads the factor the Tag names. Unhide does not
        // show the window, so most tests work on a hidden editor.
        model.setTag(QString::number(i));
        frmWeight& editor = weightEditor();
        editor.Unhide();
        return editor;
    }

    // Indexed by factor number. at() throws for a factor that has no slot yet, which can be the
    // case before its first opening.
    static WeightingFunction& fn(int f) { return module1().Weighting.WeightFunctions.at(static_cast<size_t>(f)); }
    // The weights of one factor for the table values 0 to 255.
    static WeightColumn& table(int f) { return module1().Weighting.WeightTable.at(static_cast<size_t>(f)); }

    ScriptedPlatform ui;
    test::TestModelWindow model;
};

// isVisible() would be false for every control while the editor itself is hidden. isVisibleTo asks
// whether the control would show if its window did.
bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

// Types into a box as the keyboard does: every key pressed and released.
void typeKeys(QLineEdit* box, const QString& text) {
    // With the old text selected, the first key replaces it and the following ones append.
    box->selectAll();
    for (QChar c : text) {
        // The key code is 0 because the line edit inserts the event's text, whatever the key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        // The editor reads its boxes on key release, so it sees every intermediate text: typing
        // "100" stores curves for 1, 10 and 100 in turn.
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Makes the editor read a box whose text was put in by setText. Releasing End changes no text, so
// no half-typed value is tried on the way.
void releaseKey(QLineEdit* box) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

// A mouse button pressed on the graph at a position in twips.
void pressAt(GraphPicture* graph, QPointF twips) {
    // The editor counts in twips while Qt's mouse events carry pixels.
    const QPointF at = GraphPicture::toPixels(twips);
    QMouseEvent press(QEvent::MouseButtonPress, at, graph->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(graph, &press);
}

// Qt drops a move without a pressed button unless the widget has mouse tracking on, so the
// read-out tests also depend on the graph having it.
void moveTo(GraphPicture* graph, QPointF twips) {
    const QPointF at = GraphPicture::toPixels(twips);
    QMouseEvent move(QEvent::MouseMove, at, graph->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &move);
}

// i is the point number from 1, while handles() counts from 0. A handle stores its top left
// corner, so half its size is added to reach the centre.
QPointF handleCentre(const GraphPicture* graph, int i) {
    const auto& h = graph->handles().at(static_cast<size_t>(i - 1));
    return {h.left + PointHandleHalf, h.top + PointHandleHalf};
}


// --- Opening -------------------------------------------------------------------------------------

TEST_F(WeightEditorTest, NewFactorShowsLinearFrom0To255With32Points) {
    for (int factor : {1, 3, 7}) {  // 7 lies beyond the arrays and FactorCount
        frmWeight& editor = openFactor(factor);
        SCOPED_TRACE(factor);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.CurFactor, factor);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Weight Form"));
        EXPECT_TRUE(shown(editor.fraLinear));
        for (QGroupBox* f :
             {editor.fraTriangle, editor.fraBell, editor.fraSine, editor.fraExponential, editor.fraPoints})
            EXPECT_FALSE(shown(f)) << f->objectName().toStdString();
        EXPECT_EQ(editor.picLinear->borderStyle(), 1);
        EXPECT_EQ(editor.picPoints->borderStyle(), 0);
        EXPECT_EQ(editor.txtLinStart->text(), QStringLiteral("0"));
        EXPECT_EQ(editor.txtLinEnd->text(), QStringLiteral("255"));
        EXPECT_EQ(editor.lblYMax->text(), QStringLiteral("255"));
        EXPECT_EQ(editor.lblYMin->text(), QStringLiteral("0"));
        // The label shows the middle of the range, (0 + 255) / 2 = 127.5, as a whole number.
        EXPECT_EQ(editor.lblYavg->text(), QStringLiteral("128"));  // 127.5, the half to even
        EXPECT_EQ(editor.lblStartDate->text(), QStringLiteral("0"));
        EXPECT_EQ(editor.lblEndDate->text(), QStringLiteral("255"));

        const WeightingFunction& f = fn(factor);
        EXPECT_EQ(f.type, GraphType::Linear);
        EXPECT_EQ(f.pointCount(), 32);
        EXPECT_EQ(f.displayMax, 255);
        EXPECT_EQ(f.displayMin, 0);
        for (int v = 0; v < 256; ++v) ASSERT_EQ(table(factor)[v], v) << v;
        // On a line from 0 to 255 every table value equals its index, so each point's value must
        // equal its own position.
        for (int k = 1; k <= 32; ++k) EXPECT_EQ(f.points[k - 1], pointPosition(k, 32, 255)) << k;
        // The defaults of the other types wait in their boxes.
        EXPECT_EQ(editor.txtBellCenter->text(), QStringLiteral("0.5"));
        EXPECT_EQ(editor.txtBellStdDev->text(), QStringLiteral("0.2"));
        EXPECT_EQ(editor.txtExpConstant->text(), QStringLiteral("10"));
        EXPECT_FALSE(editor.chkExpInvert->isChecked());
    }
    // Opening factor 7 has to make the arrays grow to reach it, although only three factors were
    // announced.
    EXPECT_GE(module1().Weighting.lastFactor(), 7);
    // The model window is told about weights when the editor finishes, not when a factor is
    // opened.
    EXPECT_EQ(model.modwtCalls, 0);
}

// Factor 1 gets a sine, factor 2 is opened and shows its own line, and on the second opening
// factor 1 must show the sine again, taken from the store and not left over in the shared editor.
TEST_F(WeightEditorTest, EachOpeningShowsTheNamedFactorsStoredFunction) {
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picSine"));
    openFactor(2);
    EXPECT_TRUE(shown(editor.fraLinear));
    EXPECT_EQ(fn(2).type, GraphType::Linear);

    frmWeight& again = openFactor(1);
    EXPECT_EQ(&again, &editor);  // one editor for the whole run
    EXPECT_TRUE(shown(editor.fraSine));
    EXPECT_FALSE(shown(editor.fraLinear));
    EXPECT_EQ(editor.picSine->borderStyle(), 1);
    EXPECT_EQ(editor.picLinear->borderStyle(), 0);
    EXPECT_EQ(fn(1).type, GraphType::Sine);
    EXPECT_EQ(table(1)[0], 255);
}

// Clearing the graph types makes every factor count as new. The bell stored before must not come
// back; the table is the plain line again, each value equal to its index.
TEST_F(WeightEditorTest, ClosedModelLeavesEveryFactorToTheDefault) {
    openFactor(1);
    test::click(weightEditor(), QStringLiteral("picBell"));
    module1().Weighting.clearGraphTypes();  // the model window closing
    frmWeight& editor = openFactor(1);
    EXPECT_TRUE(shown(editor.fraLinear));
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(1)[v], v);
}

// --- Style pictures and presets ----------------------------------------------------------------

TEST_F(WeightEditorTest, StylePictureShowsItsFrameAndStoresItsCurve) {
    frmWeight& editor = openFactor(1);
    struct Case {
        // Pointers to members let the table name a frame before any editor exists; it is resolved
        // against the editor inside the loop.
        const char* picture;
        QGroupBox* frmWeight::*frame;
        GraphType type;
    };
    // Linear comes last because the editor opens with it: clicked first, its picture would change
    // nothing and the row would prove nothing.
    const Case cases[] = {
        {"picTriangle", &frmWeight::fraTriangle, GraphType::Triangle},
        {"picBell", &frmWeight::fraBell, GraphType::Bell},
        {"picSine", &frmWeight::fraSine, GraphType::Sine},
        {"picExponential", &frmWeight::fraExponential, GraphType::Exponential},
        {"picPoints", &frmWeight::fraPoints, GraphType::Points},
        {"picLinear", &frmWeight::fraLinear, GraphType::Linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        test::click(editor, QString::fromLatin1(c.picture));
        EXPECT_EQ(fn(1).type, c.type);
        // Sums of flags: a visible frame and a set border add 1 each, so a total of 1 means the
        // previous style was switched off when the new one came on.
        int visibleFrames = 0, borders = 0;
        for (QGroupBox* f : {editor.fraLinear, editor.fraTriangle, editor.fraBell, editor.fraSine,
                             editor.fraExponential, editor.fraPoints})
            visibleFrames += shown(f);
        for (ShapePicture* p : {editor.picLinear, editor.picTriangle, editor.picBell, editor.picSine,
                                editor.picExponential, editor.picPoints})
            borders += p->borderStyle();
        EXPECT_EQ(visibleFrames, 1);
        EXPECT_TRUE(shown(editor.*c.frame));
        EXPECT_EQ(borders, 1);
    }
    // The defaults as the curves give them.
    test::click(editor, QStringLiteral("picTriangle"));
    // The default triangle has climbed to 254 at 127, twice the value, and at 200 it is still at
    // 255 instead of on its way down.
    EXPECT_EQ(table(1)[127], 254);
    EXPECT_EQ(table(1)[200], 255);
    test::click(editor, QStringLiteral("picExponential"));
    EXPECT_NEAR(table(1)[128], 61.67, 0.01);
}

// One preset click: the style to choose first, the texts to type and the texts expected. The maps
// are sorted by box name, so boxes are typed in that order and not as written. Boxes left out of
// after are not checked, and invert without a value leaves the check box unchecked by the test.
struct PresetCase {
    const char* name;
    const char* picture;
    std::map<QString, QString> before;  // box texts typed before the click
    std::map<QString, QString> after;   // box texts afterwards
    std::optional<bool> invert = std::nullopt;
};

// GoogleTest finds this by its argument's type and prints the preset's name in a failure, not the
// raw bytes of the struct.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

// Joins the editor fixture with the parameter source, so each preset case gets its own reset state
// and a fresh editor.
class PresetTest : public WeightEditorTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, RewritesItsBoxesAndStoresTheCurve) {
    const PresetCase& c = GetParam();
    frmWeight& editor = openFactor(1);
    // The style is chosen first, so the preset works on a stored function of its own type. That
    // type is kept to check that the preset does not change it.
    test::click(editor, QString::fromLatin1(c.picture));
    const GraphType type = fn(1).type;
    for (const auto& [box, text] : c.before) test::typeText(editor, box, text);
    test::click(editor, QString::fromLatin1(c.name));
    for (const auto& [box, text] : c.after)
        EXPECT_EQ(test::control<QLineEdit>(editor, box)->text(), text) << box.toStdString();
    if (c.invert) {
        EXPECT_EQ(editor.chkExpInvert->isChecked(), *c.invert);
    }
    // The curve stored is the curve of the boxes as the preset left them.
    EXPECT_EQ(fn(1).type, type);
    // Recomputes the table from the stored parameters. If a preset rewrote the boxes but the table
    // still came from an earlier curve, the two would differ here.
    const WeightTableResult expected = weightTable(fn(1));
    ASSERT_TRUE(expected.ok());
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(1)[v], expected.table[v]) << v;
}

// Short names for the text boxes, used as keys in the preset cases below. The values must match
// the object names of the controls, because the boxes are looked up by them.
const QString S = QStringLiteral("txtLinStart"), E = QStringLiteral("txtLinEnd");
const QString TS = QStringLiteral("txtTriStart"), TM = QStringLiteral("txtTriMax"), TE = QStringLiteral("txtTriEnd");
const QString BMin = QStringLiteral("txtBellMin"), BMax = QStringLiteral("txtBellMax"),
              BC = QStringLiteral("txtBellCenter");
const QString SMin = QStringLiteral("txtSineMin"), SMax = QStringLiteral("txtSineMax"),
              SPer = QStringLiteral("txtSinePer"), SPh = QStringLiteral("txtSinePhase");
const QString XMin = QStringLiteral("txtExpMin"), XMax = QStringLiteral("txtExpMax"),
              XK = QStringLiteral("txtExpConstant");

// Equal limits are opened by 1: flat 1 and 1 becomes 1 to 2 for the rising line and 2 to 1 for the
// falling one. Limits in the wrong order are swapped, as triangle 5 and 2 becomes 2, 5, 2. The
// line compares texts, so "1" and "1.0" count as different and stay, while the triangle compares
// values and opens the same pair to 1 and 2. The sine presets differ in phase: half, one and a
// half and one times 3.14159265, or 0.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetTest,
    ::testing::Values(
        PresetCase{"imgLinUp", "picLinear", {{S, "1"}, {E, "1"}}, {{S, "1"}, {E, "2"}}},
        PresetCase{"imgLinDown", "picLinear", {{S, "1"}, {E, "1"}}, {{S, "2"}, {E, "1"}}},
        // Texts differ while the values are equal: nothing is rewritten and the line stays flat.
        PresetCase{"imgLinUp", "picLinear", {{S, "1"}, {E, "1.0"}}, {{S, "1"}, {E, "1.0"}}},
        PresetCase{"imgLinDown", "picLinear", {{S, "0"}, {E, "255"}}, {{S, "255"}, {E, "0"}}},
        PresetCase{"imgLinFlat", "picLinear", {{S, "3.50"}, {E, "7"}}, {{S, "3.50"}, {E, "3.50"}}},
        PresetCase{"imgTriDown", "picTriangle", {{TS, "0.5"}, {TM, "0.5"}, {TE, "9"}},
                   {{TS, "0.5"}, {TM, "-0.5"}, {TE, "0.5"}}},
        PresetCase{"imgTriUp", "picTriangle", {{TS, "1"}, {TM, "1.0"}, {TE, "4"}}, {{TS, "1"}, {TM, "2"}, {TE, "1"}}},
        PresetCase{"imgTriUp", "picTriangle", {{TS, "5"}, {TM, "2"}}, {{TS, "2"}, {TM, "5"}, {TE, "2"}}},
        PresetCase{"imgBellNormal", "picBell", {{BMin, ".5"}, {BMax, "1.5"}, {BC, "0.9"}},
                   {{BMin, ".5"}, {BMax, "1.5"}, {BC, "0.5"}}},
        PresetCase{"imgBellInvert", "picBell", {{BMin, "0"}, {BMax, "255"}}, {{BMin, "255"}, {BMax, "0"}, {BC, "0.5"}}},
        PresetCase{"imgBellNormal", "picBell", {{BMin, "2"}, {BMax, "2"}}, {{BMin, "2"}, {BMax, "3"}}},
        PresetCase{"imgSine3", "picSine", {{SMin, "1"}, {SMax, "1"}},
                   {{SMin, "0"}, {SMax, "1"}, {SPh, "0"}, {SPer, "0.5"}}},
        PresetCase{"imgSine1", "picSine", {{SMin, "0"}, {SMax, "255"}}, {{SPh, "1.570796325"}, {SPer, "0.5"}}},
        PresetCase{"imgSine2", "picSine", {{SPer, "2"}}, {{SPh, "4.712388975"}, {SPer, "0.5"}}},
        PresetCase{"imgSine4", "picSine", {{SMin, "9"}, {SMax, "3"}}, {{SMin, "3"}, {SMax, "9"}, {SPh, "3.14159265"}}},
        PresetCase{"imgExpGrow", "picExponential", {{XK, "-10"}}, {{XK, "10"}, {XMin, "0"}, {XMax, "255"}}, false},
        PresetCase{"imgExpLevel", "picExponential", {{XMin, "4"}, {XMax, "4"}}, {{XMin, "4"}, {XMax, "5"}}, true},
        PresetCase{"imgExpDecay", "picExponential", {}, {{XMin, "255"}, {XMax, "0"}, {XK, "10"}}, true},
        PresetCase{"imgExpDrop", "picExponential", {{XMin, "1"}, {XMax, "1"}}, {{XMin, "1"}, {XMax, "0"}}, false}));

// The preset changes the invert box as well as the text boxes, and the stored curve must reflect
// both. The two middle values add up to 255.81, not 255, so inverting is more than subtracting the
// plain curve from 255 at the same value.
TEST_F(WeightEditorTest, ExponentialPresetThatChangesInvertStoresTheFinalCurve) {
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picExponential"));
    test::click(editor, QStringLiteral("imgExpLevel"));
    EXPECT_EQ(fn(1).parametersOf(GraphType::Exponential)[3], 1);
    EXPECT_NEAR(table(1)[128], 194.14, 0.01);
    test::click(editor, QStringLiteral("chkExpInvert"));  // the box's own click regenerates
    EXPECT_EQ(fn(1).parametersOf(GraphType::Exponential)[3], 0);
    EXPECT_NEAR(table(1)[128], 61.67, 0.01);
}

// --- Parameter boxes -------------------------------------------------------------------------

TEST_F(WeightEditorTest, TypingInABoxRegeneratesAtEveryKey) {
    // The first check comes after a single key: the range 0 to 1 is already stored, without
    // leaving the box or pressing Enter.
    frmWeight& editor = openFactor(1);
    typeKeys(editor.txtLinEnd, QStringLiteral("1"));
    EXPECT_EQ(table(1)[255], 1);
    typeKeys(editor.txtLinEnd, QStringLiteral("100"));
    EXPECT_EQ(editor.txtLinEnd->text(), QStringLiteral("100"));
    // A line from 0 to 100 over the values 0 to 255, so each step adds 100 / 255 and the last
    // value is exactly 100.
    for (int v = 0; v < 256; ++v) ASSERT_DOUBLE_EQ(table(1)[v], 100.0 * v / 255) << v;
    EXPECT_EQ(fn(1).parametersOf(GraphType::Linear)[1], 100);
    EXPECT_EQ(fn(1).displayMax, 100);
    EXPECT_EQ(editor.lblYMax->text(), QStringLiteral("100"));
    EXPECT_EQ(editor.lblYavg->text(), QStringLiteral("50"));

    // Text that does not begin with a number reads 0.
    typeKeys(editor.txtLinEnd, QStringLiteral("-"));
    // With the end read as 0 and the start still 0, the whole line is 0.
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(1)[v], 0) << v;
    EXPECT_EQ(editor.lblYMax->text(), QStringLiteral("1"));  // the empty range 0..0 opened by 1
    EXPECT_EQ(editor.lblYMin->text(), QStringLiteral("-1"));
}

// A standard deviation of 0 and a rate of 1 give no curve. Both the table and the stored function
// must then stay as they were, so that they keep describing the same curve, even though the box
// shows the refused text.
TEST_F(WeightEditorTest, CurveThatCannotBeComputedLeavesThePreviousOne) {
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picBell"));
    const WeightColumn bell = table(1);
    const WeightingFunction stored = fn(1);
    typeKeys(editor.txtBellStdDev, QStringLiteral("0"));
    EXPECT_EQ(table(1), bell);
    EXPECT_EQ(fn(1), stored);

    test::click(editor, QStringLiteral("picExponential"));
    const WeightColumn exponential = table(1);
    // One key only, so the single refused value is the only one tried. The stored rate stays at
    // the default 10.
    typeKeys(editor.txtExpConstant, QStringLiteral("1"));
    EXPECT_EQ(table(1), exponential);
    EXPECT_EQ(fn(1).parametersOf(GraphType::Exponential)[2], 10);
    // Set in one go: typed, the text would pass through "-", which reads as 0 and would be tried
    // as a rate of its own.
    editor.txtExpConstant->setText(QStringLiteral("-1"));  // the reciprocal rule makes it 1
    releaseKey(editor.txtExpConstant);
    EXPECT_EQ(table(1), exponential);
    EXPECT_EQ(fn(1).parametersOf(GraphType::Exponential)[2], 10);
}

// Labels shorten with size: -12.345 shows one decimal, while 0.75 keeps two. The middle is
// (-12.345 + 0.75) / 2 = -5.7975, shown as -5.8.
TEST_F(WeightEditorTest, AxisLabelsOfNegativeRanges) {
    frmWeight& editor = openFactor(1);
    typeKeys(editor.txtLinStart, QStringLiteral("-12.345"));
    typeKeys(editor.txtLinEnd, QStringLiteral("0.75"));
    EXPECT_EQ(editor.lblYMin->text(), QStringLiteral("-12.3"));
    EXPECT_EQ(editor.lblYMax->text(), QStringLiteral("0.75"));
    EXPECT_EQ(editor.lblYavg->text(), QStringLiteral("-5.8"));
}

// --- Custom points with the mouse --------------------------------------------------------------

TEST_F(WeightEditorTest, ClickNearAHandleSelectsItAndTheNextClickSetsIt) {
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picPoints"));
    EXPECT_TRUE(shown(editor.fraPoints));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("255"));  // seeded from the curve's range
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("0"));

    GraphPicture* graph = editor.picGraph;
    ASSERT_TRUE(graph->handlesShown());
    ASSERT_EQ(graph->handles().size(), 32u);
    const double h = graph->heightTwips();

    // Before any handle was picked a click changes nothing.
    const std::vector<double> before = fn(1).points;
    // In the column of point 5 but away from its handle, so this is a click to set a value. With
    // nothing selected, which is -1, it must do nothing.
    pressAt(graph, {handleCentre(graph, 5).x(), 100});
    EXPECT_EQ(fn(1).points, before);
    EXPECT_EQ(editor.SelectedPoint, -1);

    pressAt(graph, handleCentre(graph, 5));
    EXPECT_EQ(editor.SelectedPoint, 5);
    EXPECT_TRUE(graph->handles()[4].selected);
    // Exactly one handle may be marked, or the user could not tell which point the next click
    // moves.
    EXPECT_EQ(std::count_if(graph->handles().begin(), graph->handles().end(), [](auto& x) { return x.selected; }), 1);

    typeKeys(editor.txtPointMax, QStringLiteral("1.5"));
    typeKeys(editor.txtPointMin, QStringLiteral("0.5"));
    EXPECT_EQ(fn(1).displayMax, 1.5);
    EXPECT_EQ(fn(1).displayMin, 0.5);
    EXPECT_EQ(fn(1).points, before);  // a new scale, the same points

    // The very top of the picture is the maximum plus a tenth of the range.
    const double x5 = handleCentre(graph, 5).x();
    // An offset of 30 twips is well within reach, and the point keeps its own column. The range
    // 0.5 to 1.5 with a tenth added puts the top edge at 1.6.
    pressAt(graph, {x5 + 30, 0});
    EXPECT_DOUBLE_EQ(fn(1).points[4], 1.6);
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("1.6"));
    // The handle is centred on the value, so at the top edge half of it lies above the picture.
    EXPECT_DOUBLE_EQ(graph->handles()[4].top, -PointHandleHalf);
    pressAt(graph, {x5, h});
    EXPECT_DOUBLE_EQ(fn(1).points[4], 0.4);
    // The drawn range runs from 1.6 down to 0.4, which is 1.2. A quarter of the way down is 1.6 -
    // 0.3 = 1.3.
    pressAt(graph, {x5, h / 4});
    EXPECT_NEAR(fn(1).points[4], 1.3, 1e-12);
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("1.3"));
    // The segments meet the set point at its column.
    EXPECT_EQ(graph->segments()[3].p2(), QPointF(pointColumn(5, 32, graph->widthTwips()), h / 4));
    EXPECT_EQ(graph->segments()[4].p1(), QPointF(pointColumn(5, 32, graph->widthTwips()), h / 4));

    // A click beyond the reach, even on another handle's column, sets nothing.
    const std::vector<double> set = fn(1).points;
    // The column of handle 7 is too far from the selected point 5. A click there neither sets
    // point 5 nor moves the selection to 7.
    editor.picGraph_MouseDown(handleCentre(graph, 7).x(), 50);
    EXPECT_EQ(fn(1).points, set);
    EXPECT_EQ(editor.SelectedPoint, 5);
    // None of the edits above reach the model window; that waits for Done.
    EXPECT_EQ(model.modwtCalls, 0);
}

// The expected reach fits 3000 twips divided by the point count, with 250 as the least: 2 points
// give 1500, 5 give 600, 10 give 300, 12 give 250, and 32 would give under 94 and stay at 250.
TEST_F(WeightEditorTest, ClickReachDependsOnThePointCount) {
    struct Case {
        int points;
        double reach;  // twips either side of the handle's centre
    };
    for (const Case c : {Case{32, 250}, Case{5, 600}, Case{2, 1500}, Case{12, 250}, Case{10, 300}}) {
        SCOPED_TRACE(c.points);
        frmWeight& editor = openFactor(1);
        test::click(editor, QStringLiteral("picPoints"));
        ui.expectInput(QStringLiteral("New Number of Points"), QString::number(c.points));
        test::click(editor, QStringLiteral("cmdPoints"));
        ASSERT_EQ(fn(1).pointCount(), c.points);
        const int last = c.points;
        GraphPicture* graph = editor.picGraph;
        // The two end points are tried because a click on their outer side may fall beyond the
        // picture. Calling the handler directly allows such positions and avoids rounding to
        // pixels.
        for (int i : {1, last}) {
            editor.picPoint_MouseDown(i);
            const double centre = handleCentre(graph, i).x();
            for (double dx : {c.reach, -c.reach}) {
                // A marker no click can produce, as the drawn range of 0 to 255 reaches only from
                // -25.5 to 280.5. If it is gone, the click set the point.
                fn(1).points[i - 1] = -99;
                editor.picGraph_MouseDown(centre + dx, 1000);
                EXPECT_NE(fn(1).points[i - 1], -99) << i << " " << dx;
                fn(1).points[i - 1] = -99;
                // One percent beyond the reach must miss, while the reach itself still counts, so
                // the limit is inclusive.
                editor.picGraph_MouseDown(centre + dx * 1.01, 1000);
                EXPECT_EQ(fn(1).points[i - 1], -99) << i << " " << dx;
            }
        }
    }
}

// The horizontal position reads as a table value and the vertical one as a weight. The graph draws
// a tenth of the range beyond each end, 25.5 here, so its edges read 280.5 and -25.5.
TEST_F(WeightEditorTest, PointerReadOuts) {
    frmWeight& editor = openFactor(1);
    GraphPicture* graph = editor.picGraph;
    const double w = graph->widthTwips(), h = graph->heightTwips();
    moveTo(graph, {w / 2, 0});
    EXPECT_EQ(editor.lblCurDate->text(), QStringLiteral("128"));  // 127.5 to even
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("280.5"));  // 255 + a tenth of the range
    moveTo(graph, {0, h});
    EXPECT_EQ(editor.lblCurDate->text(), QStringLiteral("0"));
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("-25.5"));

    // A flat curve is drawn on its range opened by 1; the read-out follows the drawing.
    typeKeys(editor.txtLinStart, QStringLiteral("1"));
    typeKeys(editor.txtLinEnd, QStringLiteral("1"));
    // The flat curve at 1 is drawn on 0 to 2, and a tenth of that, 0.2, puts the top at 2.2. Half
    // the height therefore reads 1, the curve itself.
    EXPECT_DOUBLE_EQ(editor.GraphTop, 2.2);
    moveTo(graph, {w, 0});
    EXPECT_EQ(editor.lblCurDate->text(), QStringLiteral("255"));
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("2.2"));
    moveTo(graph, {w, h / 2});
    EXPECT_EQ(editor.lblCurrent->text(), QStringLiteral("1"));
    EXPECT_EQ(fn(1).displayMax, 1);  // the stored range stays as the curve passed it
    EXPECT_EQ(fn(1).displayMin, 1);
}

// Coming from a flat curve at 1 the boxes get its opened range, 0 to 2. A second click on the same
// picture must leave the 5 typed since then, or the user's scale would be lost.
TEST_F(WeightEditorTest, PointsSwitchSeedsTheRangeBoxesOnlyWhenComingFromACurve) {
    frmWeight& editor = openFactor(1);
    typeKeys(editor.txtLinStart, QStringLiteral("1"));
    typeKeys(editor.txtLinEnd, QStringLiteral("1"));
    test::click(editor, QStringLiteral("picPoints"));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("2"));
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("0"));
    typeKeys(editor.txtPointMax, QStringLiteral("5"));
    test::click(editor, QStringLiteral("picPoints"));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("5"));
    EXPECT_EQ(editor.lblYMax->text(), QStringLiteral("5"));
    // The points kept the curve's values; only the scale changed.
    for (double p : fn(1).points) EXPECT_EQ(p, 1);
}

// --- Done and the close box ----------------------------------------------------------------------

TEST_F(WeightEditorTest, DoneInterpolatesTheCustomPointsAndCallsModwtOnce) {
    frmWeight& editor = openFactor(2);
    // The script must be queued before showModalOver, which does not return until the editor is
    // closed. The steps inside run while it is open.
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget&) {
        test::click(editor, QStringLiteral("picPoints"));
        editor.picPoint_MouseDown(2);
        // The top edge sets point 2 to 255 + 25.5 = 280.5, above the range, so the test also shows
        // that such a value is kept and not cut off.
        editor.picGraph_MouseDown(handleCentre(editor.picGraph, 2).x(), 0);
        test::click(editor, QStringLiteral("cmdDone"));
        EXPECT_FALSE(editor.isVisible());
    });
    editor.showModalOver(model.window());
    EXPECT_EQ(model.modwtCalls, 1);
    EXPECT_TRUE(model.widget.isVisible());
    const WeightingFunction& f = fn(2);
    EXPECT_EQ(f.type, GraphType::Points);
    EXPECT_DOUBLE_EQ(f.points[1], 280.5);
    const std::vector<double> expected = interpolatePoints(f.points, 255);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(2)[v], expected[v]) << v;
    // Point 2 of 32 lies at 255 / 31 = 8.2, position 8, where the table must hold the point's own
    // value.
    EXPECT_EQ(table(2)[8], 280.5);
    EXPECT_EQ(module1().Weighting.WeightTableMax[2], 280);  // 280.5 to even
    EXPECT_EQ(module1().Weighting.WeightTableMin[2], 0);
    model.widget.hide();
}

// The close box must not destroy the editor, because every factor uses the same one. It has to
// count as Done, with the points worked into the table and modwt called once.
TEST_F(WeightEditorTest, CloseBoxFinishesAsDoneAndKeepsTheEditor) {
    frmWeight& editor = openFactor(1);
    // A QPointer turns null when its object is deleted, so the assertion after the modal run is
    // made before the plain reference is used again.
    QPointer<frmWeight> alive(&editor);
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& shownWindow) {
        test::click(editor, QStringLiteral("picPoints"));
        editor.picPoint_MouseDown(32);
        editor.picGraph_MouseDown(handleCentre(editor.picGraph, 32).x(), editor.picGraph->heightTwips());
        // close() returns false when the window refuses the close event. The editor is hidden all
        // the same, by Done.
        EXPECT_TRUE(shownWindow.close() == false);  // the close is turned into Done
        EXPECT_FALSE(editor.isVisible());
    });
    editor.showModalOver(model.window());
    ASSERT_TRUE(alive);
    EXPECT_EQ(model.modwtCalls, 1);
    // Point 32 sits on the last value, 255, and the bottom edge is a tenth of the range below 0.
    EXPECT_EQ(table(1)[255], -25.5);
    EXPECT_EQ(&weightEditor(), &editor);
    model.widget.hide();
}

// The key goes to the text box and not to the window, so it has to find its way from there to
// Done.
TEST_F(WeightEditorTest, EnterInABoxIsDone) {
    frmWeight& editor = openFactor(1);
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget&) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor.txtLinEnd, &enter);
        EXPECT_FALSE(editor.isVisible());
    });
    editor.showModalOver(model.window());
    EXPECT_EQ(model.modwtCalls, 1);
    model.widget.hide();
}

// A curve already has its exact table. Rebuilding it from the 32 sampled points on Done would
// replace the sine with straight pieces, so the table must come out unchanged.
TEST_F(WeightEditorTest, DoneOnACurveLeavesItsTable) {
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picSine"));
    const WeightColumn sine = table(1);
    editor.cmdDone_Click();
    EXPECT_EQ(table(1), sine);
    EXPECT_EQ(model.modwtCalls, 1);
    EXPECT_EQ(module1().Weighting.WeightTableMax[1], 255);
    EXPECT_EQ(module1().Weighting.WeightTableMin[1], 0);
    model.widget.hide();
}

// --- Number of points ----------------------------------------------------------------------------

TEST_F(WeightEditorTest, ChangeNumberOfPoints) {
    // An answer without a value stands for a cancelled dialog. count is the number of points the
    // function must have afterwards, and rejected tells whether the limit message is due.
    struct Case {
        std::optional<QString> answer;
        int count;       // afterwards
        bool rejected;   // the message shown
    };
    // The limits apply to the number before its fraction goes: 500.4 and 1.9 are refused, while
    // 2.5 passes and gives 2 points. Text without a number is refused with the message, but an
    // empty answer counts as Cancel and gives none.
    const Case cases[] = {
        {QStringLiteral("40"), 40, false},  {QStringLiteral("2.5"), 2, false},   {QStringLiteral(" 500"), 500, false},
        {QStringLiteral("500.4"), 32, true}, {QStringLiteral("1.9"), 32, true},  {QStringLiteral("abc"), 32, true},
        {QStringLiteral(""), 32, false},     {Cancelled, 32, false},             {QStringLiteral("32"), 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        // Every case starts again from a new factor with 32 points, since a case that succeeds
        // would change the count the next one begins with.
        resetModule1();
        module1().CurrentModelForm = &model;
        module1().FactorCount = 1;
        frmWeight& editor = openFactor(1);
        test::click(editor, QStringLiteral("picBell"));
        // Switching to custom points keeps the bell's values at the 32 positions. The table is
        // still the bell, which gives the expected points below.
        test::click(editor, QStringLiteral("picPoints"));
        const WeightColumn bell = table(1);
        const std::vector<double> pointsBefore = fn(1).points;
        ui.expectInput(QStringLiteral("New Number of Points"), c.answer);
        if (c.rejected) ui.expectMessage(QStringLiteral("Number of points must be between 2 and 500"));
        test::click(editor, QStringLiteral("cmdPoints"));
        const test::ShownDialog* input = ui.lastShown(test::DialogKind::Input);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->title, QStringLiteral("Change number of points"));
        EXPECT_EQ(input->defaultText, QStringLiteral("32"));

        const WeightingFunction& f = fn(1);
        EXPECT_EQ(f.pointCount(), c.count);
        EXPECT_EQ(f.type, GraphType::Points);
        EXPECT_TRUE(shown(editor.fraPoints));
        EXPECT_EQ(editor.picGraph->handles().size(), static_cast<size_t>(c.count));
        // The points follow the function of the old points (the bell at the 32 positions).
        if (c.rejected || !c.answer || c.answer->isEmpty()) {
            // A refused, empty or cancelled answer must leave the points exactly as they were.
            EXPECT_EQ(f.points, pointsBefore);
        } else {
            // New points are read off the line through the 32 old points, not off the bell, so the
            // shape the user sees is the one that is sampled again. Each is taken at its own
            // position on 0 to 255.
            const std::vector<double> old = interpolatePoints(pointsFromSamples({bell.begin(), bell.end()}, 32), 255);
            for (int k = 1; k <= c.count; ++k)
                ASSERT_DOUBLE_EQ(f.points[k - 1], old[pointPosition(k, c.count, 255)]) << k;
        }
        // A selected number might not exist under the new count, so the selection is dropped.
        EXPECT_EQ(editor.SelectedPoint, -1);
    }
}

// --- Graph information and CSV files ------------------------------------------------------------

TEST_F(WeightEditorTest, SaveAndLoadGraphInformation) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bell.gri"));
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picBell"));
    typeKeys(editor.txtBellCenter, QStringLiteral("0.3"));
    ui.expectSaveFile(QStringLiteral("Save Graph Information"), path);
    test::click(editor, QStringLiteral("cmdSave"));
    const test::ShownDialog* save = ui.lastShown(test::DialogKind::SaveFile);
    EXPECT_EQ(save->file.filter, QStringLiteral("Graph Information (.gri)|*.gri"));
    EXPECT_EQ(save->file.defaultExtension, QStringLiteral("gri"));
    EXPECT_TRUE(save->file.fileName.endsWith(QStringLiteral("*.gri")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is the function's record and one line end, nothing more, so saved files can be
    // compared with writeRecord directly.
    EXPECT_EQ(file.readAll().toStdString(), writeRecord(fn(1)) + "\r\n");
    file.close();

    // Saving over it asks first; Cancel leaves the file.
    ui.expectSaveFile(QStringLiteral("Save Graph Information"), path)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Cancel,
                       QStringLiteral("Save Model Information"), MessageButtons::YesNoCancel);
    typeKeys(editor.txtBellCenter, QStringLiteral("0.7"));
    test::click(editor, QStringLiteral("cmdSave"));

    openFactor(2);
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), path);
    test::click(editor, QStringLiteral("cmdLoad"));
    EXPECT_EQ(fn(2).type, GraphType::Bell);
    // Still 0.3 and not 0.7, which shows that the cancelled overwrite left the file alone.
    EXPECT_EQ(fn(2).parametersOf(GraphType::Bell)[2], 0.3);
    EXPECT_TRUE(shown(editor.fraBell));
    EXPECT_EQ(editor.txtBellCenter->text(), QStringLiteral("0.3"));
    const WeightTableResult expected = weightTable(fn(2));
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(2)[v], expected.table[v]);
}

// Both save commands must leave the earlier file whole when writing fails, and must report it
// under their own dialog title.
TEST_F(WeightEditorTest, AFullDiskKeepsTheOldGraphAndPointFilesAndSaysSo) {
    QTemporaryDir dir;
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picPoints"));  // the point list's export shows with custom points
    const struct {
        const char* button;
        QString title;
        QString file;
    } saves[] = {
        {"cmdSave", QStringLiteral("Save Graph Information"), dir.filePath(QStringLiteral("old.gri"))},
        {"cmdSaveCSV", QStringLiteral("Export CSV"), dir.filePath(QStringLiteral("old.csv"))},
    };
    const QByteArray old = "old contents\r\n";
    for (const auto& save : saves) {
        SCOPED_TRACE(save.button);
        QFile existing(save.file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(old);
        existing.close();
        // Made after the old file was written, so the fault hits the editor's own save. The object
        // has to live until the click is over, and a new one is made for each command.
        const auto full = WriteFaultScope::failingWrite(1);
        ui.expectSaveFile(save.title, save.file)
            .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes,
                           QStringLiteral("Save Model Information"), MessageButtons::YesNoCancel)
            .expectMessage(QStringLiteral("Cannot write \"") + save.file + QStringLiteral("\": the disk is full"), Answer::OK,
                           save.title);
        test::click(editor, QString::fromLatin1(save.button));
        // Without this the test could pass although the write never met the fault.
        EXPECT_TRUE(full.fired());
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), old);
        existing.close();
    }
    // Only the two old files may be left; a partly written temporary file would show up in this
    // list. The names come back sorted, so the csv is first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("old.csv"), QStringLiteral("old.gri")}));
}

// Four loads that must do nothing: a missing file, a record with a wrong flag, an empty file and a
// cancelled dialog. The sine stored beforehand, its table and its frame are checked once after all
// four.
TEST_F(WeightEditorTest, LoadingABadGraphFileChangesNothing) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.gri"));
    const QString bad = dir.filePath(QStringLiteral("bad.gri"));
    const QString empty = dir.filePath(QStringLiteral("empty.gri"));
    WeightingFunction flagged = defaultWeightingFunction();
    // Everything else in the record is valid, so the refusal can come only from the flag.
    flagged.parametersOf(GraphType::Exponential)[3] = 2;  // an invert flag neither 0 nor 1
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(writeRecord(flagged) + "\r\n"));
    f.close();
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picSine"));
    const WeightingFunction stored = fn(1);
    const WeightColumn sine = table(1);
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), missing)
        .expectMessage(QStringLiteral("File Doesn't Exist"), Answer::OK, QStringLiteral("Load Model Information"));
    test::click(editor, QStringLiteral("cmdLoad"));
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), bad)
        .expectMessage(QStringLiteral("The graph record's invert flag must be 0 or 1."), Answer::OK,
                       QStringLiteral("Load Graph Information"));
    test::click(editor, QStringLiteral("cmdLoad"));
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), empty)
        .expectMessage(QStringLiteral("The file holds no graph record."));
    test::click(editor, QStringLiteral("cmdLoad"));
    ui.expectOpenFile(QStringLiteral("Load Graph Information"), Cancelled);
    test::click(editor, QStringLiteral("cmdLoad"));
    EXPECT_EQ(fn(1), stored);
    EXPECT_EQ(table(1), sine);
    EXPECT_TRUE(shown(editor.fraSine));
}

// Follows three points through export and import. The number of values in the file against the
// number of points decides whether the editor asks: three into three goes straight in, two into
// three brings the question.
TEST_F(WeightEditorTest, ExportAndImportPointLists) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("points.csv"));
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picPoints"));
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("3"));
    test::click(editor, QStringLiteral("cmdPoints"));
    fn(1).points = {0.5, 1, 1.5};
    ui.expectSaveFile(QStringLiteral("Export CSV"), out);
    test::click(editor, QStringLiteral("cmdSaveCSV"));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("0.5, 1, 1.5\r\n"));
    file.close();

    // As many values as points: taken without a question; the range boxes span them.
    const QString three = dir.filePath(QStringLiteral("three.csv"));
    QFile t(three);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The heading word is skipped, commas and line ends both part values, and the comma after 4
    // adds no empty one. That leaves three values: 2.71828, -1 and 4.
    t.write("value\r\n2.71828, -1\r\n4,\r\n");
    t.close();
    ui.expectOpenFile(QStringLiteral("Load CSV"), three);
    test::click(editor, QStringLiteral("cmdLoadCSV"));
    EXPECT_EQ(fn(1).points, (std::vector<double>{2.71828, -1, 4}));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("4"));
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("-1"));
    EXPECT_EQ(fn(1).displayMax, 4);
    EXPECT_EQ(editor.lblYMin->text(), QStringLiteral("-1"));

    // Two values into three points: Yes spreads them, No fills what it can and only widens the range.
    const QString two = dir.filePath(QStringLiteral("two.csv"));
    QFile w(two);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("10, 20\r\n");
    w.close();
    const QString question = QStringLiteral(
        "The number of data points in your file is 2 while the number of points is 3. Would you like the program to "
        "interpolate to fill the graph with your range of data rather than filling as much as possible?");
    ui.expectOpenFile(QStringLiteral("Load CSV"), two)
        .expectMessage(question, Answer::No, QStringLiteral("Load CSV"), MessageButtons::YesNoCancel);
    test::click(editor, QStringLiteral("cmdLoadCSV"));
    // No puts 10 and 20 in the first two points and leaves the third at 4. The range only widens:
    // the maximum rises to 20, while the minimum stays at -1 although no point has that value now.
    EXPECT_EQ(fn(1).points, (std::vector<double>{10, 20, 4}));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("20"));
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("-1"));
    ui.expectOpenFile(QStringLiteral("Load CSV"), two).expectMessage(question, Answer::Yes);
    test::click(editor, QStringLiteral("cmdLoadCSV"));
    // Yes spreads the two values over all three points, with 15 halfway between, and the range is
    // set anew to 10 to 20.
    EXPECT_EQ(fn(1).points, (std::vector<double>{10, 15, 20}));
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("10"));

    // A file without a number asks nothing and changes nothing.
    const QString words = dir.filePath(QStringLiteral("words.csv"));
    QFile n(words);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write("a, b\r\n");
    n.close();
    ui.expectOpenFile(QStringLiteral("Load CSV"), words).expectMessage(QStringLiteral("The file holds no numbers."));
    test::click(editor, QStringLiteral("cmdLoadCSV"));
    EXPECT_EQ(fn(1).points, (std::vector<double>{10, 15, 20}));
}

// --- The model windows' road -------------------------------------------------------------------

TEST_F(WeightEditorTest, ModelFileRoadRestoresAFunctionOfCustomPoints) {
    WeightingFunction written = defaultWeightingFunction();
    written.type = GraphType::Points;
    written.points = {0, 100, 50, 255};
    // The range lies outside the points, which run from 0 to 255, so 300 and -10 can appear in the
    // boxes only if they came from the record.
    written.displayMax = 300;
    written.displayMin = -10;
    const std::string record = writeRecord(written);

    // What a model loader does per factor record.
    model.setTag(QStringLiteral("2"));
    frmWeight& editor = weightEditor();
    editor.Unhide();
    EXPECT_FALSE(editor.Re(record, 2).has_value());
    editor.Unhide();
    editor.Interpolate();

    EXPECT_EQ(fn(2), written);
    EXPECT_TRUE(shown(editor.fraPoints));
    EXPECT_EQ(editor.txtPointMax->text(), QStringLiteral("300"));
    EXPECT_EQ(editor.txtPointMin->text(), QStringLiteral("-10"));
    EXPECT_EQ(editor.picGraph->handles().size(), 4u);
    const std::vector<double> expected = interpolatePoints(written.points, 255);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(2)[v], expected[v]);
    EXPECT_EQ(editor.Wri(2), record);
    EXPECT_EQ(editor.Description(2),
              "\r\n\tSingle factor weighting function: \r\n\t    Type: Custom graph containing 4 "
              "points\r\n");
    // An unreadable record must be reported and leave the function as it was.
    EXPECT_TRUE(editor.Re("*garbage*", 2).has_value());
    EXPECT_EQ(fn(2), written);
}

TEST_F(WeightEditorTest, ShownModalOverItsOwner) {
    frmWeight& editor = openFactor(1);
    editor.setWindowTitle(QStringLiteral("slope.asc"));
    // Visibility can be seen only while the modal run lasts, so it is noted inside and checked
    // afterwards. A false value would also show that the script never ran.
    bool wasVisible = false;
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& w) {
        wasVisible = w.isVisible();
        editor.cmdDone_Click();
    });
    editor.showModalOver(model.window());
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(editor.parentWidget(), model.window());
    // The model window becomes its parent, yet the editor must stay a window of its own instead of
    // turning into a control inside it.
    EXPECT_TRUE(editor.isWindow());
    // The title set by the caller before showing must last through Done.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("slope.asc"));
    model.widget.hide();
}

// --- A picture of the editor ------------------------------------------------------------------------

TEST_F(WeightEditorTest, RenderedEditorShowsCurveLabelsAndHandles) {
    frmWeight& editor = openFactor(1);
    editor.setWindowTitle(QStringLiteral("slope.asc"));
    test::click(editor, QStringLiteral("picBell"));
    typeKeys(editor.txtBellCenter, QStringLiteral("0.4"));
    editor.show();
    const QImage curve = editor.grab().toImage();
    EXPECT_TRUE(test::saveScreenshot(curve, QStringLiteral("weight_editor_curve.png")));

    test::click(editor, QStringLiteral("picPoints"));
    ui.expectInput(QStringLiteral("New Number of Points"), QStringLiteral("12"));
    test::click(editor, QStringLiteral("cmdPoints"));
    editor.picPoint_MouseDown(4);
    editor.picGraph_MouseDown(handleCentre(editor.picGraph, 4).x(), editor.picGraph->heightTwips() * 0.8);
    // Selected after point 4 has been moved, so handle 9 is the one that must be red in the
    // picture.
    editor.picPoint_MouseDown(9);
    const QImage points = editor.grab().toImage();
    editor.hide();
    EXPECT_TRUE(test::saveScreenshot(points, QStringLiteral("weight_editor_points.png")));

    // The curve is drawn in black across the graph; the selected handle in red.
    const QRect graph = editor.picGraph->geometry();
    // Counts dark pixels inside the graph, leaving out a margin of 2 so that the border does not
    // count. More dark pixels than the graph is wide means at least one for each column on
    // average.
    int dark = 0;
    for (int x = graph.left() + 2; x < graph.right() - 2; ++x)
        for (int y = graph.top() + 2; y < graph.bottom() - 2; ++y) dark += qGray(curve.pixel(x, y)) < 60;
    EXPECT_GT(dark, graph.width());
    // The handle's position is relative to the graph, so the graph's own corner is added to get a
    // place in the picture of the whole editor. This relies on the graph being a direct child and
    // on one image pixel for each widget pixel.
    const QPointF selected = GraphPicture::toPixels(handleCentre(editor.picGraph, 9)) + graph.topLeft();
    EXPECT_EQ(QColor(points.pixel(selected.toPoint())), QColor(255, 0, 0));
}


// Each of the four file commands must offer the working directory with its own pattern. All
// dialogs are cancelled, so nothing is read or written and only the proposed name counts.
TEST_F(WeightEditorTest, FileDialogsStartInTheWorkingDirectory) {
    QTemporaryDir work;
    // The setting carries its closing slash, because the proposed name is the folder and the
    // pattern simply joined.
    const QString folder = work.path() + QLatin1Char('/');
    module1().Settings.WorkingDirectory = folder.toStdString();
    frmWeight& editor = openFactor(1);
    test::click(editor, QStringLiteral("picPoints"));
    const struct {
        const char* title;
        void (frmWeight::*handler)();
        test::DialogKind kind;
        const char* pattern;
    } dialogs[] = {
        {"Save Graph Information", &frmWeight::cmdSave_Click, test::DialogKind::SaveFile, "*.gri"},
        {"Load Graph Information", &frmWeight::cmdLoad_Click, test::DialogKind::OpenFile, "*.gri"},
        {"Export CSV", &frmWeight::cmdSaveCSV_Click, test::DialogKind::SaveFile, "*.csv"},
        {"Load CSV", &frmWeight::cmdLoadCSV_Click, test::DialogKind::OpenFile, "*.csv"},
    };
    for (const auto& d : dialogs) {
        if (d.kind == test::DialogKind::SaveFile)
            ui.expectSaveFile(QString::fromLatin1(d.title), Cancelled);
        else
            ui.expectOpenFile(QString::fromLatin1(d.title), Cancelled);
        (editor.*d.handler)();
        // The dialogs are recorded by kind, and the latest one of that kind is the one this pass
        // opened.
        const test::ShownDialog* shown = ui.lastShown(d.kind);
        ASSERT_NE(shown, nullptr) << d.title;
        EXPECT_EQ(shown->file.fileName, folder + QLatin1String(d.pattern)) << d.title;
    }
}

}  // namespace
}  // namespace vorda
