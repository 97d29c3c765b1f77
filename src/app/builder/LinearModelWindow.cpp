/*
 * Keeps the weight box and the slider of each linear factor row in step, while the sliders share
 * one range. Typing runs ScrlVal_Change, which limits the weight, widens the shared range and
 * moves the slider; a slider move runs FWt_Change, which rewrites the text as the slider value
 * plus the fraction F. The flag settling_ keeps one handler from answering a move made by the
 * other. The base builder calls createRowControls, copyRow and resetFirstRow as rows come and go,
 * and describeFactor and takeFactorSettings when a model file is written or read.
 */
#include "app/builder/LinearModelWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "app/builder/BuilderWidgets.h"
#include "app/builder/frmEigen.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "core/builder/ModelFile.h"
#include "core/shell/NumberText.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Weights are compared after a trip through text; a difference this small is the same weight.
bool sameWeight(double a, double b) { return std::abs(a - b) < 1e-9; }

}  // namespace

LinearModelWindow::LinearModelWindow(const QString& name, const BuilderLayout& layout, const LinearRowLayout& rowLayout,
                                     int lowestMinimum, QWidget* parent)
    : ModelBuilder(name, layout, parent), rowLayout_(rowLayout), lowestMinimum_(lowestMinimum) {
    QFont heading = font();
    heading.setBold(true);
    heading.setUnderline(true);
    heading.setPointSizeF(9.75);
    lblFileName = new QLabel(QStringLiteral("Filename:"), fraFactors);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setFont(heading);
    lblFileName->setGeometry(twipsRect(1320, 260, 1455, 255));
    lblFactorWeight = new QLabel(QStringLiteral("Factor Weight:"), fraFactors);
    lblFactorWeight->setObjectName(QStringLiteral("lblFactorWeight"));
    lblFactorWeight->setFont(heading);
    lblFactorWeight->setGeometry(twipsRect(3000, 260, 1695, 255));

    mDerive = addMenuItem(mTools, "mDerive", QStringLiteral("Derive Weights"), {}, [this] { mDerive_Click(); });
    mScale = addMenuItem(mTools, "mScale", QStringLiteral("Scale Weights"), {}, [this] { mScale_Click(); });
    mRA = addMenuItem(mTools, "mRA", QStringLiteral("Read All from Directory"), {}, [this] { mRA_Click(); });
    mSetRoot = addMenuItem(mTools, "mSetRoot", QStringLiteral("Set Root Directory"), {}, [this] { mSetRoot_Click(); });
}

// --- Rows ---------------------------------------------------------------------------------------------

void LinearModelWindow::createRowControls(FactorRowControls& row, int fn) {
    QFont caption = row.FrFac->captionFont();
    caption.setBold(true);
    row.FrFac->setCaptionFont(caption);

    row.FWt = new QScrollBar(Qt::Horizontal);
    // The range goes in before the value, because a slider clamps its value to the range it has at
    // that moment. Both come from the template, so a new row joins the range the other rows share.
    row.FWt->setRange(templateRange_.min, templateRange_.max);
    row.FWt->setSingleStep(1);
    row.FWt->setPageStep(10);
    row.FWt->setValue(templateValue_);
    row.ScrlVal = new QLineEdit(QStringLiteral("1"));
    row.OptValHigh = new QRadioButton(QStringLiteral("High Values Good"));
    row.OptValLow = new QRadioButton(QStringLiteral("Low Values Good"));
    // Radio buttons exclude one another within one parent, so once placed in the row's frame this
    // pair is independent of the pairs in other rows.
    row.OptValHigh->setChecked(true);

    placeRowControl(row.FileOpen, row, "FileOpen", fn, rowLayout_.FileOpen);
    placeRowControl(row.FList, row, "FList", fn, rowLayout_.FList);
    placeRowControl(row.FWt, row, "FWt", fn, rowLayout_.FWt);
    placeRowControl(row.ScrlVal, row, "ScrlVal", fn, rowLayout_.ScrlVal);
    placeRowControl(row.OptValHigh, row, "OptValHigh", fn, rowLayout_.OptValHigh);
    placeRowControl(row.OptValLow, row, "OptValLow", fn, rowLayout_.OptValLow);
    placeRowControl(row.FCkBox, row, "FCkBox", fn, rowLayout_.FCkBox);

    // Connected after the starting values are in, so filling a new row does not run the weight
    // handlers. The lambdas hold the row number by value, so a row keeps its number for life;
    // movefac therefore builds a new row instead of renumbering one.
    connect(row.ScrlVal, &QLineEdit::textChanged, this,
            handlerSlot("ScrlVal_Change", [this, fn] { ScrlVal_Change(fn); }));
    connect(row.FWt, &QScrollBar::valueChanged, this, handlerSlot("FWt_Change", [this, fn] { FWt_Change(fn); }));
    row.ScrlVal->installEventFilter(this);
}

void LinearModelWindow::copyRow(int from, int to) {
    const FactorRowControls& source = row(from);
    FactorRowControls& target = rowAt(to);
    // The source row's weight is already settled: copied as it is, without settling it again.
    settling_ = true;
    // The range is copied first, or setValue would clamp the position to the target's old range.
    // With settling_ set, FWt_Change returns at once and does not rewrite the target's text.
    target.FWt->setRange(source.FWt->minimum(), source.FWt->maximum());
    target.FWt->setValue(source.FWt->value());
    {
        const QSignalBlocker block(target.ScrlVal);
        target.ScrlVal->setText(source.ScrlVal->text());
    }
    settling_ = false;
    // When the source is set to low, this line has no effect, since the checked button of an
    // exclusive pair cannot be unchecked directly; checking low on the next line then clears high.
    target.OptValHigh->setChecked(source.OptValHigh->isChecked());
    target.OptValLow->setChecked(source.OptValLow->isChecked());
}

// Called by clrFrm, which clears ModelChanged afterwards. The weight handlers are live here, so a
// change mark they raise is dropped there.
void LinearModelWindow::resetFirstRow() {
    if (!hasRow(1)) return;
    FactorRowControls& first = rowAt(1);
    first.FWt->setRange(1, 100);
    first.FWt->setValue(1);
    first.ScrlVal->setText(QStringLiteral("1"));
    first.OptValHigh->setChecked(true);
}

QString LinearModelWindow::ScrlVal(int i) const { return hasRow(i) ? row(i).ScrlVal->text() : QString(); }

void LinearModelWindow::setScrlVal(int i, const QString& text) {
    if (hasRow(i)) row(i).ScrlVal->setText(text);
}

bool LinearModelWindow::OptValHigh(int i) const { return hasRow(i) && row(i).OptValHigh->isChecked(); }

// --- Weights ----------------------------------------------------------------------------------------

void LinearModelWindow::setCommonRange(SliderRange range) {
    templateRange_ = range;
    // std::clamp needs a lower bound that is not above the upper one; the inner max keeps that
    // true for an inverted range. A template value of 1 under a range of 5 to 20 becomes 5.
    templateValue_ = std::clamp(templateValue_, range.min, std::max(range.min, range.max));
    for (int i = 1; i <= FactorRowCount; ++i) {
        if (!hasRow(i)) continue;
        QScrollBar* slider = row(i).FWt;
        // Narrowing a range past a slider's position moves the slider, which runs FWt_Change for
        // that row unless settling_ is set.
        slider->setMinimum(range.min);
        slider->setMaximum(range.max);
    }
}

void LinearModelWindow::ScrlVal_Change(int index) {
    if (settling_ || !hasRow(index)) return;
    const FactorRowControls& r = row(index);
    const QString text = r.ScrlVal->text();
    const double w = weightValue(ss(text));
    if (const std::optional<int> bound = clampedWeight(w)) {
        r.ScrlVal->setText(QString::number(*bound));  // settled at once by this handler
        // The nested call has already dealt with the bound, so what is left is to put this
        // slider's end on it: a positive bound is a maximum, any other a minimum. The return
        // matters because w and text still hold the refused weight.
        if (*bound > 0)
            r.FWt->setMaximum(*bound);
        else
            r.FWt->setMinimum(*bound);
        return;
    }
    // The echo of a slider move: the text is the slider's value plus the remembered fraction.
    if (sameWeight(r.FWt->value(), w - F)) return;
    markChanged();
    SliderRange widened = widenedRange(w, {r.FWt->minimum(), r.FWt->maximum()});
    // Cuts the minimum off at this window's floor: with a floor of -32767, a minimum of -32768
    // becomes -32767.
    widened.min = std::max(widened.min, lowestMinimum_);
    setCommonRange(widened);
    const std::optional<int> position = sliderPosition(ss(text));
    // Leaving here keeps the earlier F. If the text's fraction differs from it, the next slider
    // move takes the second path of FWt_Change.
    if (!position || r.FWt->value() == *position) return;
    // The slider follows the text; the text stays as typed.
    settling_ = true;
    r.FWt->setValue(*position);
    settling_ = false;
    F = weightFraction(w);
}

// With F at 0.5, moving the slider to 7 writes 7.5 into the box. ScrlVal_Change then finds 7.5 -
// 0.5 equal to the slider's 7 and stops, which ends the exchange.
void LinearModelWindow::FWt_Change(int index) {
    if (settling_ || !hasRow(index)) return;
    const FactorRowControls& r = row(index);
    const double w = weightValue(ss(r.ScrlVal->text()));
    const double f = weightFraction(w);
    if (sameWeight(f, F)) {
        r.ScrlVal->setText(QString::fromStdString(shortestText(r.FWt->value() + F)));
        return;
    }
    // The text's fraction is not the remembered one: the slider goes back to the text's weight.
    settling_ = true;
    // Limited before the cast, because converting a double outside the range of int is undefined.
    const double reachable = std::clamp(w, double(-MaxFactorWeight - 1), double(MaxFactorWeight));
    r.FWt->setValue(static_cast<int>(roundToInteger(reachable)));
    settling_ = false;
    // With F now equal to the text's fraction, the next slider move is accepted and carries this
    // fraction along.
    F = f;
}

// Text may be unfinished while it is typed, so the number check waits until the box loses focus.
// The slider's whole number then replaces text that is no number.
void LinearModelWindow::ScrlVal_LostFocus(int index) {
    if (!hasRow(index)) return;
    const FactorRowControls& r = row(index);
    if (!isNumber(ss(r.ScrlVal->text()))) r.ScrlVal->setText(QString::number(r.FWt->value()));
}

bool LinearModelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int i = 1; i <= FactorRowCount; ++i)
            if (hasRow(i) && row(i).ScrlVal == watched) ScrlVal_LostFocus(i);
    }
    return ModelBuilder::eventFilter(watched, event);
}

// Weights are read from the boxes, not the sliders, so fractions count. If scaledRange gives no
// range, the shared one stays.
void LinearModelWindow::cmdScale_Click() {
    std::vector<double> weights;
    for (int i = 1; i <= FactorRowCount; ++i)
        if (hasRow(i)) weights.push_back(weightValue(ss(row(i).ScrlVal->text())));
    if (const std::optional<SliderRange> range = scaledRange(weights)) setCommonRange(*range);
}

void LinearModelWindow::cmdEigen_Click() {
    // Rows are counted, not files: three empty rows pass.
    if (FactorRowCount < 3) {
        platform().messageBox(QStringLiteral("You must have at least three factors!"));
        return;
    }
    showDeriveWeights();
}

// --- Seams --------------------------------------------------------------------------------------------

void LinearModelWindow::showDeriveWeights() {
    frmEigen dialog(*this, module1().Settings.DecimalPlaces);
    dialog.showModalOver(this);
}

// --- Model file -----------------------------------------------------------------------------------------

void LinearModelWindow::loadmif(const QString& fname) { loadModelFile(fname); }

ModelKind LinearModelWindow::modelKind() const { return ModelKind::Linear; }

void LinearModelWindow::describeFactor(int i, ModelFactor& factor) const {
    factor.weight = ss(ScrlVal(i));
    factor.highValuesGood = OptValHigh(i);
}

// loadModelFile calls this on a fresh row before the raster check. Setting the text runs
// ScrlVal_Change, so the shared range widens for a loaded weight just as it does for a typed one.
void LinearModelWindow::takeFactorSettings(int n, const ModelFactor& factor) {
    if (!hasRow(n)) return;
    setScrlVal(n, qs(factor.weight));
    if (factor.highValuesGood)
        row(n).OptValHigh->setChecked(true);
    else
        row(n).OptValLow->setChecked(true);
}

}  // namespace vorda
