// The non-linear model builder as a user works it: row colours and selection, the weighting-curve
// preview of one or all factors, "Customize Weight" through the weighting editor, "Reset Weights",
// "Delete Checked" carrying each row's function and colour, and the close.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"

namespace vorda {
namespace {

using test::TestNonLinearBuilder;

// Packed colours hold red in the lowest byte and blue in the third, hence the factor 65536.
constexpr int kRed = 255;
constexpr int kBlue = 255 * 65536;

// The weighting state belongs to module1(), not to the builder, so these helpers can change a
// function without the builder noticing. A test that does so must select a row or view all before
// it looks at the preview. Factor numbers start at 1 and are used as indexes unchanged.
class NonLinearBuilderTest : public test::BuilderTest {
protected:
    static WeightingState& w() { return module1().Weighting; }
    static WeightingFunction& fn(int f) { return w().WeightFunctions.at(static_cast<size_t>(f)); }
    static WeightColumn& table(int f) { return w().WeightTable.at(static_cast<size_t>(f)); }
    static int tmax(int f) { return w().WeightTableMax.at(static_cast<size_t>(f)); }
    static int tmin(int f) { return w().WeightTableMin.at(static_cast<size_t>(f)); }

    void addRows(int n) {
        for (int i = 0; i < n; ++i) b.fchng_SpinUp();
    }
    void chooseFactor(int row, const QString& chosen) {
        // The answer is queued before the click, because FileOpen_Click opens the dialog and needs
        // it at once.
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen);
        b.FileOpen_Click(row);
    }
    // A factor whose function is the constant c (as the editor and scalepic leave it).
    static void makeConstant(int f, double c) {
        table(f).fill(c);
        // The table is written directly, while its maximum and minimum are stored apart from it.
        // Without this call tmax and tmin would still describe the former table.
        w().storeTableRange(f);
    }
    // A factor whose function rises linearly from lo to hi.
    static void makeRamp(int f, double lo, double hi) {
        // Dividing by 255, the last index, makes both ends exact: from 10 to 500, entry 0 is 10
        // and entry 255 is 10 + 490 * 255 / 255 = 500. With lo above hi the ramp falls.
        for (int v = 0; v < 256; ++v) table(f)[static_cast<size_t>(v)] = lo + (hi - lo) * v / 255.0;
        w().storeTableRange(f);
    }
    // Colour of the preview at a point given in fractions of its width and height.
    QColor at(double fx, double fy) {
        const QImage& img = b.picDisp->image();
        // Fractions are scaled by size minus one so that 1 hits the last pixel instead of falling
        // outside. Image rows count downwards, so (0, 1) is the bottom left corner.
        return img.pixelColor(static_cast<int>(fx * (img.width() - 1)), static_cast<int>(fy * (img.height() - 1)));
    }
    // Whether a pixel of the colour lies within two pixels of the point.
    bool drawnNear(double fx, double fy, int packed) {
        // The position may be off by two pixels each way, but the colour must match exactly. At
        // the corners part of the 5 by 5 square lies outside the image, which the valid() test
        // skips.
        const QImage& img = b.picDisp->image();
        const int cx = static_cast<int>(fx * (img.width() - 1)), cy = static_cast<int>(fy * (img.height() - 1));
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == colorFromPacked(packed)) return true;
        return false;
    }
    bool blank() {
        const QImage& img = b.picDisp->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::white)) return false;
        return true;
    }
    bool selected(int row) const {
        // Selection shows only in the caption font, so both bold and size 12 are required.
        const QFont f = b.row(row).FrFac->captionFont();
        return f.bold() && f.pointSize() == 12;
    }

    TestNonLinearBuilder b;
};

TEST_F(NonLinearBuilderTest, NewBuilderPreviewsTheIdentityOfRowOne) {
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Build a Model"));
    EXPECT_EQ(module1().CurrentModelForm, &b);
    EXPECT_EQ(b.lblfnum(), 1);
    EXPECT_EQ(b.row(1).FrFac->foreColor(), kRed);
    EXPECT_TRUE(selected(1));
    EXPECT_EQ(b.SelectedFactor, 1);
    EXPECT_EQ(b.Tag(), QStringLiteral("1"));
    EXPECT_EQ(module1().FactorCount, 1);
    EXPECT_EQ(b.DCC->color(), 0x00FF80);
    EXPECT_EQ(fn(1).type, GraphType::Linear);
    // ASSERT stops at the first wrong entry; EXPECT could report up to 256 failures for one wrong
    // table.
    for (int v = 0; v < 256; ++v) ASSERT_EQ(table(1)[static_cast<size_t>(v)], v);
    EXPECT_EQ(tmax(1), 255);
    EXPECT_EQ(tmin(1), 0);
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("255"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("0"));
    EXPECT_EQ(b.lblFName->text(), QString());
    // A straight diagonal from the bottom left to the top right.
    EXPECT_TRUE(drawnNear(0, 1, kRed));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kRed));
    EXPECT_TRUE(drawnNear(1, 0, kRed));
    // Points off the diagonal must stay white, otherwise a filled preview would pass the three
    // checks before.
    EXPECT_EQ(at(0.05, 0.05), QColor(Qt::white));
    EXPECT_EQ(at(0.95, 0.95), QColor(Qt::white));
    EXPECT_FALSE(b.ModelChanged);
    // No "Save Changes?" answer is queued, because an unchanged model closes without asking.
    EXPECT_TRUE(b.unloadModel());
}

TEST_F(NonLinearBuilderTest, RowsTakeTheTenColoursInTurnAndTheNewRowIsSelected) {
    // Eleven more rows make twelve, so the ten colours start again at row 11: rows 11 and 12 look
    // like rows 1 and 2.
    addRows(11);
    EXPECT_EQ(b.row(11).FrFac->foreColor(), kRed);
    EXPECT_EQ(b.row(12).FrFac->foreColor(), kBlue);
    EXPECT_EQ(b.row(2).FrFac->foreColor(), kBlue);
    EXPECT_EQ(b.SelectedFactor, 12);
    EXPECT_TRUE(selected(12));
    EXPECT_FALSE(selected(1));
    EXPECT_EQ(b.Tag(), QStringLiteral("12"));
    EXPECT_EQ(module1().FactorCount, 12);
    EXPECT_EQ(pixelsToTwips(b.row(1).FrFac->y()), 240);
    // Rows 1 and 4 lie 2760 - 240 = 2520 twips apart, which is 840 for each of the three steps.
    EXPECT_EQ(pixelsToTwips(b.row(4).FrFac->y()), 2760);
    EXPECT_FALSE(b.row(5).FrFac->isVisibleTo(&b));
    for (int f = 1; f <= 12; ++f) EXPECT_EQ(tmax(f), 255) << f;
}

TEST_F(NonLinearBuilderTest, WithNoRowsSelectingOnlyClearsThePreview) {
    b.fchng_SpinDown();
    ASSERT_EQ(b.FactorRowCount, 0);
    // A line is drawn first so that the blank check proves the click cleared the preview, and not
    // that it was empty before.
    b.picDisp->line(0, 0, 255, 255, kRed);
    b.FrFac_Click(1);
    EXPECT_TRUE(blank());
    ui.expectMessage(QStringLiteral("No Factor Selected!"));
    b.mChngColor_Click();
}

TEST_F(NonLinearBuilderTest, ConstantFunctionsPreviewAcrossTheMiddle) {
    // A constant has no height to scale by, so the shown range is widened by one each way: 7 gives
    // 6 to 8, which puts the line at half height.
    makeConstant(1, 7);
    b.FrFac_Click(1);
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("8"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("6"));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kRed));
    EXPECT_TRUE(drawnNear(0.02, 0.5, kRed));
    EXPECT_EQ(at(0.5, 0.2), QColor(Qt::white));

    b.fchng_SpinUp();
    // Both rows now hold 7, so the range shared by all factors is flat as well and needs the same
    // widening. The two lines coincide, and row 2's blue has to be visible on top.
    makeConstant(2, 7);
    b.cmdViewAll_Click();
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("All Factors"));
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("8"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("6"));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kBlue));
    EXPECT_EQ(at(0.5, 0.1), QColor(Qt::white));
    EXPECT_EQ(at(0.5, 0.9), QColor(Qt::white));
}

TEST_F(NonLinearBuilderTest, ViewAllSharesOneRangeAndSelectingReturnsToTheRowsOwn) {
    b.fchng_SpinUp();
    chooseFactor(1, path("slope.asc"));
    // Row 1 keeps the identity, 0 to 255, so the shared range takes its minimum from row 1 and its
    // maximum, 500, from this ramp.
    makeRamp(2, 10, 500);
    b.cmdViewAll_Click();
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("All Factors"));
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("500"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("0"));
    // Measured from the top, the end of row 1 is at 1 - 255 / 500 = 0.49, about half height,
    // whereas on its own range it would reach the top.
    EXPECT_TRUE(drawnNear(1, 1 - 255.0 / 500, kRed));  // factor 1 ends at 255 of 500
    EXPECT_TRUE(drawnNear(1, 0, kBlue));
    EXPECT_EQ(b.SelectedFactor, 1);  // viewing all selects nothing

    // Ticking a box while all are shown selects nothing either.
    b.row(2).FCkBox->click();
    EXPECT_EQ(b.SelectedFactor, 1);
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("All Factors"));

    // Selecting a row leaves the view of all factors, and from here on a click on a box selects
    // again.
    b.FrFac_Click(1);
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("slope.asc"));
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("255"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("0"));
    // The earlier click ticked this box and this one unticks it, so the row is selected on
    // unticking too.
    b.row(2).FCkBox->click();  // a single factor shown: the box selects its row
    EXPECT_EQ(b.SelectedFactor, 2);
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("500"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("10"));
}

TEST_F(NonLinearBuilderTest, CustomizeWeightOpensTheEditorForTheRow) {
    addRows(2);
    QString caption;
    // The handler has to be registered before the click: it runs while the editor is open and must
    // close it, or cmdCW_Click would not return.
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& editor) {
        caption = editor.windowTitle();
        test::click(editor, QStringLiteral("cmdDone"));
    });
    b.cmdCW_Click(3);
    EXPECT_EQ(caption, QStringLiteral("Factor 3"));
    EXPECT_EQ(b.SelectedFactor, 3);
    EXPECT_EQ(b.Tag(), QStringLiteral("3"));
    EXPECT_TRUE(b.ModelChanged);  // even when nothing was changed

    // On a row holding slope.asc the editor shapes its function; Done hands the new range back.
    chooseFactor(2, path("slope.asc"));
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& shown) {
        // A cast to a reference throws when the window is of another type, so a wrong dialog fails
        // the test here.
        auto& editor = dynamic_cast<frmWeight&>(shown);
        caption = editor.windowTitle();
        editor.picLinear_Click();
        editor.txtLinStart->setText(QStringLiteral("10"));
        editor.txtLinEnd->setText(QStringLiteral("500"));
        // setText sends no key event, so the handler is called by hand to apply the typed values.
        // One call for the end box takes in the start box as well, as the minimum of 10 below
        // shows.
        editor.parameterBox_KeyUp(editor.txtLinEnd);
        test::click(editor, QStringLiteral("cmdDone"));
    });
    // This goes through the button itself and so also covers its connection to the row, unlike the
    // direct call above.
    test::click(b, QStringLiteral("cmdCW(2)"));
    // The editor is titled with the row's file name; row 3 had no file and gave "Factor 3".
    EXPECT_EQ(caption, QStringLiteral("slope.asc"));
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("slope.asc"));
    EXPECT_EQ(tmax(2), 500);
    EXPECT_EQ(tmin(2), 10);
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("500"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("10"));
    EXPECT_TRUE(drawnNear(0, 1, kBlue));
    EXPECT_TRUE(drawnNear(1, 0, kBlue));

    // The close box of the editor hands back as Done does.
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& shown) {
        auto& editor = dynamic_cast<frmWeight&>(shown);
        editor.txtLinEnd->setText(QStringLiteral("100"));
        editor.parameterBox_KeyUp(editor.txtLinEnd);
        editor.close();
    });
    b.cmdCW_Click(2);
    EXPECT_EQ(tmax(2), 100);
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("100"));
}

TEST_F(NonLinearBuilderTest, ResetTurnsEveryFactorIntoTheIdentity) {
    b.fchng_SpinUp();
    makeRamp(1, 10, 500);
    fn(1).type = GraphType::Bell;
    fn(2).type = GraphType::Points;
    fn(2).points = {3, 4, 5};
    // Row 2 gets a table that does not fit its type, so the reset has to rebuild the values and
    // the stored range, not just the type.
    makeConstant(2, 9);
    b.cmdViewAll_Click();
    // The flag is cleared right before the reset, so the later check shows that the reset itself
    // does not set it.
    b.ModelChanged = false;

    b.cmdReset_Click();
    for (int f : {1, 2}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(fn(f).type, GraphType::Linear);
        EXPECT_EQ(fn(f).parametersOf(GraphType::Linear), (GraphParameters{0, 255, 0, 0}));
        EXPECT_EQ(table(f)[200], 200);
        EXPECT_EQ(tmax(f), 255);
        EXPECT_EQ(tmin(f), 0);
    }
    EXPECT_EQ(fn(2).points[2], 5);  // the custom points are kept
    EXPECT_EQ(fn(2).pointCount(), 32);
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("All Factors"));  // left as it was
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("255"));
    b.mReset_Click();
}

TEST_F(NonLinearBuilderTest, DeleteCheckedCarriesEachRowsFunctionAndColour) {
    addRows(4);
    const char* names[] = {"aspect.asc", "elevation.asc", "slope.asc", "water.asc", ""};
    // Only four files are loaded. Row 5 stays without one, to show that a row with no name is
    // moved like the others.
    for (int i = 1; i <= 4; ++i) chooseFactor(i, path(names[i - 1]));
    // Each row gets a range that tells where it came from: row 3 runs from 3 to 300, row 5 from 5
    // to 500.
    for (int i = 1; i <= 5; ++i) makeRamp(i, i, 100 * i);
    fn(5).type = GraphType::Points;
    fn(5).points = {1, 9, 2};
    fn(3).type = GraphType::Sine;
    fn(3).parametersOf(GraphType::Sine) = {0, 50, 0.25, 1};
    // Row 5 gets a colour of its own, so that after the move it can be told from the colour that a
    // third row has by default.
    ui.expectColor(QStringLiteral("Select New Factor Color"), 0x0A0B0C);
    b.FrFac_DblClick(5);
    EXPECT_EQ(b.SelectedFactor, 5);
    b.row(2).FCkBox->setChecked(true);
    b.row(4).FCkBox->setChecked(true);

    b.cmdDelFac_Click();

    ASSERT_EQ(b.FactorRowCount, 3);
    EXPECT_EQ(module1().FactorCount, 3);
    // Old row numbers by new position: with rows 2 and 4 gone, old row 3 becomes row 2 and old row
    // 5 becomes row 3. New row 2 must thus show a range of 3 to 300.
    const int from[] = {1, 3, 5};
    const QString expectedNames[] = {"aspect.asc", "slope.asc", ""};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const int f = from[i - 1];
        EXPECT_EQ(b.row(i).FrFac->caption(), QString::number(i));
        EXPECT_EQ(b.FList(i), expectedNames[i - 1]);
        EXPECT_EQ(tmax(i), 100 * f);
        EXPECT_EQ(tmin(i), f);
        EXPECT_DOUBLE_EQ(table(i)[255], 100.0 * f);
        EXPECT_FALSE(b.row(i).FCkBox->isChecked());
    }
    EXPECT_EQ(b.row(1).FrFac->foreColor(), kRed);
    // FactorColors counts from 0, so index 2 is the colour of old row 3. Row 2 must not fall back
    // to blue.
    EXPECT_EQ(b.row(2).FrFac->foreColor(), module1().FactorColors[2]);
    EXPECT_EQ(b.row(3).FrFac->foreColor(), 0x0A0B0C);
    EXPECT_EQ(fn(2).type, GraphType::Sine);
    EXPECT_EQ(fn(2).parametersOf(GraphType::Sine), (GraphParameters{0, 50, 0.25, 1}));
    EXPECT_EQ(fn(3).type, GraphType::Points);
    EXPECT_EQ(fn(3).points, (std::vector<double>{1, 9, 2}));
    // The last row moved is selected and shown.
    EXPECT_EQ(b.SelectedFactor, 3);
    EXPECT_TRUE(selected(3));
    EXPECT_FALSE(selected(1));
    EXPECT_EQ(b.lblFName->text(), QString());
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("500"));
    EXPECT_EQ(b.lblYMin->text(), QStringLiteral("5"));

    // With all curves shown and more than one row left, all are shown again.
    b.cmdViewAll_Click();
    // Removing row 3 leaves ranges 1 to 100 and 3 to 300, so the shared maximum drops from 500 to
    // 300.
    b.row(3).FCkBox->setChecked(true);
    b.cmdDelFac_Click();
    EXPECT_EQ(b.lblFName->text(), QStringLiteral("All Factors"));
    EXPECT_EQ(b.lblYMax->text(), QStringLiteral("300"));

    // Every row checked: an empty preview and no name.
    b.row(1).FCkBox->setChecked(true);
    b.row(2).FCkBox->setChecked(true);
    b.cmdDelFac_Click();
    EXPECT_EQ(b.FactorRowCount, 0);
    EXPECT_TRUE(blank());
    EXPECT_EQ(b.lblFName->text(), QString());
}

TEST_F(NonLinearBuilderTest, RowColourChangeIsNoEditOfTheModel) {
    b.fchng_SpinUp();
    ui.expectColor(QStringLiteral("Select New Factor Color"), 0x00FF00);
    b.mChngColor_Click();  // the selected row, 2
    EXPECT_EQ(b.row(2).FrFac->foreColor(), 0x00FF00);
    // The identity curve passes through the centre, so the new colour there shows that the preview
    // was redrawn at once.
    EXPECT_TRUE(drawnNear(0.5, 0.5, 0x00FF00));
    // A cancelled colour dialog must leave row 1 red.
    ui.expectColor(QStringLiteral("Select New Factor Color"), test::Cancelled);
    b.FrFac_DblClick(1);
    EXPECT_EQ(b.row(1).FrFac->foreColor(), kRed);
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_TRUE(b.unloadModel());
}

TEST_F(NonLinearBuilderTest, ARepeatedConstraintIsCaughtByTheCheck) {
    ui.expectOpenFile(QStringLiteral("Load Constraint"), path("roads.asc"));
    b.CmdSrchC_Click();
    // The dialog's file name field is preset to the folder followed by the patterns. No slash is
    // added between them, as folder() already ends in one.
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.fileName, folder() + QStringLiteral("*.asc;*.grd"));
    // The second attempt meets two dialogs in this order: the file is chosen first, then refused
    // with a message. The list must still hold a single entry.
    ui.expectOpenFile(QStringLiteral("Load Constraint"), path("roads.asc"))
        .expectMessage(QStringLiteral("Constraint Already Loaded!"));
    b.CmdSrchC_Click();
    EXPECT_EQ(b.CFL(), QStringList{path("roads.asc")});
}

TEST_F(NonLinearBuilderTest, NewClearsToOneIdentityRow) {
    addRows(4);
    makeRamp(1, 3, 30);
    ui.expectMessage(QStringLiteral("Are you sure you want to clear the form?"), Answer::Yes);
    b.mNew_Click();
    EXPECT_EQ(b.FactorRowCount, 1);
    // Under the old ramp entry 100 was 3 + 27 * 100 / 255, about 13.6, so a value of 100 can only
    // come from a rebuilt table.
    EXPECT_EQ(table(1)[100], 100);
    EXPECT_EQ(tmax(1), 255);
    EXPECT_TRUE(selected(1));
    // Clearing the form sets this colour to 0, not to the 0x00FF80 of a newly opened builder.
    EXPECT_EQ(b.DCC->color(), 0);
    EXPECT_FALSE(b.ModelChanged);
}

TEST_F(NonLinearBuilderTest, CloseForgetsTheFunctionsButKeepsTheEditor) {
    ui.expectModal(QStringLiteral("frmWeight"),
                   [](QWidget& editor) { test::click(editor, QStringLiteral("cmdDone")); });
    // Opening the editor and pressing Done already marks the model as changed, which is what makes
    // the close ask.
    b.cmdCW_Click(1);
    // QPointer becomes null when its object is destroyed, so the test can ask later whether the
    // editor survived without touching a dead pointer.
    QPointer<frmWeight> editor = &weightEditor();
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel);
    EXPECT_FALSE(b.unloadModel());
    // Cancel must leave everything in place, so the functions may be reset only once the close is
    // certain.
    EXPECT_EQ(fn(1).type, GraphType::Linear);

    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::No);
    EXPECT_TRUE(b.unloadModel());
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    for (const WeightingFunction& f : w().WeightFunctions) EXPECT_EQ(f.type, GraphType::Unassigned);
    ASSERT_FALSE(editor.isNull());
    // Qt destroys child widgets together with their parent. The editor has to be detached from the
    // builder to outlive it.
    EXPECT_EQ(editor->parentWidget(), nullptr);
}

TEST_F(NonLinearBuilderTest, AFileOfTheTimeStepWizardLoads) {
    // The wizard's step 2 writes no title and an output field the builder has no use for.
    const QString file = path("step2.cmf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The text for an identity function is taken from the editor, using factor 1 of the fresh
    // builder, so the test does not depend on how it is written.
    const QString identity = QString::fromStdString(weightEditor().Wri(1));
    out.write(QStringLiteral("\"FRD$%1#FF$*.asc#FAC$%2slope.asc#65280#%3#CST$%2roads.asc#TITLE$#OUTIM$#\"\r\n")
                  .arg(work.path(), folder(), identity)
                  .toUtf8());
    // Closing flushes the buffered text to disk; loadCMF could otherwise read an incomplete file.
    out.close();
    b.loadCMF(file);
    ASSERT_EQ(b.lblfnum(), 1);
    EXPECT_EQ(b.FList(1), QStringLiteral("slope.asc"));
    // 65280 is 255 * 256, pure green. Row 1 would be red by default, so the colour must come from
    // the file.
    EXPECT_EQ(b.row(1).FrFac->foreColor(), 65280);
    EXPECT_EQ(b.CFL(), QStringList{path("roads.asc")});
    EXPECT_EQ(b.txtTitle->text(), QString());
    EXPECT_EQ(tmax(1), 255);
}

TEST_F(NonLinearBuilderTest, ScreenshotWithThreeFactors) {
    addRows(2);
    chooseFactor(1, path("elevation.asc"));
    chooseFactor(2, path("slope.asc"));
    chooseFactor(3, path("water.asc"));
    // A falling, a narrow rising and an identity curve cross each other, and together they keep
    // the shared range at 0 to 255.
    makeRamp(1, 255, 0);
    makeRamp(2, 60, 180);
    b.FrFac_Click(2);
    ui.expectOpenFile(QStringLiteral("Load Constraint"), path("roads.asc"));
    b.CmdSrchC_Click();
    b.txtTitle->setText(QStringLiteral("Valley suitability"));
    // This comes last because choosing a file or clicking a row shows a single curve. Row 2 stays
    // selected, since viewing all changes no selection.
    b.cmdViewAll_Click();
    checkScreenshot(b, QStringLiteral("frmBuildC.png"), 10095);
}

}  // namespace
}  // namespace vorda
