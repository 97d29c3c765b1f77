/*
 * Keeps three things in step for each factor row: its controls, its entries in the shared
 * weighting arrays, and the curve on show. Rows are numbered from 1, and the arrays are grown
 * before a new factor is written. Selecting a row copies its stored range to CurveMax and
 * CurveMin, draws its table and puts its number in the Tag, by which the weighting editor finds
 * the factor; the editor's modwt call then brings the edited curve back. The text of lblFName also
 * serves as state, since it tells whether one curve or all of them are shown.
 */
#include "app/builder/NonLinearModelWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "app/builder/BuilderWidgets.h"
#include "app/shell/Module1.h"
#include "app/weighting/frmWeight.h"
#include "core/builder/CurvePreview.h"
#include "core/builder/ModelFile.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kAllFactors = QStringLiteral("All Factors");

WeightingState& weighting() { return module1().Weighting; }

// Index 0 passes although rows are numbered from 1, so this tells only that the arrays can be
// indexed, not that a row exists. drawwt therefore asks hasRow as well.
bool hasFactor(int f) { return f >= 0 && f <= weighting().lastFactor(); }

// The arrays hold factor f (grown, keeping their contents, when needed).
void holdFactor(int f) {
    if (f > weighting().lastFactor()) weighting().resize(f);
}

// The bold flag is more than looks: FrFac_Click uses it to find the rows whose caption has to go
// back to normal.
QFont captionFont(QFont font, bool selected) {
    font.setBold(selected);
    font.setPointSize(selected ? 12 : 8);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& twips,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(caption, parent);
    if (name) l->setObjectName(QLatin1String(name));
    l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setAlignment(alignment);
    return l;
}

}  // namespace

// Form_Load is left to the concrete window's constructor, because virtual calls made while this
// one runs would not reach overrides in a class derived from it.
NonLinearModelWindow::NonLinearModelWindow(const QString& name, const BuilderLayout& layout,
                                           const NonLinearLayout& nonLinear, QWidget* parent)
    : ModelBuilder(name, layout, parent), nonLinear_(nonLinear) {
    const NonLinearLayout& l = nonLinear_;
    cmdReadAll = addSideButton("cmdReadAll", l.readAllCaption, 1);
    connect(cmdReadAll, &QPushButton::clicked, this, handlerSlot("cmdReadAll_Click", [this] { cmdReadAll_Click(); }));
    cmdViewAll = addSideButton("cmdViewAll", l.viewAllCaption, 2);
    connect(cmdViewAll, &QPushButton::clicked, this, handlerSlot("cmdViewAll_Click", [this] { cmdViewAll_Click(); }));
    cmdReset = addSideButton("cmdReset", l.resetCaption, 3);
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));

    // The curve display with its range and input-axis labels.
    QFont nameFont = font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(l.nameFontPoints);
    lblFName = label(fraFactors, "lblFName", QStringLiteral("Default"), l.lblFName, Qt::AlignCenter);
    lblFName->setFont(nameFont);
    picDisp = new CurvePicture(fraFactors);
    picDisp->setObjectName(QStringLiteral("picDisp"));
    picDisp->setGeometry(twipsRect(l.picDisp.x(), l.picDisp.y(), l.picDisp.width(), l.picDisp.height()));
    lblYMax = label(fraFactors, "lblYMax", QStringLiteral("255"), l.lblYMax, Qt::AlignRight | Qt::AlignTop);
    lblYMin = label(fraFactors, "lblYMin", QStringLiteral("0"), l.lblYMin, Qt::AlignRight | Qt::AlignBottom);
    lblXMin = label(fraFactors, l.lblXMinName, QStringLiteral("0"), l.lblXMin);
    lblXMax = label(fraFactors, l.lblXMaxName, QStringLiteral("255"), l.lblXMax, Qt::AlignRight | Qt::AlignVCenter);

    mRA = addMenuItem(mTools, "mRA", QStringLiteral("Read All from Directory"), l.readAllShortcut,
                      [this] { mRA_Click(); });
    mSetRoot = addMenuItem(mTools, "mSetRoot", QStringLiteral("Set Root Directory"), {}, [this] { mSetRoot_Click(); });
    mViewOptions = menuBar()->addMenu(QStringLiteral("&View Options"));
    mViewOptions->setObjectName(QStringLiteral("mViewOptions"));
    mViewAll = addMenuItem(mViewOptions, "mViewAll", l.viewAllMenuCaption, QKeySequence(QStringLiteral("Ctrl+A")),
                           [this] { mViewAll_Click(); });
    mReset = addMenuItem(mViewOptions, "mReset", QStringLiteral("Reset Weights"), {}, [this] { mReset_Click(); });
    mChngColor = addMenuItem(mViewOptions, "mChngColor", QStringLiteral("Change Selected's Color"), {},
                             [this] { mChngColor_Click(); });
}

// --- Start-up and close -------------------------------------------------------------------------------

void NonLinearModelWindow::onLoadStart() {
    module1().FactorCount = 1;
    // drawwt returns at once while either end of the range is empty, so both get a value before
    // the first drawing.
    CurveMax = 255.0;
    CurveMin = 0.0;
    weighting().startModel();
}

void NonLinearModelWindow::onRowsReady() { weightEditor(); }

void NonLinearModelWindow::onLoadEnd() { drawwt(1); }

void NonLinearModelWindow::onUnload() {
    // The next model's factors start from the editor's default function.
    weighting().clearGraphTypes();
    // The editor outlives this window: it serves the next non-linear model.
    if (auto* editor = findChild<frmWeight*>(QString(), Qt::FindDirectChildrenOnly)) {
        editor->hide();
        // Qt deletes a widget's children with it, so the editor has to be detached to survive. Its
        // current flags are passed along because setParent with a parent alone would reset them.
        editor->setParent(nullptr, editor->windowFlags());
    }
}

// --- Rows ---------------------------------------------------------------------------------------------

void NonLinearModelWindow::beforeRowCreated(int fn) {
    Module1& m = module1();
    // Not below the arrays' bound, so the editor keeps the functions of factors the arrays still hold.
    m.FactorCount = std::max(FactorRowCount, weighting().lastFactor());
    // The Tag is set before the editor is called, because it names the factor the editor works on.
    setTag(QString::number(fn));
    weightEditor().Unhide();
}

void NonLinearModelWindow::createRowControls(FactorRowControls& row, int fn) {
    const auto& colors = module1().FactorColors;
    // The ten colours repeat: row 1 takes entry 0, row 10 entry 9, and row 11 entry 0 again.
    row.FrFac->setForeColor(colors[static_cast<size_t>((fn - 1) % 10)]);
    row.FrFac->setCaptionFont(captionFont(font(), false));
    row.cmdCW = new QPushButton(nonLinear_.cmdCWCaption);

    placeRowControl(row.FileOpen, row, "FileOpen", fn, nonLinear_.FileOpen);
    placeRowControl(row.FList, row, "FList", fn, nonLinear_.FList);
    placeRowControl(row.cmdCW, row, "cmdCW", fn, nonLinear_.cmdCW);
    placeRowControl(row.FCkBox, row, "FCkBox", fn, nonLinear_.FCkBox);

    // The handlers capture the row number by value, so these controls stay bound to that number.
    // This fits copyRow, which moves a factor's contents between rows and leaves the controls
    // where they are.
    connect(row.FrFac, &RowFrame::Click, this, handlerSlot("FrFac_Click", [this, fn] { FrFac_Click(fn); }));
    connect(row.FrFac, &RowFrame::DblClick, this, handlerSlot("FrFac_DblClick", [this, fn] { FrFac_DblClick(fn); }));
    connect(row.FCkBox, &QCheckBox::clicked, this, handlerSlot("FCkBox_Click", [this, fn] { FCkBox_Click(fn); }));
    connect(row.cmdCW, &QPushButton::clicked, this, handlerSlot("cmdCW_Click", [this, fn] { cmdCW_Click(fn); }));
}

void NonLinearModelWindow::afterRowCreated(int fn) {
    // The arrays must reach fn before they are indexed below.
    holdFactor(std::max(fn, FactorRowCount));
    WeightingState& w = weighting();
    w.WeightTableMax[static_cast<size_t>(fn)] = 255;
    w.WeightTableMin[static_cast<size_t>(fn)] = 0;
    resetwt(fn);
    // FrFac_Click returns before it stores the selection when lblfnum() is 0, so the new row is
    // made the selected one here first.
    SelectedFactor = fn;
    FrFac_Click(fn);
}

// Zeroes only the stored range; the table and function stay in the arrays. A factor beyond the
// arrays' bound has nothing to clear.
void NonLinearModelWindow::beforeRowRemoved(int fn) {
    if (!hasFactor(fn)) return;
    weighting().WeightTableMax[static_cast<size_t>(fn)] = 0;
    weighting().WeightTableMin[static_cast<size_t>(fn)] = 0;
}

// Falls back to row 1 when the selected row went and others remain, or when nothing was selected.
// With row 2 selected, removing row 4 only clears the picture, and afterDeleteChecked draws again
// once the checked rows are gone.
void NonLinearModelWindow::afterRowRemoved(int fn) {
    if ((FactorRowCount != 0 && fn == SelectedFactor) || SelectedFactor == 0) {
        SelectedFactor = 1;
        FrFac_Click(1);
    } else {
        picDisp->Cls();
    }
}

// Makes factor to a copy of factor from, which itself stays unchanged. Table, function and range
// must travel together: drawwt scales by the stored range and does not look for the table's own
// extremes.
void NonLinearModelWindow::copyRow(int from, int to) {
    rowAt(to).FrFac->setForeColor(row(from).FrFac->foreColor());
    holdFactor(std::max(from, to));
    WeightingState& w = weighting();
    const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
    w.WeightTable[t] = w.WeightTable[f];
    w.WeightFunctions[t] = w.WeightFunctions[f];
    w.WeightTableMax[t] = w.WeightTableMax[f];
    w.WeightTableMin[t] = w.WeightTableMin[f];
}

// The arrays can stay larger than the count, as holdFactor does not shrink them: going from 5 rows
// to 3 sets FactorCount to 3 and leaves entries 4 and 5 in place.
void NonLinearModelWindow::afterCountChanged(int n) {
    holdFactor(n);
    module1().FactorCount = n;
}

// Has to be read before any row goes, because removing the selected row runs FrFac_Click, which
// overwrites the label.
bool NonLinearModelWindow::beforeDeleteChecked() { return lblFName->text() == kAllFactors; }

// Restores the view that was on show before the deletion. A single remaining row is shown as a
// selected row even if all were shown before. A selection outside the remaining rows falls back to
// row 1, for example 4 when 3 rows are left.
void NonLinearModelWindow::afterDeleteChecked(bool allShown) {
    const int m = FactorRowCount;
    if (m == 0) {
        picDisp->Cls();
        lblFName->clear();
    } else if (m != 1 && allShown) {
        cmdViewAll_Click();
    } else {
        FrFac_Click(SelectedFactor > m || SelectedFactor < 1 ? 1 : SelectedFactor);
    }
}

// --- Curve preview ------------------------------------------------------------------------------------

void NonLinearModelWindow::FrFac_Click(int index) {
    if (lblfnum() == 0) {
        picDisp->Cls();
        return;
    }
    // Rows set back here are recognised by their bold caption and not by SelectedFactor, which
    // afterRowCreated and afterRowRemoved have already changed when they call this.
    for (int i = 1; i <= FactorRowCount; ++i)
        if (hasRow(i) && row(i).FrFac->captionFont().bold()) row(i).FrFac->setCaptionFont(captionFont(font(), false));
    if (hasRow(index)) row(index).FrFac->setCaptionFont(captionFont(font(), true));
    SelectedFactor = index;
    picDisp->Cls();
    // The range is fetched again on each selection, since drawwt may have widened CurveMax and
    // CurveMin and cmdViewAll_Click sets them to the range of all rows. An index beyond the arrays
    // keeps the previous range.
    if (hasFactor(index)) {
        CurveMax = weighting().WeightTableMax[static_cast<size_t>(index)];
        CurveMin = weighting().WeightTableMin[static_cast<size_t>(index)];
    }
    lblFName->setText(FList(index));
    drawwt(SelectedFactor);
    // From here on the editor works on this factor, which is why cmdCW_Click selects the row
    // before it opens the editor.
    setTag(QString::number(index));
}

// Adds one curve to whatever is already in the picture, so that cmdViewAll_Click can lay the
// curves over each other. The range labels are updated even when factor f has no row or no arrays
// to draw from.
void NonLinearModelWindow::drawwt(int f) {
    if (!CurveMax || !CurveMin) return;
    // These are references, so widening a flat range below changes CurveMax and CurveMin
    // themselves. A flat 100 becomes 99 to 101, and a further call without a fresh range scales to
    // that span of 2.
    double& top = *CurveMax;
    double& bottom = *CurveMin;
    const double span = std::abs(top - bottom);
    // A span of 0 is not used as a scale; the flat case then draws at half of the height already
    // set.
    if (span != 0 && span != picDisp->scaleHeight()) picDisp->setScaleHeight(span);
    const bool drawable = hasRow(f) && hasFactor(f);
    if (top == bottom) {
        // A flat function: one line across the middle, the range widened by one on each side.
        top += 1;
        bottom -= 1;
        const double h = picDisp->scaleHeight();
        if (drawable) picDisp->line(0, h / 2, 255, h / 2, row(f).FrFac->foreColor());
    } else if (drawable) {
        picDisp->setDrawWidth(2);
        const WeightColumn& table = weighting().WeightTable[static_cast<size_t>(f)];
        const int color = row(f).FrFac->foreColor();
        // Draws 255 segments through 256 table entries, so v + 1 reaches index 255. Each y is the
        // distance below the top of the range: with top 255, an entry of 200 is drawn at 55.
        for (size_t v = 0; v < 255; ++v)
            picDisp->line(double(v), top - table[v], double(v + 1), top - table[v + 1], color);
    }
    lblYMin->setText(QString::fromStdString(curveRangeLabel(bottom)));
    lblYMax->setText(QString::fromStdString(curveRangeLabel(top)));
}

// Grows the arrays if needed, so it also works for a factor they do not hold yet; a negative f is
// ignored. The range is stored along with the table because the two must match.
void NonLinearModelWindow::resetwt(int f) {
    if (f < 0) return;
    holdFactor(f);
    WeightingState& w = weighting();
    const auto i = static_cast<size_t>(f);
    resetToIdentity(w.WeightFunctions[i], w.WeightTable[i]);
    w.WeightTableMax[i] = 255;
    w.WeightTableMin[i] = 0;
}

void NonLinearModelWindow::scalepic(int f) { weighting().storeTableRange(f); }

void NonLinearModelWindow::modwt() {
    picDisp->Cls();
    // The stored range must be taken from the edited table before it is copied to CurveMax and
    // CurveMin, or the curve would be drawn to its old scale.
    scalepic(SelectedFactor);
    if (hasFactor(SelectedFactor)) {
        CurveMax = weighting().WeightTableMax[static_cast<size_t>(SelectedFactor)];
        CurveMin = weighting().WeightTableMin[static_cast<size_t>(SelectedFactor)];
    }
    drawwt(SelectedFactor);
}

void NonLinearModelWindow::cmdCW_Click(int index) {
    markChanged();
    // Selecting the row sets the Tag, so this has to come before the calls to the editor.
    FrFac_Click(index);
    frmWeight& editor = weightEditor();
    editor.Unhide();
    const QString name = FList(index);
    // A row without a file name is titled by its number, such as "Factor 3".
    editor.setWindowTitle(name.isEmpty() ? QStringLiteral("Factor %1").arg(index) : name);
    editor.showModalOver(this);
}

void NonLinearModelWindow::cmdReset_Click() {
    for (int i = 1; i <= FactorRowCount; ++i) resetwt(i);
    picDisp->Cls();
    // resetwt changes the stored ranges but not the range on display, so that is copied over
    // before drawing.
    if (hasFactor(SelectedFactor)) {
        CurveMax = weighting().WeightTableMax[static_cast<size_t>(SelectedFactor)];
        CurveMin = weighting().WeightTableMin[static_cast<size_t>(SelectedFactor)];
    }
    drawwt(SelectedFactor);
}

void NonLinearModelWindow::cmdViewAll_Click() {
    if (FactorRowCount == 0) {
        picDisp->Cls();
        return;
    }
    // Emptying both ends lets the first factor set them, whatever its values. Ranges of 0 to 255
    // and -50 to 100 then combine to -50 to 255, one scale on which the curves can be compared. If
    // no factor is in the arrays, both stay empty and drawwt draws nothing.
    CurveMax.reset();
    CurveMin.reset();
    for (int i = 1; i <= FactorRowCount; ++i) {
        if (!hasFactor(i)) continue;
        const double mx = weighting().WeightTableMax[static_cast<size_t>(i)];
        const double mn = weighting().WeightTableMin[static_cast<size_t>(i)];
        if (!CurveMax || mx > *CurveMax) CurveMax = mx;
        if (!CurveMin || mn < *CurveMin) CurveMin = mn;
    }
    picDisp->Cls();
    for (int i = 1; i <= FactorRowCount; ++i) {
        // This text marks the all-curves view for beforeDeleteChecked and FCkBox_Click.
        // SelectedFactor is left alone, so the selection outlasts this view.
        lblFName->setText(kAllFactors);
        drawwt(i);
    }
}

// --- Row colour and selection ---------------------------------------------------------------------------

void NonLinearModelWindow::FrFac_DblClick(int index) {
    if (!hasRow(index)) return;
    const std::optional<int> color =
        platform().chooseColor(row(index).FrFac->foreColor(), QStringLiteral("Select New Factor Color"));
    if (!color) return;
    row(index).FrFac->setForeColor(*color);
    // Selecting the row redraws its curve in the new colour, and also ends the view of all curves.
    FrFac_Click(index);
}

void NonLinearModelWindow::mChngColor_Click() {
    if (lblfnum() == 0 || SelectedFactor == 0) {
        platform().messageBox(QStringLiteral("No Factor Selected!"));
        return;
    }
    FrFac_DblClick(SelectedFactor);
}

// While all curves are shown, a click on a check box leaves that view as it is; otherwise it
// selects the row.
void NonLinearModelWindow::FCkBox_Click(int index) {
    if (lblFName->text() != kAllFactors) FrFac_Click(index);
}

// --- Model file -----------------------------------------------------------------------------------------

void NonLinearModelWindow::loadCMF(const QString& fname) { loadModelFile(fname); }

ModelKind NonLinearModelWindow::modelKind() const { return ModelKind::NonLinear; }

void NonLinearModelWindow::describeFactor(int i, ModelFactor& factor) const {
    // The colour is stored unsigned, and takeCheckedFactor casts it back to int.
    factor.color = static_cast<std::uint32_t>(row(i).FrFac->foreColor());
    factor.graph = weightEditor().Wri(i);
}

void NonLinearModelWindow::takeCheckedFactor(int n, const ModelFactor& factor) {
    // A factor without a colour in the file keeps the one createRowControls gave its row.
    if (factor.color) row(n).FrFac->setForeColor(static_cast<int>(*factor.color));
    setTag(QString::number(n));
    frmWeight& editor = weightEditor();
    editor.Unhide();
    // A record the editor refuses leaves the factor the function its row was created with.
    editor.Re(factor.graph, n);
    editor.Unhide();
    if (hasFactor(n) && weighting().WeightFunctions[static_cast<size_t>(n)].type == GraphType::Points)
        editor.Interpolate();
    // Comes last because the range is taken from the table, which must be final by then, after
    // reading and interpolating.
    scalepic(n);
}

}  // namespace vorda
