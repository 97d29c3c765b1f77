/*
 * Edits the weights of the model's factors over the time steps, one factor at a time, on top of
 * the shared editor's controls. The functions, their curve samples and the per-step weights live
 * in module1().StepFunctions, not in the window. A change goes into a function first, and
 * storeCurve or storeStepCurve then brings samples and weights into line with it. Form_Load fills
 * the factor list and may run again on an open window. CurFactor selects the function the
 * inherited handlers work on; 0 stands for the all-factors view, in which no factor is being
 * edited.
 */
#include "app/weighting/frmTS3.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <numeric>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/ShapePicture.h"
#include "core/shell/NumberText.h"
#include "core/timestep/StepOverview.h"
#include "core/weighting/CurveGenerators.h"
#include "core/weighting/CustomPoints.h"
#include "core/weighting/FunctionDescription.h"
#include "core/weighting/GraphRecord.h"
#include "core/weighting/ValueListCsv.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The shared editor lays its controls out for the weighting editor; this window has a wider column of
// style pictures (three rows of two) with the factor list below, and the rest moved right by this much.
constexpr int kShift = 1110;
constexpr int kStyleWidth = 1050, kStyleHeight = 795;

TimeStepFunctionState& steps() { return module1().StepFunctions; }
int stepCount() { return std::max(module1().TimeStepCount, 0); }

bool validType(GraphType t) { return static_cast<int>(t) >= 1 && static_cast<int>(t) <= 6; }

}  // namespace

frmTS3::frmTS3(QWidget* owner) : GraphEditor(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmTS3"));
    setWindowTitle(QStringLiteral("Time Step Information - Step 4/5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The style pictures form a grid without overlap here, so the chosen one need not come to the
    // front.
    raiseStylePicture_ = false;
    layOut();
}

void frmTS3::layOut() {
    setFixedSize(twipsToPixels(11100), twipsToPixels(5760));
    // Has to run before the list and the buttons below are created: their positions are already
    // final, and the loop would shift them a second time. Controls inside a frame are not direct
    // children and move with their frame.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == fraGraphStyle) continue;
        w->move(w->pos() + QPoint(twipsToPixels(kShift), 0));
    }
    fraGraphStyle->setGeometry(twipsRect(45, 60, 2250, 2790));
    const ShapePicture* order[] = {picLinear, picTriangle, picBell, picSine, picPoints, picExponential};
    // Fills the grid row by row: i = 3 (sine) is column 1, row 1, so its corner is at 60 + 1080 =
    // 1140 and 255 + 840 = 1095.
    for (int i = 0; i < 6; ++i)
        const_cast<ShapePicture*>(order[i])->setGeometry(
            twipsRect(60 + (i % 2) * (kStyleWidth + 30), 255 + (i / 2) * (kStyleHeight + 45), kStyleWidth, kStyleHeight));
    lblStartDate->setGeometry(twipsRect(4335 + kShift, 4650, 2000, 240));
    lblEndDate->setGeometry(twipsRect(4335 + kShift + 5535 - 2000, 4650, 2000, 240));
    txtPointMax->setText(QStringLiteral("1.5"));
    txtPointMin->setText(QStringLiteral(".5"));

    lstFactors = new QListWidget(this);
    lstFactors->setObjectName(QStringLiteral("lstFactors"));
    lstFactors->setGeometry(twipsRect(45, 2940, 2250, 2700));
    lstFactors->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstFactors->installEventFilter(this);
    connect(lstFactors, &QListWidget::itemClicked, this,
            handlerSlot("lstFactors_Click", [this] { lstFactors_Click(); }));

    auto button = [this](const char* name, const QString& caption, int left, void (frmTS3::*handler)()) {
        QPushButton* b = addButton(this, name, caption, twipsRect(left, 5040, 1260, 450));
        connect(b, &QPushButton::clicked, this,
                handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return b;
    };
    cmdReset = button("cmdReset", QStringLiteral("Reset"), 4335 + kShift, &frmTS3::cmdReset_Click);
    cmdShowAll = button("cmdShowAll", QStringLiteral("&Show All"), 5700 + kShift, &frmTS3::cmdShowAll_Click);
    cmdBack = button("cmdBack", QStringLiteral("< Back"), 7245 + kShift, &frmTS3::cmdBack_Click);
    cmdNext = button("cmdNext", QStringLiteral("Next >"), 8610 + kShift, &frmTS3::cmdNext_Click);
    cmdNext->setDefault(true);
}

// --- Shared state ---------------------------------------------------------------------------------

WeightingFunction& frmTS3::functionOf(int f) {
    // Grows the list on demand, so asking for a factor is enough to give it a default function.
    // Growing may move the elements: a reference obtained earlier must not be used after a call
    // with a higher number. Slot 0 belongs to the all-factors view.
    std::vector<WeightingFunction>& functions = steps().Functions;
    f = std::max(f, 0);
    if (static_cast<std::size_t>(f) >= functions.size())
        functions.resize(static_cast<std::size_t>(f) + 1, defaultTimeStepFunction(stepCount()));
    return functions[static_cast<std::size_t>(f)];
}

WeightingFunction& frmTS3::function() { return functionOf(CurFactor); }

namespace {

// Factor f's samples and per-step weights as one result computed them; arrays the model does not
// reach are left alone.
void storeResult(int f, const StepCurveResult& r) {
    TimeStepFunctionState& s = steps();
    for (std::size_t k = 0; k < r.samples.size(); ++k)
        if (s.StepCurveSamples.contains(f, static_cast<int>(k))) s.StepCurveSamples(f, static_cast<int>(k)) = r.samples[k];
    // The two arrays are indexed the other way round: samples by (factor, k) from k = 0, weights
    // by (step, factor) from step 1. So stepWeights[0] goes to TimeStepWeights(1, f).
    for (std::size_t i = 0; i < r.stepWeights.size(); ++i)
        if (s.TimeStepWeights.contains(static_cast<int>(i) + 1, f))
            s.TimeStepWeights(static_cast<int>(i) + 1, f) = r.stepWeights[i];
}

}  // namespace

void frmTS3::storeStepCurve(int f) {
    // When the curve cannot be computed, the factor keeps its previous samples and weights.
    const StepCurveResult r = stepCurve(functionOf(f), stepCount());
    if (r.ok()) storeResult(f, r);
}

// --- Loading ----------------------------------------------------------------------------------------

void frmTS3::Form_Load() {
    // cmdPoints_Click calls this on the open window too, so it has to keep the functions already
    // stored while it rebuilds the list.
    Module1& m = module1();
    if (m.ProgrammaticUnload) return;
    // The stage only moves forward; returning here from a later step does not lower it.
    m.TimeStepStage = std::max(m.TimeStepStage, 4);
    const int count = stepCount();
    CurveSteps = timeStepCurveSteps(count);
    SelectedPoint = -1;
    // Dates count from 1 like the steps, so a list holding entry 0 alone has nothing to show.
    if (m.TimeStepDates.size() > 1) {
        lblStartDate->setText(QString::fromStdString(m.TimeStepDates[1]));
        lblEndDate->setText(QString::fromStdString(m.TimeStepDates.back()));
    }
    StepFactorCount = m.CurrentModelForm ? std::max(m.CurrentModelForm->lblfnum(), 0) : 0;
    CurFactor = 1;

    // Every factor keeps what it had under its number; a function of no valid type gets the default.
    std::vector<int> same(static_cast<std::size_t>(StepFactorCount));
    std::iota(same.begin(), same.end(), 1);
    keepStepFunctions(steps(), same, count);
    lstFactors->clear();
    for (int f = 1; f <= StepFactorCount; ++f) {
        lstFactors->addItem(m.CurrentModelForm->FList(f));
        WeightingFunction& fn = functionOf(f);
        // More points than time steps also disqualifies a function: 12 points over 10 steps give
        // way to the default. The curve is recomputed at once so that samples and weights do not
        // stay those of the replaced function.
        if (!validType(fn.type) || fn.pointCount() > count) {
            fn = defaultTimeStepFunction(count);
            storeStepCurve(f);
        }
    }
    HideStyleFrames();
    // The flag is used up here; left set, it would wipe the functions again at the next Form_Load.
    if (m.StepCountChanged) {
        ResetAll();
        m.StepCountChanged = false;
    }
    steps().MadeForCount = count;
    // ResetAll leaves the last factor current, so the window goes back to factor 1 in either case.
    Restore(1);
    if (lstFactors->count() > 0) {
        lstFactors->setCurrentRow(0);
        // Setting the row from code does not emit itemClicked, so the handler is called directly.
        lstFactors_Click();
    }
}

void frmTS3::Restore(int f) {
    // Set first, because function() below looks up the stored function by CurFactor.
    CurFactor = std::max(f, 0);
    // A picked point beyond this factor's points has no handle here.
    if (SelectedPoint > function().pointCount()) SelectedPoint = -1;
    GraphEditor::Restore(CurFactor);
}

void frmTS3::ResetAll() {
    steps().resetAll(StepFactorCount, stepCount());
    for (int f = 1; f <= StepFactorCount; ++f) Restore(f);
}

void frmTS3::cmdReset_Click() { ResetAll(); }

void frmTS3::lstFactors_Click() {
    // Row 0 is factor 1; a row of -1 means that nothing is selected.
    const int row = lstFactors->currentRow();
    if (row < 0) return;
    CurFactor = row + 1;
    Restore(CurFactor);
}

void frmTS3::lstFactors_KeyUp() { lstFactors_Click(); }

bool frmTS3::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys move the row without a click. By the time the key is released the list has
    // its new row, and the event still goes on to the shared filter.
    if (watched == lstFactors && event->type() == QEvent::KeyRelease) lstFactors_KeyUp();
    return GraphEditor::eventFilter(watched, event);
}

// --- Curves and points ----------------------------------------------------------------------------

bool frmTS3::storeCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) {
    // The result is filed under CurFactor, whatever function is passed, so fn has to be the
    // function of CurFactor. On failure samples and weights stay untouched.
    const StepCurveResult r = generateStepCurve(fn, type, parameters, stepCount());
    if (!r.ok()) return false;
    storeResult(CurFactor, r);
    return true;
}

void frmTS3::DrawCurve(double max, double min) {
    const auto& samples = steps().StepCurveSamples;
    if (!samples.contains(CurFactor, 0)) return;
    // Passes a pointer to the factor's first sample, which relies on the samples of one factor
    // lying next to each other in memory; last2() is the last valid index, hence the + 1.
    drawSamples(&samples(CurFactor, 0), static_cast<std::size_t>(samples.last2()) + 1, max, min, StepRangeWidening);
}

std::pair<double, double> frmTS3::pointRangeSeed(const WeightingFunction& fn) const {
    // Gives positive ranges a tenth of room at both ends, whichever way round they are: 1.5 and
    // 0.5 become 1.65 and 0.45, while the reversed 0.5 and 1.5 become 0.45 and 1.65.
    if (fn.displayMax >= fn.displayMin) return {1.1 * fn.displayMax, 0.9 * fn.displayMin};
    return {0.9 * fn.displayMax, 1.1 * fn.displayMin};
}

QString frmTS3::valueUnderPointer(double x) const {
    const auto& dates = module1().TimeStepDates;
    // Turns the fraction into a step number from 1: with 10 steps, x = 0.12 gives 1.2 + 0.5 = 1.7,
    // rounded to step 2, which covers 0.1 to 0.2 of the width.
    const long long k = roundToInteger(x * stepCount() + 0.5);
    if (k < 0 || k >= static_cast<long long>(dates.size())) return {};
    return QString::fromStdString(dates[static_cast<std::size_t>(k)]);
}

// Rounds to single precision, as cmdPoints_Click does with the points it resamples.
double frmTS3::storedPointValue(double w) const { return static_cast<float>(w); }

void frmTS3::pointPicked(int index) {
    const WeightingFunction& fn = functionOf(CurFactor);
    if (index >= 1 && index <= fn.pointCount())
        lblCurrent->setText(QString::fromStdString(roundedText(fn.points[static_cast<std::size_t>(index - 1)], 2)));
}

void frmTS3::pointSet() { InterpolateSteps(); }

void frmTS3::InterpolateSteps() {
    WeightingFunction& fn = function();
    // The range is copied whatever the type, while the curve is recomputed for custom points only.
    // That is why Show All, Next, Back and closing call this only while the points frame is shown:
    // otherwise the boxes would overwrite the range of a formula curve.
    fn.displayMax = boxValue(txtPointMax);
    fn.displayMin = boxValue(txtPointMin);
    if (fn.type == GraphType::Points) storeStepCurve(CurFactor);
}

void frmTS3::cmdPoints_Click() {
    if (CurFactor < 1) return;
    // Brings the samples up to date with the points and the typed range, since the new points are
    // read from those samples below.
    InterpolateSteps();
    // Form_Load sets CurFactor back to 1, so the number is kept here to select the same factor
    // again at the end.
    const int f = CurFactor;
    WeightingFunction& fn = function();
    const std::optional<int> count =
        askPointCount(stepCount(), QStringLiteral("Number of points must be between 2 and your number of time steps!"));
    if (!count) return;
    // The new points are read off the curve of the old ones, evenly spread; the range stays.
    const auto& samples = steps().StepCurveSamples;
    std::vector<double> curve(static_cast<std::size_t>(samples.last2()) + 1);
    for (int k = 0; k <= samples.last2(); ++k) curve[static_cast<std::size_t>(k)] = samples(f, k);
    std::vector<double> points = pointsFromSamples(curve, *count);
    for (double& p : points) p = static_cast<float>(p);
    fn.points = std::move(points);
    storeStepCurve(f);
    Form_Load();
    lstFactors->setCurrentRow(f - 1);
    lstFactors_Click();
}

void frmTS3::csvLoaded() {
    // The order matters: InterpolateSteps reads the range boxes and recomputes the weights only
    // when the function is already of type Points.
    EnterPointsMode();
    InterpolateSteps();
}

// --- Files ------------------------------------------------------------------------------------------

std::string frmTS3::Wri(int f) { return writeStepRecord(functionOf(f)); }

std::optional<std::string> frmTS3::Re(std::string_view record, int f) {
    // Reads straight into the stored function, unlike takeRecords, which works on copies. An empty
    // result means success, and only then are the weights recomputed.
    const std::optional<std::string> refusal = readStepRecord(record, functionOf(f), stepCount());
    if (!refusal) storeStepCurve(f);
    return refusal;
}

std::string frmTS3::Description(int f) { return describeTimeStepFunction(functionOf(f)); }

std::vector<std::string> frmTS3::recordsToSave() {
    std::vector<std::string> records;
    // Starts at 1 because slot 0 is no factor; the position in the list is what ties a record to
    // its factor when it is loaded.
    for (int f = 1; f <= StepFactorCount; ++f) records.push_back(Wri(f));
    return records;
}

std::optional<std::string> frmTS3::takeRecords(const std::vector<std::string>& records) {
    // Line i is factor i; a file of fewer lines (the weighting editor's, of one) sets the factors it has.
    // Every line is read before any is taken, so a bad line leaves all the functions as they were.
    const int n = std::min(StepFactorCount, static_cast<int>(records.size()));
    std::vector<WeightingFunction> read;
    for (int f = 1; f <= n; ++f) {
        // A copy, so that returning a refusal halfway through discards what was read so far.
        WeightingFunction fn = functionOf(f);
        if (auto refusal = readStepRecord(records[static_cast<std::size_t>(f - 1)], fn, stepCount())) return refusal;
        read.push_back(std::move(fn));
    }
    for (int f = 1; f <= n; ++f) {
        functionOf(f) = std::move(read[static_cast<std::size_t>(f - 1)]);
        storeStepCurve(f);
    }
    // After Show All the current factor is 0; factor 1 is shown then.
    Restore(std::max(CurFactor, 1));
    return std::nullopt;
}

void frmTS3::writeCsv(const std::string& path) {
    const auto& weights = steps().TimeStepWeights;
    std::vector<float> values;
    // A step the weights do not reach is written as 0, so the file holds one value per time step,
    // the number csvExpectedCount asks for.
    for (int s = 1; s <= stepCount(); ++s) values.push_back(weights.contains(s, CurFactor) ? weights(s, CurFactor) : 0.0F);
    writeValueListCsv(path, values);
}

std::size_t frmTS3::csvExpectedCount() { return static_cast<std::size_t>(stepCount()); }

std::string frmTS3::csvQuestion(std::size_t valueCount) { return stepResampleQuestion(valueCount, stepCount()); }

// --- The all-factors view -------------------------------------------------------------------------

void frmTS3::cmdShowAll_Click() {
    Module1& m = module1();
    // Takes over the typed range and the points before the functions are copied below, so the
    // overview shows them.
    if (!fraPoints->isHidden()) InterpolateSteps();
    bool scaled = false;
    // A non-linear model is not asked and its curves are drawn unscaled.
    if (!m.TimeStepNonLinear) {
        const Answer answer =
            platform().messageBox(QStringLiteral("Do you wish to scale time steps weights by individual factor weights"),
                                  MessageButtons::YesNoCancel, MessageIcon::None);
        if (answer == Answer::Cancel) return;
        scaled = answer == Answer::Yes;
    }
    std::vector<double> scales;
    // Copies slots 0 to StepFactorCount, or fewer if the list is shorter, so an index in the copy
    // is still the factor number.
    std::vector<WeightingFunction> functions(steps().Functions.begin(),
                                             steps().Functions.begin() +
                                                 std::min<std::ptrdiff_t>(StepFactorCount + 1,
                                                                          static_cast<std::ptrdiff_t>(steps().Functions.size())));
    if (scaled) {
        // Same length as the copied functions; a factor without a weight of its own keeps the
        // scale 0.
        scales.assign(functions.size(), 0.0);
        for (std::size_t f = 1; f < functions.size(); ++f)
            if (f < m.FactorWeights.size()) scales[f] = m.FactorWeights[f];
    }
    const OverviewRange range = overviewRange(functions, scales);
    WeightingFunction& all = functionOf(0);
    all.displayMax = range.top;
    all.displayMin = range.bottom;
    const GraphScale scale = graphScale(range.top, range.bottom, StepRangeWidening);
    // These four fields have to be set before showAxisLabels, which shows the range held in them.
    CurMax = scale.curMax;
    CurMin = scale.curMin;
    GraphTop = scale.top;
    GraphBottom = scale.bottom;
    showAxisLabels();

    // Handles belong to a single factor's points, and the picture keeps old lines until cleared,
    // so both go before the curves are added one by one.
    picGraph->setHandlesShown(false);
    picGraph->clearDrawing();
    const auto& samples = steps().StepCurveSamples;
    const double w = picGraph->widthTwips(), h = picGraph->heightTwips();
    const int columns = std::max(picGraph->width(), 1);
    // Stops at the last factor that has samples, even if more functions are stored.
    for (int f = 1; f < static_cast<int>(functions.size()) && f <= samples.last1(); ++f) {
        const double k = scaled ? scales[static_cast<std::size_t>(f)] : 1.0;
        const OverviewLine line =
            overviewLine(&samples(f, 0), static_cast<std::size_t>(samples.last2()) + 1, k, scale, w, h, columns);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(line.x.size()));
        for (std::size_t i = 0; i < line.x.size(); ++i) polygon << QPointF(drawable(line.x[i]), drawable(line.y[i]));
        picGraph->drawPolyline(polygon, 2, Qt::black);
    }
    // Marks that no factor is being edited, which makes the points button, Next, Back and closing
    // skip their work on the current factor. It comes last, so answering Cancel above leaves the
    // factor selected.
    CurFactor = 0;
}

// --- Navigation -------------------------------------------------------------------------------------

void frmTS3::ExpandStepPoints() {
    // Formula curves are skipped: their weights were stored when the curve was generated.
    for (int f = 1; f <= StepFactorCount; ++f)
        if (functionOf(f).type == GraphType::Points) storeStepCurve(f);
}

void frmTS3::cmdNext_Click() {
    if (!fraPoints->isHidden() && CurFactor >= 1) InterpolateSteps();
    ExpandStepPoints();
    TimeStepWizard& wizard = module1().TimeStepWindows;
    hide();
    // If the next window does not open, this one comes back, so the user is not left without a
    // window.
    if (!wizard.show(WizardWindow::frmTS4)) show();
}

// After Show All there is no current factor, and the overview stays as drawn.
void frmTS3::ReturnA() {
    // The points live in the functions and the weights already follow them; show the factor again.
    if (CurFactor >= 1) Restore(CurFactor);
}

void frmTS3::cmdBack_Click() {
    if (!fraPoints->isHidden() && CurFactor >= 1) InterpolateSteps();
    // Lets closeEvent accept the unload without asking about leaving the model. The flag is
    // cleared after unload returns, so the unload must not destroy this object during the call.
    GoingBack = true;
    TimeStepWizard& wizard = module1().TimeStepWindows;
    wizard.unload(WizardWindow::frmTS3);
    GoingBack = false;
    wizard.show(WizardWindow::frmTSClass);
}

void frmTS3::closeEvent(QCloseEvent* event) {
    // Only a close by the user of a visible window leads to the question below; going back, an
    // unload from code and a window already hidden by Next close straight away.
    if (GoingBack || module1().ProgrammaticUnload || !isVisible()) {
        event->accept();
        return;
    }
    if (!fraPoints->isHidden() && CurFactor >= 1) InterpolateSteps();
    if (ExitTimeStepModel() == QStringLiteral("CANCEL"))
        event->ignore();
    else
        event->accept();
}

void frmTS3::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and the keypad's Enter act as Next; click() takes the same route as the mouse and
        // does nothing while the button is disabled.
        cmdNext->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorda
