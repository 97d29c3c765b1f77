#pragma once
// Step 2 of the non-linear time-step wizard ("Time Step Information - Step 2/5"): the factor rows (grid,
// colour, weighting function shown in the curve display) and the constraints of the model, as the
// non-linear builder keeps them, with its ".cmf" model files, "Read Directory" and the root folder.
// "< Back" returns to step 1; "Next >" hands the factors over to step 3.
//
// From its load until the time-step model closes it is the open model window (CurrentModelForm); the
// later steps and the time-step information file reach its rows by name. Closing it runs the
// time-step exit, which may refuse. It has no title, palette or constraint colour, and never asks
// about unsaved changes: the model is saved as a whole through the main window.
#include "app/builder/NonLinearModelWindow.h"
#include "app/timestep/Step2Common.h"

namespace vorda {

class frmTS2C : public NonLinearModelWindow {
    Q_OBJECT
public:
    explicit frmTS2C(QWidget* owner = nullptr);

    // The window's load: nothing while the program itself is closing the wizard (ProgrammaticUnload);
    // otherwise step 2 reached (TimeStepStage at least 2), the open model window, one empty row with
    // the identity function in the working directory.
    void Form_Load();

    // "Next >": the empty rows dropped, the factor globals (FactorCount, ModelGridHeader,
    // FactorHeaderLines) filled, step 3 shown with the factors listed. No named row: the message and
    // nothing else. A factor grid that can no longer be read throws UserError naming it, the window left
    // enabled on step 2 (the button shows the text; the information-file loader reports it).
    void cmdOK_Click();
    void cmdBack_Click();

    // The row count as the time-step information file's loader sets it (runs the count's change).
    void setLblfnum(int n) { setFactorCountCaption(n); }
    // The hidden list of the constraint folder that the time-step information file stores; this
    // window never changes it.
    QString filelist2Path;
    QString filelist2Pattern = QStringLiteral("*.*");

    // --- Controls -------------------------------------------------------------------------------------
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool tracksUnsavedChanges() const override { return false; }
    // A load replaces every row and constraint: it asks whenever a row holds a grid or a constraint is
    // listed.
    bool asksBeforeLoad() const override;
    bool saveModel() override { return step2_.saveModel(); }
    void showReadAll() override { step2_.showReadAll(); }
    void unloadGenerator() override {}
    bool beforeDeleteChecked() override;
    void afterDeleteChecked(bool allShown) override;
    void afterCountChanged(int n) override;

private:
    Step2Common step2_{*this};
};

}  // namespace vorda
