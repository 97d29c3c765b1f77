/*
 * Runs the window that shows a model's factors and generates its suitability map, for both the
 * linear and the non-linear builder. Form_Load reads the palette, takes the grid size from the
 * shared composite grid, creates one picture per view and then reads the factors once, painting
 * the views and summing the composite. Views are numbered: 0 is the template, 1 to n the factors,
 * kCompositeView the composite and kCompositeView + i the weighted view of factor i. Selecting a
 * factor or generating changes the displayed view, and the read-out grid must follow it.
 */
#include "app/mapgen/GeneratorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/mapgen/GeneratorHandOff.h"
#include "app/mapgen/GeneratorPictures.h"
#include "app/mapgen/GeneratorWindowShared.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/QtText.h"
#include "core/mapgen/GeneratorPaint.h"
#include "core/mapgen/MapData.h"
#include "core/mapgen/OutputInfoFile.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

using namespace generator_window;

namespace {

// Fills the read-out grid after a map could not be read, so that no number of the previous map
// stays behind.
constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

// A QPointer turns null by itself when the window is destroyed, so the shared entry does not
// dangle.
QPointer<GeneratorWindow>& registered() { return module1().Generator; }

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect rect) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(rect);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect rect) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    return b;
}

}  // namespace

// --- The open generator --------------------------------------------------------------------------------

bool GeneratorWindow::work(const char* name, const std::function<void()>& body) {
    return longWork().run({.name = name, .window = this}, body) == LongWork::Outcome::Done;
}

GeneratorWindow* openGenerator() { return registered(); }

// Clears the registration before anything else, so a second call finds nothing to do. The flag
// makes closeEvent return early instead of unloading the builder again, and deleteLater lets a
// handler of this window that is still running return before the object goes.
void unloadGenerator() {
    GeneratorWindow* generator = registered();
    registered() = nullptr;
    if (!generator) return;
    generator->closingWithBuilder_ = true;
    generator->hide();
    generator->deleteLater();
}

// --- Construction --------------------------------------------------------------------------------------

GeneratorWindow::GeneratorWindow(GeneratorKind kind, ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner,
                                 const char* windowName, const char* exitButtonName)
    : QWidget(owner, Qt::Window), kind_(kind), builder_(builder), handOff_(std::move(handOff)) {
    setObjectName(QString::fromLatin1(windowName));
    setWindowTitle(QStringLiteral("Factor and MCE Viewer"));
    // Closing destroys the window, so methods must not use members after close() has let the event
    // loop run.
    setAttribute(Qt::WA_DeleteOnClose, true);
    buildControls();
    exitToMain->setObjectName(QString::fromLatin1(exitButtonName));
    registered() = this;
}

GeneratorWindow::~GeneratorWindow() {
    // A newer generator may be registered by now; its entry must stay.
    if (registered() == this) registered() = nullptr;
}

// Builds the controls at positions given in twips and connects their handlers. The legend, its
// cursor and the Weighted box exist for the non-linear kind, the weight label for the linear one,
// so code shared by both kinds tests those pointers or the kind first.
void GeneratorWindow::buildControls() {
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    cmdGenerate = button(this, "cmdGenerate", QString(), twipsRect(120, 240, 2760, 495));
    cmdCGP = button(this, "cmdCGP", QStringLiteral("Change Palette"), twipsRect(120, 795, 1530, 375));
    cmdExpBmp = button(this, "cmdExpBmp", QStringLiteral("Export"), twipsRect(1710, 795, 1170, 375));
    cmdExpBmp->setEnabled(false);

    frFactors = new QGroupBox(QStringLiteral("Factors:"), this);
    frFactors->setObjectName(QStringLiteral("frFactors"));
    frFactors->setGeometry(twipsRect(120, 1290, 2760, 2535));
    PList = new QListWidget(frFactors);
    PList->setObjectName(QStringLiteral("PList"));
    PList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PList->setGeometry(twipsRect(90, 240, nonLinear() ? 1440 : 2580, 1710));
    cmdCP = button(frFactors, "cmdCP", QStringLiteral("Change Palette"), twipsRect(90, 2040, 1470, 375));
    cmdExport = button(frFactors, "cmdExport", QStringLiteral("Export"), twipsRect(1620, 2040, 1050, 375));
    // Shares the palette button's place and starts hidden; PList_Click calls its handler directly.
    cmdDispSel = button(frFactors, "cmdDispSel", QStringLiteral("Display"), twipsRect(90, 2040, 1470, 375));
    cmdDispSel->hide();
    if (nonLinear()) {
        picDisp = new CurveLegendPicture(frFactors);
        picDisp->setGeometry(twipsRect(1605, 240, 975, 855));
        shpCur = new MarkerShape(picDisp, twipsToPixels(105));
        shpCur->setObjectName(QStringLiteral("shpCur"));
        ckWeighted = new QCheckBox(QStringLiteral("Weighted"), frFactors);
        ckWeighted->setObjectName(QStringLiteral("ckWeighted"));
        ckWeighted->setGeometry(twipsRect(1605, 1170, 1125, 285));
    }

    frFileInfo = new QGroupBox(QStringLiteral("File Information:"), this);
    frFileInfo->setObjectName(QStringLiteral("frFileInfo"));
    frFileInfo->setGeometry(twipsRect(120, 3915, 2760, 1875));
    int row = 0;
    // Each call uses the next row, 255 twips lower: the third row starts at 255 + 2 * 255 = 765. A
    // kind without a weight row therefore leaves no gap.
    auto infoRow = [this, &row](const QString& caption, const char* name) {
        label(frFileInfo, nullptr, caption, twipsRect(90, 255 + row * 255, 930, 255));
        QLabel* value = label(frFileInfo, name, QString(), twipsRect(1020, 255 + row * 255, 1680, 255));
        ++row;
        return value;
    };
    lblFName = infoRow(QStringLiteral("Filename:"), "lblFName");
    if (!nonLinear()) lblWeight = infoRow(QStringLiteral("Weight:"), "lblWeight");
    lblColN = infoRow(QStringLiteral("Columns:"), "lblColN");
    lblRowN = infoRow(QStringLiteral(" Rows:"), "lblRowN");
    lblCSize = infoRow(QStringLiteral("Cell Size:"), "lblCSize");
    lblPal = infoRow(QStringLiteral("Palette:"), "lblPal");

    frConstraints = new QGroupBox(QStringLiteral("Constraints:"), this);
    frConstraints->setObjectName(QStringLiteral("frConstraints"));
    frConstraints->setGeometry(twipsRect(120, 5880, 2760, 1620));
    CList = new QListWidget(frConstraints);
    CList->setObjectName(QStringLiteral("CList"));
    CList->setGeometry(twipsRect(90, 240, 2580, 930));
    // Both boxes take the same place. The second holds the constraint colour that is painted and
    // read; the first is hidden below.
    for (int k = 0; k < 2; ++k) {
        CV[static_cast<std::size_t>(k)] = new ColorBox(frConstraints);
        CV[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("CV"));
        CV[static_cast<std::size_t>(k)]->setProperty("Index", k);
        CV[static_cast<std::size_t>(k)]->setGeometry(twipsRect(90, 1245, 255, 255));
    }
    CV[0]->hide();
    label(frConstraints, nullptr, QStringLiteral("- Constraint Color"), twipsRect(405, 1245, 2100, 255));

    ckLoadData = new QCheckBox(QStringLiteral("Load Map Data (Slower)"), this);
    ckLoadData->setObjectName(QStringLiteral("ckLoadData"));
    ckLoadData->setGeometry(twipsRect(120, 7590, 2760, 285));

    // The click marker's read-out: a small picture of the marker, then X, Y and the value.
    Image1 = label(this, "Image1", QString(), twipsRect(120, 7950, 240, 240));
    {
        QPixmap picture(Image1->size());
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1.5));
        p.drawEllipse(QRectF(picture.rect()).adjusted(2, 2, -2, -2));
        Image1->setPixmap(picture);
    }
    label(this, nullptr, QStringLiteral("X:"), twipsRect(450, 7935, 600, 255));
    lblXLV = label(this, "lblXLV", QString(), twipsRect(1050, 7935, 1830, 255));
    label(this, nullptr, QStringLiteral("Y:"), twipsRect(450, 8190, 600, 255));
    lblYLV = label(this, "lblYLV", QString(), twipsRect(1050, 8190, 1830, 255));
    label(this, nullptr, QStringLiteral("Value:"), twipsRect(450, 8445, 600, 255));
    lblVL = label(this, "lblVL", QString(), twipsRect(1050, 8445, 1830, 255));
    lblXLV->hide();
    lblYLV->hide();
    lblVL->hide();

    prog = new QProgressBar(this);
    prog->setObjectName(QStringLiteral("prog"));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    prog->setGeometry(twipsRect(120, 8790, 2760, 255));

    cmdReturn = button(this, "cmdReturn", QStringLiteral("Exit to &Builder"), twipsRect(120, 9135, 1335, 375));
    exitToMain = button(this, "exitToMain", QStringLiteral("E&xit to Main"), twipsRect(1545, 9135, 1335, 375));

    // Under the map: the pointer read-out.
    lblXL = label(this, "lblXL", QStringLiteral("X:"), twipsRect(3000, 8880, 240, 255));
    lblX = label(this, "lblX", QString(), twipsRect(3240, 8880, 1560, 255));
    lblYL = label(this, "lblYL", QStringLiteral("Y:"), twipsRect(4860, 8880, 240, 255));
    lblY = label(this, "lblY", QString(), twipsRect(5100, 8880, 1560, 255));
    lblValueL = label(this, "lblValueL", QStringLiteral("Value:"), twipsRect(6720, 8880, 540, 255));
    lblvalue = label(this, "lblvalue", QString(), twipsRect(7260, 8880, 1260, 255));
    lblWeightedL = label(this, "lblWeightedL", QStringLiteral("Weighted Value:"), twipsRect(8580, 8880, 1500, 255));
    lblWeighted = label(this, "lblWeighted", QString(), twipsRect(10140, 8880, 1740, 255));
    lblvalue->hide();
    lblWeighted->hide();

    // Right of the map: the colour scale and its end labels.
    PSclP = named(new ScaleBar(this), "PSclP", twipsRect(12375, kMapTopTwips, 375, kMapHeightTwips));
    for (int k = 0; k < 2; ++k) {
        // Label 0 sits at the top of the scale and label 1 at the bottom; DrawCurveLegend later
        // writes the curve's range into them.
        QLabel* end = label(this, "lblL", k == 0 ? QStringLiteral("255") : QStringLiteral("0"),
                            twipsRect(12855, k == 0 ? kMapTopTwips : kMapTopTwips + kMapHeightTwips - 135, 480, 255));
        end->setProperty("Index", k);
        lblL[static_cast<std::size_t>(k)] = end;
    }

    shpLP = new MarkerShape(this, twipsToPixels(150));
    shpLP->setObjectName(QStringLiteral("shpLP"));
    shpLP->hide();

    connect(cmdGenerate, &QPushButton::clicked, this,
            handlerSlot("cmdGenerate_Click", [this] { cmdGenerate_Click(); }));
    connect(cmdReturn, &QPushButton::clicked, this, handlerSlot("cmdReturn_Click", [this] { cmdReturn_Click(); }));
    connect(exitToMain, &QPushButton::clicked, this, handlerSlot("exitToMain_Click", [this] { exitToMain_Click(); }));
    connect(cmdDispSel, &QPushButton::clicked, this, handlerSlot("cmdDispSel_Click", [this] { cmdDispSel_Click(); }));
    // This signal also fires when code changes the selection, as the hand-off does to show factor
    // 1.
    connect(PList, &QListWidget::itemSelectionChanged, this, handlerSlot("PList_Click", [this] { PList_Click(); }));
    // The clicked signal reports user clicks, not setChecked calls, so code that ticks the box
    // must refresh the read-out itself.
    connect(ckLoadData, &QCheckBox::clicked, this, handlerSlot("ckLoadData_Click", [this] { ckLoadData_Click(); }));
    if (ckWeighted) connect(ckWeighted, &QCheckBox::clicked, this,
            handlerSlot("ckWeighted_Click", [this] { ckWeighted_Click(); }));
    connect(cmdCGP, &QPushButton::clicked, this, handlerSlot("cmdCGP_Click", [this] { cmdCGP_Click(); }));
    connect(cmdCP, &QPushButton::clicked, this, handlerSlot("cmdCP_Click", [this] { cmdCP_Click(); }));
    connect(cmdExpBmp, &QPushButton::clicked, this, handlerSlot("cmdExpBmp_Click", [this] { cmdExpBmp_Click(); }));
    connect(cmdExport, &QPushButton::clicked, this, handlerSlot("cmdExport_Click", [this] { cmdExport_Click(); }));
    connect(CV[1], &ColorBox::Click, this, handlerSlot("CV_Click", [this] { CV_Click(1); }));
    if (nonLinear()) cmdGenerate->setDefault(true);
}

// --- Helpers -------------------------------------------------------------------------------------------

MapView* GeneratorWindow::view(int index) const {
    // Uses find rather than operator[], which would add a null entry for an index that has no
    // view.
    const auto it = views_.find(index);
    return it == views_.end() ? nullptr : it->second;
}

// Factors count from 1. An index outside the list gives a reference to a static empty string,
// which stays valid after the call.
const QString& GeneratorWindow::FactorPalettePath(int i) const {
    static const QString none;
    return i >= 1 && static_cast<std::size_t>(i) < factorPalettePaths_.size()
               ? factorPalettePaths_[static_cast<std::size_t>(i)]
               : none;
}

std::int32_t GeneratorWindow::constraintColor() const { return CV[1]->color(); }

// While Form_Load runs, the list is still empty and the name comes from the builder's row; later
// the list, whose row 0 is factor 1, is used.
QString GeneratorWindow::factorName(int i) const {
    if (PList->count() >= i && i >= 1) return PList->item(i - 1)->text();
    return builder_.FList(i);
}

QString GeneratorWindow::factorPath(int i) const {
    const auto& folders = module1().FactorFolders;
    const std::string folder =
        i >= 0 && static_cast<std::size_t>(i) < folders.size() ? folders[static_cast<std::size_t>(i)] : "";
    return qs(folder) + factorName(i);
}

// Copies the template's size, scale, pen and place, so view 0 has to be finished before the other
// views are created. When view 0 itself is made there is nothing to copy. The callbacks carry the
// index, and the window owns the view as its parent.
MapView* GeneratorWindow::createView(int index) {
    auto* v = new MapView(index, this);
    if (MapView* model = view(0)) v->copyPictureOf(*model);
    v->hide();
    v->onMouseMove = [this, index](int b, double x, double y) { mapview_MouseMove(index, b, x, y); };
    v->onMouseUp = [this, index](int b, double x, double y) { mapview_MouseUp(index, b, x, y); };
    views_[index] = v;
    return v;
}

// Maps a view number to its factor: with the view kCompositeView + 3 on screen the result is 3,
// and the composite gives 0.
int GeneratorWindow::shownFactor() const {
    if (displayedView_ == kCompositeView) return 0;
    return displayedView_ > kCompositeView ? displayedView_ - kCompositeView : displayedView_;
}

// Sets displayedView_ before it places the marker, because placeMarker looks up its new parent
// through that number.
void GeneratorWindow::showView(int index) {
    if (MapView* shown = view(displayedView_)) shown->hide();
    displayedView_ = index;
    placeMarker();
    if (MapView* v = view(index)) v->show();
}

// The marker stays on its cell in whichever view is shown.
void GeneratorWindow::placeMarker() {
    MapView* v = view(displayedView_);
    if (!v) return;
    // Read first, because setParent hides the widget. isHidden tells whether the marker itself was
    // hidden, even while its view is not on screen.
    const bool visible = !shpLP->isHidden();
    shpLP->setParent(v);
    const QPointF centre = v->toPixels({markerX_, markerY_});
    shpLP->move(static_cast<int>(std::lround(centre.x() - shpLP->width() / 2.0)),
                static_cast<int>(std::lround(centre.y() - shpLP->height() / 2.0)));
    shpLP->setVisible(visible);
    shpLP->raise();
}

// The bar belongs to the builder and may be absent. The value is rounded and held to 0 to 100;
// 31.25, for instance, becomes 31.
void GeneratorWindow::setBuilderProgress(double percent) {
    if (!handOff_.prog) return;
    handOff_.prog->setValue(static_cast<int>(std::clamp(std::lround(percent), 0L, 100L)));
}

void GeneratorWindow::loadPalette(const QString& path) {
    try {
        paletteColors_ = readPaletteFile(path.toStdString());
    } catch (const UserError&) {
        // A palette that cannot be read leaves the colours as they were.
    }
}

QString GeneratorWindow::readoutText(int c, int r) const {
    const std::optional<float> v = readoutValue(readoutValues_, c, r);
    return v ? qs(shortestText(*v)) : QString();
}

void GeneratorWindow::setMarkerValue() {
    if (shpLP->isHidden()) return;
    lblVL->setText(readoutText(readoutCell(markerX_), readoutCell(markerY_)));
}

double GeneratorWindow::WeightAt(double v, int f) const { return vorda::WeightAt(weightTableOf(f), v); }

// --- Load ----------------------------------------------------------------------------------------------

bool GeneratorWindow::Form_Load() {
    // The order is fixed: the palette step also sets factorCount_, which the geometry step checks;
    // the views copy the template made there; and accumulation paints into those views. After a
    // false result the hand-off deletes the window.
    startLoad();
    const std::optional<std::string> palettePath = loadModelPalette();
    if (!palettePath || !takeModelGeometry(*palettePath)) return false;
    createViews();
    if (!accumulateFactors()) return false;
    finishLoad();
    return true;
}

// Forgets what an earlier load or generation left.
void GeneratorWindow::startLoad() {
    module1().GeneratedMapPath.clear();
    returningToBuilder_ = false;
    outOfRangeFound_ = false;
    noOutputFile_ = false;
    if (shpCur) shpCur->move(-100, 0);

    CV[1]->setColor(handOff_.constraintColor);
    markerX_ = markerY_ = 1;
}

// The model's palette, read; its path, or nothing (after telling the user) when it cannot be read.
std::optional<std::string> GeneratorWindow::loadModelPalette() {
    const std::string palettePath = resolvePalettePath(ss(handOff_.palette), ss(defaultPalettePath()));
    try {
        paletteColors_ = readPaletteFile(palettePath);
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
        return std::nullopt;
    }
    factorCount_ = std::max(builder_.lblfnum(), 0);
    // Slot 0 is emptied below because factors count from 1. Each factor and the composite start
    // with the model's palette but have separate entries.
    factorPalettePaths_.assign(static_cast<std::size_t>(factorCount_) + 1, qs(palettePath));
    factorPalettePaths_[0].clear();
    compositePalettePath_ = qs(palettePath);
    compositeRange_ = {};
    displayedView_ = 0;
    return palettePath;
}

// The model grid's size and place, the captions that show them, the empty mask and the template view.
bool GeneratorWindow::takeModelGeometry(const std::string& palettePath) {
    Module1& m = module1();
    // The hand-off has sized the composite grid by now, so its dimensions stand for the whole
    // model.
    ncols_ = m.CompositeGrid.ncols();
    nrows_ = m.CompositeGrid.nrows();
    if (ncols_ < 1 || nrows_ < 1 || factorCount_ < 1) {
        platform().messageBox(QStringLiteral("The model's grid size is not known."));
        return false;
    }
    lblFName->setText(builder_.FList(1));
    if (lblWeight && m.FactorWeights.size() > 1) lblWeight->setText(QString::number(m.FactorWeights[1]));
    lblPal->setText(qs(FileTitle(palettePath)));
    // Header fields go by position here: 0 columns, 1 rows, 2 and 3 the lower-left corner, 4 the
    // cell size.
    lblColN->setText(qs(std::string(m.ModelGridHeader.value(0))));
    lblRowN->setText(qs(std::string(m.ModelGridHeader.value(1))));
    lblCSize->setText(qs(std::string(m.ModelGridHeader.value(4))));
    gridXllCorner_ = m.ModelGridHeader.number(2);
    gridYllCorner_ = m.ModelGridHeader.number(3);

    m.ConstraintMask.assign(ncols_, nrows_, 0);

    // The template view, fitted to the grid's proportions; every other view copies it.
    geometry_ = fitPreview(ncols_, nrows_, kTwipsPerPixel);
    MapView* templateView = createView(0);
    templateView->setPicture(QSize(geometry_.widthPixels, geometry_.heightPixels), ncols_, nrows_);
    templateView->move(twipsToPixels(kMapLeftTwips), twipsToPixels(kMapTopTwips));
    // Set before the other views are made, since they copy this pen.
    templateView->setPenWidth(geometry_.dotSize + 1);
    mapview_Resize(0);
    return true;
}

// The composite and factor views, and the constraint mask under them.
void GeneratorWindow::createViews() {
    Module1& m = module1();
    createView(kCompositeView);
    // Factor 1 counts as displayed from here, so selecting factor 1 in the linear window later
    // finds it already on screen.
    displayedView_ = 1;
    std::vector<std::string> constraints;
    for (const QString& path : builder_.CFL()) constraints.push_back(path.toStdString());
    try {
        BuildConstraintMask(m.ConstraintMask, constraints);
    } catch (const UserError& e) {
        // The mask stays as far as it was filled.
        platform().messageBox(qs(e.what()));
    }

    // The numbering needs the factor count to stay below kCompositeView, or a factor view would
    // replace the composite's entry.
    for (int i = 1; i <= factorCount_; ++i) {
        createView(i);
        if (nonLinear()) createView(kCompositeView + i);
    }
}

// Reads every factor once: paints its view row by row (and its weighted view), and sums the composite.
bool GeneratorWindow::accumulateFactors() {
    Module1& m = module1();
    const int n = factorCount_;
    const PixelPalette colours = viewColours();
    const auto lattice = static_cast<std::size_t>(latticeColumns(ncols_, geometry_.columnStep));
    // Rows 1, 1 + rowStep, 1 + 2 * rowStep and so on are painted. With 10 rows and a step of 3
    // these are rows 1, 4, 7 and 10: (10 - 1) / 3 + 1 = 4.
    const int latticeRows = (nrows_ - 1) / geometry_.rowStep + 1;
    // Holds one factor's weighted values, one slot per painted dot. Each factor overwrites the
    // last one's, so its weighted view must be painted before the next factor is read.
    if (nonLinear()) latticeWeights_.assign(lattice * static_cast<std::size_t>(latticeRows), 0.0);
    weightedRanges_.assign(static_cast<std::size_t>(n) + 1, WeightedRange{});

    AccumulationCallbacks callbacks;
    // Paints as the rows come in, so the factor grids need not be held here; rows between lattice
    // rows are not painted.
    callbacks.row = [&](const FactorRow& row) {
        if ((row.row - 1) % geometry_.rowStep != 0) return;
        const auto keep = m.ConstraintMask.row(row.row);
        paintLatticeRow(view(row.factor), row.row,
                        factorRowPixels(row.values, keep, row.nodata, geometry_.columnStep, colours));
        if (row.weighted.empty()) return;
        // The weighted values of the lattice cells wait for the factor's range, known once it is read.
        copyLatticeValues(std::span<const double>(row.weighted), geometry_.columnStep,
                          latticeWeights_.data() + static_cast<std::size_t>((row.row - 1) / geometry_.rowStep) * lattice);
    };
    // With 4 factors each has a share of 25. Half way through factor 2, the linear window shows 25
    // + 25 * 0.5 = 37.5, the non-linear one 25 + 25 * 0.5 * 0.5 = 31.25; factorDone then sets the
    // full 50.
    callbacks.progress = [&](const AccumulationProgress& p) {
        const double share = 100.0 / n;
        const double done = static_cast<double>(p.row) / p.nrows;
        setBuilderProgress(share * (p.factor - 1) + share * done * (nonLinear() ? 0.5 : 1.0));
        longWork().yield();
    };
    callbacks.factorDone = [&](const FactorPass& pass) {
        if (nonLinear()) {
            if (!pass.message.empty()) platform().messageBox(qs(pass.message));
            paintWeightedView(pass.factor, pass);
        }
        if (MapView* v = view(pass.factor)) v->flush();
        setBuilderProgress(100.0 * pass.factor / n);
        longWork().yield();
    };

    try {
        AccumulationResult result;
        if (nonLinear()) {
            std::vector<NonLinearFactor> factors;
            for (int i = 1; i <= n; ++i) factors.push_back({factorPath(i).toStdString(), weightTableOf(i)});
            result = accumulateNonLinear(m.ConstraintMask, factors, callbacks);
        } else {
            std::vector<LinearFactor> factors;
            for (int i = 1; i <= n; ++i) {
                const int w = static_cast<std::size_t>(i) < m.FactorWeights.size()
                                  ? m.FactorWeights[static_cast<std::size_t>(i)]
                                  : 0;
                factors.push_back({factorPath(i).toStdString(), w, builder_.OptValHigh(i)});
            }
            result = accumulateLinear(m.ConstraintMask, factors, callbacks);
        }
        outOfRangeFound_ = result.outOfRangeFound;
        compositeRange_ = result.range;
        // Reached after all factors were read. A UserError skips these assignments, so the shared
        // grid keeps the zeros it was sized with.
        m.CompositeGrid = std::move(result.composite);
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
        return false;
    }
    return true;
}

// The first factor's read-out, the colour scale, the warning of out-of-range values and the legend.
void GeneratorWindow::finishLoad() {
    // The buffer is of no use after the load; clear alone would keep its memory, so a shrink is
    // requested as well.
    latticeWeights_.clear();
    latticeWeights_.shrink_to_fit();

    readoutValues_.assign(ncols_, nrows_, 0.0f);
    // Load Map Data starts unticked, so this call normally leaves the zeros in place; the grid is
    // sized all the same, as ckLoadData_Click fills it later.
    LoadMapData(factorPath(1));
    if (MapView* first = view(1)) first->show();
    DrawColorScale();
    if (outOfRangeFound_) platform().messageBox(QString::fromLatin1(kOutOfRangeWarning));
    if (nonLinear()) DrawCurveLegend(1);
}

// The weighted values of the factor's lattice cells, spread over the palette by the factor's weighted range.
void GeneratorWindow::paintWeightedView(int factor, const FactorPass& pass) {
    MapView* v = view(kCompositeView + factor);
    if (!v) return;
    const Module1& m = module1();
    const WeightedRange range = weightedRangeOf(pass);
    if (static_cast<std::size_t>(factor) < weightedRanges_.size()) weightedRanges_[static_cast<std::size_t>(factor)] = range;
    const PixelPalette colours = viewColours();
    const auto lattice = static_cast<std::size_t>(latticeColumns(ncols_, geometry_.columnStep));
    const std::span<const double> weights(latticeWeights_);
    std::size_t first = 0;
    // Walks the buffer in step with the rows: each painted row takes the next lattice entries, the
    // same layout in which the row callback of accumulateFactors stored them.
    for (int r = 1; r <= nrows_; r += geometry_.rowStep, first += lattice)
        paintLatticeRow(v, r,
                        weightedRowPixels(weights.subspan(first, lattice), m.ConstraintMask.row(r),
                                          geometry_.columnStep, range, colours));
    v->flush();
}

// Joins the palette colours with the constraint colour. It reads paletteColors_, so the right
// palette has to be loaded before a view is painted.
PixelPalette GeneratorWindow::viewColours() const {
    return pixelPalette(paletteColors_, static_cast<PackedColor>(constraintColor()));
}

void GeneratorWindow::paintLatticeRow(MapView* v, int row, const std::vector<Pixel>& pixels) {
    if (v) v->dotRow(row, pixels, geometry_.columnStep);
}

// --- Leaving the window --------------------------------------------------------------------------------

void GeneratorWindow::cmdReturn_Click() {
    // Makes closeEvent return before it unloads the model, so the builder keeps it and can be
    // shown again.
    returningToBuilder_ = true;
    if (registered() == this) registered() = nullptr;
    // Taken before close(), which makes this window due for deletion; after it no member is
    // touched.
    ModelWindow& builder = builder_;
    close();
    if (QWidget* w = builder.window()) w->show();
}

void GeneratorWindow::exitToMain_Click() { close(); }

void GeneratorWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Deregistered before the model is unloaded, so an unloadGenerator call from the builder's
    // close does not find this window.
    if (registered() == this) registered() = nullptr;
    if (returningToBuilder_ || closingWithBuilder_) return;
    // Stops a second close event during unloadModel from unloading the model again.
    closingWithBuilder_ = true;
    hide();
    // Closing the generator closes the model; a builder that refuses to close is shown again, so the open
    // model never hides.
    ModelWindow& builder = builder_;
    if (!builder.unloadModel()) {
        if (QWidget* w = builder.window()) w->show();
    }
    if (frmMain* main = module1().MainForm) main->show();
}

void GeneratorWindow::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter start the generation in the non-linear window when no child
    // control has used the key; the button must be enabled.
    if (nonLinear() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdGenerate->isEnabled()) {
        event->accept();
        cmdGenerate_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Generate ------------------------------------------------------------------------------------------

void GeneratorWindow::cmdGenerate_Click() {
    Module1& m = module1();
    // The tag "1" means that the map has been generated. The first successful run asks, writes and
    // paints; later clicks skip all that and just bring the composite back on screen.
    if (generateTag_ != QStringLiteral("1")) {
        noOutputFile_ = false;
        const Answer answer =
            platform().messageBox(QStringLiteral("Generate Output File?"), MessageButtons::YesNoCancel,
                                  MessageIcon::None, QStringLiteral("Generate Weighted Map"));
        if (answer == Answer::Cancel) return;
        if (answer == Answer::No) {
            noOutputFile_ = true;
        } else {
            FileDialogRequest dialog;
            dialog.title = QStringLiteral("Select Output Image");
            dialog.fileName = QStringLiteral("*.asc");
            dialog.defaultExtension = QStringLiteral("asc");
            dialog.filter = QStringLiteral("ASCII Raster (*.asc)|*.asc");
            const std::optional<QString> chosen = OverwritePrompt(dialog, QStringLiteral("Set Output File"));
            if (!chosen) return;
            rememberDialogFileName(*chosen);
            // A refused path ends the click here, before GeneratedMapPath is changed.
            if (refusesModelGrid(*chosen)) return;
            m.GeneratedMapPath = chosen->toStdString();
        }
    }

    // writeOutputs paints with paletteColors_, which may still hold a factor's palette, so the
    // composite's is loaded first.
    loadPalette(compositePalettePath_);
    PSclP->show();
    lblL[0]->show();
    lblL[1]->show();

    if (generateTag_ != QStringLiteral("1")) {
        bool written = false;
        // Both must hold: the work ran to its end and writeOutputs reported success. Otherwise the
        // tag stays unset and the next click asks again.
        if (!work("cmdGenerate_Click", [&] { written = writeOutputs(m.GeneratedMapPath); }) || !written) return;
        cmdExpBmp->setEnabled(true);
        generateTag_ = QStringLiteral("1");
        lblPal->setText(qs(FileTitle(compositePalettePath_.toStdString())));
        cmdGenerate->setText(noOutputFile_ ? QStringLiteral("Display Generated")
                                           : QStringLiteral("Display ") + qs(FileTitle(m.GeneratedMapPath, true)));
    }

    // Show the composite.
    if (displayedView_ == kCompositeView) return;
    // writeOutputs has just filled the read-out on the first run, but a later click may find a
    // factor's values there, so they are replaced: from memory for an unsaved map, from the file
    // otherwise.
    if (ckLoadData->isChecked()) {
        if (noOutputFile_) {
            readoutValues_ = unsavedMapValues_;
            readoutNoData_.reset();
        } else {
            LoadMapData(qs(m.GeneratedMapPath));
        }
    }
    DrawColorScale();
    showView(kCompositeView);
    lblPal->setText(qs(FileTitle(compositePalettePath_.toStdString())));
    if (shpCur) {
        // The composite has no curve for the cursor to follow, so it is hidden and parked left of
        // the legend.
        shpCur->hide();
        shpCur->move(-100, shpCur->y());
    }
    lblFName->setText(qs(FileTitle(m.GeneratedMapPath)));
}

void GeneratorWindow::paintCompositeRow(int row, std::span<const float> values) {
    if ((row - 1) % geometry_.rowStep != 0) return;
    paintLatticeRow(view(kCompositeView), row,
                    compositeRowPixels(values, module1().ConstraintMask.row(row), geometry_.columnStep,
                                       viewColours()));
}

// The cell loop of a generation: the composite rescaled, painted, kept for the read-out and, with an
// output file, written with its information file. False when nothing could be generated.
bool GeneratorWindow::writeOutputs(const std::string& mapPath) {
    Module1& m = module1();
    MapView* composite = view(kCompositeView);
    composite->setPenWidth(geometry_.dotSize + 1);
    RescaleCallbacks callbacks;
    callbacks.row = [this](int row, std::span<const float> values) {
        paintCompositeRow(row, values);
    };
    callbacks.progress = [this](int row, int nrows) {
        // The long long factor keeps 100 * row from overflowing an int on grids of more than about
        // 21 million rows.
        prog->setValue(static_cast<int>(100LL * row / nrows));
        view(kCompositeView)->flush();
        longWork().yield();
    };
    const int decimals = decimalPlaces();
    const QString title = QStringLiteral("Generate Weighted Map");
    try {
        checkCompositeScalable(m.CompositeGrid, m.ConstraintMask, compositeRange_);
    } catch (const std::range_error& e) {
        // Weights too large for the composite: the user's data, told before any file is started.
        platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical, title);
        prog->setValue(0);
        return false;
    }
    try {
        if (!noOutputFile_) {
            // The non-linear window writes the information file first, the linear one after the map.
            if (nonLinear()) writeInfoFile(mapPath);
            try {
                readoutValues_ = writeSuitabilityMap(mapPath, m.ModelGridHeader, m.CompositeGrid,
                                                     m.ConstraintMask, compositeRange_, decimals, callbacks);
            } catch (const FileWriteError& e) {
                // The map is kept in memory instead, so it can still be shown and exported.
                platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical, title);
                noOutputFile_ = true;
                // mapPath refers to this same string, because cmdGenerate_Click passes
                // GeneratedMapPath itself; from here on it is empty and must not be used as a
                // path.
                m.GeneratedMapPath.clear();
            }
            if (!noOutputFile_ && !nonLinear()) writeInfoFile(mapPath);
        }
        // Not an else branch: a failed write has set the flag just above, and the map is then made
        // in memory.
        if (noOutputFile_) {
            // A failed write may have painted some rows already; the picture starts again from
            // blank.
            composite->clearPicture();
            readoutValues_ = rescaleComposite(m.CompositeGrid, m.ConstraintMask, compositeRange_, decimals, callbacks);
            // A second copy, because loading a factor overwrites readoutValues_ and there is no
            // file from which to read the map again.
            unsavedMapValues_ = readoutValues_;
        }
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical, title);
        prog->setValue(0);
        return false;
    }
    // The no-data value of the map read last belongs to other values and must not be applied to
    // these.
    readoutNoData_.reset();
    prog->setValue(100);
    composite->flush();
    return true;
}

// Collects title, clock time, factors and constraints and writes them to the path that
// outputInfoPath derives from the map's. A write failure is reported but does not undo the map or
// change the result of the generation.
void GeneratorWindow::writeInfoFile(const std::string& mapPath) {
    const Module1& m = module1();
    std::string text;
    if (nonLinear()) {
        NonLinearOutputInfo info{handOff_.title.toStdString(), generatorClock(), {}, {}};
        const auto& functions = m.Weighting.WeightFunctions;
        for (int i = 1; i <= factorCount_; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // A factor without a recorded function is listed with the unassigned one, so the list
            // keeps one entry per factor.
            info.factors.push_back(
                {builder_.FList(i).toStdString(), k < functions.size() ? functions[k] : unassignedWeightingFunction()});
        }
        for (const QString& c : builder_.CFL()) info.constraints.push_back(c.toStdString());
        text = outputInfoText(info);
    } else {
        LinearOutputInfo info{handOff_.title.toStdString(), generatorClock(), {}, {}};
        for (int i = 1; i <= PList->count(); ++i) {
            // List rows count from 0, weights from 1: row 0 goes with FactorWeights[1].
            const auto k = static_cast<std::size_t>(i);
            info.factors.push_back({PList->item(i - 1)->text().toStdString(),
                                    k < m.FactorWeights.size() ? m.FactorWeights[k] : 0, builder_.OptValHigh(i)});
        }
        for (int i = 0; i < CList->count(); ++i) info.constraints.push_back(CList->item(i)->text().toStdString());
        text = outputInfoText(info);
    }
    try {
        writeOutputInfoFile(outputInfoPath(mapPath), text);
    } catch (const FileWriteError& e) {
        platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical,
                              QStringLiteral("Generate Weighted Map"));
    }
}

// --- Display and read-out ------------------------------------------------------------------------------

void GeneratorWindow::PList_Click() { cmdDispSel_Click(); }

void GeneratorWindow::cmdDispSel_Click() {
    const Module1& m = module1();
    int first = -1;
    for (int k = 0; k < PList->count(); ++k)
        if (PList->item(k)->isSelected()) {
            first = k;
            break;
        }
    if (first < 0) return;  // nothing selected: nothing to show
    const int i = first + 1;
    if (shpCur) shpCur->show();
    PSclP->show();
    lblL[0]->show();
    lblL[1]->show();

    // Switches everything but the read-out values. displayedView_ is set before placeMarker, which
    // looks up the view through it; the palette is loaded here for the colour scale drawn
    // afterwards.
    auto showFactorView = [&](int index) {
        if (MapView* shown = view(displayedView_)) shown->hide();
        displayedView_ = index;
        loadPalette(FactorPalettePath(i));
        placeMarker();
        lblPal->setText(qs(FileTitle(FactorPalettePath(i).toStdString())));
        lblFName->setText(PList->item(first)->text());
        if (lblWeight)
            lblWeight->setText(QString::number(static_cast<std::size_t>(i) < m.FactorWeights.size()
                                                   ? m.FactorWeights[static_cast<std::size_t>(i)]
                                                   : 0));
        lblColN->setText(qs(std::string(m.ModelGridHeader.value(0))));
        lblRowN->setText(qs(std::string(m.ModelGridHeader.value(1))));
        lblCSize->setText(qs(std::string(m.ModelGridHeader.value(4))));
        gridXllCorner_ = m.ModelGridHeader.number(2);
        gridYllCorner_ = m.ModelGridHeader.number(3);
    };

    if (!nonLinear()) {
        lblPal->setText(qs(FileTitle(FactorPalettePath(i).toStdString())));
        // Selecting the displayed factor again would reload the same map, so the linear window
        // stops here.
        if (i == displayedView_) return;
        showFactorView(i);
        LoadMapData(factorPath(i));
        if (MapView* v = view(i)) v->show();
        DrawColorScale();
        return;
    }

    // Runs before the test for an unchanged view, so the non-linear window refreshes the values
    // even when the picture stays the same.
    LoadMapData(factorPath(i));
    // The read-out holds the factor's own values in both cases; the weighted view differs in
    // picture and legend.
    const int target = ckWeighted->isChecked() ? kCompositeView + i : i;
    if (!ckWeighted->isChecked()) lblPal->setText(qs(FileTitle(FactorPalettePath(i).toStdString())));
    if (target == displayedView_) return;
    showFactorView(target);
    if (MapView* v = view(target)) v->show();
    DrawColorScale();
    DrawCurveLegend(target);
}

void GeneratorWindow::ckWeighted_Click() {
    cmdDispSel_Click();
    // The cursor's old place belongs to the other legend; it waits off the left edge until the
    // next mouse move.
    if (shpCur) shpCur->move(-100, shpCur->y());
}

// Reloads the read-out to match the view on screen, then shows or hides the value fields. When the
// box was just unticked, LoadMapData returns without reading and the old values stay in memory.
void GeneratorWindow::ckLoadData_Click() {
    if (displayedView_ == kCompositeView) {
        if (noOutputFile_) {
            readoutValues_ = unsavedMapValues_;
            readoutNoData_.reset();
            setMarkerValue();
        } else {
            LoadMapData(qs(module1().GeneratedMapPath));
        }
    } else if (const int f = shownFactor(); f >= 1) {
        LoadMapData(factorPath(f));
    }
    const bool ticked = ckLoadData->isChecked();
    lblvalue->setVisible(ticked);
    lblWeighted->setVisible(ticked);
    lblVL->setVisible(ticked);
    if (shpCur) shpCur->setVisible(ticked);
}

// Fills readoutValues_ from a grid file and remembers its no-data value. Without force, an
// unticked box means that nothing is read and the result is still true, so true does not prove
// that the values are those of path. On a read error the grid is filled with NaN and the result is
// false.
bool GeneratorWindow::LoadMapData(const QString& path, bool force) {
    if (nonLinear()) prog->setValue(0);
    if (!force && !ckLoadData->isChecked()) return true;
    std::function<void(int, int)> afterRow;
    if (nonLinear())
        afterRow = [this](int row, int nrows) {
            prog->setValue(static_cast<int>(100LL * row / nrows));
            longWork().yield();
        };
    // Set to true inside the body after the load, so work that does not get that far makes the
    // method return false.
    bool read = false;
    work("LoadMapData", [&] {
        try {
            readoutNoData_ =
                loadMapData(path.toStdString(), module1().ConstraintMask, decimalPlaces(), readoutValues_, afterRow).nodata;
            read = true;
        } catch (const UserError& e) {
            // No values rather than another map's.
            std::fill(readoutValues_.cells().begin(), readoutValues_.cells().end(), kNoValue);
            readoutNoData_.reset();
            setMarkerValue();
            platform().messageBox(qs(e.what()));
        }
    });
    if (read) setMarkerValue();
    return read;
}

void GeneratorWindow::mapview_MouseMove(int /*Index*/, int /*Button*/, double X, double Y) {
    const Module1& m = module1();
    const int c = readoutCell(X), r = readoutCell(Y);
    const std::optional<float> cell = readoutValue(readoutValues_, c, r);
    const QString valueText = cell ? qs(shortestText(*cell)) : QString();
    const bool hasValue = cell.has_value();
    const double v = cell.value_or(0.0f);
    const int decimals = decimalPlaces();

    QString weighted;
    const int f = shownFactor();
    if (displayedView_ == kCompositeView) {
        weighted = valueText;
    } else {
        ReadoutWeighting weighting;
        std::vector<double> table;
        weighting.nonLinear = nonLinear();
        if (weighting.nonLinear) {
            table = weightTableOf(f);
            weighting.table = table;
        } else {
            const int w = static_cast<std::size_t>(f) < m.FactorWeights.size()
                              ? m.FactorWeights[static_cast<std::size_t>(f)]
                              : 0;
            weighting.linear = {{}, w, builder_.OptValHigh(f)};
        }
        weighted = qs(weightedReadoutText(cell, readoutNoData_, weighting, decimals));
    }
    lblWeighted->setText(weighted);
    lblvalue->setText(valueText);
    // The cell size is parsed back from the caption, so lblCSize is data as well as display; its
    // text must begin with the number.
    const ReadoutPlace at = readoutCoordinates(X, Y, nrows_, leadingNumber(lblCSize->text().toStdString()),
                                               gridXllCorner_, gridYllCorner_, decimals);
    lblX->setText(qs(at.x));
    lblY->setText(qs(at.y));

    // The cursor follows the pointer over factor views with map data loaded; the composite has no
    // curve.
    if (nonLinear() && ckLoadData->isChecked() && displayedView_ != kCompositeView && picDisp && shpCur) {
        const double h = picDisp->scaleHeight();
        double top;
        if (ckWeighted->isChecked()) {
            const auto& mins = m.Weighting.WeightTableMin;
            const double lo = static_cast<std::size_t>(f) < mins.size() ? mins[static_cast<std::size_t>(f)] : 0;
            // With a scale 200 units high and a table minimum of -50, a weighted value of 100
            // gives 200 - 100 - 50 = 50 units from the top. The value is parsed from the text, so
            // the cursor agrees with the number on screen.
            top = h - leadingNumber(weighted.toStdString()) + lo;
        } else {
            // Units count downwards, so the value is subtracted: on a scale 255 high, 100 lands at
            // 155 and a larger value lands higher.
            top = h - v;
        }
        const QPointF centre = picDisp->toPixels({hasValue ? v : 0.0, top});
        shpCur->move(static_cast<int>(std::lround(centre.x() - shpCur->width() / 2.0)),
                     static_cast<int>(std::lround(centre.y() - shpCur->height() / 2.0)));
    }
}

void GeneratorWindow::mapview_MouseUp(int /*Index*/, int Button, double X, double Y) {
    if (Button != 1) {
        shpLP->hide();
        lblXLV->hide();
        lblYLV->hide();
        lblVL->hide();
        return;
    }
    // Kept in view units, so placeMarker can put the marker on the same cell in another view.
    markerX_ = static_cast<float>(X);
    markerY_ = static_cast<float>(Y);
    shpLP->show();
    lblXLV->show();
    lblYLV->show();
    lblVL->setVisible(ckLoadData->isChecked());
    placeMarker();
    const ReadoutPlace at = readoutCoordinates(X, Y, nrows_, leadingNumber(lblCSize->text().toStdString()),
                                               gridXllCorner_, gridYllCorner_, decimalPlaces());
    lblXLV->setText(qs(at.x));
    lblYLV->setText(qs(at.y));
    lblVL->setText(readoutText(readoutCell(X), readoutCell(Y)));
}

void GeneratorWindow::mapview_Resize(int Index) {
    // The displayed view sets the horizontal place and the view Index the vertical one; either
    // stands in when the other does not exist.
    MapView* shown = view(displayedView_) ? view(displayedView_) : view(Index);
    MapView* resized = view(Index) ? view(Index) : shown;
    if (!shown || !resized) return;
    const QRect map = shown->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1: a map that starts at
    // 200 and is 400 wide ends at 599, and the gap starts at 600.
    PSclP->move(map.right() + 1 + twipsToPixels(120), resized->y());
    for (QLabel* end : lblL) end->move(PSclP->x() + twipsToPixels(480), end->y());
    const int top = resized->geometry().bottom() + 1 + twipsToPixels(105);
    for (QLabel* l : {lblX, lblXL, lblY, lblYL, lblvalue, lblValueL, lblWeighted, lblWeightedL}) l->move(l->x(), top);
    // Must come before the end labels are placed, since the lower one is positioned from this
    // height.
    PSclP->setFixedHeight(resized->height());
    lblL[0]->move(lblL[0]->x(), PSclP->y());
    lblL[1]->move(lblL[1]->x(), PSclP->y() + PSclP->height() - twipsToPixels(135));
    int width;
    if (nonLinear()) {
        // DrawCurveLegend writes numbers of varying length here, so these labels are measured; the
        // linear window allows a fixed 480 twips.
        for (QLabel* end : lblL) end->adjustSize();
        width = twipsToPixels(210) + std::max(lblL[0]->geometry().right(), lblL[1]->geometry().right()) + 1;
    } else {
        width = lblL[0]->x() + twipsToPixels(480);
    }
    // A tall grid's narrow map would leave the read-out row past the window's edge; its value labels
    // count before they are first shown.
    int readoutRight = lblvalue->geometry().right();
    if (!lblWeightedL->isHidden()) readoutRight = std::max(readoutRight, lblWeighted->geometry().right());
    width = std::max(width, readoutRight + 1 + twipsToPixels(120));
    const int height = std::max(exitToMain->geometry().bottom(), lblX->geometry().bottom()) + 1 + twipsToPixels(120);
    setFixedSize(width, height);
}

// --- Colour keys ---------------------------------------------------------------------------------------

// The pen is taken from the strip's height in twips; both ends of the palette stay in sight.
void GeneratorWindow::DrawColorScale() {
    PSclP->draw(paletteColors_, pixelsToTwips(PSclP->height()), ScaleBarEnds::Shown);
}

// Redraws the legend for a factor, given either its own view number or that of its weighted view.
// Unweighted it shows the value curve; weighted it is built from the weight table and the recorded
// minimum and maximum, each passed as absent when the factor has none.
void GeneratorWindow::DrawCurveLegend(int index) {
    if (!picDisp) return;
    const Module1& m = module1();
    const int n = index > kCompositeView ? index - kCompositeView : index;
    const bool weighted = ckWeighted->isChecked();
    const PixelPalette colours = viewColours();
    CurveLegend legend = valueCurveLegend(colours.entries);
    if (weighted) {
        const auto& maxs = m.Weighting.WeightTableMax;
        const auto& mins = m.Weighting.WeightTableMin;
        const auto k = static_cast<std::size_t>(n);
        legend = weightedCurveLegend(weightTableOf(n), k < mins.size() ? std::optional<double>(mins[k]) : std::nullopt,
                                     k < maxs.size() ? std::optional<double>(maxs[k]) : std::nullopt, colours.entries);
    }
    picDisp->clearPicture();
    lblL[0]->setText(qs(roundedText(legend.hi, decimalPlaces())));
    lblL[1]->setText(qs(roundedText(legend.lo, decimalPlaces())));
    // Must be set before the lines are drawn, which are scaled by it. Should both ends be equal,
    // the height is 0 and the picture's toPixels divides by 1 instead.
    picDisp->setScaleHeight(std::abs(legend.hi - legend.lo));
    for (const LegendSegment& s : legend.segments) picDisp->line(s.x1, s.y1, s.x2, s.y2, s.colour, 1);
    if (weighted && shpCur) shpCur->setVisible(ckLoadData->isChecked());
    // The new end texts can change the label widths, on which the window's width depends.
    mapview_Resize(displayedView_);
}

}  // namespace vorda
