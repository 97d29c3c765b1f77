#pragma once
// Step 2 of the linear time-step wizard ("Time Step Information - Step 2/5"): the factor rows (grid,
// weight, direction) and the constraints of the model, as the linear builder keeps them, with its
// model files, "Read All from Directory", "Scale Weights" and "Derive Weights". "< Back" returns to
// step 1; "Next >" hands the factors over to step 3.
//
// From its load until the time-step model closes it is the open model window (CurrentModelForm); the
// later steps and the time-step information file reach its rows by name. Closing it runs the
// time-step exit, which may refuse. It has no title, palette or constraint colour, and never asks
// about unsaved changes: the model is saved as a whole through the main window.
#include "app/builder/LinearModelWindow.h"
#include "app/timestep/Step2Common.h"

namespace vorda {

class frmTS2 : public LinearModelWindow {
    Q_OBJECT
public:
    explicit frmTS2(QWidget* owner = nullptr);
    ~frmTS2() override;

    // The window's load: step 2 reached (TimeStepStage at least 2), the open model window, one empty
    // row in the working directory.
    void Form_Load();

    // "Next >": the empty rows dropped, the factor globals (FactorCount, ModelGridHeader, FactorWeights,
    // FactorHeaderLines) filled, step 3 shown with the factors listed. No named row: the message and
    // nothing else. A factor grid that can no longer be read throws UserError naming it, the window left
    // enabled on step 2 (the button shows the text; the information-file loader reports it).
    void cmdOK_Click();
    void cmdBack_Click();
    void cmdAddC_Click() { CmdSrchC_Click(); }

    // The row count as the time-step information file's loader sets it (runs the count's change).
    void setLblfnum(int n) { setFactorCountCaption(n); }
    // The hidden list of the constraint folder that the time-step information file stores; this
    // window never changes it.
    QString filelist2Path;
    QString filelist2Pattern = QStringLiteral("*.*");

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool tracksUnsavedChanges() const override { return false; }
    bool saveModel() override;
    void showReadAll() override;
    void unloadGenerator() override {}
    bool beforeDeleteChecked() override;
    void afterDeleteChecked(bool noted) override;
    void afterCountChanged(int n) override;

private:
    Step2Common step2_{*this};
};

}  // namespace vorda
