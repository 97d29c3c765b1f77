// The pairwise-comparison dialog driven as a user would: the matrix built from the opener's weights,
// typing with mirroring, leaving cells, the scrolling 5 x 5 view, and Calculate writing the weights back.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/builder/frmEigen.h"
#include "platform/Twips.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// The opener's factor rows: file names and weight box texts.
class TestWeightRows final : public QWidget, public ModelWindow {
public:
    // Takes the lists by value and moves them in. Both must have the same length, since the row
    // count comes from files while the weights are read and written by the same row number.
    TestWeightRows(QStringList files, QStringList weights) : files(std::move(files)), weights(std::move(weights)) {
        setObjectName(QStringLiteral("frmTestModel"));
    }
    QWidget* window() override { return this; }
    bool unloadModel() override { return true; }
    int lblfnum() const override { return static_cast<int>(files.size()); }
    // Rows count from 1 and the lists from 0, hence i - 1 here and in the two weight functions.
    // Row 0 is not valid.
    QString FList(int i) const override { return files.at(i - 1); }
    QString ScrlVal(int i) const override { return weights.at(i - 1); }
    // Counts the calls as well as storing the text. A dialog that wrote back identical weights
    // would leave the list unchanged, and only the counter would give it away.
    void setScrlVal(int i, const QString& text) override {
        weights[i - 1] = text;
        ++writes;
    }

    QStringList files;
    QStringList weights;
    int writes = 0;
};

// Gives each row a different name, factor1.asc upwards, for tests in which the names themselves do
// not matter.
QStringList factorFiles(int n) {
    QStringList files;
    for (int i = 1; i <= n; ++i) files << QStringLiteral("factor%1.asc").arg(i);
    return files;
}

QString cellText(const frmEigen& dialog, int i, int j) { return dialog.cell(i, j)->text(); }

// Cells are numbered row by row from 1, so cell (i, j) of an n x n matrix is j + n * (i - 1): in a
// 3 x 3 matrix, (2, 1) is txtCompare(4). Going through the control's name types as a user would.
// It does not leave the cell, so the checks made on leaving have not yet run.
void type(frmEigen& dialog, int i, int j, const QString& text) {
    test::typeText(dialog, QStringLiteral("txtCompare(%1)").arg(j + dialog.MatrixSize() * (i - 1)), text);
}

// Leaving a cell, as moving the focus to another control does.
void leave(frmEigen& dialog, int i, int j) { dialog.txtCompare_LostFocus(j + dialog.MatrixSize() * (i - 1)); }

class EigenTest : public ::testing::Test {
protected:
    // Runs after each test and fails it if a scripted message or dialog did not appear. Without
    // this, a missing warning would pass unnoticed.
    void TearDown() override { ui.verifyAllAnswered(); }
    ScriptedPlatform ui;
};

TEST_F(EigenTest, MatrixStartsFromTheCurrentWeightsAndCalculateWritesThemBack) {
    TestWeightRows rows({QStringLiteral("slope.asc"), QStringLiteral("roads.asc"), QStringLiteral("dem.asc")},
                        QStringList{QStringLiteral("50"), QStringLiteral("25"), QStringLiteral("25")});
    // The second argument is the number of decimals for mirrored values and resulting weights. At
    // 2, the results below have the form 81.65.
    frmEigen dialog(rows, 2);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Derive Factor Weights"));
    ASSERT_EQ(dialog.MatrixSize(), 3);
    // Nine cells and one unused entry at 0, which lets the index match the numbering from 1. That
    // spare entry must stay hidden.
    EXPECT_EQ(dialog.txtCompare.size(), 10u);
    // Cell (i, j) starts as the weight of row i over that of row j, written as a fraction and not
    // worked out. The mirrored cell has the same numbers swapped.
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("50/25"));
    EXPECT_EQ(cellText(dialog, 2, 1), QStringLiteral("25/50"));
    EXPECT_EQ(cellText(dialog, 2, 3), QStringLiteral("25/25"));
    EXPECT_EQ(cellText(dialog, 3, 1), QStringLiteral("25/50"));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(cellText(dialog, i, i), QStringLiteral("1"));
    // Right of and on the diagonal the program writes; left of it the user types.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(dialog.cell(i, j)->isReadOnly(), j >= i) << i << "," << j;
    // The greyed background tells the user which cells are not for typing. It is compared with a
    // button's colour, so the check holds under any colour scheme.
    EXPECT_EQ(dialog.cell(1, 2)->palette().color(QPalette::Base), dialog.cmdCompute->palette().color(QPalette::Button));
    EXPECT_EQ(test::control<QLineEdit>(dialog, QStringLiteral("txtCompare(4)")), dialog.cell(2, 1));
    EXPECT_TRUE(dialog.txtCompare[0]->isHidden());

    ASSERT_EQ(dialog.fl->count(), 3);
    EXPECT_EQ(dialog.fl->item(0)->text(), QStringLiteral("1: slope"));
    EXPECT_EQ(dialog.fl->item(2)->text(), QStringLiteral("3: dem"));
    EXPECT_EQ(test::control<QLabel>(dialog, QStringLiteral("lblLeft(2)"))->text(), QStringLiteral("2"));
    EXPECT_EQ(test::control<QLabel>(dialog, QStringLiteral("lblTop(3)"))->text(), QStringLiteral("3"));

    bool shownWhileModal = false;
    // The function runs while showModalOver is blocking, so it has to be scripted beforehand. It
    // must also close the dialog, here by way of Calculate, or the call would not return.
    ui.expectModal(QStringLiteral("frmEigen"), [&](QWidget& w) {
        shownWhileModal = w.isVisible();
        test::click(w, QStringLiteral("cmdCompute"));
    });
    dialog.showModalOver(&rows);
    EXPECT_TRUE(shownWhileModal);
    // The weights are scaled so that their squares add up to 100 squared, not so that they add up
    // to 100. The ratios 2 : 1 : 1 have length √6, which gives 200/√6 = 81.65 and 100/√6 = 40.82.
    EXPECT_EQ(rows.weights, (QStringList{QStringLiteral("81.65"), QStringLiteral("40.82"), QStringLiteral("40.82")}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EigenTest, ResetGivesEveryFactorTheSameWeight) {
    struct Case {
        int n;
        QString weight;
    } cases[] = {{3, QStringLiteral("57.74")}, {4, QStringLiteral("50")}};
    // Equal weights for n factors come out as 100/√n: 57.74 for three and 50 for four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TestWeightRows rows(factorFiles(c.n), QStringList(c.n, QStringLiteral("7")));
        // One weight is made different, so the matrix does not start out uniform and the equal
        // result can be credited to Reset.
        rows.weights[0] = QStringLiteral("90");
        frmEigen dialog(rows, 2);
        test::click(dialog, QStringLiteral("cmdReset"));
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j) EXPECT_EQ(cellText(dialog, i, j), QStringLiteral("1"));
        test::click(dialog, QStringLiteral("cmdCompute"));
        EXPECT_EQ(rows.weights, QStringList(c.n, c.weight));
    }
}

TEST_F(EigenTest, TypedNumberMirrorsItsRoundedReciprocalAndAFractionSwaps) {
    struct Case {
        QString typed;
        QString mirror;
        QStringList weights;
    } cases[] = {
        {QStringLiteral("3"), QStringLiteral("0.33"), {QStringLiteral("31.48"), QStringLiteral("94.92")}},
        {QStringLiteral("1/3"), QStringLiteral("3/1"), {QStringLiteral("94.87"), QStringLiteral("31.62")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TestWeightRows rows(factorFiles(2), {QStringLiteral("1"), QStringLiteral("1")});
        frmEigen dialog(rows, 2);
        type(dialog, 2, 1, c.typed);
        EXPECT_EQ(cellText(dialog, 1, 2), c.mirror);
        test::click(dialog, QStringLiteral("cmdCompute"));
        EXPECT_EQ(rows.weights, c.weights);
    }
}

TEST_F(EigenTest, MirrorFollowsEveryKeystrokeAndSkipsWhatDoesNotParse) {
    TestWeightRows rows(factorFiles(2), {QStringLiteral("1"), QStringLiteral("1")});
    // With three decimals 1/4 still reads 0.25, so trailing zeros are not padded.
    frmEigen dialog(rows, 3);
    type(dialog, 2, 1, QStringLiteral("4"));
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("0.25"));
    type(dialog, 2, 1, QStringLiteral("4/"));  // no denominator yet: the mirror stays
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("0.25"));
    type(dialog, 2, 1, QStringLiteral("4/2.5"));
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("2.5/4"));
    // The mirror keeps its last usable value, 2.5/4, while the typed cell already shows 0. The two
    // cells can therefore disagree until the cell is left or corrected.
    type(dialog, 2, 1, QStringLiteral("0"));  // no reciprocal of 0
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("2.5/4"));
    // A read-only cell's change mirrors nothing.
    dialog.cell(1, 2)->setText(QStringLiteral("9"));
    EXPECT_EQ(cellText(dialog, 2, 1), QStringLiteral("0"));
}

TEST_F(EigenTest, LeavingACellThatCannotBeUsed) {
    // With the weights 3, 5 and 1, cell (2, 1) starts as 5/3 and its mirror as 3/5. That explains
    // the mirror after a typed 0: it has no reciprocal, so 3/5 remains. Text that is no number
    // resets both cells to 1, while zero and negative values stay as typed for the user to
    // correct.
    struct Case {
        QString typed;
        QString message;
        QString textAfter;    // of the cell
        QString mirrorAfter;  // of its mirror
        bool highlighted;     // bold and red: the cell keeps the user's attention
    } cases[] = {
        {QStringLiteral("2/0"), QStringLiteral("Not A Valid Number!"), QStringLiteral("1"), QStringLiteral("1"), true},
        {QStringLiteral("2/x"), QStringLiteral("Not A Valid Number!"), QStringLiteral("1"), QStringLiteral("1"), true},
        {QStringLiteral("0"), QStringLiteral("Zero is not a valid weight!"), QStringLiteral("0"), QStringLiteral("3/5"),
         true},
        {QStringLiteral("0/5"), QStringLiteral("Zero is not a valid weight!"), QStringLiteral("0/5"),
         QStringLiteral("5/0"), true},
        {QStringLiteral("-2"), QStringLiteral("Negative values are not valid weights!"), QStringLiteral("-2"),
         QStringLiteral("-0.5"), true},
        {QStringLiteral("4/2.5"), QString(), QStringLiteral("4/2.5"), QStringLiteral("2.5/4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TestWeightRows rows(factorFiles(3), {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1")});
        frmEigen dialog(rows, 2);
        // The focus can be followed only in a shown dialog, so it is shown here although it does
        // not run modally.
        dialog.show();
        QLineEdit* cell = dialog.cell(2, 1);
        // Entering the cell makes it bold and names the two factors. Leaving should undo both, so
        // this step gives the checks below something to undo.
        dialog.txtCompare_GotFocus(4);
        type(dialog, 2, 1, c.typed);
        if (!c.message.isEmpty()) ui.expectMessage(c.message, Answer::OK, QStringLiteral("VORDA"));
        leave(dialog, 2, 1);
        EXPECT_EQ(cell->text(), c.textAfter);
        EXPECT_EQ(cellText(dialog, 1, 2), c.mirrorAfter);
        EXPECT_EQ(dialog.lblRIL->text(), QString());
        QCoreApplication::processEvents();  // the focus returns once the change of focus has ended
        EXPECT_EQ(dialog.focusWidget() == cell, !c.message.isEmpty());
        EXPECT_EQ(cell->font().bold(), c.highlighted);
        EXPECT_EQ(cell->palette().color(QPalette::Text), c.highlighted ? QColor(255, 0, 0) : QColor(0, 0, 0));
        // Verified inside the loop, so that a message missing from one case is reported under that
        // case and not at the end of the test.
        ui.verifyAllAnswered();
    }
}

TEST_F(EigenTest, FocusedCellNamesItsTwoFactors) {
    TestWeightRows rows({QStringLiteral("slope.asc"), QStringLiteral("distance to roads.asc"), QStringLiteral(".asc")},
                        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    frmEigen dialog(rows, 2);
    EXPECT_EQ(dialog.fl->item(2)->text(), QStringLiteral("3: Factor 3"));  // a name of 4 characters or fewer
    // Cell 4 is row 2, column 1. The sentence names the row's factor first and then the column's,
    // which is the direction of the ratio in the cell.
    dialog.txtCompare_GotFocus(4);
    EXPECT_EQ(dialog.lblRIL->text(), QStringLiteral("Relative Importance of distance to roads to slope"));
    EXPECT_TRUE(dialog.cell(2, 1)->font().bold());
    dialog.txtCompare_GotFocus(3);  // read-only cells take the focus too
    EXPECT_EQ(dialog.lblRIL->text(), QStringLiteral("Relative Importance of slope to Factor 3"));
    dialog.txtCompare_LostFocus(3);
    EXPECT_EQ(dialog.lblRIL->text(), QString());
    EXPECT_FALSE(dialog.cell(1, 3)->font().bold());
}

// The view shows five rows and five columns, so each bar runs from 1 to n - 4: five factors give
// 1, which leaves nothing to scroll, and six give 2. The bar's value is the first row or column
// shown.
TEST_F(EigenTest, ScrollBarsMoveTheFiveByFiveView) {
    TestWeightRows small(factorFiles(5), QStringList(5, QStringLiteral("1")));
    frmEigen five(small, 2);
    EXPECT_EQ(five.HS->minimum(), 1);
    EXPECT_EQ(five.HS->maximum(), 1);
    EXPECT_EQ(five.VS->maximum(), 1);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) EXPECT_FALSE(five.cell(i, j)->isHidden());

    TestWeightRows rows(factorFiles(6), QStringList(6, QStringLiteral("1")));
    frmEigen dialog(rows, 2);
    EXPECT_EQ(dialog.HS->maximum(), 2);
    EXPECT_EQ(dialog.VS->maximum(), 2);
    EXPECT_EQ(dialog.HS->value(), 1);
    // Uses isHidden because the dialog is not shown, in which case isVisible would be false for
    // each cell.
    auto shown = [&](int i, int j) { return !dialog.cell(i, j)->isHidden(); };
    EXPECT_TRUE(shown(5, 5));
    EXPECT_FALSE(shown(6, 1));
    EXPECT_FALSE(shown(1, 6));
    EXPECT_EQ(dialog.cell(1, 1)->pos(), QPoint(twipsToPixels(435), twipsToPixels(600)));
    EXPECT_EQ(dialog.cell(2, 3)->pos(), QPoint(twipsToPixels(435 + 2 * 855), twipsToPixels(600 + 360)));

    // The two bars work independently: this moves the rows to 2 to 6 while the columns stay at 1
    // to 5, so cell (6, 6) is still out of view.
    dialog.VS->setValue(2);
    EXPECT_FALSE(shown(1, 1));
    EXPECT_TRUE(shown(6, 1));
    EXPECT_FALSE(shown(6, 6));
    EXPECT_TRUE(dialog.lblLeft[1]->isHidden());
    EXPECT_FALSE(dialog.lblLeft[6]->isHidden());
    // Row 6 now takes the fifth place, four steps of 360 twips below the first. The row label must
    // move along with it, or the numbers would no longer match the cells.
    EXPECT_EQ(dialog.cell(6, 1)->pos(), QPoint(twipsToPixels(435), twipsToPixels(600 + 4 * 360)));
    EXPECT_EQ(dialog.lblLeft[6]->y(), dialog.cell(6, 1)->y());

    dialog.HS->setValue(2);
    EXPECT_TRUE(shown(6, 6));
    EXPECT_FALSE(shown(6, 1));
    EXPECT_TRUE(dialog.lblTop[1]->isHidden());
    EXPECT_EQ(dialog.cell(6, 6)->pos(), QPoint(twipsToPixels(435 + 4 * 855), twipsToPixels(600 + 4 * 360)));
    EXPECT_EQ(dialog.lblTop[6]->x(), dialog.cell(6, 6)->x());
}

TEST_F(EigenTest, AutoFillRestoresTheRatiosOfTheCurrentWeights) {
    TestWeightRows rows(factorFiles(3), {QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("2")});
    frmEigen dialog(rows, 2);
    test::click(dialog, QStringLiteral("cmdReset"));
    // Reset alone would leave 1 in each cell. The typed 9 and its mirror add a disturbance of the
    // user's own, and both must be overwritten.
    type(dialog, 3, 2, QStringLiteral("9"));
    test::click(dialog, QStringLiteral("cmdAutoFill"));
    EXPECT_EQ(cellText(dialog, 2, 1), QStringLiteral("3/6"));
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("6/3"));
    EXPECT_EQ(cellText(dialog, 3, 2), QStringLiteral("2/3"));
    EXPECT_EQ(cellText(dialog, 2, 3), QStringLiteral("3/2"));
    EXPECT_EQ(cellText(dialog, 2, 2), QStringLiteral("1"));
}

TEST_F(EigenTest, CalculateWithACellThatCannotBeUsedWritesNothing) {
    struct Case {
        const char* name;
        QStringList weights;
        int row, column;
        QString typed;  // typed into (row, column) and not left: Enter presses Calculate
        QString message;
    } cases[] = {
        // A weight of 0 in the model window starts its cells as x/0.
        {"zero weight", {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")}, 2, 1, QString(),
         QStringLiteral("Not A Valid Number!")},
        {"unparsable", QStringList(3, QStringLiteral("1")), 3, 2, QStringLiteral("2/x"),
         QStringLiteral("Not A Valid Number!")},
        {"zero", QStringList(3, QStringLiteral("1")), 3, 1, QStringLiteral("0"),
         QStringLiteral("Zero is not a valid weight!")},
        // Opposite signs would leave the iteration nothing to normalise.
        {"negative", QStringList(3, QStringLiteral("1")), 2, 1, QStringLiteral("-1"),
         QStringLiteral("Negative values are not valid weights!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWeightRows rows(factorFiles(3), c.weights);
        // A copy of the weights as they were before the dialog existed, so a write during its
        // construction would be noticed too.
        const QStringList before = rows.weights;
        frmEigen dialog(rows, 2);
        dialog.show();
        // An empty text means the matrix is used just as the weights built it. Typing nothing
        // matters, because the fault in that case is already there when the dialog opens.
        if (!c.typed.isEmpty()) type(dialog, c.row, c.column, c.typed);
        ui.expectMessage(c.message);
        // Enter is sent to the dialog and not to the cell, so no cell is left on the way.
        // Calculate must therefore check the cells itself and cannot rely on the check made on
        // leaving.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        ui.verifyAllAnswered();
        // Stricter than comparing the texts: the whole matrix must be checked before the first
        // weight is written, or some rows would be changed and others not.
        EXPECT_EQ(rows.writes, 0);
        EXPECT_EQ(rows.weights, before);
        EXPECT_TRUE(dialog.isVisible());
        // The focus goes to a cell left of the diagonal, where the user is able to type the
        // correction.
        EXPECT_EQ(dialog.focusWidget(), dialog.cell(c.row, c.column));
    }
}

TEST_F(EigenTest, CellToFixIsScrolledIntoView) {
    TestWeightRows rows(factorFiles(7), QStringList(7, QStringLiteral("1")));
    frmEigen dialog(rows, 2);
    dialog.show();
    // Seven factors give a last position of 3, which shows rows and columns 3 to 7. Cell (7, 6)
    // has to be in view while it is typed into.
    dialog.VS->setValue(3);
    dialog.HS->setValue(3);
    type(dialog, 7, 6, QStringLiteral("3/0"));
    // Back at position 1 the view ends at row and column 5, so the faulty cell is hidden. The
    // assertion below makes sure of that, since otherwise the scrolling would go untested.
    dialog.VS->setValue(1);
    dialog.HS->setValue(1);
    ASSERT_TRUE(dialog.cell(7, 6)->isHidden());
    ui.expectMessage(QStringLiteral("Not A Valid Number!"));
    test::click(dialog, QStringLiteral("cmdCompute"));
    EXPECT_FALSE(dialog.cell(7, 6)->isHidden());
    EXPECT_EQ(dialog.focusWidget(), dialog.cell(7, 6));
}

TEST_F(EigenTest, EnterPressesCalculate) {
    TestWeightRows rows(factorFiles(2), {QStringLiteral("3"), QStringLiteral("1")});
    frmEigen dialog(rows, 2);
    dialog.show();
    // The keypad's Enter is a different key from Return and carries its own modifier, so it is
    // tried separately. It is sent to a cell, from where it has to reach the dialog.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(dialog.cell(2, 1), &enter);
    EXPECT_EQ(rows.weights, (QStringList{QStringLiteral("94.87"), QStringLiteral("31.62")}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EigenTest, ExitAndTheCloseBoxWriteNothing) {
    TestWeightRows rows(factorFiles(3), QStringList(3, QStringLiteral("5")));
    {
        frmEigen dialog(rows, 2);
        ui.expectModal(QStringLiteral("frmEigen"), [](QWidget& w) {
            // Reset changes the matrix first, so there is something that could be written: with
            // equal factors Calculate would turn 5 into 57.74.
            test::click(w, QStringLiteral("cmdReset"));
            test::click(w, QStringLiteral("cmdExit"));
        });
        dialog.showModalOver(&rows);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        frmEigen dialog(rows, 2);
        ui.expectModal(QStringLiteral("frmEigen"), [](QWidget& w) {
            test::click(w, QStringLiteral("cmdReset"));
            // Closes the window without any of the dialog's buttons, as the close box does. It
            // needs its own dialog, since the first one has already been dismissed.
            w.close();
        });
        dialog.showModalOver(&rows);
    }
    EXPECT_EQ(rows.writes, 0);
    EXPECT_EQ(rows.weights, QStringList(3, QStringLiteral("5")));
}

TEST_F(EigenTest, DecimalPlacesRoundMirrorsAndWeights) {
    TestWeightRows rows(factorFiles(2), {QStringLiteral("1"), QStringLiteral("1")});
    // No decimals is the extreme case: rounding applies to a mirrored reciprocal and to the final
    // weights, but not to a fraction. The fraction 1/3 keeps its ratio, so 94.87 and 31.62 become
    // 95 and 32.
    frmEigen dialog(rows, 0);
    type(dialog, 2, 1, QStringLiteral("3"));
    EXPECT_EQ(cellText(dialog, 1, 2), QStringLiteral("0"));  // 1/3 at no decimals
    type(dialog, 2, 1, QStringLiteral("1/3"));
    test::click(dialog, QStringLiteral("cmdCompute"));
    EXPECT_EQ(rows.weights, (QStringList{QStringLiteral("95"), QStringLiteral("32")}));
}

}  // namespace
}  // namespace vorda
