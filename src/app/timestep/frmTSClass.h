#pragma once
// Step 3 of the time-step wizard ("Define Non-Static Factors' Behavior - Step 3/5"): for every factor
// how it changes over the time steps, "Static", "Existing Files" (one grid per step, assigned in the
// factor's step list) or "A Product Database" (the grid times a row of a table, one value per step).
// The state lives in Module1's Behaviour, where the run and the information file read it; this window
// shows the chosen factor's part of it.
//
// The step-2 windows reach it through FactorBehaviourStep: the hand-over (setFactorList, updateMe) and
// the renumbering when their rows change after step 3 was reached (ChngTSF, keepFactors).
#include <QStringList>
#include <QWidget>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/timestep/FactorBehaviourStep.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;
class FileListBox;
class PickOnlyComboBox;
class SpinButton;

class frmTSClass : public QWidget, public FactorBehaviourStep {
    Q_OBJECT
public:
    explicit frmTSClass(QWidget* owner = nullptr);

    // The window's load: TimeStepStage raised to 3, every factor static without table or step list,
    // factor 1 shown, the folder picker at the working directory.
    void Form_Load();
    // The close box: the time-step exit runs unless ProgrammaticUnload is set; false when cancelled.
    bool Form_Unload();

    // --- FactorBehaviourStep ----------------------------------------------------------------------------
    // The factors' names listed; factor 1 shown afresh from the state as it stands.
    void setFactorList(const QStringList& names) override;
    QStringList lstFactors() const override;
    // The step lists fitted to the calendar after step 2 handed over again (every row key emptied when
    // the step count changed); the shown factor shown again.
    void updateMe() override;
    // Every remaining factor keeps its own method, step list, table, row and multipliers.
    void keepFactors(const std::vector<int>& sources) override;

    // --- Public members ------------------------------------------------------------------------------
    void cmdNext_Click();
    void optMethod_Click(int index);
    // The factor's method of change for the run's information file.
    QString WriteInfo(int factor) const;

    // --- Handlers --------------------------------------------------------------------------------------
    void lstFactors_Click();
    void cmdBack_Click();
    void cmdExit_Click();
    void Drive_Change();
    void Dir_Change();
    void cmdAddSelected_Click();
    void cmdReadDir_Click();
    void File_DblClick();
    void lstTSFF_DblClick();
    void lstTSFF_Click();
    // Delete (46) and Backspace (8) turn the selected entries back into date labels.
    void lstTSFF_KeyDown(int keyCode);
    void cmdReset_Click();
    void cmdFlip_Click();
    void SpMove_SpinUp();
    void SpMove_SpinDown();
    void txtAddPos_Change();
    // False when the text was refused (the message shown, the focus given back).
    bool txtAddPos_LostFocus();
    void cmdLoadCSV_Click();
    void txtCSV_Change();
    void RoW_Click();

    // What entry row of the shown step list reads on screen: the step's date, with the file name of the
    // grid chosen for it.
    QString stepEntryShown(int row) const;

    // --- Window state ----------------------------------------------------------------------------------
    int CurrentFactor = 1;
    bool SuppressPositionChange = false;
    bool SuppressRowClick = false;
    std::vector<float> RowValues;

    // --- Controls --------------------------------------------------------------------------------------
    QListWidget* lstFactorsList = nullptr;  // objectName "lstFactors"
    QGroupBox* frmMethod = nullptr;
    std::array<QRadioButton*, 4> optMethod{};
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdNext = nullptr;
    QGroupBox* frEF = nullptr;
    QLineEdit* txtCSV = nullptr;
    QPushButton* cmdLoadCSV = nullptr;
    PickOnlyComboBox* RoW = nullptr;
    // The shown factor's step list (Behaviour.lstTSFF(CurrentFactor)).
    QListWidget* lstTSFF = nullptr;
    QGroupBox* FrTSList = nullptr;
    QPushButton* cmdAddSelected = nullptr;
    QPushButton* cmdReadDir = nullptr;
    SpinButton* SpMove = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdFlip = nullptr;
    QLineEdit* txtAddPos = nullptr;
    QPushButton* cmdAlg = nullptr;
    QGroupBox* frTSDir = nullptr;
    DriveListBox* Drive = nullptr;
    DirListBox* Dir = nullptr;
    FileListBox* File = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideFactorPanels();
    // The shown factor's panels as its state stands (the hand-over, a renumbering).
    void showCurrentFactorAfresh();
    void ClearStepSelection();
    void LoadRowNames(const QString& path);
    // The product factor shown with a stored table and row: its multipliers read again silently.
    void rereadStoredRow();
    // The shown factor's step list into lstTSFF, with the given selection (none: as it was).
    void showStepList();
    void selectStep(int index);
    // CurrentFactor names a factor of the model.
    bool hasShownFactor() const;
    // The shown factor's step list and its selection.
    std::vector<std::string>& currentList();
    void moveSelectedSteps(void (*move)(std::vector<std::string>&, std::span<const std::string>, std::vector<bool>&));
    std::vector<bool> stepSelection() const;
    void setStepSelection(const std::vector<bool>& selected);
    // A grid checked for the open model before it enters a step list.
    bool acceptGrid(const std::string& path, bool withMessages) const;
    void fillFromFiles(bool selectedOnly);
    void setWindowSize(int widthTwips, int heightTwips);

    bool programSelecting_ = false;
    bool validatingPosition_ = false;
};

}  // namespace vorda
