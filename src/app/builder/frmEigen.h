#pragma once
// "Derive Factor Weights": linear factor weights from pairwise comparisons. Cell (i, j) says how
// important factor i is relative to factor j; the user types the cells left of the diagonal and the
// dialog keeps their mirrors right of it reciprocal. Calculate takes the principal eigenvector of the
// matrix and writes 100 times it into the opener's weight boxes.
//
// The linear model windows open it over their factor rows, which it reads and writes by name
// (lblfnum, FList, ScrlVal):
//     frmEigen dialog(*this, module1().Settings.DecimalPlaces);
//     dialog.showModalOver(window());
#include <QString>
#include <QWidget>
#include <vector>

#include "app/shell/ModelWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace vorda {

class frmEigen : public QWidget {
    Q_OBJECT
public:
    // Builds the matrix from the opener's current weights; decimals rounds the mirrored reciprocals and
    // the derived weights.
    frmEigen(ModelWindow& model, int decimals, QWidget* owner = nullptr);

    // Centres the dialog on owner and shows it modally through the platform; returns when it is closed.
    void showModalOver(QWidget* owner);

    // The matrix size, from the opener's factor count.
    int MatrixSize() const { return n_; }
    // Cell (i, j), 1-based: element j + n * (i - 1) of txtCompare.
    QLineEdit* cell(int i, int j) const;

    void cmdAutoFill_Click();
    void cmdReset_Click();
    void cmdCompute_Click();
    void cmdExit_Click();
    void txtCompare_Change(int index);
    void txtCompare_GotFocus(int index);
    void txtCompare_LostFocus(int index);
    void HS_Change();
    void VS_Change();

    // The cells, element 0 being the hidden template; row and column labels from 1.
    std::vector<QLineEdit*> txtCompare;
    std::vector<QLabel*> lblLeft;
    std::vector<QLabel*> lblTop;
    QWidget* fraWeights;
    QScrollBar* HS;
    QScrollBar* VS;
    QLabel* lblRIL;
    QListWidget* fl;
    QPushButton* cmdAutoFill;
    QPushButton* cmdReset;
    QPushButton* cmdCompute;
    QPushButton* cmdExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void PlaceCells();
    QLineEdit* makeCell(int index);
    bool isReadOnlyCell(int index) const;
    int rowOf(int index) const { return (index - 1) / n_ + 1; }
    int columnOf(int index) const { return (index - 1) % n_ + 1; }
    void setCellStyle(QLineEdit& cell, bool highlighted);

    ModelWindow& model_;
    int decimals_;
    int n_ = 0;
};

}  // namespace vorda
