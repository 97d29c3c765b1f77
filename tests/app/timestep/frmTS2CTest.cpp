// Step 2 of the non-linear time-step wizard as a user works it: rows with their colours and weighting
// curves, the constraints, the ".cmf" model files, Read All, and Next into step 3, with step 3's
// per-factor state following the rows.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "app/builder/BuilderTestSupport.h"
#include "app/builder/BuilderWidgets.h"
#include "app/builder/frmRA.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/frmMain.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2C.h"
#include "app/timestep/frmTSClass.h"
#include "app/weighting/frmWeight.h"
#include "core/builder/ModelFile.h"
#include "core/builder/ReadAll.h"
#include "core/shell/UserError.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::GridSpec;
using test::fileBytes;
using test::writeFileBytes;

// Packed colours keep red in the lowest byte, green in the second and blue in the third. So 255 is
// pure red and 255 * 65536 = 16711680 is pure blue, the colours rows 1 and 2 start with.
constexpr int kRed = 255;
constexpr int kBlue = 255 * 65536;
const QString kSaveTitle = QStringLiteral("Save Model Information");
const QString kLoadTitle = QStringLiteral("Load Saved Model File");
const QString kClearQuestion = QStringLiteral("This will clear existing data! Do you still want to proceed?");
// Built from pointer and length, so the conversion does not depend on a terminating zero.
const QString kNotUniform = QString::fromLatin1(NotUniformMessage.data(), NotUniformMessage.size());
// A weighting function of two custom points, as the weighting editor writes it.
const std::string kCustomPoints =
    "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";

// Brings a test to an open step 2 by the wizard's own road and offers shortcuts into the state the
// window shares with the later steps: the weighting tables, their ranges and the reference header.
// Factors and rows count from 1 throughout.
class NonLinearStep2Test : public test::BuilderTest {
protected:
    NonLinearStep2Test() {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugInTimeStepWizard(*main);
        // The main window's start-up has read the settings file; the test's folder is the working one.
        module1().Settings.WorkingDirectory = folder().toStdString();
        // Folder and colours are in place before the window opens below, because its first row is
        // expected to start with them.
        module1().FactorColors = defaultFactorColors();
        // The road: F5, then step 1's "Next >" with its calendar as it starts.
        main->mTimeStepC_Click();
        if (frmTS1* step1 = wizard().windowAs<frmTS1>(WizardWindow::frmTS1)) step1->cmdOK_Click();
        w = wizard().windowAs<frmTS2C>(WizardWindow::frmTS2C);
        // GoogleTest's fatal assertions cannot be used in a constructor, so a missing window is
        // only recorded here and the test body still runs.
        EXPECT_NE(w, nullptr);
    }
    ~NonLinearStep2Test() override {
        main.reset();
        // No event loop runs between tests, so windows waiting for deletion are deleted here,
        // before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TimeStepWizard& wizard() { return module1().TimeStepWindows; }
    // Null until a Next on step 2 has succeeded, which the refusal tests use as their proof that
    // the wizard did not move on.
    static frmTSClass* step3() { return wizard().windowAs<frmTSClass>(WizardWindow::frmTSClass); }
    static WeightingState& weights() { return module1().Weighting; }
    static WeightColumn& table(int f) { return weights().WeightTable.at(static_cast<size_t>(f)); }
    static int tmax(int f) { return weights().WeightTableMax.at(static_cast<size_t>(f)); }
    static int tmin(int f) { return weights().WeightTableMin.at(static_cast<size_t>(f)); }
    // A factor whose function is the constant c, its range taken as the editor's Done has it taken.
    void makeConstant(int f, double c) {
        // Only the table is filled; the factor's weighting function stays as it was. scalepic then
        // takes the largest and smallest entry over into the range that tmax and tmin read.
        table(f).fill(c);
        w->scalepic(f);
    }

    void chooseFactor(int row, const QString& chosen) {
        // The dialog's answer is queued first, because FileOpen_Click asks for it before it
        // returns.
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen);
        w->FileOpen_Click(row);
    }
    // "Add" choosing the grid; refused is the message its check shows.
    void addConstraint(const QString& chosen, const QString& refused = {}) {
        ui.expectOpenFile(QStringLiteral("Load Constraint"), chosen);
        if (!refused.isEmpty()) ui.expectMessage(refused);
        w->CmdSrchC_Click();
    }
    // Rows 1..names.size(), each holding the grid of that name ("" leaves the row empty).
    void rowsOf(const QStringList& names) {
        while (w->FactorRowCount < names.size()) w->fchng_SpinUp();
        // Rows are only ever added: a new window has one already, so three names need two
        // spin-ups. An empty name skips the file dialog and leaves that row without a grid.
        for (int i = 1; i <= names.size(); ++i)
            if (!names[i - 1].isEmpty()) chooseFactor(i, path(names[i - 1].toLatin1().constData()));
    }
    QStringList rowNames() const {
        QStringList names;
        for (int i = 1; i <= w->FactorRowCount; ++i) names << w->FList(i);
        return names;
    }
    int rowTop(int row) const { return pixelsToTwips(w->row(row).FrFac->y()); }
    bool selected(int row) const {
        // Selection is read from what the user sees, a bold 12-point caption, and not from
        // SelectedFactor or the Tag.
        const QFont f = w->row(row).FrFac->captionFont();
        return f.bold() && f.pointSize() == 12;
    }
    void next() {
        // Enabled by hand so that the click reaches the handler whatever state the window left the
        // button in; the refusal tests need this.
        w->cmdOK->setEnabled(true);
        test::click(*w, QStringLiteral("cmdOK"));
    }
    // Whether a pixel of the colour lies within two pixels of the point (fractions of the picture).
    bool drawnNear(double fx, double fy, int packed) {
        const QImage& img = w->picDisp->image();
        // Image rows count downwards, so (0, 1) is the bottom left, where a rising curve starts,
        // and (1, 0) the top right. The search covers a block of 5 by 5 pixels, and img.valid
        // drops those beyond the edge when the point lies on the border.
        const int cx = static_cast<int>(fx * (img.width() - 1)), cy = static_cast<int>(fy * (img.height() - 1));
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == colorFromPacked(packed)) return true;
        return false;
    }
    bool blank() {
        const QImage& img = w->picDisp->image();
        // A single pixel left over from an earlier curve is enough to fail.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::white)) return false;
        return true;
    }
    QString root() const { return w->rootFolder(); }
    // A model file is one record in double quotes, closed by a carriage return and line feed.
    QByteArray fileText(const QString& record) const { return ('"' + record + QStringLiteral("\"\r\n")).toUtf8(); }

    std::unique_ptr<frmMain> main;
    // Not owned here. The pointer is of no use once the wizard has closed the model.
    frmTS2C* w = nullptr;
};

// --- The window -------------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, NewWindowIsTheOpenModelWithOneIdentityRow) {
    Module1& m = module1();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Time Step Information - Step 2/5"));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmTS2C"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(wizard().window(WizardWindow::frmTS1)->isVisible());
    EXPECT_EQ(m.CurrentModelForm, w);
    EXPECT_EQ(m.TimeStepStage, 2);
    EXPECT_EQ(m.FactorCount, 1);
    EXPECT_EQ(w->lblfnum(), 1);
    EXPECT_EQ(w->row(1).FrFac->foreColor(), kRed);
    EXPECT_EQ(w->row(1).cmdCW->text(), QStringLiteral("Set Weight"));
    EXPECT_TRUE(selected(1));
    EXPECT_EQ(w->Tag(), QStringLiteral("1"));
    EXPECT_EQ(folderOf(1), folder().toStdString());
    EXPECT_EQ(w->filelist2Path, folder());
    // A new row draws the diagonal between 0 and 255.
    EXPECT_EQ(w->lblYMax->text(), QStringLiteral("255"));
    EXPECT_EQ(w->lblYMin->text(), QStringLiteral("0"));
    EXPECT_TRUE(drawnNear(0, 1, kRed));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kRed));
    EXPECT_TRUE(drawnNear(1, 0, kRed));
    EXPECT_EQ(w->cmdViewAll->text(), QStringLiteral("View All"));
    EXPECT_EQ(w->cmdReset->text(), QStringLiteral("Reset All"));
    EXPECT_TRUE(w->cmdOK->isDefault());
    // No title, palette, constraint colour or Exit button of its own.
    EXPECT_FALSE(w->fraProperties->isVisible());
    EXPECT_FALSE(w->DCC->isVisible());
    EXPECT_FALSE(w->cmdClose->isVisible());
}

TEST_F(NonLinearStep2Test, OpeningWhileTheProgramClosesTheWizardChangesNothing) {
    Module1& m = module1();
    // While this flag is up, Form_Load has to return before it touches shared state. The stage 1,
    // the count 7 and the header below are planted values: a normal opening would set stage 2 and
    // one factor, so any write would show.
    m.ProgrammaticUnload = true;
    m.TimeStepStage = 1;
    m.FactorCount = 7;
    m.ReferenceHeader = gridHeaderOfValues("40", "2", "0", "0", "10");
    frmTS2C other;
    other.Form_Load();
    EXPECT_EQ(m.CurrentModelForm, w);
    EXPECT_EQ(m.TimeStepStage, 1);
    EXPECT_EQ(m.FactorCount, 7);
    EXPECT_EQ(ref(1), "40");
    EXPECT_FALSE(other.isVisible());
    // The flag lives in the shared module and not in this window, so it is lowered before the
    // fixture takes the wizard down.
    m.ProgrammaticUnload = false;
}

TEST_F(NonLinearStep2Test, NewAsksAndClearsToOneEmptyRow) {
    rowsOf({"slope.asc", "aspect.asc"});
    addConstraint(path("roads.asc"));
    // Both answers have to keep the rows; only Yes clears.
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        ui.expectMessage(QStringLiteral("Are you sure you want to clear the form?"), answer, QStringLiteral("Clear Form"));
        w->mNew_Click();
        EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
    }
    ui.expectMessage(QStringLiteral("Are you sure you want to clear the form?"), Answer::Yes, QStringLiteral("Clear Form"));
    w->mNew_Click();
    // Clearing leaves one row without a grid, not a window without rows. The reference header goes
    // as well, so the next grid is not measured against a model that is gone.
    EXPECT_EQ(rowNames(), QStringList{QString()});
    EXPECT_TRUE(w->CFL().isEmpty());
    EXPECT_EQ(ref(1), "");
}

// --- Rows ------------------------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, SpinningUpAddsColouredRowsFourShownAtATime) {
    for (int i = 0; i < 5; ++i) w->fchng_SpinUp();
    const auto& colors = module1().FactorColors;
    // The palette counts from 0 and the rows from 1, so row i takes entry i - 1.
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(w->row(i).FrFac->foreColor(), colors[static_cast<size_t>(i - 1)]) << i;
    EXPECT_EQ(w->lblfnum(), 6);
    EXPECT_EQ(module1().FactorCount, 6);
    EXPECT_TRUE(selected(6));
    EXPECT_EQ(w->SelectedFactor, 6);
    // With six rows and four in view, the last useful top row is 6 - 4 + 1 = 3, which puts row 6
    // at the bottom.
    EXPECT_EQ(w->FScrl->maximum(), 3);
    // Rows stand 840 twips apart, starting at 240. Adding row 6 selects it but does not scroll, so
    // rows 1 to 4 stay in view.
    const int tops[] = {240, 1080, 1920, 2760};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(rowTop(i), tops[i - 1]) << i;
        EXPECT_TRUE(w->row(i).FrFac->isVisibleTo(w)) << i;
    }
    EXPECT_FALSE(w->row(5).FrFac->isVisibleTo(w));

    while (w->FactorRowCount < MaxFactorRows) w->fchng_SpinUp();
    // One more spin at the limit must change neither the rows nor the number shown.
    w->fchng_SpinUp();
    EXPECT_EQ(w->FactorRowCount, MaxFactorRows);
    EXPECT_EQ(w->lblfnum(), MaxFactorRows);
}

TEST_F(NonLinearStep2Test, AGridAnotherRowHoldsIsRefused) {
    rowsOf({"slope.asc", ""});
    ui.expectMessage(QStringLiteral("Factor already loaded!"));
    w->row(2).FList->setCurrentText(QStringLiteral("slope.asc"));
    // The refused row ends up empty instead of keeping the duplicate name, so no two rows share
    // one grid.
    w->FList_Click(2);
    EXPECT_EQ(w->FList(2), QString());
}

TEST_F(NonLinearStep2Test, EveryRowTickedWithoutConstraintsEmptiesTheReference) {
    rowsOf({"slope.asc", "aspect.asc"});
    // Shows that the reference was set, here with 3 columns, so that finding it empty at the end
    // is the work of the deletion.
    ASSERT_EQ(ref(1), "3");
    for (int i = 1; i <= 2; ++i) w->row(i).FCkBox->setChecked(true);
    w->cmdDelFac_Click();
    // Deleting can leave no row at all, unlike "New", which puts an empty one back. With no grid
    // and no constraint left, nothing remains for the reference to describe.
    EXPECT_EQ(w->FactorRowCount, 0);
    EXPECT_EQ(w->lblfnum(), 0);
    EXPECT_EQ(w->lblFName->text(), QString());
    EXPECT_TRUE(blank());
    EXPECT_EQ(ref(1), "");
}

TEST_F(NonLinearStep2Test, TheRootFolderReachesOnlyTheRowsWithoutAGrid) {
    const QString other = subfolder("other");
    // A grid of the same name is placed in the new folder on purpose. If row 1 followed the change
    // of root, it would silently point to this other slope.asc.
    test::writeGrid(other + QStringLiteral("slope.asc"));
    rowsOf({"slope.asc", ""});
    ui.expectInput(QStringLiteral("New Root Directory:"), other);
    w->mSetRoot_Click();
    EXPECT_EQ(folderOf(1), folder().toStdString());  // still the slope.asc it was
    EXPECT_EQ(folderOf(2), other.toStdString());
    EXPECT_EQ(w->row(2).FList->count(), 1);
    // Cancelled, or a folder that does not exist: nothing changes.
    ui.expectInput(QStringLiteral("New Root Directory:"), Cancelled);
    w->mSetRoot_Click();
    ui.expectInput(QStringLiteral("New Root Directory:"), folder() + QStringLiteral("missing"))
        .expectMessage(QStringLiteral("The Specified Path Does Not Exist"));
    w->mSetRoot_Click();
    // rootFolder() carries no closing slash while the test's folder does, hence the added one.
    EXPECT_EQ(root() + u'/', other);
    EXPECT_EQ(folderOf(2), other.toStdString());
}

// --- Curves -----------------------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, AFlatFunctionIsDrawnAcrossTheMiddle) {
    makeConstant(1, 100);
    w->modwt();
    EXPECT_EQ(tmax(1), 100);
    EXPECT_EQ(tmin(1), 100);
    // A constant has a range of zero, which gives no scale to draw on. The axis is therefore
    // widened by 1 on each side, and 100 between 99 and 101 falls exactly in the middle.
    EXPECT_EQ(w->lblYMax->text(), QStringLiteral("101"));
    EXPECT_EQ(w->lblYMin->text(), QStringLiteral("99"));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kRed));
    EXPECT_TRUE(drawnNear(0.02, 0.5, kRed));
    EXPECT_FALSE(drawnNear(0.5, 0.2, kRed));
    EXPECT_FALSE(drawnNear(0.5, 0.8, kRed));
}

TEST_F(NonLinearStep2Test, ExtremesAreRoundedHalvesToEvenAndLabelsKeepFourDigits) {
    const struct {
        double largest;
        int stored;
    } extremes[] = {{100.5, 100}, {101.5, 102}, {-0.5, 0}, {100000.4, 100000}};
    for (const auto& c : extremes) {
        // All other entries are -1, so entry 200 is the maximum in each case, even at -0.5. A tie
        // goes to the even neighbour: 100.5 becomes 100, but 101.5 becomes 102.
        table(1).fill(-1);
        table(1)[200] = c.largest;
        w->scalepic(1);
        EXPECT_EQ(tmax(1), c.stored) << c.largest;
    }

    const struct {
        double value;
        const char* shown;
    } labels[] = {{1.23456, "1.23"}, {12.3456, "12.3"}, {255, "255"}, {-1, "-1"}, {12345.6, "12346"}};
    for (const auto& c : labels) {
        // The limits are set directly and drawwt is called alone, so only the label format is
        // tested. 12.3456 shows as 12.3, while 12345.6 needs all its whole digits and shows as
        // 12346. The 1000 below keeps the range from being zero.
        w->CurveMax = c.value;
        w->CurveMin = c.value - 1000;
        w->drawwt(1);
        EXPECT_EQ(w->lblYMax->text(), QString::fromLatin1(c.shown)) << c.value;
    }
}

TEST_F(NonLinearStep2Test, SetWeightOpensTheEditorForTheRow) {
    rowsOf({"slope.asc", "", ""});
    QString caption;
    // The callback runs while cmdCW_Click is still inside the modal editor, so the title has to be
    // copied out there. Row 3 has no grid and is titled by its number; row 1 is titled by its
    // grid.
    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& editor) {
        caption = editor.windowTitle();
        test::click(editor, QStringLiteral("cmdDone"));
    });
    w->cmdCW_Click(3);
    EXPECT_EQ(caption, QStringLiteral("Factor 3"));
    EXPECT_EQ(w->Tag(), QStringLiteral("3"));

    ui.expectModal(QStringLiteral("frmWeight"), [&](QWidget& shown) {
        auto& editor = dynamic_cast<frmWeight&>(shown);
        caption = editor.windowTitle();
        editor.picLinear_Click();
        editor.txtLinStart->setText(QStringLiteral("10"));
        editor.txtLinEnd->setText(QStringLiteral("500"));
        // Setting the text raises no key event, so the handler that takes the parameters over is
        // called directly. A line from 10 to 500 then gives exactly these two values as the range.
        editor.parameterBox_KeyUp(editor.txtLinEnd);
        test::click(editor, QStringLiteral("cmdDone"));
    });
    test::click(*w, QStringLiteral("cmdCW(1)"));
    EXPECT_EQ(caption, QStringLiteral("slope.asc"));
    EXPECT_EQ(tmax(1), 500);
    EXPECT_EQ(tmin(1), 10);
    EXPECT_EQ(w->lblYMax->text(), QStringLiteral("500"));
    EXPECT_EQ(w->lblFName->text(), QStringLiteral("slope.asc"));
}

TEST_F(NonLinearStep2Test, ViewAllSpansEveryCurveAndColoursChangeOnlyWhenPicked) {
    rowsOf({"slope.asc", "aspect.asc", "elevation.asc"});
    // Rises from 50 at value 0 to 100 at value 255. On the common scale of 0 to 255 it starts
    // 50/255, about a fifth, above the bottom, which is where the checks on the third colour look.
    for (int v = 0; v < 256; ++v) table(3)[static_cast<size_t>(v)] = 50 + 50 * v / 255.0;
    w->scalepic(3);
    w->FrFac_Click(2);
    w->cmdViewAll_Click();
    EXPECT_EQ(w->lblFName->text(), QStringLiteral("All Factors"));
    EXPECT_EQ(w->lblYMax->text(), QStringLiteral("255"));
    EXPECT_EQ(w->lblYMin->text(), QStringLiteral("0"));
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(3));
    EXPECT_EQ(w->Tag(), QStringLiteral("2"));
    EXPECT_TRUE(drawnNear(0.5, 0.5, kBlue));  // rows 1 and 2 share the diagonal; row 2 drawn last
    const int third = w->row(3).FrFac->foreColor();
    EXPECT_TRUE(drawnNear(0, 1 - 50.0 / 255, third));
    EXPECT_TRUE(drawnNear(1, 1 - 100.0 / 255, third));
    // While all curves are shown, a tick selects nothing.
    test::click(*w, QStringLiteral("FCkBox(3)"));
    EXPECT_TRUE(selected(2));
    test::takeScreenshot(*w, QStringLiteral("frmTS2C.png"));

    ui.expectColor(QStringLiteral("Select New Factor Color"), 0x00FF00);
    // The new colour brings row 3 back alone on its own scale from 50 to 100, so its start moves
    // from a fifth of the height down to the bottom corner.
    w->FrFac_DblClick(3);
    EXPECT_EQ(w->row(3).FrFac->foreColor(), 0x00FF00);
    EXPECT_TRUE(selected(3));
    EXPECT_TRUE(drawnNear(0, 1, 0x00FF00));  // alone on its own scale
    // A cancelled dialog must keep the colour just chosen.
    ui.expectColor(QStringLiteral("Select New Factor Color"), Cancelled);
    w->mChngColor_Click();
    EXPECT_EQ(w->row(3).FrFac->foreColor(), 0x00FF00);
}

TEST_F(NonLinearStep2Test, ResetAllMakesEveryFunctionTheIdentity) {
    w->fchng_SpinUp();
    // Both tables are first made constant, since untouched rows are the identity already and would
    // pass without any reset.
    makeConstant(1, 7);
    makeConstant(2, 9);
    w->cmdReset_Click();
    for (int f = 1; f <= 2; ++f) {
        EXPECT_EQ(tmax(f), 255) << f;
        EXPECT_EQ(tmin(f), 0) << f;
        EXPECT_EQ(table(f)[128], 128) << f;
    }
    EXPECT_TRUE(drawnNear(0.5, 0.5, kBlue));
}

// --- Constraints --------------------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, ConstraintsAreCheckedAndRemoved) {
    addConstraint(path("roads.asc"));
    // The duplicate and the grid with other values are refused with different messages, and
    // neither enters the list.
    addConstraint(path("roads.asc"), QStringLiteral("Constraint Already Loaded!"));
    addConstraint(path("slope.asc"), QStringLiteral("Bad Constraint File (has values other than 0, 1, and NODATA or "
                                                    "other internal problems)"));
    EXPECT_EQ(w->CFL(), QStringList{path("roads.asc")});

    QStringList four;
    for (const char* name : {"c1.asc", "c2.asc", "c3.asc"}) four << test::writeGrid(path(name), test::constraintSpec());
    for (const QString& c : four) addConstraint(c);
    four.prepend(path("roads.asc"));
    ASSERT_EQ(w->CFL(), four);
    // The list is roads, c1, c2, c3, and items 0 and 2 are marked. Taking out item 0 first moves
    // c3 to index 2, so a removal by the old indexes would lose c3 in place of c2.
    w->CFLList->item(0)->setSelected(true);
    w->CFLList->item(2)->setSelected(true);
    ui.expectMessage(QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?"), Answer::Yes,
                     QStringLiteral("Remove Constraints"));
    w->CmdRemoveC_Click();
    EXPECT_EQ(w->CFL(), (QStringList{four[1], four[3]}));

    w->CFLList->clearSelection();
    // With nothing marked, the same button offers to clear the whole list, and No has to leave
    // both entries.
    ui.expectMessage(QStringLiteral("No Constraints Selected, Clear All?"), Answer::No,
                     QStringLiteral("Remove Constraints"));
    w->CmdRemoveC_Click();
    EXPECT_EQ(w->CFL().size(), 2);
    ui.expectMessage(QStringLiteral("No Constraints Selected, Clear All?"), Answer::Yes,
                     QStringLiteral("Remove Constraints"));
    w->CmdRemoveC_Click();
    EXPECT_TRUE(w->CFL().isEmpty());
}

// --- Next and the later steps -----------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, NextDropsEmptyRowsFillsTheGlobalsAndShowsStep3) {
    Module1& m = module1();
    // Both grids have the same extent and differ in the last field, which gives a.asc a header of
    // six lines and b.asc one of five. These are the 6 and 5 expected in FactorHeaderLines, whose
    // index 0 is a placeholder.
    test::writeGrid(path("a.asc"), GridSpec{40, 30, 100, 200, 30, {}, true});
    test::writeGrid(path("b.asc"), GridSpec{40, 30, 100, 200, 30, {}, false});
    rowsOf({"a.asc", "", "b.asc"});
    // Marks row 3, so that its function can be recognised after the empty row 2 has been dropped
    // and b.asc has moved up.
    makeConstant(3, 42);
    w->row(1).FCkBox->setChecked(true);  // the user's tick on a named row does not drop it
    next();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    ASSERT_NE(step3(), nullptr);
    EXPECT_TRUE(step3()->isVisible());
    EXPECT_EQ(step3()->lstFactors(), (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(m.FactorCount, 2);
    EXPECT_EQ(m.FactorHeaderLines, (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(m.ModelGridHeader.value(0), "40");
    EXPECT_EQ(m.ModelGridHeader.value(1), "30");
    // The time-step run keeps grids of its own; nothing is held for it here.
    EXPECT_TRUE(m.CompositeGrid.empty());
    // The former row 3 took its weighting function to row 2.
    EXPECT_EQ(tmax(2), 42);
    EXPECT_EQ(m.TimeStepStage, 3);

    // Step 3's "< Back" shows step 2 again as it was left.
    step3()->cmdBack_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc"}));
}

TEST_F(NonLinearStep2Test, NextRefusesAModelWithoutAFactorGrid) {
    w->fchng_SpinUp();
    w->row(2).FCkBox->setChecked(true);
    ui.expectMessage(QStringLiteral("You Must Enter at Least One Factor!"));
    next();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // The refusal comes before any empty row is dropped, so both rows are still there, and only
    // the user's tick is gone.
    EXPECT_EQ(w->FactorRowCount, 2);
    EXPECT_FALSE(w->row(2).FCkBox->isChecked());
    EXPECT_EQ(step3(), nullptr);
}

TEST_F(NonLinearStep2Test, NextWithAGridThatCanNoLongerBeReadNamesIt) {
    rowsOf({"slope.asc", "aspect.asc"});
    // The grid is deleted after it was loaded, so the failure can only come up when Next reads the
    // files again. The window has to stay open and usable afterwards.
    ASSERT_TRUE(QFile::remove(path("aspect.asc")));
    ui.expectMessage(QStringLiteral("Cannot open \"%1\": No such file or directory").arg(path("aspect.asc")));
    next();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(step3(), nullptr);
}

TEST_F(NonLinearStep2Test, RowsDeletedPastStep3KeepTheirOwnStepState) {
    Module1& m = module1();
    rowsOf({"aspect.asc", "elevation.asc", "slope.asc", "water.asc", "roads.asc"});
    next();
    ASSERT_NE(step3(), nullptr);
    // Every factor gets state of its own: a method, a step list and a product table named after it.
    for (int f = 1; f <= 5; ++f) {
        // Odd factors get method 1 and even ones 2. After rows 2 and 4 are deleted, a method left
        // behind at its old index would show up as a 2 among the survivors.
        m.Behaviour.FactorChangeMethods.at(static_cast<size_t>(f)) = static_cast<std::uint8_t>(f % 2 ? 1 : 2);
        m.Behaviour.ProductSources.at(static_cast<size_t>(f))[1] = "table" + std::to_string(f) + ".csv";
    }
    m.Behaviour.stepList(3).at(0) = "grid of factor 3";
    m.Behaviour.stepList(5).at(0) = "grid of factor 5";
    const int colour5 = w->row(5).FrFac->foreColor();
    makeConstant(3, 33);
    makeConstant(5, 55);

    step3()->cmdBack_Click();
    w->row(2).FCkBox->setChecked(true);
    w->row(4).FCkBox->setChecked(true);
    // The former factors 1, 3 and 5 become 1, 2 and 3. Grid name, colour, weighting table, method,
    // product table and step list all have to move together, or a factor would run with another
    // one's settings.
    w->cmdDelFac_Click();

    EXPECT_EQ(rowNames(), (QStringList{"aspect.asc", "slope.asc", "roads.asc"}));
    EXPECT_EQ(w->row(3).FrFac->caption(), QStringLiteral("3"));
    EXPECT_EQ(w->row(3).FrFac->foreColor(), colour5);
    EXPECT_EQ(tmax(2), 33);
    EXPECT_EQ(tmax(3), 55);
    EXPECT_TRUE(selected(3));
    ASSERT_EQ(m.Behaviour.factorCount(), 3);
    EXPECT_EQ(m.Behaviour.method(1), ChangeMethod::ExistingFiles);
    EXPECT_EQ(m.Behaviour.method(2), ChangeMethod::ExistingFiles);
    EXPECT_EQ(m.Behaviour.ProductSources[2][1], "table3.csv");
    EXPECT_EQ(m.Behaviour.ProductSources[3][1], "table5.csv");
    EXPECT_EQ(m.Behaviour.listOf(2).at(0), "grid of factor 3");
    EXPECT_EQ(m.Behaviour.listOf(3).at(0), "grid of factor 5");

    // A row added now is a new, static factor.
    w->fchng_SpinUp();
    ASSERT_EQ(m.Behaviour.factorCount(), 4);
    // Index 4 belonged to a deleted factor with method 2, so a static method here shows that
    // nothing of the old state is inherited.
    EXPECT_EQ(m.Behaviour.method(4), ChangeMethod::Static);
    EXPECT_EQ(m.Behaviour.ProductSources[3][1], "table5.csv");
}

// --- Model files --------------------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, AnEmptyWindowWritesTheNullMarkersAndTheOutputField) {
    const QString file = path("empty.cmf");
    // Removes the only row, so the record has no factor and no constraint to write and carries the
    // NULL markers in their place.
    w->unloadfac(1);
    ui.expectSaveFile(kSaveTitle, file);
    test::click(*w, QStringLiteral("cmdSave"));
    EXPECT_EQ(fileBytes(file), fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$NULLCST$NULLTITLE$#OUTIM$#").arg(root())));

    // A window with no row loads too, without a question.
    ui.expectOpenFile(kLoadTitle, file);
    // There is no grid and no constraint to lose, so no question is expected before the file
    // dialog.
    w->mOpen_Click();
    EXPECT_EQ(w->FactorRowCount, 0);
    EXPECT_TRUE(w->CFL().isEmpty());
}

TEST_F(NonLinearStep2Test, TwoFactorsOneOfCustomPointsRoundTrip) {
    rowsOf({"slope.asc", "elevation.asc"});
    // Re reads the text into factor 2 and returns a value only if there is a problem, so nullopt
    // means the function was accepted.
    ASSERT_EQ(weightEditor().Re(kCustomPoints, 2), std::nullopt);
    ui.expectColor(QStringLiteral("Select New Factor Color"), 0x123456);
    w->FrFac_DblClick(1);
    addConstraint(path("roads.asc"));
    // Factor 1's function as the editor leaves it once it has shown it.
    w->setTag(QStringLiteral("1"));
    weightEditor().Unhide();
    // Kept as text, since the saved record has to contain exactly this string and the loaded model
    // has to give it back.
    const std::string first = weightEditor().Wri(1);
    const QString file = path("two.cmf");
    ui.expectSaveFile(kSaveTitle, file);
    w->mSave_Click();
    const QByteArray expected =
        fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$%2slope.asc#%3#%4#FAC$%2elevation.asc#%5#%6#CST$%2roads.asc#"
                                "TITLE$#OUTIM$#")
                     .arg(root(), folder())
                     .arg(0x123456)
                     .arg(QString::fromStdString(first))
                     .arg(kBlue)
                     .arg(QString::fromStdString(kCustomPoints)));
    EXPECT_EQ(fileBytes(file), expected);

    // Loading over rows that hold grids asks first; No keeps them.
    ui.expectMessage(kClearQuestion, Answer::No, kLoadTitle);
    // No file dialog is queued, because No has to end the loading before a file is asked for.
    w->cmdLoad_Click();
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "elevation.asc"}));

    // Empties the window first, so the load below raises no question. The function and table of
    // factor 2 are wiped as well, so that what is found afterwards can only come from the file.
    w->clrFrm();
    weights().WeightFunctions.at(2) = WeightingFunction{};  // nothing left over from the saved model
    table(2).fill(0);
    ui.expectOpenFile(kLoadTitle, file);
    w->cmdLoad_Click();
    ASSERT_EQ(rowNames(), (QStringList{"slope.asc", "elevation.asc"}));
    EXPECT_EQ(w->row(1).FrFac->foreColor(), 0x123456);
    EXPECT_EQ(w->row(2).FrFac->foreColor(), kBlue);
    EXPECT_EQ(w->CFL(), QStringList{path("roads.asc")});
    EXPECT_EQ(weightEditor().Wri(1), first);
    EXPECT_EQ(weightEditor().Wri(2), kCustomPoints);
    // The custom points were interpolated into the factor's table and its range taken.
    EXPECT_DOUBLE_EQ(table(2)[0], 0.25);
    EXPECT_DOUBLE_EQ(table(2)[255], 1);
    EXPECT_EQ(tmax(2), 1);
    EXPECT_EQ(table(1)[77], 77);
    EXPECT_TRUE(selected(1));

    const QString again = path("again.cmf");
    ui.expectSaveFile(kSaveTitle, again);
    w->cmdSave_Click();
    // Saving what was loaded gives the same bytes, so nothing is lost or reformatted on the way
    // through.
    EXPECT_EQ(fileBytes(again), expected);
}

TEST_F(NonLinearStep2Test, LoadAsksOverAConstraintAndLeavesTheWindowForAFileThatIsNoModel) {
    addConstraint(path("roads.asc"));
    const QString bad = path("bad.cmf");
    writeFileBytes(bad, "no model here\r\n");
    ui.expectMessage(kClearQuestion, Answer::Yes, kLoadTitle)
        .expectOpenFile(kLoadTitle, bad)
        .expectMessage(QStringLiteral("The file is not a model file: it does not begin with a quoted record."),
                       Answer::OK, QStringLiteral("Error Loading File!"));
    // The file is checked before the window is cleared: although the question was answered with
    // Yes, the constraint and the row survive the bad file.
    w->mOpen_Click();
    EXPECT_EQ(w->CFL(), QStringList{path("roads.asc")});
    EXPECT_EQ(w->FactorRowCount, 1);
}

TEST_F(NonLinearStep2Test, ABuildersFileLoadsAndAMissingGridLeavesNoGap) {
    const QString file = path("built.cmf");
    // Three factor records: a grid that does not exist in red, slope.asc in green (65280 = 255 *
    // 256) and one without a name in blue. The record also has a title and lacks the output field
    // that this step writes.
    writeFileBytes(file, fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$%2gone.asc#255#%3#FAC$%2slope.asc#65280#%3#"
                                                 "FAC$#16711680#%3#CST$%2roads.asc#TITLE$Valley#")
                                      .arg(root(), folder(), QString::fromStdString(kCustomPoints))));
    ui.expectOpenFile(kLoadTitle, file).expectMessage(path("gone.asc") + QStringLiteral(" Does Not Exist!"));
    w->mOpen_Click();
    // A record saved from an empty row comes back as an empty row.
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", ""}));
    // The missing grid's record is skipped as a whole, so slope.asc moves up to row 1 with its own
    // green and does not take the red of the record before it.
    EXPECT_EQ(w->row(1).FrFac->foreColor(), 65280);
    EXPECT_EQ(w->row(2).FrFac->foreColor(), 16711680);
    EXPECT_EQ(w->CFL(), QStringList{path("roads.asc")});

    // Saved again here: no title, and the output field the step writes.
    const QString again = path("again.cmf");
    ui.expectSaveFile(kSaveTitle, again);
    w->mSave_Click();
    EXPECT_TRUE(fileBytes(again).endsWith("CST$" + path("roads.asc").toUtf8() + "#TITLE$#OUTIM$#\"\r\n"));
}

TEST_F(NonLinearStep2Test, SaveRefusesAPathTheFileCannotHold) {
    // "#" ends a field in the model file, so a folder with that character in its name could not be
    // read back.
    const QString odd = subfolder("a#b");
    test::writeGrid(odd + QStringLiteral("slope.asc"));
    chooseFactor(1, odd + QStringLiteral("slope.asc"));
    const QString file = path("odd.cmf");
    writeFileBytes(file, "old");
    // No file dialog is queued: the problem is found in the model itself, before a file is asked
    // for. The expected text is taken from the same check, run on the window's current model.
    ui.expectMessage(QString::fromStdString(*modelSaveProblem(w->modelFile())), Answer::OK, kSaveTitle);
    w->cmdSave_Click();
    EXPECT_EQ(fileBytes(file), QByteArray("old"));
}

// --- Read All -------------------------------------------------------------------------------------------

class NonLinearReadAllTest : public NonLinearStep2Test {
protected:
    NonLinearReadAllTest() {
        // Three ordinary grids and one constraint grid, kept in a folder of their own so that the
        // files of the base fixture do not get into the reading.
        dir = subfolder("all");
        test::writeGrid(dir + QStringLiteral("a.asc"));
        test::writeGrid(dir + QStringLiteral("b.asc"));
        test::writeGrid(dir + QStringLiteral("c.asc"));
        test::writeGrid(dir + QStringLiteral("k.asc"), test::constraintSpec());
    }
    // Read All on dir; before runs in the dialog before Done; then adds what is expected after it.
    void readAll(const std::function<void(frmRA&)>& before = {}, const std::function<void()>& then = {}) {
        ui.expectModal(QStringLiteral("frmRA"), [this, before](QWidget& dialog) {
            auto& ra = static_cast<frmRA&>(dialog);
            // The dialog remembers its folder between runs, so it is changed only when it differs;
            // a needless change could disturb the choices that a later test expects to be kept.
            if (ra.Dir->path() + u'/' != dir) {
                ASSERT_TRUE(ra.Dir->setPath(dir));
                ra.Dir_Change();
            }
            if (before) before(ra);
            test::click(dialog, QStringLiteral("cmdGo"));
        });
        // Messages are queued behind the dialog and before the click, in the order in which they
        // will appear.
        if (then) then();
        w->cmdReadAll_Click();
    }
    void referenceQuestion(Answer answer) {
        ui.expectMessage(QString::fromLatin1(ReferenceConflictQuestion.data(), ReferenceConflictQuestion.size()),
                         answer, QString::fromLatin1(ReferenceConflictTitle.data(), ReferenceConflictTitle.size()));
    }
    QString dir;
};

TEST_F(NonLinearReadAllTest, ConformingGridsFillTheRowsOnce) {
    readAll();
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc", "c.asc"}));
    EXPECT_EQ(folderOf(3), dir.toStdString());
    EXPECT_EQ(w->CFL(), QStringList{dir + QStringLiteral("k.asc")});
    EXPECT_EQ(ref(5), "30");
    // A second reading of the same folder finds every grid already loaded, so it adds no row and
    // raises no message.
    readAll();
    EXPECT_EQ(w->FactorRowCount, 3);

    // One grid of another cell size is left out and reported once.
    test::writeGrid(dir + QStringLiteral("d.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});
    // Both new grids have cells of 60 against the reference's 30, yet a single message covers the
    // two of them.
    test::writeGrid(dir + QStringLiteral("e.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});
    readAll({}, [this] { ui.expectMessage(kNotUniform); });
    EXPECT_EQ(w->FactorRowCount, 3);
}

TEST_F(NonLinearReadAllTest, AnEmptyFirstRowMakesWayButTheListedConstraintsStay) {
    addConstraint(path("roads.asc"));
    ASSERT_EQ(w->FactorRowCount, 1);
    readAll();
    // The empty row is replaced, so a.asc stands in row 1 and not behind a gap. The constraint
    // listed earlier stays first, and k.asc is appended to it.
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc", "c.asc"}));
    EXPECT_EQ(w->CFL(), (QStringList{path("roads.asc"), dir + QStringLiteral("k.asc")}));
}

TEST_F(NonLinearReadAllTest, WithoutFilterDataEveryConformingGridIsAFactor) {
    // Without the filter, the cell values no longer decide, so k.asc becomes a factor like the
    // other grids and the constraint list stays empty.
    readAll([](frmRA& ra) { ra.ckSmart->setChecked(false); });
    EXPECT_EQ(rowNames(), (QStringList{"a.asc", "b.asc", "c.asc", "k.asc"}));
    EXPECT_TRUE(w->CFL().isEmpty());
}

TEST_F(NonLinearReadAllTest, AReferenceThatDoesNotConformIsAskedAbout) {
    test::writeGrid(dir + QStringLiteral("d.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});
    const auto chooseD = [](frmRA& ra) {
        ra.ckSmart->setChecked(false);
        // The folder lists a, b, c, d, k, so index 3 is d.asc. Marking it makes its cell size of
        // 60 the one to compare with the reference already held.
        ra.File->item(3)->setSelected(true);  // d.asc
    };
    rowsOf({"slope.asc"});
    // Cancel gives up the whole reading, so the grids that would have fitted are not added either.
    readAll(chooseD, [this] { referenceQuestion(Answer::Cancel); });
    EXPECT_EQ(rowNames(), QStringList{"slope.asc"});

    ui.expectModal(QStringLiteral("frmRA"), [this](QWidget& dialog) {
        auto& ra = static_cast<frmRA&>(dialog);
        EXPECT_EQ(ra.Dir->path() + u'/', dir);  // the cancelled dialog kept its choices
        test::click(dialog, QStringLiteral("cmdGo"));
    });
    // No keeps the present reference of 30: the four fitting grids are added behind slope.asc, and
    // d.asc is left out and reported.
    referenceQuestion(Answer::No);
    ui.expectMessage(kNotUniform);
    w->mRA_Click();
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "a.asc", "b.asc", "c.asc", "k.asc"}));

    readAll(chooseD, [this] {
        // Yes goes the other way: the reference becomes that of d.asc, the rows loaded so far are
        // cleared, and the grids of size 30 are now the ones left out and reported.
        referenceQuestion(Answer::Yes);
        ui.expectMessage(kNotUniform);
    });
    EXPECT_EQ(rowNames(), QStringList{"d.asc"});
    EXPECT_EQ(ref(5), "60");
}

// --- The road and the close -----------------------------------------------------------------------------------

TEST_F(NonLinearStep2Test, BackShowsStepOneAndItsNextThisWindowAgain) {
    rowsOf({"slope.asc", "aspect.asc"});
    test::click(*w, QStringLiteral("cmdBack"));
    EXPECT_FALSE(w->isVisible());
    frmTS1* step1 = wizard().windowAs<frmTS1>(WizardWindow::frmTS1);
    ASSERT_NE(step1, nullptr);
    EXPECT_TRUE(step1->isVisible());
    step1->cmdOK_Click();
    // Step 1's Next shows the existing window again instead of building a new one, which is why w
    // is still valid and the rows are unchanged.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
}

TEST_F(NonLinearStep2Test, TheCloseRunsTheTimeStepExit) {
    rowsOf({"slope.asc", "aspect.asc"});
    // Exit and the window's own close both lead to this one question about the time-step model.
    // Cancel has to leave the window, the model and the rows as they are.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel, QStringLiteral("Exit Time-Step"));
    w->mExit_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(module1().CurrentModelForm, w);
    EXPECT_EQ(rowNames(), (QStringList{"slope.asc", "aspect.asc"}));
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No, QStringLiteral("Exit Time-Step"));
    // True means that the close was accepted. From here on the wizard no longer holds the window,
    // so the checks read only shared state and leave w alone.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    EXPECT_EQ(module1().TimeStepStage, 0);
    EXPECT_EQ(wizard().window(WizardWindow::frmTS2C), nullptr);
    // The weighting functions are cleared together with the windows, so the next model does not
    // start with the curves of this one.
    EXPECT_EQ(weights().WeightFunctions.at(1).type, GraphType::Unassigned);
}

}  // namespace
}  // namespace vorda
