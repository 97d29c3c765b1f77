/*
 * Edits the weighting function of one factor at a time in the shared Weighting state, which holds
 * a function and a column of weights for each factor number. Loading takes the factor from the
 * open model's Tag, sizes the shared arrays and restores the controls; after that function() and
 * tableOf() address the same CurFactor. A generated curve goes straight into the column, while
 * custom points reach it only through Interpolate. Drawing works from the column and reads the
 * points back off it, so the column must be up to date first. Done interpolates pending points,
 * hides the editor and then calls the model's modwt.
 */
#include "app/weighting/frmWeight.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "app/shell/Module1.h"
#include "app/weighting/GraphPicture.h"
#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"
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

// Factor rows are counted in 16 bits; a Tag beyond that names no row.
constexpr int kMaxFactor = 32767;

}  // namespace

frmWeight::frmWeight() {
    setObjectName(QStringLiteral("frmWeight"));
    setWindowTitle(QStringLiteral("Weight Form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twipsToPixels(9930), twipsToPixels(4920));
    cmdDone = addButton(this, "cmdDone", QStringLiteral("Done"), twipsRect(1230, 4020, 2460, 480));
    connect(cmdDone, &QPushButton::clicked, this, handlerSlot("cmdDone_Click", [this] { cmdDone_Click(); }));
    cmdDone->setDefault(true);
}

// --- Factor and state ---------------------------------------------------------------------------

int frmWeight::factorFromTag() const {
    const ModelWindow* model = module1().CurrentModelForm;
    if (!model) return 0;
    const double f = leadingNumber(model->Tag().toStdString());
    // Written as a negated test so that a NaN also falls back to factor 0. The upper bound is
    // checked before the cast, which keeps the conversion within int.
    if (!(f >= 0) || f > kMaxFactor) return 0;
    return static_cast<int>(roundToInteger(f));
}

// A negative CurFactor is corrected for good, not just for this call. The arrays grow before the
// index is used, so a later tableOf(CurFactor) finds its slot present and does not resize while
// the returned reference is in use.
WeightingFunction& frmWeight::function() {
    WeightingState& state = module1().Weighting;
    if (CurFactor < 0) CurFactor = 0;
    if (CurFactor > state.lastFactor()) state.resize(CurFactor);
    return state.WeightFunctions[static_cast<size_t>(CurFactor)];
}

namespace {

// Does the same for a given factor without touching CurFactor, so records and descriptions can be
// handled for factors other than the one shown.
WeightingFunction& functionOf(int f) {
    WeightingState& state = module1().Weighting;
    f = std::max(f, 0);
    if (f > state.lastFactor()) state.resize(f);
    return state.WeightFunctions[static_cast<size_t>(f)];
}

WeightColumn& tableOf(int f) {
    // Called only for its side effect of growing the arrays to hold f; the returned function is
    // not needed.
    functionOf(f);
    return module1().Weighting.WeightTable[static_cast<size_t>(std::max(f, 0))];
}

std::vector<double> columnValues(const WeightColumn& column) { return {column.begin(), column.end()}; }

// Copies the shorter of the two lengths: surplus values are dropped, and with too few values the
// tail of the column keeps its old weights.
void storeColumn(WeightColumn& column, const std::vector<double>& values) {
    std::copy_n(values.begin(), std::min(values.size(), column.size()), column.begin());
}

}  // namespace

void frmWeight::loadForCurrentFactor() {
    CurFactor = factorFromTag();
    SelectedPoint = -1;
    // Sized before function() hands out its reference, and to the larger of the two counts, so a
    // Tag above FactorCount still has a slot.
    module1().Weighting.resize(std::max(module1().FactorCount, CurFactor));
    WeightingFunction& fn = function();
    const int type = static_cast<int>(fn.type);
    // A type outside 1 to 6 marks a function that was never set. Its column is filled with 1.0 as
    // well, so each entry is defined before Restore runs.
    if (type < 1 || type > 6) {
        fn = defaultWeightingFunction();
        tableOf(CurFactor).fill(1.0);
    }
    Restore(CurFactor);
}

void frmWeight::Unhide() {
    loadForCurrentFactor();
    hide();
}

std::string frmWeight::Wri(int f) { return writeRecord(functionOf(f)); }

// The slot for f is made before the record is parsed, so f may lie beyond the last factor held so
// far.
std::optional<std::string> frmWeight::Re(std::string_view record, int f) { return readRecord(record, functionOf(f)); }

std::string frmWeight::Description(int f) { return describeWeightingFunction(functionOf(f)); }

void frmWeight::Interpolate() {
    // Factor 0 is taken to mean that none has been chosen yet, so the Tag is consulted again.
    if (CurFactor == 0) CurFactor = factorFromTag();
    WeightingFunction& fn = function();
    fn.displayMax = boxValue(txtPointMax);
    fn.displayMin = boxValue(txtPointMin);
    // The display range above is stored even when there are too few points to interpolate; the
    // column then keeps its previous weights.
    if (fn.pointCount() < MinPointCount) return;
    storeColumn(tableOf(CurFactor), interpolatePoints(fn.points, WeightCurveSteps));
}

// --- Showing and closing ------------------------------------------------------------------------

void frmWeight::setOwner(QWidget* owner) {
    // The current flags are passed along because setParent without them would turn the dialog into
    // an embedded child widget.
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    if (owner) {
        const QPoint centre = owner->frameGeometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}

void frmWeight::showModalOver(QWidget* owner) {
    setOwner(owner);
    platform().showModal(*this);
}

void frmWeight::cmdDone_Click() {
    // A shown points frame means custom points are being edited, and these must reach the column
    // before modwt runs below. isHidden asks about the frame itself, whatever the state of its
    // parent window.
    if (!fraPoints->isHidden()) Interpolate();
    hide();
    if (ModelWindow* model = module1().CurrentModelForm) {
        if (QWidget* w = model->window()) w->show();
        model->modwt();
    }
}

void frmWeight::closeEvent(QCloseEvent* event) {
    // A close that arrives while the editor is already hidden is simply accepted, so Done does not
    // run, and modwt is not called, a second time.
    if (!isVisible()) {
        event->accept();
        return;
    }
    // The close box finishes the edit as Done does; the editor stays for the next opening.
    event->ignore();
    cmdDone_Click();
}

void frmWeight::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The main Enter key and the keypad one both go through click(), which does nothing while
        // the button is disabled.
        cmdDone->click();
        return;
    }
    QWidget::keyPressEvent(event);
}


// --- Drawing and points ----------------------------------------------------------------------------

void frmWeight::DrawCurve(double max, double min) {
    WeightingFunction& fn = function();
    const WeightColumn& table = tableOf(CurFactor);
    drawSamples(table.data(), table.size(), max, min, WeightRangeWidening);
    // The custom points follow the curve, each taking its value at its own position.
    fn.points = pointsFromSamples(columnValues(table), fn.pointCount());
}

void frmWeight::cmdPoints_Click() {
    // Pending edits must go into the column first, because the new points are sampled from it. If
    // the count prompt is cancelled, this interpolation stays in effect.
    Interpolate();
    WeightingFunction& fn = function();
    const std::optional<int> newCount =
        askPointCount(MaxWeightPointCount, QStringLiteral("Number of points must be between 2 and 500"));
    if (!newCount) return;
    // The new points are read off the function of the old ones, evenly spread.
    fn.points = pointsFromSamples(columnValues(tableOf(CurFactor)), *newCount);
    // Reloading also clears SelectedPoint, whose old index could lie beyond a smaller new count.
    loadForCurrentFactor();  // the editor stays shown and modal
}


// --- What the shared editor asks of this window ---------------------------------------------------

bool frmWeight::storeCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) {
    const WeightTableResult result = generate(fn, type, parameters);
    // On failure the column is left as it was, so the last good curve survives refused parameters.
    if (!result.ok()) return false;
    storeColumn(tableOf(CurFactor), result.table);
    return true;
}

std::pair<double, double> frmWeight::pointRangeSeed(const WeightingFunction& fn) const {
    // Equal limits are spread by one each way, so 5 and 5 become 6 and 4 and the range never has
    // zero height.
    if (fn.displayMax == fn.displayMin) return {fn.displayMax + 1, fn.displayMin - 1};
    return {fn.displayMax, fn.displayMin};
}

// x counts as a fraction of the curve's width: 0.5 gives half of WeightCurveSteps, rounded to a
// whole number.
QString frmWeight::valueUnderPointer(double x) const { return QString::number(roundToInteger(x * WeightCurveSteps)); }

std::vector<std::string> frmWeight::recordsToSave() { return {Wri(CurFactor)}; }

std::optional<std::string> frmWeight::takeRecords(const std::vector<std::string>& records) {
    // Needs at least one record, since front() on an empty list is undefined; further records are
    // ignored.
    return Re(records.front(), CurFactor);
}

void frmWeight::writeCsv(const std::string& path) { writeValueListCsv(path, function().points); }

std::size_t frmWeight::csvExpectedCount() { return static_cast<std::size_t>(function().pointCount()); }

std::string frmWeight::csvQuestion(std::size_t valueCount) { return resampleQuestion(valueCount, function().pointCount()); }

// --- The one editor -------------------------------------------------------------------------------

frmWeight& weightEditor() {
    // The QPointer turns null when the editor is destroyed, for example together with the window
    // setOwner made its parent, and the next call then builds a new one.
    QPointer<frmWeight>& editor = module1().WeightEditor;
    if (!editor) editor = new frmWeight;
    return *editor;
}

// Deleting does nothing when no editor exists, and the QPointer clears itself afterwards.
void releaseWeightEditor() { delete module1().WeightEditor.data(); }

}  // namespace vorda
