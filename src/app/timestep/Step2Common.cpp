/*
 * Holds the work shared by the step-2 windows of the time-step wizard: handing the factors to step
 * 3, and keeping the later steps matched to the rows while the user edits them. The hand-over
 * drops empty rows, reads the grids' facts, fills the per-factor data of Module1 and then swaps
 * the windows. For row edits, loaded sets the known count first; a plain change of count goes to
 * countChanged, while a deletion must be enclosed by deleteStarting and deleteEnded so that
 * factors are matched by row and not by count.
 */
#include "app/timestep/Step2Common.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QStringList>

#include "app/builder/ModelBuilder.h"
#include "app/builder/ModelFileDialogs.h"
#include "app/builder/frmRA.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/builder/LinearWeights.h"
#include "core/builder/ModelFile.h"
#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "core/timestep/FactorGridFacts.h"
#include "platform/Platform.h"

namespace vorda {

// Returns true once step 3 is shown and filled; on false the user remains on step 2. An unreadable
// grid leaves as a UserError, before the factor count, weights and header lines below are stored.
bool handOverFactors(ModelBuilder& step2, bool linearWeights) {
    Module1& m = module1();
    QWidget& window = *step2.window();
    bool anyFactor = false;
    for (int i = 1; i <= step2.FactorRowCount; ++i) {
        if (!step2.hasRow(i)) continue;
        const bool empty = step2.FList(i).isEmpty();
        // The check boxes serve as deletion marks, replacing any ticks the user had set. With rows
        // "a", "" and "c", only row 2 is ticked and two factors remain.
        step2.row(i).FCkBox->setChecked(empty);
        anyFactor = anyFactor || !empty;
    }
    if (!anyFactor) {
        // Every row was just ticked as empty; the ticks are taken back so that a later delete does
        // not act on them.
        for (int i = 1; i <= step2.FactorRowCount; ++i)
            if (step2.hasRow(i)) step2.row(i).FCkBox->setChecked(false);
        platform().messageBox(QStringLiteral("You Must Enter at Least One Factor!"));
        return false;
    }
    step2.cmdDelFac_Click();
    // Read after the deletion, which may have lowered the count.
    const int n = step2.FactorRowCount;

    std::vector<std::string> paths;
    QStringList names;
    for (int i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // FactorFolders is indexed from 1 like the rows; a factor beyond its end uses the bare
        // file name as its path.
        const std::string folder = k < m.FactorFolders.size() ? m.FactorFolders[k] : std::string();
        paths.push_back(folder + step2.FList(i).toStdString());
        names << step2.FList(i);
    }
    FactorGridFacts facts;
    try {
        facts = readFactorGridFacts(paths);
    } catch (const FileReadError& e) {
        throw UserError(e.what());
    }

    m.FactorCount = n;
    // The run reads the model's geometry from the header; no cells are held before it.
    m.CompositeGrid = {};
    m.ModelGridHeader = facts.header;
    // The per-factor lists have n + 1 entries so that factor i sits at index i, with index 0
    // unused. The facts count from 0, hence the i - 1 below.
    m.FactorWeights.assign(static_cast<std::size_t>(n) + 1, 0);
    if (linearWeights)
        for (int i = 1; i <= n; ++i)
            m.FactorWeights[static_cast<std::size_t>(i)] = factorWeight(step2.ScrlVal(i).toStdString());
    m.FactorHeaderLines.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i)
        m.FactorHeaderLines[static_cast<std::size_t>(i)] = facts.headerLines[static_cast<std::size_t>(i - 1)];
    window.hide();

    TimeStepWizard& wizard = m.TimeStepWindows;
    auto* step3 = dynamic_cast<FactorBehaviourStep*>(wizard.show(WizardWindow::frmTSClass));
    if (!step3) {
        // Step 3 refused or is missing: the user stays on step 2 rather than without a window.
        window.show();
        return false;
    }
    step3->setFactorList(names);
    step3->updateMe();
    return true;
}

// --- Step2Common ------------------------------------------------------------------------------------

namespace {

// Null when the window is absent or does not implement the interface, so callers test it.
FactorBehaviourStep* step3() {
    return dynamic_cast<FactorBehaviourStep*>(module1().TimeStepWindows.window(WizardWindow::frmTSClass));
}

}  // namespace

Step2Common::Step2Common(ModelBuilder& window) : window_(window) {}

Step2Common::~Step2Common() = default;

void Step2Common::loaded() { knownCount_ = window_.FactorRowCount; }

// During a deletion the count alone would mislead: it would drop the last factors instead of the
// ticked ones. Otherwise growing from 3 to 5 keeps factors 1 to 3 and adds two new ones.
void Step2Common::countChanged(int n) {
    if (deleting_) return;
    if (module1().TimeStepStage > 2 && n != knownCount_)
        if (FactorBehaviourStep* s = step3()) s->ChngTSF(knownCount_, n);
    knownCount_ = n;
}

// Must run while the old row numbers still hold. With four rows and row 2 ticked, keptRows_ is 1,
// 3, 4, meaning that the new factor 2 was factor 3.
void Step2Common::deleteStarting() {
    keptRows_.clear();
    for (int i = 1; i <= window_.FactorRowCount; ++i)
        if (window_.hasRow(i) && !window_.row(i).FCkBox->isChecked()) keptRows_.push_back(i);
    deleting_ = true;
}

void Step2Common::deleteEnded() {
    deleting_ = false;
    Module1& m = module1();
    if (m.TimeStepStage > 2)
        if (FactorBehaviourStep* s = step3()) s->keepFactors(keptRows_);
    if (m.TimeStepStage > 3) keepStepFunctions(m.StepFunctions, keptRows_, m.TimeStepCount);
    // countChanged returned early during the deletion, so the count is caught up here.
    knownCount_ = window_.FactorRowCount;
}

void Step2Common::back() {
    window_.window()->hide();
    module1().TimeStepWindows.show(WizardWindow::frmTS1);
}

// A refused event keeps the window open; the result lets the caller know which way it went.
bool Step2Common::close(QCloseEvent* event) {
    const bool closes = timeStepWindowMayClose();
    event->setAccepted(closes);
    return closes;
}

void Step2Common::showReadAll() {
    if (!readAllDialog_)
        readAllDialog_ = std::make_unique<frmRA>(
            [this](const ReadAllSelection& selection) { return readAllIntoStep(selection); }, workingDirectory());
    readAllDialog_->showModalOver(window_.window());
    // A cancelled dialog is kept for the next call; after a completed one, the next call builds a
    // new dialog with the working directory of that moment.
    if (!readAllDialog_->result().cancelled) readAllDialog_.reset();
}

ReadAllResult Step2Common::readAllIntoStep(const ReadAllSelection& selection) {
    // Only the empty row goes: the constraints listed stay, and with them the model's geometry.
    if (window_.FactorRowCount == 1 && window_.hasRow(1) && window_.FList(1).isEmpty()) window_.unloadfac(1);
    return window_.readAll(selection, ReadAllStart::AddToModel);
}

bool Step2Common::saveModel() {
    // The title and output file are blanked in a local copy just for saving.
    ModelFile model = window_.modelFile();
    model.title.clear();
    model.outputFile = std::string();
    return saveModelFile(model);
}

}  // namespace vorda
