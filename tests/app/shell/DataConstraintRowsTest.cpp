/*
 * Exercises a scrolling list of filter rows in a window: adding, removing, choosing a test,
 * collecting values with Define, and starting a run. The fixture's callbacks read its files and
 * columns when they are called, so a test assigns those before it clicks. Dialogs and messages are
 * answered by the scripted platform, and each answer is queued before the click that raises it.
 * Rows count from 1; row 0 exists from the start and stays hidden. The picker keeps its own value
 * list per row, so tests compare those lists with the rows after a change.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell/DataConstraintRows.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmLstSelect.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;
using test::ScriptedPlatform;

// A null list gives an empty result, so a missing list shows up as a failed comparison instead of
// a crash.
QStringList texts(const QListWidget* list) {
    QStringList t;
    if (list)
        for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
    return t;
}

QStringList selected(const QListWidget* list) {
    QStringList t;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) t << list->item(i)->text();
    return t;
}

// A window with a "Data Constraints" frame, as the evaluation window has it.
class RowsTest : public ::testing::Test {
protected:
    // Both progress options get the same bar. The afterAdd callback goes through rows, which is
    // assigned only when the DataConstraintRows constructor has returned, so no add may happen
    // during construction.
    RowsTest() {
        frame = new QGroupBox(QStringLiteral("Data Constraints"), &window);
        frame->setGeometry(twipsRect(120, 4260, 3615, 3075));
        progC = new QProgressBar(frame);
        progC->setRange(0, 100);
        DataConstraintRowsOptions options;
        options.picker = [this]() -> frmLstSelect& { return picker; };
        options.pickerProgress = progC;
        options.progC = progC;
        options.files = [this] { return files; };
        options.afterAdd = [this] {
            ++adds;
            rows->setColumnNames(columns);
        };
        rows = new DataConstraintRows(window, *frame, std::move(options));
        window.resize(400, 600);
    }

    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    void addRows(int n) {
        for (int i = 0; i < n; ++i) click(window, QStringLiteral("cmdAddC"));
    }
    // Chooses a test from row i's list, as the user would.
    void choose(int i, const QString& test) {
        // Setting the index from code does not make Qt send activated, which it keeps for user
        // actions, so the signal is emitted by hand. A failed ASSERT leaves this helper only; the
        // calling test goes on.
        PickOnlyComboBox* box = rows->row(i).lstType;
        const int index = box->findText(test);
        ASSERT_GE(index, 0) << test.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Fills row i: column, test and, by the test, bounds.
    void fill(int i, const QString& column, const QString& test, const QString& a = {}, const QString& b = {}) {
        rows->row(i).FC->setEditText(column);
        choose(i, test);
        if (test == QStringLiteral("Between")) {
            rows->row(i).txtLBound->setText(a);
            rows->row(i).txtUBound->setText(b);
        } else {
            // For the list tests a is normally left out, so this empties the box.
            rows->row(i).txtMM->setText(a);
        }
    }
    // "Define" on row i: the picker collects, the user selects values and presses OK.
    void define(int i, const QStringList& values) {
        // The handler is queued first because the click on Define does not return until the modal
        // dialog closes. It captures by reference, which holds because values and i outlive that
        // click.
        ui.expectModal(QStringLiteral("frmLstSelect"), [&](QWidget& dialog) {
            QListWidget* list = picker.lstSelect(*rows, i);
            ASSERT_NE(list, nullptr);
            // Every item is set one way or the other, so a selection left from an earlier Define
            // on the row does not leak into this one.
            for (int k = 0; k < list->count(); ++k) list->item(k)->setSelected(values.contains(list->item(k)->text()));
            click(dialog, QStringLiteral("cmdOK"));
        });
        click(window, QStringLiteral("cmdDefine%1").arg(i));
        ui.verifyAllAnswered();
    }
    // The fixture does not show its window, and isVisible is false for children of an unshown
    // window. isHidden tells whether the frame itself was hidden.
    bool shown(int i) const { return !rows->row(i).frConstraint->isHidden(); }
    // Which of a row's four inputs show: Define, MM, lower, upper.
    QString inputs(int i) const {
        // Each input has a fixed place in the string, with a dash when hidden: "--LU" means that
        // just the two bounds show.
        const FilterRowControls& r = rows->row(i);
        QString s;
        s += r.cmdDefine->isHidden() ? u'-' : u'D';
        s += r.txtMM->isHidden() ? u'-' : u'M';
        s += r.txtLBound->isHidden() ? u'-' : u'L';
        s += r.txtUBound->isHidden() ? u'-' : u'U';
        return s;
    }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    // Declared after ui and before picker, so it is destroyed while the scripted platform still
    // exists. It deletes frame and progC, its Qt descendants.
    QWidget window;
    frmLstSelect picker;
    QGroupBox* frame;
    QProgressBar* progC;
    DataConstraintRows* rows;
    QStringList files;
    QStringList columns{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Kind")};
    int adds = 0;
};

// The rule being checked is top = 180 + 1200 * (row - scroll value) in twips, with two rows
// showing: the one at the scroll value and the next. At value 1, row 3 lies at 180 + 1200 * 2 =
// 2580 and is hidden.
TEST_F(RowsTest, RowsAreAddedBelowAndScrollByTheOneRule) {
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(rows->scrlC->maximum(), 1);
    EXPECT_EQ(rows->rowTopTwips(0), -1020);
    EXPECT_FALSE(shown(0));

    addRows(5);
    EXPECT_EQ(adds, 5);
    EXPECT_EQ(rows->rowCount(), 5);
    // The maximum is one less than the row count but at least 1, so the last scroll position shows
    // the last two rows: 4 and 5 of five.
    EXPECT_EQ(rows->scrlC->maximum(), 4);
    const int startTops[] = {-1020, 180, 1380, 2580, 3780, 4980};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(rows->rowTopTwips(i), startTops[i]) << i;
        EXPECT_EQ(shown(i), i == 1 || i == 2) << i;
    }
    // A new row has every column name, no test chosen and no input shown.
    const FilterRowControls& third = rows->row(3);
    EXPECT_EQ(third.FC->count(), 3);
    EXPECT_TRUE(third.FC->currentText().isEmpty());
    EXPECT_TRUE(third.lstType->text().isEmpty());
    EXPECT_EQ(third.lstType->count(), 5);
    EXPECT_EQ(third.lstType->itemText(0), QStringLiteral("Between"));
    EXPECT_EQ(third.lstType->itemText(4), QStringLiteral("None of"));
    EXPECT_EQ(inputs(3), QStringLiteral("----"));
    EXPECT_EQ(third.frConstraint->y(), twipsToPixels(2580));

    rows->scrlC->setValue(4);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(shown(i), i == 4 || i == 5) << i;
    EXPECT_EQ(rows->rowTopTwips(4), 180);
    EXPECT_EQ(rows->rowTopTwips(5), 1380);
    // The hidden row 0 follows the same rule: 180 + 1200 * (0 - 4) = -4620.
    EXPECT_EQ(rows->rowTopTwips(0), -4620);

    // A row added while scrolled lands where the rule puts it.
    addRows(1);
    EXPECT_EQ(rows->rowTopTwips(6), 2580);
    EXPECT_FALSE(shown(6));
    EXPECT_EQ(rows->scrlC->maximum(), 5);

    for (int i = 1; i <= 6; ++i) rows->row(i).ckRemove->setChecked(true);
    click(window, QStringLiteral("cmdRemoveC"));
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(rows->scrlC->maximum(), 1);
    // The value stood at 4; a Qt scroll bar pulls its value back into the range when the maximum
    // drops.
    EXPECT_EQ(rows->scrlC->value(), 1);
    // Controls that were merely hidden and kept their names would still be found here.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("FC1")), nullptr);
}

TEST_F(RowsTest, TheChosenTestShowsItsInputsAndHiddenBoxesKeepTheirTexts) {
    addRows(1);
    const struct {
        const char* test;
        const char* inputs;
    } cases[] = {{"Between", "--LU"}, {"At Least", "-M--"}, {"At Most", "-M--"}, {"One of", "D---"}, {"None of", "D---"}};
    // The cases run one after another on the same row, so each choice also has to hide what the
    // one before it showed.
    for (const auto& c : cases) {
        choose(1, QString::fromLatin1(c.test));
        EXPECT_EQ(inputs(1), QString::fromLatin1(c.inputs)) << c.test;
    }
    fill(1, QStringLiteral("X"), QStringLiteral("Between"), QStringLiteral("1"), QStringLiteral("2"));
    choose(1, QStringLiteral("At Most"));
    choose(1, QStringLiteral("Between"));
    EXPECT_EQ(rows->row(1).txtLBound->text(), QStringLiteral("1"));
    EXPECT_EQ(rows->row(1).txtUBound->text(), QStringLiteral("2"));
}

TEST_F(RowsTest, TypedKeysAreAnOptionOfTheOwner) {
    addRows(1);
    EXPECT_TRUE(rows->row(1).lstType->lineEdit()->isReadOnly());
    QWidget other;
    auto* otherFrame = new QGroupBox(&other);
    DataConstraintRowsOptions options;
    options.discardTypedKeys = false;
    options.picker = [this]() -> frmLstSelect& { return picker; };
    // This second set of rows shares the picker, and no afterAdd is set, so the add below has to
    // work without that callback.
    auto* typed = new DataConstraintRows(other, *otherFrame, std::move(options));
    typed->cmdAddC_Click();
    EXPECT_FALSE(typed->row(1).lstType->lineEdit()->isReadOnly());
}

TEST_F(RowsTest, ColumnListsAreRefilledKeepingEachRowsText) {
    addRows(2);
    rows->row(1).FC->setEditText(QStringLiteral("Kind"));
    rows->row(2).FC->setEditText(QStringLiteral("Gone"));
    rows->setColumnNames({QStringLiteral("A"), QStringLiteral("Kind")});
    // Row 0 is refilled with the rest. A row's text need not be among the new names: "Gone" is in
    // neither list and still stays.
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(rows->row(i).FC->count(), 2) << i;
    EXPECT_EQ(rows->FC(1), QStringLiteral("Kind"));
    EXPECT_EQ(rows->FC(2), QStringLiteral("Gone"));
    EXPECT_EQ(rows->FC(0), QString());
}

TEST_F(RowsTest, DefineAsksForAColumnThenCollectsAndStoresTheChosenValues) {
    // Four records hold three different values; fox comes twice and is listed once, in the order
    // of first appearance rather than sorted.
    files = {file(QStringLiteral("a.csv"), "X,Kind\r\n1,fox\r\n2,owl\r\n3,cat\r\n4,fox\r\n")};
    addRows(1);
    choose(1, QStringLiteral("One of"));
    ui.expectMessage(QStringLiteral("You must specify a column header to filter!"), Answer::OK, QStringLiteral("VORDA"),
                     MessageButtons::OK);
    click(window, QStringLiteral("cmdDefine1"));
    ui.verifyAllAnswered();
    // The refused Define left no value list behind in the picker for this row.
    EXPECT_EQ(picker.lstSelect(*rows, 1), nullptr);

    rows->row(1).FC->setEditText(QStringLiteral("Kind"));
    define(1, {QStringLiteral("owl")});
    EXPECT_EQ(texts(picker.lstSelect(*rows, 1)), (QStringList{"fox", "owl", "cat"}));
    EXPECT_EQ(progC->value(), 100);  // the collection reported on the bar handed over
    EXPECT_EQ(texts(rows->lstFilter(1)), QStringList{"owl"});
    EXPECT_EQ(filterTag(*rows->lstFilter(1)), QStringLiteral("True"));
    EXPECT_TRUE(rows->lstFilter(1)->isHidden());
    EXPECT_EQ(picker.Ttype(), OneOfRowType);

    // "None of" with two of three chosen stores the one left out, passing when listed.
    choose(1, QStringLiteral("None of"));
    define(1, {QStringLiteral("fox"), QStringLiteral("cat")});
    EXPECT_EQ(texts(rows->lstFilter(1)), QStringList{"owl"});
    EXPECT_EQ(filterTag(*rows->lstFilter(1)), QStringLiteral("True"));
    EXPECT_EQ(picker.Ttype(), NoneOfRowType);
}

TEST_F(RowsTest, WhileDefineCollectsValuesTheRowsCannotChange) {
    QByteArray content = "X,Kind\r\n";
    for (int i = 0; i < 90; ++i) content += QByteArray::number(i) + ",k" + QByteArray::number(i % 3) + "\r\n";
    files = {file(QStringLiteral("a.csv"), content)};
    addRows(2);
    fill(1, QStringLiteral("Kind"), QStringLiteral("One of"));
    fill(2, QStringLiteral("X"), QStringLiteral("At Least"), QStringLiteral("2"));
    // Ticked beforehand, so a Remove click that got through during the collection would hit the
    // very row being collected.
    rows->row(1).ckRemove->setChecked(true);
    int yields = 0;
    ui.onProcessEvents([&] {
        ++yields;
        // Removing the row whose values are being collected, adding one, or a second Define would take
        // the collection's list or row from under it.
        for (const char* name : {"cmdRemoveC", "cmdAddC", "cmdDefine1"})
            window.findChild<QPushButton*>(QString::fromLatin1(name))->click();  // a disabled button ignores it
    });
    define(1, {QStringLiteral("k1")});
    // The handler refers to the local yields and presses the row buttons, so it is taken off
    // before the clicks that follow.
    ui.onProcessEvents({});
    // Without at least one yield the buttons were not pressed during the collection and the checks
    // below would prove nothing.
    EXPECT_GT(yields, 0);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->FC(1), QStringLiteral("Kind"));
    EXPECT_EQ(texts(picker.lstSelect(*rows, 1)), (QStringList{"k0", "k1", "k2"}));
    EXPECT_EQ(texts(rows->lstFilter(1)), QStringList{"k1"});
    // Afterwards the rows take their changes again.
    click(window, QStringLiteral("cmdRemoveC"));
    // Row 1 is still ticked from before the Define, so it goes now and the X row takes its place.
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->FC(1), QStringLiteral("X"));
}

TEST_F(RowsTest, RemovingAMiddleRowMovesTheLaterRowsUpWithTheirValuesAndPickerLists) {
    files = {file(QStringLiteral("a.csv"), "X,Kind,Age\r\n1,fox,3\r\n2,owl,4\r\n3,cat,5\r\n")};
    addRows(3);
    fill(1, QStringLiteral("X"), QStringLiteral("At Least"), QStringLiteral("2"));
    fill(2, QStringLiteral("Age"), QStringLiteral("One of"));
    define(2, {QStringLiteral("4")});
    fill(3, QStringLiteral("Kind"), QStringLiteral("None of"));
    rows->scrlC->setValue(2);  // the third row comes into view
    define(3, {QStringLiteral("cat")});
    rows->row(3).txtLBound->setText(QStringLiteral("kept"));  // hidden texts move too
    rows->row(2).ckRemove->setChecked(true);
    click(window, QStringLiteral("cmdRemoveC"));

    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->scrlC->value(), 1);  // the maximum fell back to 1: the two rows show
    EXPECT_TRUE(shown(1) && shown(2));
    const FilterRowControls& second = rows->row(2);
    EXPECT_EQ(second.FC->currentText(), QStringLiteral("Kind"));
    EXPECT_EQ(second.lstType->text(), QStringLiteral("None of"));
    EXPECT_EQ(second.txtLBound->text(), QStringLiteral("kept"));
    // The tick belonged to the removed row 2 and must not pass to the row that moves into its
    // place, or the next Remove would delete that one too.
    EXPECT_FALSE(second.ckRemove->isChecked());
    EXPECT_EQ(inputs(2), QStringLiteral("D---"));
    EXPECT_EQ(texts(rows->lstFilter(2)), QStringList{"cat"});
    // One value of three was chosen for "None of", so cat itself is stored and the tag False makes
    // listed values fail. Had two been chosen, the one left out would be stored with True, as in
    // the Define test above.
    EXPECT_EQ(filterTag(*rows->lstFilter(2)), QStringLiteral("False"));
    // The picker finds its lists by row number, so row 3's list has to move to number 2 with its
    // selection, leaving nothing under 3.
    EXPECT_EQ(texts(picker.lstSelect(*rows, 2)), (QStringList{"fox", "owl", "cat"}));
    EXPECT_EQ(selected(picker.lstSelect(*rows, 2)), QStringList{"cat"});
    EXPECT_EQ(picker.lstSelect(*rows, 3), nullptr);
    EXPECT_EQ(rows->lstFilter(3), nullptr);
    EXPECT_EQ(rows->FC(1), QStringLiteral("X"));
    EXPECT_EQ(rows->row(1).txtMM->text(), QStringLiteral("2"));
    // The moved row still tests what it tested.
    auto filter = rows->startRun();
    // The run gets the header line, then the first record, then the records to test. "2,fox,3"
    // passes because At Least accepts its own bound; cat fails the second row, and X = 1 fails the
    // first.
    filter->prepare("X,Kind,Age", "a.csv");
    filter->firstRecord("2,fox,3");
    EXPECT_TRUE(filter->passes("2,fox,3"));
    EXPECT_FALSE(filter->passes("2,cat,3"));
    EXPECT_FALSE(filter->passes("1,fox,3"));

    // The first and the last of three checked: the middle one is left, in the first place.
    addRows(1);
    fill(3, QStringLiteral("Age"), QStringLiteral("At Most"), QStringLiteral("9"));
    // Taking out row 1 shifts the numbers of the rows after it, which must not make the same click
    // miss the other ticked row.
    rows->row(1).ckRemove->setChecked(true);
    rows->row(3).ckRemove->setChecked(true);
    click(window, QStringLiteral("cmdRemoveC"));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->FC(1), QStringLiteral("Kind"));
    EXPECT_EQ(texts(rows->lstFilter(1)), QStringList{"cat"});
    EXPECT_EQ(selected(picker.lstSelect(*rows, 1)), QStringList{"cat"});
}

TEST_F(RowsTest, ARunOrdersTheBoundsInTheBoxesAndRefusesIncompleteRows) {
    addRows(2);
    fill(1, QStringLiteral("X"), QStringLiteral("Between"), QStringLiteral("50"), QStringLiteral("10"));
    fill(2, QStringLiteral("D"), QStringLiteral("Between"), QStringLiteral("2/1/2004"), QStringLiteral("1/15/2004"));
    // Starting the run writes the ordered bounds back into the text boxes, so the swap is visible
    // to the user as well as to the filter.
    auto filter = rows->startRun();
    EXPECT_EQ(rows->row(1).txtLBound->text(), QStringLiteral("10"));
    EXPECT_EQ(rows->row(1).txtUBound->text(), QStringLiteral("50"));
    EXPECT_EQ(rows->row(2).txtLBound->text(), QStringLiteral("1/15/2004"));  // by date, not by 2 and 1
    EXPECT_EQ(rows->row(2).txtUBound->text(), QStringLiteral("2/1/2004"));
    filter->prepare("X,D", "a.csv");
    filter->firstRecord("20,1/20/2004");
    EXPECT_TRUE(filter->passes("20,1/20/2004"));
    // Between leaves out both of its bounds: 10 and 50 fail while 20 passes, unlike At Least,
    // which accepts its bound.
    EXPECT_FALSE(filter->passes("10,1/20/2004"));
    EXPECT_FALSE(filter->passes("50,1/20/2004"));

    // The rows a run reads, row by row; an incomplete one stops it before anything changes.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString message;
    };
    const Case cases[] = {
        {"no column", [&] { rows->row(2).FC->setEditText(QString()); },
         QStringLiteral("Data constraint 2 has no column header to filter!")},
        {"no test", [&] { rows->row(2).lstType->setText(QString()); },
         QStringLiteral("Data constraint 2 (D) has no test chosen!")},
        {"list never confirmed", [&] { choose(2, QStringLiteral("One of")); },
         QStringLiteral("Data constraint 2 (D) has no values: choose them with Define and confirm with OK!")},
        {"unreadable Tag",
         [&] {
             choose(2, QStringLiteral("None of"));
             // Here a list exists, but its tag is neither True nor False, and the run stops with
             // the same message as for unconfirmed values.
             setFilterTag(rows->loadLstFilter(2), QStringLiteral("Maybe"));
         },
         QStringLiteral("Data constraint 2 (D) has no values: choose them with Define and confirm with OK!")},
    };
    for (const Case& c : cases) {
        // Repairs what the previous case spoiled, so each case has a single fault in row 2.
        fill(2, QStringLiteral("D"), QStringLiteral("Between"), QStringLiteral("2/1/2004"), QStringLiteral("1/15/2004"));
        // Row 1 is complete but has its bounds the wrong way round, so a run that got as far as
        // ordering them would swap the texts. Finding 50 still in the lower box afterwards shows
        // that row 2 was checked before row 1 was written to.
        rows->row(1).txtLBound->setText(QStringLiteral("50"));
        rows->row(1).txtUBound->setText(QStringLiteral("10"));
        c.spoil();
        try {
            rows->startRun();
            // Reached only if no exception came; this failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.name;
        } catch (const FilterStopsRun& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.message) << c.name;
        }
        EXPECT_EQ(rows->row(1).txtLBound->text(), QStringLiteral("50")) << c.name;
    }
}

}  // namespace
}  // namespace vorda
