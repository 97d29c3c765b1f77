#pragma once
// What the two step-2 windows of the time-step wizard (the linear frmTS2 and the non-linear frmTS2C)
// share beyond the builders' rows: "Next >" handing the factors over to step 3, the later steps kept
// in line with the rows, "< Back", the close through the time-step exit, Read All into the step and the
// step's own model file.
#include <memory>
#include <vector>

#include "core/builder/ReadAll.h"

class QCloseEvent;

namespace vorda {

class ModelBuilder;
class frmRA;

// In order: the window disabled; every row ticked exactly when it has no file (the user's ticks are
// overwritten); with no named row every tick cleared, "You Must Enter at Least One Factor!" and false.
// Otherwise "Delete Checked" drops the empty rows; FactorCount, ModelGridHeader (factor 1's five header
// values), FactorWeights (linear: each weight text rounded, halves to even) and FactorHeaderLines are
// filled afresh; CompositeGrid is left empty (the time-step run keeps its own grids and reads the
// model's geometry from ModelGridHeader); the window hides and step 3 is shown with lstFactors holding
// the rows' file names, then brought up to date with the calendar (updateMe). The window is enabled
// again on every way out.
//
// A factor grid that can no longer be read throws UserError naming it, with step 2 still shown; the
// rows dropped so far stay dropped. When step 3 cannot be shown step 2 is shown again and false
// returned.
bool handOverFactors(ModelBuilder& step2, bool linearWeights);

// The part of a step-2 window that is the same in both; the window owns one and calls it from its
// seams.
class Step2Common {
public:
    explicit Step2Common(ModelBuilder& window);
    ~Step2Common();

    // The window's load: the row count is what the later steps know.
    void loaded();

    // The row count changed: once step 3 was reached it is resized (ChngTSF). Not while "Delete
    // Checked" runs: the later steps are told once, when it ends, which factor went where.
    void countChanged(int n);
    // "Delete Checked" begins (the rows not ticked stay) and ends: each remaining factor keeps its own
    // step-3 settings and time-step function, whatever moved.
    void deleteStarting();
    void deleteEnded();

    // "< Back": the window hidden, step 1 shown again.
    void back();
    // The close box and "Exit": the time-step exit runs unless the program itself is closing the
    // wizard; the event is ignored when the user kept the model open. True when the window closes.
    static bool close(QCloseEvent* event);

    // Read All from Directory: a window holding one empty row starts from no row, so that the grids
    // read form rows 1, 2, ...; the constraints listed stay. Grids are added to the rows there are. A
    // dialog whose reference question was cancelled stays, hidden, with its choices for the next time.
    void showReadAll();

    // The step's ".cmf" or ".mif": no title, an empty output name.
    bool saveModel();

private:
    ReadAllResult readAllIntoStep(const ReadAllSelection& selection);

    ModelBuilder& window_;
    // The number of factors step 3's data was last sized to, as the rows last told it.
    int knownCount_ = 0;
    // While "Delete Checked" runs: the rows kept, by their old numbers.
    std::vector<int> keptRows_;
    bool deleting_ = false;
    std::unique_ptr<frmRA> readAllDialog_;
};

}  // namespace vorda
