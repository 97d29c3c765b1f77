// The linear model builder as a user works it: factor rows added, scrolled and deleted, grids and
// constraints chosen and checked, the palette and root folder, typed and slid weights, and the close
// with its save question.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "support/HostileGrids.h"
#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "core/builder/ReadAll.h"
#include "platform/Twips.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::GridSpec;
using test::TestLinearBuilder;

// The title belongs to the refusal of a grid whose header differs from the model's. A plain type
// refusal is expected without naming a title, so a test that does name one pins the whole message
// box: text, answer, title and buttons.
const QString kNonUniformTitle = QStringLiteral("Non-Uniform Data!");
const QString kBadConstraint =
    QStringLiteral("Bad Constraint File (has values other than 0, 1, and NODATA or other internal problems)");

// Fixture around one live builder. A test scripts the answers of the coming dialogs on ui, then
// calls the builder's handler, then reads the controls back through the short helpers here. The
// script has to come first, because the handler opens its dialog and takes the answer before it
// returns. Row numbers start at 1, as in the builder.
class LinearBuilderTest : public test::BuilderTest {
protected:
    // Reads what the row's drop-down offers, which is separate from the file the row holds: a row
    // can list five grids and still have an empty FList(row).
    QStringList items(int row) const {
        QStringList list;
        for (int i = 0; i < b.row(row).FList->count(); ++i) list << b.row(row).FList->itemText(i);
        return list;
    }
    // Goes through the spinner's handler one step at a time, so the count label, the scroll bar
    // and the layout are updated as they are for a user. The builder starts with one row, so
    // addRows(4) ends at five.
    void addRows(int n) {
        for (int i = 0; i < n; ++i) b.fchng_SpinUp();
    }
    // "..." on a row, answered with path.
    void chooseFactor(int row, const QString& chosen) {
        // Exactly one dialog is scripted and no message, so this helper suits a grid that is
        // accepted. Tests of a refusal script the dialog and its message themselves.
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen);
        b.FileOpen_Click(row);
    }
    void addConstraint(const QString& chosen) {
        ui.expectOpenFile(QStringLiteral("Load Constraint"), chosen);
        b.CmdSrchC_Click();
    }
    // setText replaces the text in one edit and makes Qt emit textChanged, so the builder reacts
    // as it does to typing. It does not move the focus, which is why the tests call
    // ScrlVal_LostFocus themselves when leaving the box matters.
    void typeWeight(int row, const QString& text) { b.row(row).ScrlVal->setText(text); }
    QString weight(int row) const { return b.row(row).ScrlVal->text(); }
    int slider(int row) const { return b.row(row).FWt->value(); }
    SliderRange range(int row) const { return {b.row(row).FWt->minimum(), b.row(row).FWt->maximum()}; }
    // The layout is stated in twips while Qt places widgets in pixels. At 15 twips to the pixel
    // the expected tops convert without a remainder: 480 is pixel 32, and the row pitch of 840 is
    // 56 pixels.
    int rowTop(int row) const { return pixelsToTwips(b.row(row).FrFac->y()); }
    // The builder is not shown in these tests, so isVisible() would be false for each row.
    // isVisibleTo asks whether the frame would appear if the builder were shown, which is the
    // state the scrolling code sets.
    bool rowShown(int row) const { return b.row(row).FrFac->isVisibleTo(&b); }

    // Built with the fixture, after the base class's constructor and before any SetUp runs. The
    // working folder and its grids must therefore exist by the end of the base constructor, or the
    // first row would start with an empty list.
    TestLinearBuilder b;
};

// --- Opening and rows -------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, NewBuilderIsTheOpenModelWithOneEmptyRow) {
    // These checks fix the starting state that the other tests rely on: one row, weight 1, the
    // range 1 to 100, an empty reference header and no unsaved changes.
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Build a Model"));
    EXPECT_EQ(module1().CurrentModelForm, &b);
    EXPECT_EQ(b.lblfnum(), 1);
    EXPECT_EQ(b.lblfnumLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(b.fchng->value(), 1);
    EXPECT_EQ(b.row(1).FrFac->caption(), QStringLiteral("1"));
    EXPECT_EQ(b.FList(1), QString());
    EXPECT_EQ(items(1), (QStringList{"aspect.asc", "elevation.asc", "roads.asc", "slope.asc", "water.asc"}));
    EXPECT_EQ(folderOf(1), folder().toStdString());
    // rootFolder() carries no trailing slash while folder() ends in one, so the slash is added
    // before comparing. The root folder test does the same.
    EXPECT_EQ(b.rootFolder() + QLatin1Char('/'), folder());
    EXPECT_EQ(weight(1), QStringLiteral("1"));
    EXPECT_EQ(slider(1), 1);
    EXPECT_EQ(range(1), (SliderRange{1, 100}));
    EXPECT_TRUE(b.OptValHigh(1));
    // The reference header has five entries, counted from 1. They stay empty until a factor or
    // constraint is accepted; later tests read the first (3 for the usual grids) and the fifth,
    // the cell size.
    for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(ref(i), "");
    EXPECT_EQ(b.DCC->color(), 0x00FF80);
    EXPECT_EQ(b.txtPal->text(), QStringLiteral("Default"));
    EXPECT_TRUE(b.PicPP->colors().has_value());  // the default palette previewed
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_TRUE(b.cmdOk->isEnabled());

    // Typing into the file box changes nothing.
    EXPECT_TRUE(b.row(1).FList->lineEdit()->isReadOnly());

    // Closing an unchanged builder asks nothing and gives the model up.
    EXPECT_TRUE(b.unloadModel());
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
}

// Four rows fit in the view. With the first shown row f, row i lies at 840 * (i - f) + 480 twips,
// and the scroll bar ends at the row count less 3, so that the last position still fills the view.
TEST_F(LinearBuilderTest, RowsLieFourToAViewAndScroll) {
    addRows(4);
    ASSERT_EQ(b.FactorRowCount, 5);
    EXPECT_EQ(b.lblfnum(), 5);
    EXPECT_EQ(b.fchng->value(), 5);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(rowTop(i), 840 * i - 360) << i;
        EXPECT_TRUE(rowShown(i)) << i;
        EXPECT_EQ(b.row(i).FrFac->caption(), QString::number(i));
    }
    EXPECT_FALSE(rowShown(5));
    EXPECT_EQ(b.FScrl->maximum(), 2);

    // At position 2 the view holds rows 2 to 5. Row 5 takes the fourth place: 840 * 3 + 480 =
    // 3000.
    b.FScrl->setValue(2);
    EXPECT_FALSE(rowShown(1));
    EXPECT_TRUE(rowShown(5));
    EXPECT_EQ(rowTop(5), 3000);

    // Lowering the row count below the scrolled position lays the rows out again.
    b.fchng_SpinDown();
    // The second step leaves three rows, which fit without scrolling. The bar's maximum falls to 1
    // and pulls its value back from 2, so the rows must be placed again or row 1 would stay hidden
    // above the view.
    b.fchng_SpinDown();
    EXPECT_EQ(b.FScrl->maximum(), 1);
    EXPECT_EQ(b.FScrl->value(), 1);
    EXPECT_TRUE(rowShown(1));
    EXPECT_EQ(rowTop(1), 480);
}

// Walks the row count to both ends. The upper end is 100 rows, where another step up leaves the
// count, the spinner and the label in agreement. The lower end is 0, where the reference header
// depends on whether a constraint is still listed.
TEST_F(LinearBuilderTest, SpinnerStopsAtOneHundredAndAtNoRows) {
    // One starting row and 99 more make 100, and the scroll bar then ends at 100 - 3 = 97.
    addRows(99);
    EXPECT_EQ(b.FactorRowCount, 100);
    b.fchng_SpinUp();
    EXPECT_EQ(b.FactorRowCount, 100);
    EXPECT_EQ(b.fchng->value(), 100);
    EXPECT_EQ(b.lblfnum(), 100);
    EXPECT_EQ(b.FScrl->maximum(), 97);
    // Stops at one row on purpose, so that the constraint can be added before the last row goes.
    for (int i = 0; i < 99; ++i) b.fchng_SpinDown();
    EXPECT_EQ(b.FactorRowCount, 1);

    // With a constraint listed, no rows keeps the reference header; without one it is emptied.
    addConstraint(path("roads.asc"));
    // No factor has been loaded, so the constraint itself supplied the reference header. The
    // assertion guards the checks below, which would prove nothing if the header were already
    // empty.
    ASSERT_EQ(ref(1), "3");
    b.fchng_SpinDown();
    EXPECT_EQ(b.FactorRowCount, 0);
    EXPECT_EQ(b.lblfnumLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(ref(1), "3");
    // Clears the list widget directly, past CmdRemoveC_Click and its question, so the header is
    // not touched at this point.
    b.CFLList->clear();
    b.fchng_SpinDown();  // no rows left: nothing happens, but the count is shown again
    EXPECT_EQ(b.FactorRowCount, 0);
    EXPECT_EQ(b.fchng->value(), 0);
    // The count was already 0, so stepping down again changed no label and gave no reason to look
    // at the header. Calling the change handler by hand runs that check: no rows and no
    // constraints, so the header is emptied.
    b.lblfnum_Change();
    EXPECT_EQ(ref(1), "");

    // The first row after an empty form has no row above it to take its place from, yet it must
    // land at the normal top of 480.
    b.fchng_SpinUp();
    EXPECT_EQ(b.FactorRowCount, 1);
    EXPECT_EQ(rowTop(1), 480);
    EXPECT_TRUE(rowShown(1));
}

// The other tests call fchng_SpinUp and fchng_SpinDown directly. Here the buttons themselves are
// clicked, which also proves that the signals are connected and that one click moves the count by
// one, not two.
TEST_F(LinearBuilderTest, ArrowButtonsOfTheSpinnerAddAndRemoveRows) {
    b.fchng->upButton()->click();
    b.fchng->upButton()->click();
    EXPECT_EQ(b.FactorRowCount, 3);
    b.fchng->downButton()->click();
    EXPECT_EQ(b.FactorRowCount, 2);
    EXPECT_EQ(b.fchng->value(), 2);
    EXPECT_EQ(b.lblfnum(), 2);
}

// Rows 2 and 4 go, so old row 3 becomes row 2 and old row 5 becomes row 3. Each row is given a
// different mix of file, folder, weight and direction, so a value left behind or taken from the
// wrong row shows up.
TEST_F(LinearBuilderTest, DeleteCheckedKeepsEveryValueOfTheRemainingRows) {
    addRows(4);
    const char* names[] = {"aspect.asc", "elevation.asc", "slope.asc", "water.asc", "other.asc"};
    // The fifth grid lies in another folder, because a row's folder is stored beside its file
    // name. If only the name moved, row 3 would point at a file that does not exist in the first
    // folder.
    const QString other = test::writeGrid(subfolder("more") + QStringLiteral("other.asc"));
    for (int i = 1; i <= 5; ++i) chooseFactor(i, i == 5 ? other : path(names[i - 1]));
    typeWeight(1, QStringLiteral("10"));
    typeWeight(3, QStringLiteral("3.5"));
    typeWeight(5, QStringLiteral("42"));
    b.row(3).OptValLow->setChecked(true);
    b.row(2).FCkBox->setChecked(true);
    b.row(4).FCkBox->setChecked(true);
    // Taken before the deletion, so the test states that the range is kept without repeating how
    // it was reached.
    const SliderRange shared = range(1);
    // Loading files and typing weights raised the flag. It is lowered here so that the check after
    // the deletion shows what the deletion alone does.
    b.ModelChanged = false;

    b.cmdDelFac_Click();

    ASSERT_EQ(b.FactorRowCount, 3);
    EXPECT_EQ(b.lblfnum(), 3);
    EXPECT_EQ(b.fchng->value(), 3);
    EXPECT_FALSE(b.hasRow(4));
    EXPECT_FALSE(b.hasRow(5));
    const QString expectedNames[] = {"aspect.asc", "slope.asc", "other.asc"};
    const QString expectedWeights[] = {"10", "3.5", "42"};
    // The slider holds whole numbers, so the weight 3.5 sits at 4 while its text keeps the
    // fraction. Moving a row must not rewrite the text from the slider, or 3.5 would become 4.
    const int expectedSliders[] = {10, 4, 42};
    const bool expectedHigh[] = {true, false, true};
    const std::string expectedFolders[] = {folder().toStdString(), folder().toStdString(),
                                           subfolder("more").toStdString()};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.row(i).FrFac->caption(), QString::number(i));
        EXPECT_EQ(b.FList(i), expectedNames[i - 1]);
        EXPECT_EQ(folderOf(i), expectedFolders[i - 1]);
        EXPECT_EQ(weight(i), expectedWeights[i - 1]);
        EXPECT_EQ(slider(i), expectedSliders[i - 1]);
        EXPECT_EQ(range(i), shared);
        EXPECT_EQ(b.OptValHigh(i), expectedHigh[i - 1]);
        EXPECT_EQ(b.row(i).OptValLow->isChecked(), !expectedHigh[i - 1]);
        // The check marks belong to the deleted rows. If row 2 kept its old mark after taking over
        // the values of row 3, a second click would delete a row the user did not pick.
        EXPECT_FALSE(b.row(i).FCkBox->isChecked());
        EXPECT_EQ(rowTop(i), 840 * i - 360);
        EXPECT_TRUE(rowShown(i));
    }
    EXPECT_TRUE(b.ModelChanged);  // rows holding files moved

    // Nothing checked: nothing changes.
    b.cmdDelFac_Click();
    EXPECT_EQ(b.FactorRowCount, 3);
    EXPECT_EQ(b.FList(3), QStringLiteral("other.asc"));

    // Only the last row goes: no row moves, the unsaved-changes flag stays as it was.
    b.ModelChanged = false;
    b.row(3).FCkBox->setChecked(true);
    b.cmdDelFac_Click();
    EXPECT_EQ(b.FactorRowCount, 2);
    EXPECT_FALSE(b.ModelChanged);

    // Every row checked: no rows left.
    b.row(1).FCkBox->setChecked(true);
    b.row(2).FCkBox->setChecked(true);
    b.cmdDelFac_Click();
    EXPECT_EQ(b.FactorRowCount, 0);
    EXPECT_EQ(b.lblfnum(), 0);
    EXPECT_EQ(b.fchng->value(), 0);
}

// Seven rows give a last scroll position of 4. Removing two leaves five rows and a last position
// of 2, so the old position no longer exists and the layout must follow the new one.
TEST_F(LinearBuilderTest, DeletingWhileScrolledLaysTheRowsOutAgain) {
    addRows(6);
    b.FScrl->setValue(4);
    b.row(1).FCkBox->setChecked(true);
    b.row(2).FCkBox->setChecked(true);
    b.cmdDelFac_Click();
    ASSERT_EQ(b.FactorRowCount, 5);
    // The position is read, not prescribed: whichever valid position the bar ends on, the rows
    // must agree with it. For position 2, row 1 lies at -360 and is hidden, while rows 2 to 5 are
    // shown.
    const int first = b.FScrl->value();
    EXPECT_EQ(b.FScrl->maximum(), 2);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTop(i), 840 * (i - first) + 480);
        EXPECT_EQ(rowShown(i), i >= first && i <= first + 3);
    }
}

// The form is first filled in each part that clearing has to reset: rows, a file, a weight, a
// direction, a constraint and the title. The palette text is the exception, and it survives.
TEST_F(LinearBuilderTest, NewAnsweredYesClearsToOneEmptyRow) {
    addRows(4);
    chooseFactor(2, path("slope.asc"));
    typeWeight(1, QStringLiteral("7"));
    b.row(1).OptValLow->setChecked(true);
    addConstraint(path("roads.asc"));
    b.txtTitle->setText(QStringLiteral("Valley"));
    b.txtPal->setText(QStringLiteral("DEFAULT"));

    // No and Cancel must behave alike. The row and constraint counts are enough to show that
    // clearing did not begin.
    for (Answer no : {Answer::No, Answer::Cancel}) {
        ui.expectMessage(QStringLiteral("Are you sure you want to clear the form?"), no, QStringLiteral("Clear Form"),
                         MessageButtons::YesNoCancel);
        b.mNew_Click();
        EXPECT_EQ(b.FactorRowCount, 5);
        EXPECT_EQ(b.CFL().size(), 1);
    }

    ui.expectMessage(QStringLiteral("Are you sure you want to clear the form?"), Answer::Yes);
    b.mNew_Click();
    EXPECT_EQ(b.FactorRowCount, 1);
    EXPECT_EQ(b.lblfnum(), 1);
    EXPECT_EQ(b.fchng->value(), 1);
    EXPECT_EQ(b.FList(1), QString());
    EXPECT_EQ(weight(1), QStringLiteral("1"));
    EXPECT_EQ(slider(1), 1);
    EXPECT_EQ(range(1), (SliderRange{1, 100}));
    EXPECT_TRUE(b.OptValHigh(1));
    EXPECT_TRUE(b.CFL().isEmpty());
    EXPECT_EQ(b.txtTitle->text(), QString());
    EXPECT_EQ(ref(1), "");
    EXPECT_EQ(b.DCC->color(), 0);  // black, whatever the default constraint colour
    // The capitals tell the kept text from a fresh default, which is written as Default. Resetting
    // the box would therefore show here.
    EXPECT_EQ(b.txtPal->text(), QStringLiteral("DEFAULT"));
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_TRUE(b.unloadModel());  // asks nothing
}

// --- Factor files -------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, GridsTheGridRuleRefusesAreNotOfAUseableTypeAndSetNoReference) {
    // A factor with four header lines set the model's cell size from the last value of its first row.
    for (const auto& g : testing_support::makeHostileGrids(work.path().toStdString())) {
        // Each refused grid must leave the row and the reference header empty; otherwise the next
        // grid in the loop would be measured against the header of a refused one. The trace names
        // the grid that failed.
        SCOPED_TRACE(g.name);
        // As the file-system helper sees it, a folder is no file at all.
        const QString chosen = QString::fromStdString(g.path);
        // One dialog and one message are scripted for each grid. The message depends on the entry:
        // a folder fails the existence test first, while the others exist and fail on their
        // content.
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen)
            .expectMessage(std::string(g.name) == "folder" ? chosen + QStringLiteral(" Does Not Exist!")
                                                           : QStringLiteral("The Data Specified is not of a useable type!"));
        b.FileOpen_Click(1);
        EXPECT_EQ(b.FList(1), QString());
        EXPECT_EQ(ref(1), "");
        // The form must accept input again after a refusal, so a path that returns early may not
        // leave it disabled.
        EXPECT_TRUE(b.isEnabled());
    }
    QFile::remove(path("sparse.asc"));
    // A good grid after the refusals shows that the builder still works and that the cell size
    // comes from the file's own header, here the fifth number of the GridSpec, 30.
    chooseFactor(1, test::writeGrid(path("good.asc"), GridSpec{3, 2, 100, 200, 30, {}, true}));
    EXPECT_EQ(ref(5), "30");
}

TEST_F(LinearBuilderTest, FirstGridSetsTheReferenceAndAnotherCellSizeIsRefused) {
    // Differs from the usual grids in the cell size alone, 60 instead of 30, so the refusal must
    // name that one parameter and no other.
    const QString coarse = test::writeGrid(path("coarse.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});

    // The first grid of an empty model is never refused for its header.
    chooseFactor(1, path("slope.asc"));
    EXPECT_EQ(b.FList(1), QStringLiteral("slope.asc"));
    EXPECT_EQ(ref(1), "3");
    EXPECT_EQ(ref(5), "30");
    EXPECT_TRUE(b.ModelChanged);

    b.fchng_SpinUp();
    // Row 2 gets its own grid before the refusal, which makes it possible to see that the refused
    // file did not replace it. With both rows loaded, the reference header is also held by row 1.
    chooseFactor(2, path("water.asc"));
    // The message names the file without folder or extension, so the expected text says coarse for
    // coarse.asc.
    ui.expectOpenFile(QStringLiteral("Load Factor"), coarse)
        .expectMessage(
            QStringLiteral("The following parameters in coarse were not the same as the rest of the data: cell size."),
            Answer::OK, kNonUniformTitle, MessageButtons::OK);
    b.FileOpen_Click(2);
    EXPECT_EQ(b.FList(2), QStringLiteral("water.asc"));  // the row keeps its grid
    EXPECT_EQ(folderOf(2), folder().toStdString());
    EXPECT_EQ(ref(5), "30");

    // The grid a row holds may be chosen again for it; another row's grid may not.
    chooseFactor(2, path("water.asc"));
    EXPECT_EQ(b.FList(2), QStringLiteral("water.asc"));
    ui.expectOpenFile(QStringLiteral("Load Factor"), path("slope.asc"))
        .expectMessage(QStringLiteral("Factor already loaded!"));
    b.FileOpen_Click(2);
    EXPECT_EQ(b.FList(2), QStringLiteral("water.asc"));

    // A cancelled dialog changes nothing.
    ui.expectOpenFile(QStringLiteral("Load Factor"), Cancelled);
    b.FileOpen_Click(2);
    EXPECT_EQ(b.FList(2), QStringLiteral("water.asc"));

    // The dialog starts in the working folder with the row pattern.
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.fileName, folder() + QStringLiteral("*.asc"));
    EXPECT_EQ(dialog->file.filter, QStringLiteral("*.asc|*.asc"));
}

// Row 2 is empty, so no other row depends on the geometry of slope.asc. Replacing it may then
// change the reference: the first entry goes from 3 to 4 and the cell size from 30 to 90, where a
// second loaded row would have caused a refusal.
TEST_F(LinearBuilderTest, ReplacingTheOnlyLoadedGridTakesItsGeometry) {
    const QString coarse = test::writeGrid(subfolder("coarse") + QStringLiteral("coarse.asc"),
                                           GridSpec{4, 4, 0, 0, 90, {}, true});
    b.fchng_SpinUp();
    chooseFactor(1, path("slope.asc"));
    chooseFactor(1, coarse);
    EXPECT_EQ(b.FList(1), QStringLiteral("coarse.asc"));
    EXPECT_EQ(ref(1), "4");
    EXPECT_EQ(ref(5), "90");
    // The row now lists the other folder's grids and records that folder.
    EXPECT_EQ(items(1), QStringList{QStringLiteral("coarse.asc")});
    EXPECT_EQ(folderOf(1), subfolder("coarse").toStdString());
    // Duplicates are found by exact text: a name in another letter case is another file.
    const QString upper =
        test::writeGrid(subfolder("coarse") + QStringLiteral("COARSE.asc"), GridSpec{4, 4, 0, 0, 90, {}, true});
    chooseFactor(2, upper);
    EXPECT_EQ(b.FList(2), QStringLiteral("COARSE.asc"));
}

// The list route differs from the dialog route. A duplicate chosen in the dialog leaves the row's
// old grid in place, but picking from the list has already changed the box, so the row ends up
// empty and not back at water.asc.
TEST_F(LinearBuilderTest, PickingAnotherRowsGridFromTheListEmptiesTheRow) {
    b.fchng_SpinUp();
    chooseFactor(1, path("slope.asc"));
    QComboBox* list = b.row(2).FList;
    // Setting the index only moves the selection. The handler is called separately on the next
    // line, as a user's pick would do.
    list->setCurrentIndex(list->findText(QStringLiteral("water.asc")));
    b.FList_Click(2);
    EXPECT_EQ(b.FList(2), QStringLiteral("water.asc"));

    ui.expectMessage(QStringLiteral("Factor already loaded!"));
    list->setCurrentIndex(list->findText(QStringLiteral("slope.asc")));
    b.FList_Click(2);
    EXPECT_EQ(b.FList(2), QString());
    EXPECT_EQ(items(2).size(), 5);  // the list stays
}

// --- Constraints --------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, ConstraintsAreCheckedAndListedOnce) {
    // The value 2 is what makes this grid unusable as a constraint; the others are 0 and 1.
    const QString bad = test::writeGrid(path("bad.asc"), test::constraintSpec({1, 0, 2, 1, 1, 0}));
    ui.expectOpenFile(QStringLiteral("Load Constraint"), bad).expectMessage(kBadConstraint);
    b.CmdSrchC_Click();
    EXPECT_TRUE(b.CFL().isEmpty());
    EXPECT_TRUE(b.ModelChanged);  // set when the dialog returns a file, added or not

    addConstraint(path("roads.asc"));
    EXPECT_EQ(b.CFL(), QStringList{path("roads.asc")});
    // The duplicate is recognised by its full path, which is also the text the list shows. The
    // list must still hold one entry afterwards.
    ui.expectOpenFile(QStringLiteral("Load Constraint"), path("roads.asc"))
        .expectMessage(QStringLiteral("Constraint Already Added"));
    b.CmdSrchC_Click();
    EXPECT_EQ(b.CFL().size(), 1);

    ui.expectOpenFile(QStringLiteral("Load Constraint"), Cancelled);
    b.CmdSrchC_Click();
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    EXPECT_EQ(dialog->file.filter, QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd"));
    EXPECT_EQ(dialog->file.fileName, folder() + QStringLiteral("*.asc"));
}

// Goes through the three cases of the remove button: an empty list, a list with nothing selected,
// which offers to clear everything, and a selection that is removed after a question.
TEST_F(LinearBuilderTest, RemovingConstraints) {
    b.CmdRemoveC_Click();  // an empty list asks nothing
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        const QString p = folder() + QStringLiteral("c%1.asc").arg(i);
        test::writeGrid(p, test::constraintSpec());
        addConstraint(p);
        paths << p;
    }
    ASSERT_EQ(b.CFL(), paths);

    ui.expectMessage(QStringLiteral("No Constraints Selected, Clear All?"), Answer::No,
                     QStringLiteral("Remove Constraints"), MessageButtons::YesNo);
    b.CmdRemoveC_Click();
    EXPECT_EQ(b.CFL().size(), 5);

    // The selection has a gap and two neighbours, which catches removal that walks forward and
    // skips an item as the indices shift. Taking out 0, 2 and 3 must leave the second and fifth
    // paths.
    for (int i : {0, 2, 3}) b.CFLList->item(i)->setSelected(true);
    ui.expectMessage(QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?"), Answer::No,
                     QStringLiteral("Remove Constraints"), MessageButtons::YesNoCancel);
    b.CmdRemoveC_Click();
    EXPECT_EQ(b.CFL().size(), 5);
    ui.expectMessage(QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?"), Answer::Yes);
    // Adding the constraints had raised the flag. Lowering it shows that removing constraints does
    // not raise it again.
    b.ModelChanged = false;
    b.CmdRemoveC_Click();
    EXPECT_EQ(b.CFL(), (QStringList{paths[1], paths[4]}));
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_EQ(ref(1), "3");  // the reference header stays

    b.CFLList->clearSelection();
    ui.expectMessage(QStringLiteral("No Constraints Selected, Clear All?"), Answer::Yes);
    b.CmdRemoveC_Click();
    EXPECT_TRUE(b.CFL().isEmpty());
}

// A cancelled colour dialog must be told apart from a chosen colour, black included, so the old
// colour has to survive it. Choosing a colour does not count as a change to save.
TEST_F(LinearBuilderTest, ConstraintColourIsChosen) {
    ui.expectColor(QStringLiteral("Constraint Color"), 0x123456);
    b.DCC_Click();
    EXPECT_EQ(b.DCC->color(), 0x123456);
    ui.expectColor(QStringLiteral("Constraint Color"), Cancelled);
    b.DCC_Click();
    EXPECT_EQ(b.DCC->color(), 0x123456);
    EXPECT_FALSE(b.ModelChanged);
}

// --- Palette and root folder -----------------------------------------------------------------------------

TEST_F(LinearBuilderTest, PalettePreviewFollowsTheBox) {
    // Writes one number per line. Entry i is i * 65793, which is 0x010101 times i and so a grey
    // from black to white; entry 7 is replaced by the given value so that a test can plant one
    // recognisable or invalid colour.
    auto writePalette = [this](const char* name, int count, int value) {
        QString text;
        for (int i = 0; i < count; ++i) text += QString::number(i == 7 ? value : i * 65793) + QStringLiteral("\r\n");
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path(name);
    };
    const QString good = writePalette("good.ptf", 256, 255);
    b.txtPal->setText(good);
    ASSERT_TRUE(b.PicPP->colors().has_value());
    EXPECT_EQ((*b.PicPP->colors())[7], 255u);
    // The last entry, 255 * 65793 = 16777215, is the largest 24-bit colour. It shows that the
    // upper limit itself is accepted.
    EXPECT_EQ((*b.PicPP->colors())[255], 255u * 65793u);

    // Four ways to fail: one entry too few, one too many, one colour just past the limit
    // (16777216), and no file at all.
    for (const QString& bad : {writePalette("short.ptf", 255, 1), writePalette("long.ptf", 257, 1),
                               writePalette("high.ptf", 256, 16777216), path("missing.ptf")}) {
        // The good palette is restored before each bad one. Without it the preview would already
        // be empty from the previous round, and the check would pass whatever the bad palette did.
        b.txtPal->setText(good);
        b.txtPal->setText(bad);
        EXPECT_FALSE(b.PicPP->colors().has_value()) << bad.toStdString();
    }
    b.txtPal->setText(QStringLiteral("DeFaUlT"));
    EXPECT_TRUE(b.PicPP->colors().has_value());

    // The dialog comes back until a good palette is chosen or it is cancelled.
    const QString corrupt = writePalette("corrupt.ptf", 12, 1);
    // The answers are used in the order they are chained, so this also fixes the sequence: dialog,
    // complaint, dialog, complaint, dialog. The missing file and the corrupt one have different
    // messages.
    ui.expectOpenFile(QStringLiteral("Select Palette"), path("nothere.ptf"))
        .expectMessage(QStringLiteral("The palette file you specified does not exist! Please choose another."))
        .expectOpenFile(QStringLiteral("Select Palette"), corrupt)
        .expectMessage(QStringLiteral("The specified palette file is corrupt! Please choose another."))
        .expectOpenFile(QStringLiteral("Select Palette"), good);
    b.cmdLP_Click();
    EXPECT_EQ(b.txtPal->text(), good);
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.filter, QStringLiteral("Palette Files (.ptf)|*.ptf"));
    ui.expectOpenFile(QStringLiteral("Select Palette"), Cancelled);
    b.cmdLP_Click();
    EXPECT_EQ(b.txtPal->text(), good);
    EXPECT_FALSE(b.ModelChanged);
}

TEST_F(LinearBuilderTest, RootFolderRefillsTheRowsWithoutAFile) {
    const QString grids = subfolder("grids");
    // Written in the order b, a, while the rows are expected to list a before b, so the order must
    // come from the listing and not from the time of creation.
    test::writeGrid(grids + QStringLiteral("b.asc"));
    test::writeGrid(grids + QStringLiteral("a.asc"));
    // Two rows are needed to see both outcomes: row 1 holds a file and row 2 does not.
    b.fchng_SpinUp();
    chooseFactor(1, path("slope.asc"));

    ui.expectInput(QStringLiteral("New Root Directory:"), grids);
    b.mSetRoot_Click();
    EXPECT_EQ(b.rootFolder() + QLatin1Char('/'), grids);
    EXPECT_EQ(items(2), (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(folderOf(2), grids.toStdString());
    // A row holding a file keeps its folder: pointing it elsewhere would make it another file.
    EXPECT_EQ(b.FList(1), QStringLiteral("slope.asc"));
    EXPECT_EQ(folderOf(1), folder().toStdString());
    EXPECT_EQ(items(1).size(), 5);
    // New rows list the new root.
    b.fchng_SpinUp();
    EXPECT_EQ(items(3), (QStringList{"a.asc", "b.asc"}));
    EXPECT_EQ(folderOf(3), grids.toStdString());

    // The default answer is the current root; a folder that is not there changes nothing.
    EXPECT_EQ(ui.lastShown(test::DialogKind::Input)->defaultText + QLatin1Char('/'), folder());
    ui.expectInput(QStringLiteral("New Root Directory:"), folder() + QStringLiteral("nowhere"))
        .expectMessage(QStringLiteral("The Specified Path Does Not Exist"));
    b.mSetRoot_Click();
    EXPECT_EQ(b.rootFolder() + QLatin1Char('/'), grids);
    ui.expectInput(QStringLiteral("New Root Directory:"), Cancelled);
    b.mSetRoot_Click();
    EXPECT_EQ(b.rootFolder() + QLatin1Char('/'), grids);
}

// --- Weights ----------------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, TypedWeightsWidenTheSharedRange) {
    // The table keeps the typed row's range apart from that of the other rows, because they can
    // differ at the limit: for -40000 the typed row ends at -32767 and the others at -32768.
    struct Case {
        const char* typed;
        const char* text;      // what the box holds afterwards
        int slider;
        SliderRange typedRow;  // the typed row's range
        SliderRange others;    // every other row's range
    };
    // A whole weight above the range pushes the maximum one past it, so 150 gives 151, up to the
    // ceiling of 32767. Weights beyond 32767 in either direction are cut back, in the text as well
    // as on the slider. Low or negative weights move the minimum down and leave the maximum at
    // 100.
    const Case cases[] = {
        {"150", "150", 150, {1, 151}, {1, 151}},
        {"40000", "32767", 32767, {1, 32767}, {1, 32767}},
        {"32767", "32767", 32767, {1, 32767}, {1, 32767}},
        {"-40000", "-32767", -32767, {-32767, 100}, {-32768, 100}},
        {"0.5", "0.5", 0, {0, 100}, {0, 100}},
        {"-3.5", "-3.5", -4, {-5, 100}, {-5, 100}},
        {"", "", 1, {-1, 100}, {-1, 100}},  // empty counts as 0; the slider stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets its own builder, since a typed weight widens the range shared by its rows
        // and one case would otherwise start from the range of the case before.
        test::TestLinearBuilder fresh;
        fresh.fchng_SpinUp();
        fresh.fchng_SpinUp();
        fresh.row(2).ScrlVal->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(fresh.row(2).ScrlVal->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(fresh.row(2).FWt->value(), c.slider);
        EXPECT_EQ((SliderRange{fresh.row(2).FWt->minimum(), fresh.row(2).FWt->maximum()}), c.typedRow);
        // The rows on both sides of the typed one are checked, so the widening must reach rows
        // before and after it.
        for (int other : {1, 3})
            EXPECT_EQ((SliderRange{fresh.row(other).FWt->minimum(), fresh.row(other).FWt->maximum()}), c.others);
        EXPECT_TRUE(fresh.ModelChanged);
        // Rows made later share the range.
        fresh.fchng_SpinUp();
        EXPECT_EQ((SliderRange{fresh.row(4).FWt->minimum(), fresh.row(4).FWt->maximum()}), c.others);
        EXPECT_EQ(fresh.row(4).ScrlVal->text(), QStringLiteral("1"));
        fresh.ModelChanged = false;
    }
}

// The steps build on one another: the builder remembers one fraction for the whole form, not one
// for each row, and each move below depends on what the previous step left in it. Reordering them
// changes the expected values.
TEST_F(LinearBuilderTest, SliderAndTextStayInStep) {
    b.fchng_SpinUp();
    // Replacing 2.5 by 3.5 in one edit: the slider shows 4, the text stays.
    typeWeight(1, QStringLiteral("2.5"));
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(slider(1), 2);
    typeWeight(1, QStringLiteral("3.5"));
    EXPECT_EQ(slider(1), 4);
    EXPECT_EQ(weight(1), QStringLiteral("3.5"));

    // The fraction survives a slider move; a slider move alone is no edit.
    b.ModelChanged = false;
    // The remembered fraction is .5 from the text 3.5, so slider position 5 is written as 5.5. The
    // slider supplies the whole part and the fraction is added to it.
    b.row(1).FWt->setValue(5);
    EXPECT_EQ(weight(1), QStringLiteral("5.5"));
    // Performs a single step as the arrow of the slider does, which shows that 6.5 also follows
    // from a user action and not just from setValue.
    b.row(1).FWt->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(weight(1), QStringLiteral("6.5"));
    EXPECT_FALSE(b.ModelChanged);

    // Another row's whole weight no longer matches the remembered fraction: its slider moves back.
    b.row(2).FWt->setValue(9);
    EXPECT_EQ(slider(2), 1);
    EXPECT_EQ(weight(2), QStringLiteral("1"));
    b.row(2).FWt->setValue(9);
    EXPECT_EQ(weight(2), QStringLiteral("9"));
    EXPECT_FALSE(b.ModelChanged);

    // Text that is no number: the slider stays; leaving the box puts the slider's value back.
    typeWeight(2, QStringLiteral("12abc"));
    EXPECT_EQ(slider(2), 9);
    // While typing, unreadable text is tolerated because it may be half finished. Leaving the box
    // is the moment to settle it, using the slider's last valid value, 9.
    b.ScrlVal_LostFocus(2);
    EXPECT_EQ(weight(2), QStringLiteral("9"));
    typeWeight(2, QString());
    b.ScrlVal_LostFocus(2);
    EXPECT_EQ(weight(2), QStringLiteral("9"));
    typeWeight(2, QStringLiteral("7.25"));
    b.ScrlVal_LostFocus(2);
    EXPECT_EQ(weight(2), QStringLiteral("7.25"));
}

// Scaling draws the ends of the sliders in to the smallest and largest weight, here 3 and 10. The
// weights themselves must not move, since both ends are still within reach of each slider.
TEST_F(LinearBuilderTest, ScaleWeightsSpansTheWeightsInUse) {
    addRows(2);
    typeWeight(1, QStringLiteral("5"));
    typeWeight(2, QStringLiteral("10"));
    typeWeight(3, QStringLiteral("3"));
    b.row(3).FWt->setMaximum(500);  // ranges apart: scaling brings them together
    b.cmdScale_Click();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(range(i), (SliderRange{3, 10})) << i;
    // The template carries the range too. If it kept the old one, the form would hold two
    // different ranges after scaling.
    EXPECT_EQ(b.templateRange(), (SliderRange{3, 10}));
    EXPECT_EQ(weight(1), QStringLiteral("5"));
    EXPECT_EQ(weight(2), QStringLiteral("10"));
    EXPECT_EQ(weight(3), QStringLiteral("3"));
    EXPECT_EQ(slider(1), 5);

    b.mScale_Click();  // the menu does the same
    EXPECT_EQ(range(2), (SliderRange{3, 10}));
}

// Two rows are refused with a message, and the third makes the difference. The condition is the
// number of rows, so rows without a grid count as well.
TEST_F(LinearBuilderTest, DeriveWeightsNeedsThreeRows) {
    b.fchng_SpinUp();
    ui.expectMessage(QStringLiteral("You must have at least three factors!"));
    b.cmdEigen_Click();
    EXPECT_EQ(b.deriveWeightsShown, 0);
    b.fchng_SpinUp();  // three rows, none holding a grid
    b.mDerive_Click();
    EXPECT_EQ(b.deriveWeightsShown, 1);
}

TEST_F(LinearBuilderTest, OtherWindowsReadAndWriteWeightsByName) {
    b.fchng_SpinUp();
    // Everything below goes through the ModelWindow interface, the same way another window reaches
    // the open model without knowing the builder's type.
    ModelWindow& model = *module1().CurrentModelForm;
    model.setScrlVal(2, QStringLiteral("81.65"));
    EXPECT_EQ(model.ScrlVal(2), QStringLiteral("81.65"));
    // The slider rounds 81.65 to 82 while the text keeps both decimals. The value lies inside 1 to
    // 100, so the shared range does not widen.
    EXPECT_EQ(slider(2), 82);
    EXPECT_EQ(range(1), (SliderRange{1, 100}));
    EXPECT_TRUE(model.OptValHigh(2));
    // There is no row 7. Reading it gives an empty text and must not fail, because a caller may
    // hold a row number that is out of date.
    EXPECT_EQ(model.ScrlVal(7), QString());
}

// --- Read all ------------------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, ReadAllReplacesAnUnchangedModel) {
    const QString dir = subfolder("all");
    test::writeGrid(dir + QStringLiteral("a.asc"));
    test::writeGrid(dir + QStringLiteral("b.asc"), GridSpec{5, 5, 0, 0, 10, {}, true});
    test::writeGrid(dir + QStringLiteral("c.asc"), test::constraintSpec());
    ReadAllSelection selection;
    selection.folder = dir.toStdString();
    selection.fileNames = {"a.asc", "b.asc", "c.asc"};
    // The selection separates names to load as factors from constraint paths. Factors are bare
    // names within the folder, while constraints carry their full path.
    selection.factorNames = {"a.asc", "b.asc"};
    selection.constraintPaths = {(dir + QStringLiteral("c.asc")).toStdString()};
    ui.expectMessage(
        QStringLiteral("Some of the data in the specified directory was not uniform. Such data was excluded."));
    const ReadAllResult result = b.readAll(selection);
    EXPECT_EQ(result.factorsAdded, 1);
    EXPECT_EQ(result.excluded, 1);
    ASSERT_EQ(b.FactorRowCount, 1);
    EXPECT_EQ(b.FList(1), QStringLiteral("a.asc"));
    EXPECT_EQ(folderOf(1), dir.toStdString());
    // The row's list comes from the folder, so it also offers the excluded grid and the
    // constraint. Exclusion affects what is loaded, not what can be picked later.
    EXPECT_EQ(items(1), (QStringList{"a.asc", "b.asc", "c.asc"}));
    EXPECT_EQ(b.CFL(), QStringList{dir + QStringLiteral("c.asc")});
    EXPECT_EQ(ref(1), "3");

    // The button and the menu entry must lead to the same dialog, and the counter goes up once for
    // each of them.
    b.cmdReadAll_Click();
    b.mRA_Click();
    EXPECT_EQ(b.readAllShown, 2);
}

// --- Close ----------------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, CloseAsksToSaveChanges) {
    chooseFactor(1, path("slope.asc"));
    ASSERT_TRUE(b.ModelChanged);

    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel, QStringLiteral("Close Model"),
                     MessageButtons::YesNoCancel);
    EXPECT_FALSE(b.unloadModel());
    EXPECT_EQ(module1().CurrentModelForm, &b);
    EXPECT_EQ(b.FList(1), QStringLiteral("slope.asc"));

    // Yes, but the save is cancelled or fails: the model stays.
    b.saveSucceeds = false;
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Yes);
    EXPECT_FALSE(b.unloadModel());
    EXPECT_EQ(b.saves, 1);
    EXPECT_FALSE(b.isUnloaded());
    EXPECT_EQ(module1().CurrentModelForm, &b);

    b.saveSucceeds = true;
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Yes);
    EXPECT_TRUE(b.unloadModel());
    EXPECT_EQ(b.saves, 2);
    EXPECT_TRUE(b.isUnloaded());
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    // A second unload must report success at once. No message is scripted for it, so a repeated
    // question would fail the test.
    EXPECT_TRUE(b.unloadModel());  // already closed: nothing asked
}

// The button is found by its object name and clicked, which covers the connection from the button
// to the closing code as well as the answer No.
TEST_F(LinearBuilderTest, CloseAnsweredNoDropsTheChanges) {
    b.fchng_SpinUp();
    chooseFactor(2, path("water.asc"));
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::No);
    test::click(b, QStringLiteral("cmdClose"));
    EXPECT_TRUE(b.isUnloaded());
    EXPECT_EQ(b.saves, 0);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
}

TEST_F(LinearBuilderTest, OpenShowsTheOneBuilderUntilItCloses) {
    // The fixture's builder is the current model and has to give up that place first, because this
    // test follows the instance that open() creates.
    b.unloadModel();
    QWidget owner;
    frmBuild* first = frmBuild::open(&owner);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(module1().CurrentModelForm, first);
    // Opening again while a builder exists returns the same window, so a user cannot end up with
    // two models that both claim to be current.
    EXPECT_EQ(frmBuild::open(&owner), first);
    EXPECT_EQ(frmBuild::instance(), first);
    EXPECT_TRUE(first->unloadModel());
    // The instance is given up during the unload itself and not when the widget is destroyed, so
    // the next open() is free to make a new builder straight away.
    EXPECT_EQ(frmBuild::instance(), nullptr);
    frmBuild* second = frmBuild::open(&owner);
    EXPECT_NE(second, first);
    EXPECT_EQ(module1().CurrentModelForm, second);
    second->unloadModel();
    // Qt carries out deleteLater when an event loop delivers the DeferredDelete event, and this
    // test runs no loop. Sending the pending events here finishes such deletions while owner still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- Picture -------------------------------------------------------------------------------------------

TEST_F(LinearBuilderTest, ScreenshotWithThreeFactors) {
    addRows(2);
    chooseFactor(1, path("elevation.asc"));
    chooseFactor(2, path("slope.asc"));
    chooseFactor(3, path("water.asc"));
    typeWeight(1, QStringLiteral("60"));
    typeWeight(2, QStringLiteral("25.5"));
    typeWeight(3, QStringLiteral("14"));
    b.row(3).OptValLow->setChecked(true);
    addConstraint(path("roads.asc"));
    b.txtTitle->setText(QStringLiteral("Valley suitability"));
    checkScreenshot(b, QStringLiteral("frmBuild.png"), 10335);
}

}  // namespace
}  // namespace vorda
