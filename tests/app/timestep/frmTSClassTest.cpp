// Wizard step 3: the factors' methods of change as the window shows them, the step-list tools over a
// folder of grids, the product table's rows with their resampling, "Next >", and the members step 2
// and the run call.
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include "TimeStepTestSupport.h"
#include "app/builder/BuilderWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/timestep/frmTSClass.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;

// The step-2 window as step 3 sees it: three factor rows whose grids set the reference header.
class Step2Model : public QWidget, public ModelWindow {
public:
    explicit Step2Model(QStringList names) : names_(std::move(names)) { setObjectName(QStringLiteral("frmTS2")); }
    QWidget* window() override { return this; }
    bool unloadModel() override { return true; }
    int lblfnum() const override { return static_cast<int>(names_.size()); }
    // Rows count from 1, so row 1 is names_[0]. QStringList::value gives an empty string for a row
    // out of range instead of failing.
    QString FList(int i) const override { return names_.value(i - 1); }

private:
    QStringList names_;
};

// A grid of one row and two columns in which only the cell size varies. With 10 it matches the
// reference header set in SetUp; with 20 it differs in that single field, so a refusal can have
// only one reason.
QByteArray grid(int cellsize) {
    return "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize " + QByteArray::number(cellsize) +
           "\r\nNODATA_value -9999\r\n1 2\r\n";
}

// Opens step 3 the way step 2 does, with three factors and a calendar of ten steps. The helpers
// take steps, factors and grids counted from 1, but selectFiles and selectSteps take list rows
// counted from 0.
class Step3Test : public test::TimeStepWizardTest {
protected:
    void SetUp() override {
        TimeStepWizardTest::SetUp();
        main->mTimeStep_Click();
        click(*step1(), QStringLiteral("cmdOK"));  // ten steps, 1/1/2004 to 1/10/2004
        Module1& m = module1();
        m.FactorCount = 3;
        // Entry 0 is a filler, since factors count from 1. All three share one folder.
        m.FactorFolders = {"", folder(), folder(), folder()};
        m.ReferenceHeader = gridHeaderOfValues("2", "1", "0", "0", "10");
        model.emplace(names);
        // The module keeps a plain pointer to the model held by this fixture, so the model must
        // exist first and the pointer must be cleared in TearDown.
        m.CurrentModelForm = &*model;
        wizard().hide(WizardWindow::frmTS2);
        // Comes last because the window reads the factor count, the reference header and the
        // current model form set above.
        handOver();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        module1().CurrentModelForm = nullptr;
        TimeStepWizardTest::TearDown();
    }

    std::string folder() const { return ui.programFolder().path().toStdString() + "grids/"; }
    // The same folder without its closing slash, the form in which the picker gives its path;
    // callers add the slash before a file name.
    QString gridFolder() const { return QString::fromStdString(folder()).chopped(1); }
    // Grids g1.asc .. gN.asc of the model's header in the folder the picker shows.
    void makeGrids(int n, int cellsize = 10) const {
        // The folder does not exist in a fresh program folder, and writing the files needs it.
        QDir().mkpath(gridFolder());
        for (int i = 1; i <= n; ++i) test::writeFileBytes(gridFolder() + QStringLiteral("/g%1.asc").arg(i), grid(cellsize));
    }
    // Call makeGrids first, since the picker needs an existing folder. The refresh makes the list
    // read the files as they are now; row 0 is then g1.asc, row 1 g2.asc, and h.asc follows the g
    // files.
    void showGrids() {
        w->Dir->setPath(gridFolder());
        w->File->refresh();
    }
    // Clears the old selection first, so that exactly the given rows are selected. A row beyond
    // the list has no item and would crash the test.
    void selectFiles(std::initializer_list<int> rows) {
        w->File->clearSelection();
        for (int r : rows) w->File->item(r)->setSelected(true);
    }
    // Rows count from 0, so {1, 2} selects steps 2 and 3.
    void selectSteps(std::initializer_list<int> rows) {
        w->lstTSFF->clearSelection();
        for (int r : rows) w->lstTSFF->item(r)->setSelected(true);
    }
    QString gridPath(int i) const { return gridFolder() + QStringLiteral("/g%1.asc").arg(i); }
    // The date of step k. TimeStepDates has an empty entry 0, so k is used as the index without
    // subtracting 1.
    QString label(int k) const { return QString::fromStdString(module1().TimeStepDates[static_cast<std::size_t>(k)]); }
    // Reads the stored text of each item, which is a full path for an assigned step. What the user
    // sees is composed apart from it and is read with stepEntryShown.
    QStringList entries() const {
        QStringList e;
        for (int i = 0; i < w->lstTSFF->count(); ++i) e.push_back(w->lstTSFF->item(i)->text());
        return e;
    }
    std::vector<int> selectedSteps() const {
        std::vector<int> s;
        for (int i = 0; i < w->lstTSFF->count(); ++i)
            if (w->lstTSFF->item(i)->isSelected()) s.push_back(i);
        return s;
    }
    // Step 2's "Next >" as step 3 sees it.
    void handOver() {
        w = dynamic_cast<frmTSClass*>(wizard().show(WizardWindow::frmTSClass));
        if (!w) return;
        // The factor names go in before updateMe, the same order on every hand-over, so the window
        // refreshes itself with the list it has just been given.
        w->setFactorList(names);
        w->updateMe();
    }
    // Factors count from 1 and rows from 0. Qt reports no change when the row is already current,
    // so choosing the factor shown does nothing.
    void chooseFactor(int k) { w->lstFactorsList->setCurrentRow(k - 1); }
    // The index is also the number of the method: 0 static, 1 existing files, 3 product database.
    // Checking a button that is already checked raises no signal.
    void chooseMethod(int index) { w->optMethod[static_cast<std::size_t>(index)]->setChecked(true); }
    // The calendar of n steps (1/1/2004 on), handed over again from step 2.
    void calendar(int n) {
        // Count and dates are replaced together and then handed over. Entry 0 stays empty, so n =
        // 4 gives five entries, with 1/4/2004 at index 4. The labels are real dates only up to n =
        // 31.
        Module1& m = module1();
        m.TimeStepCount = n;
        m.TimeStepDates.assign(1, std::string());
        for (int k = 1; k <= n; ++k) m.TimeStepDates.push_back("1/" + std::to_string(k) + "/2004");
        handOver();
    }
    // Window sizes are written in twips in the tests and turned into pixels here, so they are
    // compared in the unit Qt uses.
    QSize size(int width, int height) const { return {twipsToPixels(width), twipsToPixels(height)}; }

    QStringList names{QStringLiteral("rain.asc"), QStringLiteral("soil.asc"), QStringLiteral("heat.asc")};
    std::optional<Step2Model> model;
    // Borrowed from the wizard, not owned; handOver fetches it anew each time.
    frmTSClass* w = nullptr;
};

TEST_F(Step3Test, AFreshStep3ShowsFactorOneStatic) {
    Module1& m = module1();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Define Non-Static Factors' Behavior - Step 3/5"));
    EXPECT_EQ(m.TimeStepStage, 3);
    EXPECT_EQ(w->size(), size(5145, 2700));
    EXPECT_EQ(w->lstFactors(), names);
    EXPECT_EQ(w->lstFactorsList->currentRow(), 0);
    EXPECT_EQ(w->CurrentFactor, 1);
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(m.Behaviour.method(f), ChangeMethod::Static);
    EXPECT_TRUE(w->optMethod[0]->isChecked());
    // Method 2 has a button but is not offered, which is why the tests go from 1 straight to 3.
    EXPECT_FALSE(w->optMethod[2]->isVisibleTo(w));
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->frEF, w->lstTSFF, w->FrTSList, w->frTSDir})
        EXPECT_FALSE(hidden->isVisibleTo(w)) << hidden->objectName().toStdString();
    for (QWidget* shownPart : std::initializer_list<QWidget*>{w->lstFactorsList, w->frmMethod, w->Frame1})
        EXPECT_TRUE(shownPart->isVisibleTo(w)) << shownPart->objectName().toStdString();
    EXPECT_TRUE(w->cmdNext->isDefault());
    EXPECT_EQ(QString::fromStdString(m.SharedDialogFileName), ui.programFolder().path() + QStringLiteral("*.asc"));
    EXPECT_EQ(w->Dir->path() + QLatin1Char('/'), ui.programFolder().path());
    test::takeScreenshot(*w, QStringLiteral("frmTSClass.png"));

    // Choosing the factor shown changes nothing, not even the panels.
    chooseMethod(1);
    // Called directly, as the list would report no change for the same row. The panels of method 1
    // must survive it, so the handler has to notice that the factor is already the current one.
    w->lstFactors_Click();
    EXPECT_EQ(w->size(), size(8265, 5175));
    EXPECT_TRUE(w->lstTSFF->isVisibleTo(w));
}

TEST_F(Step3Test, MethodsKeepTheirStateWhileFactorsAreSwitched) {
    Module1& m = module1();
    makeGrids(2);
    showGrids();
    chooseFactor(2);
    chooseMethod(1);
    EXPECT_EQ(m.Behaviour.method(2), ChangeMethod::ExistingFiles);
    EXPECT_EQ(w->size(), size(8265, 5175));
    for (QWidget* part : std::initializer_list<QWidget*>{w->lstTSFF, w->FrTSList, w->frTSDir}) EXPECT_TRUE(part->isVisibleTo(w));
    // Before any file is assigned the list has one entry per step, each holding its date.
    EXPECT_EQ(entries().size(), 10);
    EXPECT_EQ(entries()[0], label(1));
    selectFiles({0, 1});
    click(*w, QStringLiteral("cmdAddSelected"));
    test::takeScreenshot(*w, QStringLiteral("frmTSClass-files.png"));
    // The entries hold the grids' paths; on screen every step keeps its date beside its file's name.
    EXPECT_EQ(entries().mid(0, 2), (QStringList{gridPath(1), gridPath(2)}));
    EXPECT_EQ(w->stepEntryShown(0), label(1) + QStringLiteral("   g1.asc"));
    EXPECT_EQ(w->stepEntryShown(1), label(2) + QStringLiteral("   g2.asc"));
    EXPECT_EQ(w->stepEntryShown(2), label(3));

    // Choosing static hides the step list but must not empty it; the check after the return to
    // factor 2 depends on that.
    chooseMethod(0);
    EXPECT_EQ(w->size(), size(5145, 2700));
    EXPECT_FALSE(w->lstTSFF->isVisibleTo(w));
    chooseFactor(3);
    // Factor 3 gets another method while factor 2 holds assigned files, so a state shared between
    // the factors would show up in the later checks.
    chooseMethod(3);
    EXPECT_EQ(w->size(), size(7545, 2700));
    EXPECT_TRUE(w->frEF->isVisibleTo(w));
    EXPECT_EQ(w->txtCSV->text(), QString());
    EXPECT_EQ(w->RoW->text(), QString());
    test::takeScreenshot(*w, QStringLiteral("frmTSClass-product.png"));

    chooseFactor(2);
    EXPECT_TRUE(w->optMethod[0]->isChecked());
    chooseMethod(1);
    // Both assigned paths are back and step 3 still holds its date, although factor 2 was static
    // and factor 3 was shown in between.
    EXPECT_EQ(entries().mid(0, 3), (QStringList{gridPath(1), gridPath(2), label(3)}));
    chooseFactor(1);
    EXPECT_TRUE(w->optMethod[0]->isChecked());
    EXPECT_FALSE(w->frEF->isVisibleTo(w));
    chooseFactor(3);
    // The method is read back from the factor's own state, since factor 1 left the static button
    // checked just before.
    EXPECT_TRUE(w->optMethod[3]->isChecked());
    EXPECT_EQ(m.Behaviour.method(3), ChangeMethod::ProductDatabase);
}

TEST_F(Step3Test, AddingFilesFromThePosition) {
    makeGrids(3);
    test::writeFileBytes(gridFolder() + QStringLiteral("/h.asc"), grid(20));  // another cell size
    showGrids();
    chooseMethod(1);
    // The row numbers used below depend on this: rows 0 to 2 are the g files and row 3 is h.asc.
    ASSERT_EQ(w->File->count(), 4);

    // Position 9 of 10, three valid files: steps 9 and 10 filled, then the message; the position stays.
    w->txtAddPos->setText(QStringLiteral("9"));
    selectFiles({0, 1, 2});
    // Files go to steps 9 and 10, and the third would need step 11. What was already placed is
    // kept, so the message tells of a partial result, not of a refusal.
    ui.expectMessage(QString::fromLatin1(kSelectedFilesExceedMessage));
    click(*w, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(entries()[8], gridPath(1));
    EXPECT_EQ(entries()[9], gridPath(2));
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("9"));

    // Position 1, two files: the position moves on to 3 and selects it.
    click(*w, QStringLiteral("cmdReset"));
    w->txtAddPos->setText(QStringLiteral("1"));
    selectFiles({0, 1});
    click(*w, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(entries().mid(0, 3), (QStringList{gridPath(1), gridPath(2), label(3)}));
    // Position 1 plus two files placed gives 3, the next free step, so a second batch can follow
    // on without typing.
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("3"));
    EXPECT_EQ(selectedSteps(), std::vector<int>{2});

    // A grid of another header is refused with the reason.
    selectFiles({3});
    // The cell size is 20 against 10 in the reference header, the only field listed. The message
    // names the file without its extension.
    ui.expectMessage(QStringLiteral("The following parameters in h were not the same as the rest of the data: cell size."),
                     Answer::OK, QStringLiteral("Non-Uniform Data!"));
    click(*w, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(entries()[2], label(3));

    // Nothing selected: the position goes back to 1.
    w->File->clearSelection();
    // No message is queued, so pressing the button with nothing selected must pass in silence.
    click(*w, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("1"));
    EXPECT_EQ(selectedSteps(), std::vector<int>{0});

    // A double click in the file list puts the file at the position.
    w->txtAddPos->setText(QStringLiteral("5"));
    w->File->setCurrentRow(2);
    w->File_DblClick();
    EXPECT_EQ(entries()[4], gridPath(3));
    // Unlike the button, a double click leaves the position where it was.
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("5"));
}

TEST_F(Step3Test, ReadDirectoryStopsWhenOneMoreFileIsMet) {
    makeGrids(3);
    test::writeFileBytes(gridFolder() + QStringLiteral("/h.asc"), grid(20));
    showGrids();
    chooseMethod(1);
    w->txtAddPos->setText(QStringLiteral("8"));
    // g1..g3 fill steps 8 to 10; h.asc is met with no step left, though it would be refused anyway.
    ui.expectMessage(QString::fromLatin1(kDirectoryFilesExceedMessage));
    click(*w, QStringLiteral("cmdReadDir"));
    // mid(7) starts at row 7, which is step 8, so the three files fill exactly the last three
    // steps.
    EXPECT_EQ(entries().mid(7), (QStringList{gridPath(1), gridPath(2), gridPath(3)}));
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("8"));

    // From 1 the refused grid is skipped without a word.
    w->txtAddPos->setText(QStringLiteral("1"));
    // All four files have a step to go to this time. Only the three that match the header are
    // placed, and step 4 keeps its date.
    click(*w, QStringLiteral("cmdReadDir"));
    EXPECT_EQ(entries().mid(0, 4), (QStringList{gridPath(1), gridPath(2), gridPath(3), label(4)}));
}

TEST_F(Step3Test, ThePositionBox) {
    chooseMethod(1);
    w->txtAddPos->setText(QStringLiteral("25"));
    // A number above the last step is cut back to it while typing. The result has a leading blank,
    // the place of the sign in front of a positive number.
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral(" 10"));
    EXPECT_EQ(selectedSteps(), std::vector<int>{9});
    // An emptied box becomes 1 at once, so the position is never left blank.
    w->txtAddPos->setText(QString());
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("1"));
    EXPECT_EQ(selectedSteps(), std::vector<int>{0});

    // A click in the list moves the position to the first selected step.
    selectSteps({6, 7});
    EXPECT_EQ(w->txtAddPos->text(), QStringLiteral("7"));
    // The selection must stay at two steps. The position box is changed by the click, and its own
    // handler would otherwise reduce the selection to step 7 alone.
    EXPECT_EQ(selectedSteps(), (std::vector<int>{6, 7}));
    w->txtAddPos->setText(QStringLiteral("4"));
    EXPECT_EQ(selectedSteps(), std::vector<int>{3});

    for (const char* bad : {"2.5", "0", "abc", "11"}) {
        SCOPED_TRACE(bad);
        // Keeps the box's change handler from correcting the text first; 11 would become 10 before
        // the check saw it. The blocker ends with each turn of the loop.
        const QSignalBlocker typing(w->txtAddPos);
        w->txtAddPos->setText(QString::fromLatin1(bad));
        ui.expectMessage(QStringLiteral("Not a Valid Add Position (must be a time step between 1 and 10)!"));
        // False means the position is refused, and the focus must be in the box again so that the
        // user can correct it.
        EXPECT_FALSE(w->txtAddPos_LostFocus());
        EXPECT_EQ(w->focusWidget(), w->txtAddPos);
    }
    w->txtAddPos->setText(QStringLiteral("10"));
    EXPECT_TRUE(w->txtAddPos_LostFocus());
}

TEST_F(Step3Test, ClearingResettingFlippingAndMoving) {
    makeGrids(4);
    showGrids();
    chooseMethod(1);
    w->txtAddPos->setText(QStringLiteral("2"));
    selectFiles({0, 1});
    click(*w, QStringLiteral("cmdAddSelected"));  // B = g1 at 2, C = g2 at 3
    const QString B = gridPath(1), C = gridPath(2);

    selectSteps({1, 2});
    // The block moves up by one. B takes step 1, whose date entry is overwritten, and step 3, left
    // free behind the block, gets its own date back.
    click(*w->SpMove, QStringLiteral("SpinUp"));
    EXPECT_EQ(entries().mid(0, 4), (QStringList{B, C, label(3), label(4)}));
    EXPECT_EQ(selectedSteps(), (std::vector<int>{0, 1}));
    click(*w->SpMove, QStringLiteral("SpinDown"));
    // Moving down restores the start: step 1 is left free and shows its own date again.
    EXPECT_EQ(entries().mid(0, 4), (QStringList{label(1), B, C, label(4)}));

    // Step k changes places with step 11 - k, so B goes from 2 to 9 and C from 3 to 8.
    click(*w, QStringLiteral("cmdFlip"));
    EXPECT_EQ(entries()[8], B);
    EXPECT_EQ(entries()[7], C);
    // Only files are mirrored. A step without a file shows its own date, so step 2 does not end up
    // with the date of step 9.
    EXPECT_EQ(entries()[1], label(2));
    // A second flip undoes the first and puts B and C back at steps 2 and 3 for the next part.
    click(*w, QStringLiteral("cmdFlip"));

    selectSteps({1, 2});
    // 46 is the key code of Delete. The selected steps go back to their dates; the entries
    // themselves are not removed, as the list must keep one per step.
    w->lstTSFF_KeyDown(46);
    EXPECT_EQ(entries().mid(0, 4), (QStringList{label(1), label(2), label(3), label(4)}));

    w->txtAddPos->setText(QStringLiteral("2"));
    selectFiles({0});
    click(*w, QStringLiteral("cmdAddSelected"));
    w->txtAddPos->setText(QStringLiteral("4"));
    click(*w, QStringLiteral("cmdReset"));
    QStringList labels;
    for (int k = 1; k <= 10; ++k) labels.push_back(label(k));
    EXPECT_EQ(entries(), labels);
    // Position 4 is row 3: a reset clears the files but keeps the position and its selection.
    EXPECT_EQ(selectedSteps(), std::vector<int>{3});
    // The stored list has no filler entry, so it is compared with the dates from index 1 on.
    EXPECT_EQ(module1().Behaviour.listOf(1), std::vector<std::string>(module1().TimeStepDates.begin() + 1,
                                                                       module1().TimeStepDates.end()));
}

TEST_F(Step3Test, AStepFileChosenInTheDialog) {
    makeGrids(1);
    chooseMethod(1);
    selectSteps({3});
    ui.expectOpenFile(QStringLiteral("Time Step File for ") + label(4), gridPath(1));
    w->lstTSFF_DblClick();
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.filter, QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd"));
    // The first dialog starts from the shared file name, which step 3 set to *.asc in the program
    // folder when it opened.
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.fileName, ui.programFolder().path() + QStringLiteral("*.asc"));
    EXPECT_EQ(entries()[3], gridPath(1));

    ui.expectOpenFile(QStringLiteral("Time Step File for ") + label(4), test::Cancelled);
    w->lstTSFF_DblClick();
    EXPECT_EQ(entries()[3], gridPath(1));
    // The dialog starts where the last one ended.
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.fileName, gridPath(1));
}

// Continues Step3Test with factor 1 set to the product database and a one-row table loaded through
// the window's own button.
class ProductStep3Test : public Step3Test {
protected:
    void SetUp() override {
        // Must run first: it creates the program folder the table is copied to and the window the
        // method is chosen in.
        Step3Test::SetUp();
        table = ui.programFolder().path() + QStringLiteral("wheat.csv");
        // A copy is used because resampling appends a row to the table; working on the test data
        // itself would change it for later runs.
        test::writeFileBytes(table, test::fileBytes(QStringLiteral(VORDA_TEST_DATA_DIR "/timestep/wheat.csv")));
        chooseMethod(3);
        ui.expectOpenFile(QStringLiteral("Load CSV"), table);
        click(*w, QStringLiteral("cmdLoadCSV"));
    }
    void chooseRow(const QString& key) {
        w->RoW->setText(key);
        // The handler is called directly, so exactly one row event happens for each call, also
        // when the text is unchanged. The tests count on this because one event may be used up by
        // SuppressRowClick.
        w->RoW_Click();
    }
    // Each count is written with a leading blank, so two blanks follow the second "is".
    QString question(int steps, const char* verb) const {
        // The arg calls bind to the last literal only, before the joining, so a percent sign in
        // the table's path is not taken for a placeholder.
        return QStringLiteral("The number of time step values in row wheat of ") + table +
               QStringLiteral(" is 4 while the number of time steps is  %1. Would you like to program to automatically "
                              "%2 the number of steps to your time steps?")
                   .arg(steps)
                   .arg(QString::fromLatin1(verb));
    }
    // The question answered Yes, then the notice of the appended row.
    void expectResampling(int steps, const char* verb) {
        ui.expectMessage(question(steps, verb), Answer::Yes, QStringLiteral("Not Enough Data"), MessageButtons::YesNo)
            .expectMessage(QStringLiteral("The Data Used Will Be Written To the Same File With the Title wheat Expanded"));
    }
    // Reads the multipliers of factor 1 for steps 1 to the last; both indexes count from 1.
    std::vector<float> multipliers() const {
        std::vector<float> v;
        const Array2D<float>& p = module1().Behaviour.ProductMultipliers;
        for (int k = 1; k <= p.last2(); ++k) v.push_back(p(1, k));
        return v;
    }
    QString table;
};

TEST_F(ProductStep3Test, TheTableAndItsRows) {
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    EXPECT_EQ(dialog->file.filter, QStringLiteral("CSV Files|*.csv;*.txt"));
    EXPECT_EQ(dialog->file.fileName, ui.programFolder().path() + QStringLiteral("*.csv"));
    EXPECT_EQ(w->txtCSV->text(), table);
    ASSERT_EQ(w->RoW->count(), 1);
    EXPECT_EQ(w->RoW->itemText(0), QStringLiteral("wheat"));
    // For a factor, entry 1 of ProductSources is the table's path and entry 2 the key of the row.
    EXPECT_EQ(module1().Behaviour.ProductSources[1][1], table.toStdString());

    // Four steps match the four values of the row, so they are taken over as they are: no question
    // is queued, and the file must stay unchanged to the byte.
    calendar(4);
    chooseFactor(1);
    chooseRow(QStringLiteral("wheat"));
    EXPECT_EQ(multipliers(), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheat");
    EXPECT_EQ(test::fileBytes(table), test::fileBytes(QStringLiteral(VORDA_TEST_DATA_DIR "/timestep/wheat.csv")));

    // A table that cannot be read lists no row.
    ui.expectOpenFile(QStringLiteral("Load CSV"), ui.programFolder().path() + QStringLiteral("missing.csv"))
        .expectMessage(QStringLiteral("Bad Data File"));
    click(*w, QStringLiteral("cmdLoadCSV"));
    EXPECT_EQ(w->RoW->count(), 0);
    // The old row stays until a row of the new table is chosen.
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheat");
}

TEST_F(ProductStep3Test, StretchingARowAppendsItToTheTable) {
    calendar(7);
    chooseFactor(1);
    expectResampling(7, "stretch");
    chooseRow(QStringLiteral("wheat"));
    // Seven steps span the four values in six intervals of (4 - 1) / 6 = 0.5 positions. Step 2
    // lies halfway between 1 and 2 and gets 1.5, while the first and last values are kept.
    EXPECT_EQ(multipliers(), (std::vector<float>{1, 1.5F, 2, 2.5F, 3, 3.5F, 4}));
    EXPECT_EQ(w->RoW->text(), QStringLiteral("wheatExpanded"));
    // The new row's key has no blank before "Expanded", unlike the title in the notice. The stored
    // key must be the one in the table, or the row could not be read again.
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheatExpanded");
    EXPECT_EQ(w->RoW->count(), 2);
    EXPECT_EQ(test::fileBytes(table), test::fileBytes(QStringLiteral(VORDA_TEST_DATA_DIR "/timestep/wheat_expanded.csv")));

    // The next row event only clears the flag; the box goes on showing the row that is used.
    EXPECT_TRUE(w->SuppressRowClick);
    chooseRow(QStringLiteral("wheat"));
    EXPECT_FALSE(w->SuppressRowClick);
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheatExpanded");
    EXPECT_EQ(w->RoW->text(), QStringLiteral("wheatExpanded"));
    EXPECT_EQ(multipliers()[1], 1.5F);

    // No: the box is cleared, key and multipliers stay.
    ui.expectMessage(question(7, "stretch"), Answer::No);
    // The flag was cleared by the event before, so this choice is handled in full and asks again.
    chooseRow(QStringLiteral("wheat"));
    EXPECT_EQ(w->RoW->text(), QString());
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheatExpanded");
    EXPECT_EQ(multipliers()[1], 1.5F);

    // A row read with no value: "Bad Data File", no question, nothing stored.
    ui.expectMessage(QStringLiteral("Bad Data File"));
    chooseRow(QStringLiteral("gone"));
    EXPECT_EQ(w->RoW->text(), QString());
    EXPECT_EQ(module1().Behaviour.ProductSources[1][2], "wheatExpanded");
}

TEST_F(ProductStep3Test, ShrinkingAndOneStep) {
    calendar(3);
    chooseFactor(1);
    expectResampling(3, "shrink");
    chooseRow(QStringLiteral("wheat"));
    // Three steps make two intervals of 1.5 positions: positions 1, 2.5 and 4, hence the values 1,
    // 2.5 and 4.
    EXPECT_EQ(multipliers(), (std::vector<float>{1, 2.5F, 4}));

    // The new calendar empties the row key but not SuppressRowClick, so the first choice after it
    // is still swallowed and a second is needed.
    calendar(1);
    chooseFactor(1);
    chooseRow(QStringLiteral("wheat"));  // the first row event after a resampling only clears the flag
    EXPECT_FALSE(w->SuppressRowClick);
    expectResampling(1, "shrink");
    chooseRow(QStringLiteral("wheat"));
    // With a single step there is no interval to divide, and the first value of the row is used.
    EXPECT_EQ(multipliers(), std::vector<float>{1});
}

TEST_F(ProductStep3Test, AStoredRowIsReadAgainWhenShown) {
    Module1& m = module1();
    calendar(4);
    // As a loaded model leaves it: table and key stored, multipliers zero.
    m.Behaviour.ProductSources[2] = {"", table.toStdString(), "wheat"};
    // Written straight into the stored state, past the window's buttons, as 3 for the product
    // database. Choosing the factor must then be enough to fill the box and the multipliers.
    m.Behaviour.FactorChangeMethods[2] = 3;
    chooseFactor(2);
    EXPECT_EQ(w->RoW->text(), QStringLiteral("wheat"));
    EXPECT_EQ(m.Behaviour.ProductMultipliers(2, 4), 4.0F);

    // A row that no longer fits the calendar is given up, so that "Next >" asks for one.
    m.Behaviour.ProductSources[3] = {"", table.toStdString(), "wheat"};
    m.Behaviour.FactorChangeMethods[3] = 3;
    // Count and dates grow together but are not handed over, so the stored key survives until
    // factor 3 is shown. Its four values then meet five steps, and no question may appear.
    m.TimeStepCount = 5;
    m.TimeStepDates.push_back("1/5/2004");
    chooseFactor(3);
    EXPECT_EQ(m.Behaviour.ProductSources[3][2], "");
    EXPECT_EQ(w->RoW->text(), QString());
}

TEST_F(Step3Test, NextChecksEveryFactor) {
    // All static: step 4 opens.
    click(*w, QStringLiteral("cmdNext"));
    // No message is queued: static factors need nothing filled in, so the first press goes
    // straight through.
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(shown(WizardWindow::frmTS3), nullptr);
    wizard().hide(WizardWindow::frmTS3);
    wizard().show(WizardWindow::frmTSClass);

    makeGrids(2);
    showGrids();
    chooseFactor(2);
    chooseMethod(1);
    selectFiles({0, 1});
    click(*w, QStringLiteral("cmdAddSelected"));
    // Only steps 1 and 2 of ten have files. The message names the factor by its file name,
    // soil.asc.
    ui.expectMessage(QStringLiteral("One or More of soil.asc's Files are Dates, Please Fill in the Missing Values."));
    click(*w, QStringLiteral("cmdNext"));
    EXPECT_TRUE(w->isVisible());

    // Makes soil.asc static again, so that its unfinished list no longer stops the check and the
    // product factor is the one reported.
    chooseMethod(0);
    chooseFactor(1);
    chooseMethod(3);
    ui.expectMessage(QStringLiteral("You have not selected a valid CSV for rain.asc's product database."));
    click(*w, QStringLiteral("cmdNext"));
    // Set directly to get past the check of the table. The row key is still empty, so the next
    // press must ask for the row.
    module1().Behaviour.ProductSources[1][1] = "/t.csv";
    ui.expectMessage(QStringLiteral("You have not selected a valid row for rain.asc's product database."));
    click(*w, QStringLiteral("cmdNext"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentFactor, 1);
}

TEST_F(Step3Test, BackExitAndClose) {
    click(*w, QStringLiteral("cmdBack"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(model->isVisible());
    wizard().show(WizardWindow::frmTSClass);

    // Closing the window and the exit button ask the same question, and Cancel must leave step 3
    // open in both cases.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel);
    w->close();
    EXPECT_TRUE(w->isVisible());
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel);
    click(*w, QStringLiteral("cmdExit"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Step3Test, StepTwoHandsOverAgain) {
    Module1& m = module1();
    makeGrids(1);
    showGrids();
    chooseFactor(2);
    chooseMethod(1);
    selectFiles({0});
    click(*w, QStringLiteral("cmdAddSelected"));
    // Set without the window, to give factor 3 a key whose fate the hand-overs below can show.
    // Factor 2 carries an assigned grid for the same purpose.
    m.Behaviour.ProductSources[3] = {"", "/t.csv", "wheat"};
    w->RoW->setText(QStringLiteral("wheat"));

    // The same calendar: lists and keys stay.
    handOver();
    EXPECT_EQ(m.Behaviour.listOf(2)[0], gridPath(1).toStdString());
    EXPECT_EQ(m.Behaviour.ProductSources[3][2], "wheat");
    // Factor 2 was current before; a hand-over returns to factor 1 even when nothing has changed.
    EXPECT_EQ(w->CurrentFactor, 1);

    // 10 to 12 steps: labels appended, keys and the row box emptied.
    calendar(12);
    EXPECT_EQ(m.Behaviour.listOf(2).size(), 12u);
    EXPECT_EQ(m.Behaviour.listOf(2)[11], "1/12/2004");
    // The lists at index 0 follow the calendar too, not only those of the factors.
    EXPECT_EQ(m.Behaviour.lstTSFF[0].size(), 12u);
    // The key is dropped because its row was chosen for ten steps and may not fit twelve.
    EXPECT_EQ(m.Behaviour.ProductSources[3][2], "");
    EXPECT_EQ(w->RoW->text(), QString());
    EXPECT_EQ(m.Behaviour.ProductMultipliers.last2(), 12);

    // 12 back to 10 drops steps 11 and 12, assigned grids included.
    m.Behaviour.stepList(2)[11] = gridPath(1).toStdString();
    // Step 12 was given a grid just before, so this shows that shortening does not spare assigned
    // steps.
    calendar(10);
    EXPECT_EQ(m.Behaviour.listOf(2).size(), 10u);

    // A fourth factor row: static, no table, no list; WriteInfo describes each.
    w->ChngTSF(3, 4);
    // The three factors before it are kept; only the added one starts from nothing.
    EXPECT_EQ(m.Behaviour.method(4), ChangeMethod::Static);
    EXPECT_FALSE(m.Behaviour.StepListLoaded[4]);
    EXPECT_EQ(m.Behaviour.ProductSources[4][1], "");
    EXPECT_EQ(w->WriteInfo(4), QStringLiteral("\tMethod of Change: Static"));
    EXPECT_TRUE(w->WriteInfo(2).startsWith(QStringLiteral("\tMethod of Change: Existing Files:\r\n\t\t\t\t") + gridPath(1)));

    // Step 2 deletes rows 1 and 3 of four: former factor 2 becomes factor 1 with its step list, and
    // the window shows it as it now stands.
    chooseFactor(2);
    // The list holds the old numbers of the factors to keep, in order: old 2 becomes 1 and old 4
    // becomes 2.
    w->keepFactors({2, 4});
    EXPECT_EQ(m.Behaviour.factorCount(), 2);
    EXPECT_EQ(m.Behaviour.method(1), ChangeMethod::ExistingFiles);
    EXPECT_EQ(m.Behaviour.listOf(1)[0], gridPath(1).toStdString());
    // The current number stays 2 but now means the former factor 4, which is static, so the window
    // must leave the existing-files panels it showed for the old factor 2.
    EXPECT_EQ(w->CurrentFactor, 2);
    EXPECT_TRUE(w->optMethod[0]->isChecked());
    EXPECT_FALSE(w->lstTSFF->isVisibleTo(w));
    // Growing again after a deletion must not disturb factor 1, which keeps the method it brought
    // along from its old place.
    w->ChngTSF(2, 3);
    EXPECT_EQ(m.Behaviour.factorCount(), 3);
    EXPECT_EQ(m.Behaviour.method(1), ChangeMethod::ExistingFiles);
}

}  // namespace
}  // namespace vorda
