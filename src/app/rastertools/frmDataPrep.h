#pragma once
// "Data Preparation": the user collects grids, gives each the path its result is written to, and
// rescales the set to 0-255 ("Scale") or brings it to one common extent ("Trim", over frmDataTrim).
//
// The set is four parallel lists, one item per row: the input paths (lstFactors, hidden), their file
// names (lstFactorsD, "Input:"), the reset output paths (lstOutput, hidden: the input path until
// "Change Output" picks another) and the effective output paths (lstOutputD, "Output:", which every
// output-name action edits and the runs write to). The two shown lists always carry the same selection.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/rastertools/GridRescale.h"

class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;
class frmDataTrim;
struct TrimBounds;
struct TrimExtent;

class frmDataPrep : public QWidget {
    Q_OBJECT
public:
    explicit frmDataPrep(QWidget* owner = nullptr);
    ~frmDataPrep() override;

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdExit_Click();
    void Drive_Change();
    void Dir_Change();
    void lstFactorsD_Click();
    void lstOutputD_Click();
    // Delete and Backspace remove the selected rows; the output list passes its keys on.
    void lstFactorsD_KeyDown(int key);
    void lstOutputD_KeyDown(int key);
    void cdmDirRead_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdClear_Click();
    void cmdChngOut_Click();
    void cmdPrefix_Click();
    void cmdSuffix_Click();
    void cmdSetasOut_Click();
    void cmdCreateFold_Click();
    void cmdResetOut_Click();
    void cmdScale_Click();
    void cmdTrim_Click();

    // Brings the four lists in step after input paths were appended to lstFactors: new rows get their
    // input path as output path, a path listed twice keeps its first row, new rows are shown.
    void Update();
    // Rescales one grid into ofilen, by range or by the grid's own range, driving Prog.
    void ScaleF(const std::string& ifilen, const std::string& ofilen, std::optional<GridValueRange> range);
    // The trim over the open frmDataTrim's choice: the common extent, then one grid per processed row.
    void Trimm();

    // A run (Scale or Trim) is under way: the lists and the buttons that change them are disabled.

    // The hidden lists.
    std::vector<std::string> lstFactors;
    std::vector<std::string> lstOutput;

    QListWidget* lstFactorsD;
    QListWidget* lstOutputD;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cdmDirRead;
    QPushButton* cmdChngOut;
    QPushButton* cmdResetOut;
    QPushButton* cmdPrefix;
    QPushButton* cmdSuffix;
    QRadioButton* ckAll;
    QRadioButton* ckSelected;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdSetasOut;
    QPushButton* cmdCreateFold;
    QListWidget* File;  // hidden: the ".asc" files of the open folder
    QProgressBar* Prog;
    QPushButton* cmdScale;
    QPushButton* cmdTrim;
    QPushButton* cmdClear;
    QPushButton* cmdExit;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Yes when the rows acted on may be written: nothing is at risk, or the user agreed.
    bool ConfirmOutputs();
    // The rows acted on, in order: every row with "All", the selected rows of list with "Selected".
    std::vector<int> actedRows(const QListWidget& list) const;
    void mirrorSelection(const QListWidget& from, QListWidget& to);
    void removeSelectedRows();
    void setOutput(int row, const QString& path);
    // Applies edit to the effective output path of every row acted on.
    template <class Edit>
    void editOutputs(const Edit& edit);
    void setProgress(double value);
    void writeTrimmed(const std::vector<int>& rows, const TrimExtent& extent, const std::vector<TrimBounds>& bounds);

    bool SyncingSelection = false;
    int ScaleCount = 0;
    float ScaleWeight = 1;
    std::optional<ScaleProgress> progress_;
    QPointer<frmDataTrim> trimDialog_;
};

}  // namespace vorda
