/*
 * Converts the open time-step model to a TimeStepInfo record and back. Saving reads the wizard
 * windows and the Module1 state up to the requested stage and hands the record to the file writer.
 * Loading runs the other way: rebuild fills one step after another and calls the windows' own
 * handlers, because each step relies on what the one before left in Module1, such as the step
 * count and the factor count. A refusal anywhere in that chain is thrown as a UserError and
 * reaches LoadTimeStepModel, which shows the reason and closes the half-built model.
 */
#include "app/timestep/TimeStepModelFile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

#include "app/builder/BuilderWidgets.h"
#include "app/builder/ModelBuilder.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/LayerChecks.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/timestep/DateRangePanel.h"
#include "app/timestep/Step2Common.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTS2.h"
#include "app/timestep/frmTS2C.h"
#include "app/timestep/frmTS4.h"
#include "app/timestep/frmTSClass.h"
#include "app/weighting/frmTS3.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "core/weighting/GraphRecord.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

// Ends the load with the reason shown to the user.
class LoadRefused : public UserError {
public:
    using UserError::UserError;
};

// LoadRefused derives from UserError, so the one catch in LoadTimeStepModel takes these refusals
// together with the UserErrors that the windows throw themselves.
[[noreturn]] void refuse(const std::string& reason) { throw LoadRefused(reason); }

TimeStepWizard& wizard() { return module1().TimeStepWindows; }

// The wizard window, created when it does not exist yet, hidden while the load fills it.
QWidget* hiddenWindow(WizardWindow which, const char* what) {
    // show() is used although the window must stay out of sight, because it creates a missing
    // window while window() merely looks one up. It yields null when the window is not plugged in
    // or its own load refused.
    QWidget* w = wizard().show(which);
    if (!w) refuse(std::string(what) + " cannot be opened");
    w->hide();
    return w;
}

// Same as hiddenWindow, but typed: a window of another class than the one asked for ends the load
// as well.
template <class Window>
Window& created(WizardWindow which, const char* what) {
    auto* w = qobject_cast<Window*>(hiddenWindow(which, what));
    if (!w) refuse(std::string(what) + " cannot be opened");
    return *w;
}

// The constraint list of a step-2 window (its folder and pattern are stored with the model).
struct ConstraintList {
    // Both point into the step-2 window itself, so writing through them changes the window, and
    // they must not outlive it. They are null together, so callers test folder alone.
    QString* folder = nullptr;
    QString* pattern = nullptr;
};

// The two step-2 classes are told apart by qobject_cast; for a null window or any other class the
// result holds null pointers.
ConstraintList constraintListOf(QWidget* step2) {
    if (auto* linear = qobject_cast<frmTS2*>(step2)) return {&linear->filelist2Path, &linear->filelist2Pattern};
    if (auto* curves = qobject_cast<frmTS2C*>(step2)) return {&curves->filelist2Path, &curves->filelist2Pattern};
    return {};
}

// --- Step by step ---------------------------------------------------------------------------------------

void loadCalendar(const TimeStepInfo& info, frmTS1& step1) {
    DateRangePanel& p = *step1.panel;
    // The positions are fixed by gatherTimeStepInfo, which writes the fields in the same order: 0
    // to 5 the start from year to second, 6 to 11 the end, 12 and 13 the interval and its unit, 14
    // the "Extended" mark. A change on one side needs the same change on the other.
    const auto& v = info.calendar;
    // Years first, so that the month's day lists are built for them.
    p.YS->setText(qs(v[0]));
    p.YE->setText(qs(v[6]));
    p.MS->setText(qs(v[1]));
    // The handler is called directly, and before the day is set further down, so that the stored
    // day meets the list of its own month.
    p.MS_Click();
    p.MEe->setText(qs(v[7]));
    p.MEe_Click();
    // The time lists hold their values only while "Extended" is on: it is set after them, as the file
    // holds it, and the lists are set again.
    const bool extended = v[14] == "1";
    // Switched on whatever the file says, so that the lists accept the stored values; the stored
    // setting follows once they are filled.
    step1.Check1->setChecked(true);
    const std::pair<PickOnlyComboBox*, std::size_t> lists[] = {{p.DS, 2}, {p.hs, 3}, {p.ns, 4}, {p.ss, 5}, {p.DE, 8},
                                                               {p.he, 9}, {p.ne, 10}, {p.se, 11}, {p.UnitTSI, 13}};
    for (const auto& [box, i] : lists) box->setText(qs(v[i]));
    p.txtTSI->setText(qs(v[12]));
    step1.Check1->setChecked(extended);
    // The unit is written a second time because the change of Check1 just before may have altered
    // it.
    p.UnitTSI->setText(qs(v[13]));
}

void checkFolder(const std::string& folder, const std::string& what) {
    if (!platform().fileSystem().folderExists(qs(folder))) refuse(what + " " + folder + " no longer exists");
}

// A stored grid joins the model as if the user had added it: the first sets the model's geometry,
// every further one must fit it.
void checkLayer(const std::string& path, bool constraint, int row) {
    // The silent check kinds leave the telling to this method. The result says little more than
    // that the grid was turned down, so the lines below look for the most exact reason: unreadable
    // content first, then a missing file, a duplicate, and last a misfit.
    const LayerCheckResult r =
        CheckModelRaster(qs(path), constraint ? LayerCheckKind::ConstraintSilent : LayerCheckKind::FactorSilent, row);
    if (r == LayerCheckResult::Accepted) return;
    const std::string what = constraint ? "the constraint grid " : "the factor grid ";
    // A grid that is there but no grid is named with what is wrong, not as a misfit.
    if (pathKind(path) != PathKind::Missing) {
        try {
            checkGrid(path);
        } catch (const FileReadError& e) {
            std::string reason = e.what();
            if (!reason.empty() && reason.back() == '.') reason.pop_back();  // the message closes with its own
            refuse(reason);
        }
    }
    // Reached for a missing path, which skips the block above, and for a grid that reads well but
    // was still turned down.
    if (!platform().fileSystem().fileExists(qs(path))) refuse(what + path + " no longer exists");
    if (r == LayerCheckResult::AlreadyEntered) refuse(what + path + " is stored twice");
    if (constraint) refuse(what + path + " is no constraint grid of the model's geometry");
    refuse(what + path + " does not fit the model's other grids");
}

// Fills step 2 from the record and returns its window for the hand-over to step 3. Folders and
// patterns go in first, then the factor rows, then the constraints. Any refusal leaves by
// exception with the window partly filled; the caller's error path closes the model.
ModelBuilder& loadStep2(const TimeStepInfo& info) {
    Module1& m = module1();
    const TimeStepInfoStep2& s = info.step2;
    const bool nonLinear = s.kind == ModelKind::NonLinear;
    // Must be set before step2Window() is asked, which chooses between frmTS2 and frmTS2C by this
    // flag.
    m.TimeStepNonLinear = nonLinear;
    QWidget* window = hiddenWindow(TimeStepWizard::step2Window(), "step 2");
    auto* step2 = dynamic_cast<ModelBuilder*>(window);
    if (!step2) refuse("step 2 cannot be opened");
    step2->clrFrm();
    step2->unloadfac(1);

    checkFolder(s.rootFolder, "the factor root folder");
    step2->setRootFolder(qs(s.rootFolder));
    step2->setFilePattern(qs(s.rootPattern));
    if (!nonLinear) step2->setRowFilePattern(qs(s.rootPattern));
    // The constraint folder is not passed through checkFolder, unlike the factor root folder, so a
    // folder that has gone does not end the load here.
    const ConstraintList list = constraintListOf(window);
    if (list.folder) {
        *list.folder = qs(s.constraintFolder);
        *list.pattern = qs(s.constraintPattern);
    }

    for (std::size_t i = 0; i < s.factors.size(); ++i) {
        const ModelFactor& f = s.factors[i];
        // Stored factors count from 0, the window's rows from 1: factors[0] fills row 1.
        const int k = static_cast<int>(i) + 1;
        step2->loadfac(k);
        step2->setlist(qs(f.path()), k);
        step2->setRowFileName(k, qs(f.fileName));
        // FactorFolders keeps index 0 unused. For the first factor (i = 0) a vector of one element
        // grows to two, which makes index 1 valid.
        if (m.FactorFolders.size() <= i + 1) m.FactorFolders.resize(i + 2);
        m.FactorFolders[i + 1] = f.folder;
        // A row without a file name is still rebuilt as a row, but there is no grid to check;
        // rowsWithGrid leaves it out for the later steps.
        if (!f.fileName.empty()) checkLayer(f.path(), false, k);
        if (auto* curves = qobject_cast<frmTS2C*>(window)) {
            curves->row(k).FrFac->setForeColor(static_cast<int>(f.color.value_or(0)));
            curves->setTag(QString::number(k));
            // The curve goes in through the weighting editor instead of straight into
            // WeightFunctions, so a record the editor does not accept ends the load with the
            // editor's own text.
            frmWeight& editor = weightEditor();
            editor.Unhide();
            if (const std::optional<std::string> refusal = editor.Re(f.graph, k))
                refuse("the weighting function of factor " + std::to_string(k) + " is refused: " + *refusal);
            editor.Unhide();
            // The type is looked up after Re has taken the record, so the test sees the function
            // as restored. A graph of type Points needs the extra Interpolate before scalepic
            // draws the row.
            if (m.Weighting.WeightFunctions.at(static_cast<std::size_t>(k)).type == GraphType::Points)
                editor.Interpolate();
            curves->scalepic(k);
        } else {
            step2->setScrlVal(k, qs(f.weight));
            (f.highValuesGood ? step2->row(k).OptValHigh : step2->row(k).OptValLow)->setChecked(true);
        }
    }
    // Constraints follow the factors, so where the model has a factor grid it is a factor that
    // sets the geometry and the constraints that must fit it. They belong to no row, hence row 0.
    for (const std::string& c : s.constraints) {
        checkLayer(c, true, 0);
        step2->addConstraint(qs(c));
    }
    return *step2;
}

// The stored step-2 rows that step 2's "Next >" keeps as factors 1, 2, ...: those with a grid. The
// records of steps 3 and 4 of a row without one go with it.
std::vector<std::size_t> rowsWithGrid(const TimeStepInfo& info) {
    // Holds indices from 0 in stored order. With three rows of which the second has no grid the
    // result is {0, 2}: factor 2 of the later steps is stored row 3.
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < info.step2.factors.size(); ++i)
        if (!info.step2.factors[i].fileName.empty()) rows.push_back(i);
    return rows;
}

void loadBehaviour(const TimeStepInfo& info, frmTSClass& step3) {
    Module1& m = module1();
    FactorBehaviour& b = m.Behaviour;
    const std::vector<std::size_t> rows = rowsWithGrid(info);
    const int n = static_cast<int>(rows.size());
    // The stored behaviours are indexed by step-2 row, not by factor, so there must be at least
    // one per row, including rows without a grid. The second test makes sure that step 2 handed
    // over as many factors as the file has rows with a grid.
    if (info.behaviour.size() < info.step2.factors.size() || n != m.FactorCount)
        refuse("step 3 does not describe every factor");
    for (int f = 1; f <= n; ++f) {
        const TimeStepInfoBehaviour& stored = info.behaviour[rows[static_cast<std::size_t>(f - 1)]];
        // optMethod_Click takes a method but no factor, so the factor has to be selected first.
        // The list counts from 0, the factors from 1.
        step3.lstFactorsList->setCurrentRow(f - 1);
        step3.lstFactors_Click();
        if (stored.method == 1) {
            // A step list needs exactly one entry per step of the calendar; a shorter or longer
            // one is refused rather than cut or filled up.
            if (static_cast<int>(stored.steps.size()) != m.TimeStepCount)
                refuse("the step list of factor " + std::to_string(f) + " holds " + std::to_string(stored.steps.size()) +
                       " entries for the " + std::to_string(m.TimeStepCount) + " steps of the calendar");
            b.stepList(f) = stored.steps;
        }
        // The table and the row key belong at positions 1 and 2, where gatherTimeStepInfo reads
        // them; position 0 is not stored in the file and is left empty.
        if (stored.method == 3) b.ProductSources.at(static_cast<std::size_t>(f)) = {"", stored.table, stored.rowKey};
        // Comes last, so that the handler finds the factor's step list or product source already
        // in place.
        step3.optMethod_Click(stored.method);
    }
}

void loadStepFunctions(const TimeStepInfo& info, frmTS3& step4) {
    const int n = module1().FactorCount;
    if (static_cast<int>(info.stepFunctions.size()) < n) refuse("step 4 does not hold a function for every factor");
    // One function per stored row: those of rows without a grid are passed over.
    const std::vector<std::size_t> rows = rowsWithGrid(info);
    // Functions may be stored per step-2 row or per factor, and the count decides. With three
    // rows, the second without a grid, factor 2 takes function index 2 when three functions are
    // stored, but index 1 when there are two.
    const bool perRow = info.stepFunctions.size() == info.step2.factors.size() && static_cast<int>(rows.size()) == n;
    for (int f = 1; f <= n; ++f) {
        const std::size_t at = perRow ? rows[static_cast<std::size_t>(f - 1)] : static_cast<std::size_t>(f - 1);
        step4.Restore(f);
        if (const std::optional<std::string> refusal = step4.Re(info.stepFunctions[at], f))
            refuse("the time-step function of factor " + std::to_string(f) + " is refused: " + *refusal);
        step4.Restore(f);
    }
    step4.Restore(1);
}

// Fills step 5 from the record. The folder is tested before the drive and folder pickers are
// touched, and the drive is set before the folder.
void loadOutput(const TimeStepInfo& info, frmTS4& step5) {
    const TimeStepInfoOutput& o = info.output;
    checkFolder(o.folder, "the output folder");
    step5.Drive->setDriveOf(qs(o.folder));
    if (!step5.Dir->setPath(qs(o.folder))) refuse("the output folder " + o.folder + " cannot be opened");
    step5.txtoutname->setText(qs(o.prefix));
    step5.txtPal->setText(qs(o.palette));
    step5.picCC->setColor(o.constraintColor);
    step5.ckRaster->setChecked(o.raster);
    step5.ckBMP->setChecked(o.bitmaps);
    step5.ckInf->setChecked(o.information);
    (o.groupScale ? step5.optScaletoSet : step5.optScaleInd)->setChecked(true);
}

// Each stage ends by showing its own window and returning, so later records are not looked at. The
// order is binding: calendar, step 2, its hand-over, step 3, its "Next >", step 4, step 5.
void rebuild(const TimeStepInfo& info) {
    Module1& m = module1();
    TimeStepWizard& w = wizard();
    frmTS1& step1 = created<frmTS1>(WizardWindow::frmTS1, "step 1");
    loadCalendar(info, step1);
    // A model saved at step 1 returns before SetSaD, so its calendar entries come back as they
    // were typed, without being tested.
    if (info.stage == 1) {
        w.show(WizardWindow::frmTS1);
        return;
    }
    step1.SetSaD();
    if (step1.CalendarRejected) {
        // Cleared before the throw, so the mark does not outlast this load.
        step1.CalendarRejected = false;
        refuse("step 1 refuses the stored calendar");
    }

    ModelBuilder& step2 = loadStep2(info);
    if (info.stage == 2) {
        w.show(TimeStepWizard::step2Window());
        if (auto* curves = dynamic_cast<frmTS2C*>(&step2); curves && curves->lblfnum() > 0) curves->cmdViewAll_Click();
        return;
    }
    // Step 2's "Next >": a grid it cannot read ends the load with its text; a model without a factor
    // grid has been told so.
    if (!handOverFactors(step2, !m.TimeStepNonLinear)) refuse("step 2 holds no factor grid");
    // windowAs does not create a window, so step 3 is found here only if the hand-over has opened
    // it.
    auto* step3 = w.windowAs<frmTSClass>(WizardWindow::frmTSClass);
    if (!step3) refuse("step 3 cannot be opened");
    step3->hide();
    loadBehaviour(info, *step3);
    if (info.stage == 3) {
        w.show(WizardWindow::frmTSClass);
        return;
    }
    // The handler returns nothing; whether step 4 is visible afterwards tells if step 3 accepted
    // the factors.
    step3->cmdNext_Click();
    auto* step4 = w.windowAs<frmTS3>(WizardWindow::frmTS3);
    if (!step4 || !step4->isVisible()) {
        // Step 3 has said which factor it refuses: the user takes it on from there.
        w.show(WizardWindow::frmTSClass);
        // An ordinary return, not a refusal: the model stays open, and the stored functions and
        // output options are not applied.
        return;
    }
    step4->hide();
    loadStepFunctions(info, *step4);
    if (info.stage == 4) {
        w.show(WizardWindow::frmTS3);
        return;
    }
    // Every stage from 5 upwards ends here, so a model saved after its run comes back at step 5
    // and is not run again by the load.
    loadOutput(info, created<frmTS4>(WizardWindow::frmTS4, "step 5"));
    w.show(WizardWindow::frmTS4);
}

void reportLoadError(const std::string& reason) {
    Module1& m = module1();
    platform().messageBox(QStringLiteral("There was an Error Loading the Specified File! (%1).").arg(qs(reason)),
                          MessageButtons::OK, MessageIcon::None, QStringLiteral("Error!"));
    // Set before the exit, so that closing the half-built model does not ask to save it.
    m.SkipTimeStepSavePrompt = true;
    ExitTimeStepModel();
}

}  // namespace

TimeStepInfo gatherTimeStepInfo(int stage) {
    Module1& m = module1();
    TimeStepWizard& w = wizard();
    TimeStepInfo info;
    // A stage outside the range is pulled in, so 0 is saved as 1, and the tests below work on the
    // clamped value.
    info.stage = std::clamp(stage, 1, kHighestStage);

    auto* step1 = w.windowAs<frmTS1>(WizardWindow::frmTS1);
    if (!step1) throw UserError("No time-step model is open.");
    DateRangePanel& p = *step1->panel;
    // Same order as the positions in loadCalendar. The texts are taken as they stand, without any
    // check.
    info.calendar = {ss(p.YS->text()),  ss(p.MS->text()),  ss(p.DS->text()),  ss(p.hs->text()),     ss(p.ns->text()),
                     ss(p.ss->text()),  ss(p.YE->text()),  ss(p.MEe->text()), ss(p.DE->text()),     ss(p.he->text()),
                     ss(p.ne->text()),  ss(p.se->text()),  ss(p.txtTSI->text()), ss(p.UnitTSI->text()),
                     step1->Check1->isChecked() ? "1" : "0"};
    if (info.stage < 2) return info;

    QWidget* window = w.window(TimeStepWizard::step2Window());
    auto* step2 = dynamic_cast<ModelBuilder*>(window);
    if (!step2) throw UserError("Step 2 of the time-step model is not open.");
    const ModelFile model = step2->modelFile();
    TimeStepInfoStep2& s = info.step2;
    s.kind = m.TimeStepNonLinear ? ModelKind::NonLinear : ModelKind::Linear;
    s.rootFolder = model.rootFolder;
    s.rootPattern = model.pattern;
    s.factors = model.factors;
    s.constraints = model.constraints;
    const ConstraintList list = constraintListOf(window);
    if (list.folder) {
        s.constraintFolder = folderWithoutSlash(ss(*list.folder));
        s.constraintPattern = ss(*list.pattern);
    }
    const int n = static_cast<int>(s.factors.size());

    if (info.stage >= 3) {
        const FactorBehaviour& b = m.Behaviour;
        // TimeStepDates keeps index 0 unused, so five elements give four labels starting at
        // element 1. The min and the size test cover an empty vector, which gives no labels and no
        // pointer past its end.
        const StepLabels labels(m.TimeStepDates.data() + std::min<std::size_t>(1, m.TimeStepDates.size()),
                                m.TimeStepDates.size() > 0 ? m.TimeStepDates.size() - 1 : 0);
        for (int f = 1; f <= n; ++f) {
            TimeStepInfoBehaviour r;
            // A factor beyond those step 3 knows keeps the default record, so there is still one
            // behaviour per factor.
            if (f <= b.factorCount()) {
                r.method = b.FactorChangeMethods[static_cast<std::size_t>(f)];
                if (r.method == 1) {
                    const StepList& entries = b.listOf(f);
                    // Writes exactly TimeStepCount entries, as loadBehaviour demands. With three
                    // entries for five steps, steps 4 and 5 take their step labels.
                    for (int k = 1; k <= m.TimeStepCount; ++k)
                        r.steps.push_back(static_cast<std::size_t>(k) <= entries.size()
                                              ? entries[static_cast<std::size_t>(k - 1)]
                                              : stepLabel(labels, static_cast<std::size_t>(k)));
                }
                if (r.method == 3) {
                    r.table = b.ProductSources[static_cast<std::size_t>(f)][1];
                    r.rowKey = b.ProductSources[static_cast<std::size_t>(f)][2];
                }
            }
            info.behaviour.push_back(std::move(r));
        }
    }
    if (info.stage >= 4) {
        const std::vector<WeightingFunction>& functions = m.StepFunctions.Functions;
        // Functions has an unused index 0, so factor f exists only when f is below the size. After
        // clear() the size is 1 and every factor is saved with the default function.
        for (int f = 1; f <= n; ++f)
            info.stepFunctions.push_back(writeStepRecord(static_cast<std::size_t>(f) < functions.size()
                                                             ? functions[static_cast<std::size_t>(f)]
                                                             : defaultTimeStepFunction(m.TimeStepCount)));
    }
    if (info.stage >= 5) {
        auto* step5 = w.windowAs<frmTS4>(WizardWindow::frmTS4);
        if (!step5) throw UserError("Step 5 of the time-step model is not open.");
        const TimeStepOutputSettings o = step5->outputSettings();
        info.output = {o.folder,          o.prefix,        o.paletteText,      o.constraintColor,
                       o.exportRaster,    o.exportBitmaps, o.writeInformation, o.groupFrameScale};
    }
    return info;
}

// The record is gathered in full before the writer is called, so a step that is not open throws
// before the file is touched.
void SaveTimeStepModel(const std::string& path, int stage) { writeTimeStepInfoFile(path, gatherTimeStepInfo(stage)); }

// The file is read completely before any window is changed. A failure in either part ends in
// reportLoadError, which also exits the model when nothing has been rebuilt yet.
void LoadTimeStepModel(const std::string& path) {
    TimeStepInfo info;
    try {
        info = readTimeStepInfoFile(path);
    } catch (const UserError& e) {
        reportLoadError(e.what());
        return;
    }
    try {
        rebuild(info);
    } catch (const UserError& e) {
        reportLoadError(e.what());
    }
}

}  // namespace vorda
