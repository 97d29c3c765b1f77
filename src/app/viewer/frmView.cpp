#include "app/viewer/frmView.h"

#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/frmMetric.h"
#include "app/shell/ModelLifecycle.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/viewer/PointerReadOut.h"
#include "platform/AvailableMemory.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <new>

namespace vorda {

namespace {

// The window's outer size in twips holds, besides the client area, two borders of 60 and a caption
// of 345; the client area holds the menu bar (300 in the layout's reckoning) and the status bar.
constexpr double kFrameWidth = 120;
constexpr double kFrameHeight = 465;
constexpr double kMenuHeight = 300;
constexpr double kStatusHeight = 375;
constexpr int kStatusPixels = 25;
constexpr double kCrossSize = 240;

// Status bar positions of the fixed panels.
constexpr int kXPanel = 1;
constexpr int kYPanel = 2;
constexpr int kFirstValuePanel = 3;
constexpr int kBasePanelCount = 5;

const QString kCorruptMapText = QStringLiteral(
    "This Map is Corrupt or Does Not Conform to the Existing Map Specifications! Please Choose Another.");
const QString kErrorLoadingMap = QStringLiteral("Error Loading Map!");
const QString kNoMemoryText = QStringLiteral("There is not enough memory to show this map.");
const QString kGridFilter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
const QString kUnscaledText = QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?");
const QString kNoPaletteText =
    QStringLiteral("The palette file you specified does not exist! Please choose another.");
const QString kCorruptPaletteText = QStringLiteral("The specified palette file is corrupt! Please choose another.");

// The global settings in force.
const GlobalSettings& settings() { return module1().Settings; }
PackedColor constraintColor() { return static_cast<PackedColor>(settings().ConstraintColor); }

QRect pixelsOf(const TwipsBox& box) {
    return QRect(static_cast<int>(std::lround(box.left / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.top / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.width / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.height / kTwipsPerPixel)));
}

QLineF pixelLine(const ViewerLine& l) {
    return QLineF(twipsToPixelsF(l.x1), twipsToPixelsF(l.y1), twipsToPixelsF(l.x2), twipsToPixelsF(l.y2));
}

// A pointer drawn in code: a magnifying glass (zoom) or four arrows (centre).
QCursor drawnCursor(bool magnifier) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
        p.setPen(QPen(colour, width));
        if (magnifier) {
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(18, 18), QPointF(28, 28));
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
        } else {
            p.drawLine(QPointF(16, 3), QPointF(16, 29));
            p.drawLine(QPointF(3, 16), QPointF(29, 16));
            for (const auto& [a, b, c] : {std::tuple{QPointF(16, 3), QPointF(12, 8), QPointF(20, 8)},
                                          std::tuple{QPointF(16, 29), QPointF(12, 24), QPointF(20, 24)},
                                          std::tuple{QPointF(3, 16), QPointF(8, 12), QPointF(8, 20)},
                                          std::tuple{QPointF(29, 16), QPointF(24, 12), QPointF(24, 20)}}) {
                p.drawLine(a, b);
                p.drawLine(a, c);
            }
        }
    }
    p.end();
    return magnifier ? QCursor(pixmap, 12, 12) : QCursor(pixmap, 16, 16);
}

}  // namespace

// --- Creation ------------------------------------------------------------------------------------------

frmView::frmView(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(QStringLiteral("Map Viewer"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The window's size follows the twips layout alone, down to its smallest of 2000 x 2000 twips.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    column->setMenuBar(menuBar);
    buildMenus();
    mapArea = new QWidget(this);
    mapArea->setObjectName(QStringLiteral("mapArea"));
    column->addWidget(mapArea, 1);
    sbView = new StatusPanels(this);
    sbView->setObjectName(QStringLiteral("sbView"));
    sbView->setFixedHeight(kStatusPixels);
    column->addWidget(sbView);
    sbView->insert(1, {}, QStringLiteral("X:"), QStringLiteral("X Coordinate"));
    sbView->insert(2, {}, QStringLiteral("Y:"), QStringLiteral("Y Coordinate"));
    sbView->insert(3, QStringLiteral("Value"), QStringLiteral("Value:"), QStringLiteral("Cell Value"));
    sbView->insert(4, QStringLiteral("Palette"), QStringLiteral("Palette:"), QStringLiteral("Viewing Palette"));
    sbView->insert(5, {}, QStringLiteral("Done"));

    // The design: slot 1's box 5475 x 4455 at 375, 60 and its bar at 60, 60.
    layout_.box = {5475, 4455};
    layout_.boxes[1] = {kBoxLeft, kBoxTop, 5475, 4455};
    layout_.bars[1] = {kBarLeft, kBoxTop, kScaleBarWidth, 4455};
    createSlotControls(1);
    for (ViewerLine& line : LB) line.picture = 1;

    zoomCursor_ = drawnCursor(true);
    centreCursor_ = drawnCursor(false);
    metricCursor_ = measuringCursor();
    addOverlayPainter([this](QPainter& painter, int i) { paintTools(painter, i); });
    Form_Load();
}

frmView::~frmView() { releaseMetricWindow(this); }

void frmView::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (frmView::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(action, &QAction::triggered, this,
                    handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return action;
    };
    auto submenu = [this](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent ? parent->addMenu(caption) : menuBar->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    mFile = submenu(nullptr, "mFile", QStringLiteral("&File"));
    mOpen = item(mFile, "mOpen", QStringLiteral("&Open"), &frmView::mOpen_Click);
    mInsert = item(mFile, "mInsert", QStringLiteral("&Insert Another"), &frmView::mInsert_Click);
    mGMFW = submenu(mFile, "mGMFW", QStringLiteral("Get Map from Web"));
    // A control array: the item's index is the theme of its imagery.
    for (const auto& [index, caption] : {std::pair{1, "Aerial Photograph"}, std::pair{2, "Topographic Map"},
                                         std::pair{4, "Urban Area"}}) {
        QAction* web = mGMFW->addAction(QString::fromLatin1(caption));
        web->setObjectName(QStringLiteral("mTerraServer(%1)").arg(index));
        connect(web, &QAction::triggered, this,
                handlerSlot("mTerraServer_Click", [this, i = index] { mTerraServer_Click(i); }));
    }
    mClose = item(mFile, "mClose", QStringLiteral("Close"), &frmView::mClose_Click);
    mCloseSelected = item(mFile, "mCloseSelected", QStringLiteral("Close Selected"), &frmView::mCloseSelected_Click);
    mCloseAll = item(mFile, "mCloseAll", QStringLiteral("Close All"), &frmView::mCloseAll_Click);
    mFile->addSeparator()->setObjectName(QStringLiteral("mSep"));
    mExit = item(mFile, "mExit", QStringLiteral("&Exit"), &frmView::mExit_Click);

    mPicture = submenu(nullptr, "mPicture", QStringLiteral("Picture"));
    mChngPal = item(mPicture, "mChngPal", QStringLiteral("Change Palette"), &frmView::mChngPal_Click);

    mTools = submenu(nullptr, "mTools", QStringLiteral("Tools"));
    mZoom = submenu(mTools, "mZoom", QStringLiteral("Zoom"));
    mHome = item(mZoom, "mHome", QStringLiteral("Home"), &frmView::mHome_Click);
    mHome->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    mHome->setShortcutContext(Qt::WindowShortcut);
    mZoomIn = item(mZoom, "mZoomIn", QStringLiteral("Zoom In"), &frmView::mZoomIn_Click);
    mZoomOut = item(mZoom, "mZoomOut", QStringLiteral("Zoom Out"), &frmView::mZoomOut_Click);
    mZoomBox = item(mZoom, "mZoomBox", QStringLiteral("Zoom Box"), &frmView::mZoomBox_Click);
    mCenter = item(mZoom, "mCenter", QStringLiteral("Center View/Pan"), &frmView::mCenter_Click);
    mAutoZoom = item(mTools, "mAutoZoom", QStringLiteral("Auto-Zoom All"), &frmView::mAutoZoom_Click);
    mAutoZoom->setCheckable(true);
    mExpCur = item(mTools, "mExpCur", QStringLiteral("Export Current Region as New Map"), &frmView::mExpCur_Click);
    mDataTB = item(mTools, "mDataTB", QStringLiteral("Data Layer Toolbox"), &frmView::mDataTB_Click);
    mMetric = item(mTools, "mMetric", QStringLiteral("Metric Tool"), &frmView::mMetric_Click);
    mMetric->setCheckable(true);
    mConvertASC = item(mTools, "mConvertASC", QStringLiteral("Convert to Raster Data"), &frmView::mConvertASC_Click);

    mInsert->setEnabled(false);
    mGMFW->menuAction()->setEnabled(false);
    mClose->setEnabled(false);
    mCloseSelected->setVisible(false);
    mCloseAll->setVisible(false);
    setZoomMenusEnabled(false);
    mAutoZoom->setEnabled(false);
    mExpCur->setEnabled(false);
    mDataTB->setEnabled(false);
    mMetric->setEnabled(false);
    mConvertASC->setVisible(false);
}

void frmView::Form_Load() {
    palettes_.fill(Palette{});
    paletteColumns_ = 1;
    ClearMapSlots();
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    LoadPalette(defaultPalettePath(), 0);
    numPictures_ = 0;
    CurrentPicture = 0;
    for (Slot& slot : slots_) slot.zoom = ZoomWindow{};
}

void frmView::createSlotControls(int n) {
    Slot& slot = slotAt(n);
    if (slot.picMap) return;
    slot.picMap = new MapPicture(*this, n, mapArea);
    slot.picMap->setObjectName(QStringLiteral("picMap(%1)").arg(n));
    slot.PSclP = new ScaleBar(mapArea);
    slot.PSclP->setObjectName(QStringLiteral("PSclP(%1)").arg(n));
    const TwipsBox box = n == 1 ? layout_.boxes[1] : mapBoxPosition(n, layout_.box);
    const TwipsBox bar = n == 1 ? layout_.bars[1] : scaleBarPosition(n, layout_.box);
    slot.picMap->setGeometry(pixelsOf(box));
    slot.PSclP->setGeometry(pixelsOf(bar));
    slot.CH = ViewerLine{n, 0, 0, kCrossSize, 0, false};
    slot.CV = ViewerLine{n, 0, 0, 0, kCrossSize, false};
    slot.picMap->show();
    slot.PSclP->show();
}

void frmView::destroySlotControls(int n) {
    Slot& slot = slotAt(n);
    delete slot.picMap;
    delete slot.PSclP;
    slot.picMap = nullptr;
    slot.PSclP = nullptr;
    slot.picR = QImage();
    slot.frozen = QPixmap();
    slot.CH.visible = false;
    slot.CV.visible = false;
}

// --- Window size and layout ------------------------------------------------------------------------------

// The menu bar's height at a window width, as the window's layout gives it.
int frmView::menuPixels(int width) const {
    int height = menuBar->heightForWidth(std::max(width, menuBar->minimumWidth()));
    if (height < 0) height = menuBar->sizeHint().height();
    return std::max(height, 0);
}

QSize frmView::clientPixels(double width, double height) const {
    const int w = static_cast<int>(std::lround((width - kFrameWidth) / kTwipsPerPixel));
    const int menu = menuPixels(std::max(w, 1));
    const int h = static_cast<int>(
        std::lround((height - kFrameHeight - kMenuHeight - kStatusHeight) / kTwipsPerPixel));
    return QSize(std::max(w, 1), menu + std::max(h, 1) + kStatusPixels);
}

void frmView::setWindowTwips(double width, double height) {
    width_ = width;
    height_ = height;
    resize(clientPixels(width, height));
    Form_Resize();
}

void frmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    // Our own size needs no layout. A size the system imposes is laid out once; when the system holds
    // to it against the size the layout asks for, it is left at that.
    if (size == clientPixels(width_, height_)) {
        lastSystemSize_ = QSize();
        return;
    }
    if (size == lastSystemSize_) return;
    lastSystemSize_ = size;
    const int menu = menuPixels(size.width());
    width_ = size.width() * double(kTwipsPerPixel) + kFrameWidth;
    height_ = (size.height() - menu - kStatusPixels) * double(kTwipsPerPixel) + kFrameHeight + kMenuHeight +
              kStatusHeight;
    Form_Resize();
}

void frmView::Form_Resize() {
    if (LockedZoom()) {
        width_ = LockedWidth;
        height_ = LockedHeight;
        resize(clientPixels(width_, height_));
        return;
    }
    const double oldBarHeight = layout_.box.height;
    const ViewerLayout next = layoutViewer({width_, height_}, layout_.box, numPictures_, specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    const bool usable = next.box.width > 0 && next.box.height > 0 && std::isfinite(next.box.width) &&
                        std::isfinite(next.box.height) && std::isfinite(next.window.width) &&
                        std::isfinite(next.window.height);
    if (usable) {
        width_ = next.window.width;
        height_ = next.window.height;
        resize(clientPixels(width_, height_));
        layout_ = next;
        placeSlotControls();
        if (layout_.box.height != oldBarHeight)
            for (int n = 1; n <= numPictures_; ++n) DrawScaleBar(n);
    }
}

void frmView::placeSlotControls() {
    for (int n = 1; n <= 4; ++n) {
        Slot& slot = slotAt(n);
        const bool laidOut = n <= std::max(numPictures_, 1);
        const TwipsBox box = laidOut ? layout_.boxes[static_cast<std::size_t>(n)] : mapBoxPosition(n, layout_.box);
        const TwipsBox bar = laidOut ? layout_.bars[static_cast<std::size_t>(n)] : scaleBarPosition(n, layout_.box);
        if (slot.picMap) slot.picMap->setGeometry(pixelsOf(box));
        if (slot.PSclP) slot.PSclP->setGeometry(pixelsOf(bar));
    }
}

void frmView::FitWindowToMap() {
    const TwipsSize fitted = fitWindowToMap({width_, height_}, numPictures_, specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    width_ = fitted.width;
    height_ = fitted.height;
    resize(clientPixels(width_, height_));
}

void frmView::ClearMapSlots() {
    specs_ = {};
    for (int n = 1; n <= 4; ++n) {
        slotAt(n).file.clear();
        slotAt(n).grid.reset();
        slotAt(n).webLayer = false;
    }
    cells_.clear();
}

// --- Closing ---------------------------------------------------------------------------------------------

void frmView::mExit_Click() { close(); }

void frmView::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmView::Form_Unload() {
    if (MetricMode) {
        MetricMode = false;
        CloseMetricTool();
    }
    if (QWidget* owner = parentWidget()) {
        owner->show();
        owner->raise();
    }
}

// --- Public members ----------------------------------------------------------------------------------------

double frmView::PicSpecs(int n) const {
    switch (n) {
    case 1: return specs_.ncolsAsWritten;
    case 2: return specs_.nrowsAsWritten;
    case 3: return specs_.xllcorner;
    case 4: return specs_.yllcorner;
    case 5: return specs_.cellsize;
    default: return 0.0;
    }
}

void frmView::setPicSpecs(int n, double value) {
    switch (n) {
    case 1:
        specs_.ncolsAsWritten = value;
        specs_.ncols = roundedGridDimension(value).value_or(0);
        break;
    case 2:
        specs_.nrowsAsWritten = value;
        specs_.nrows = roundedGridDimension(value).value_or(0);
        break;
    case 3: specs_.xllcorner = value; break;
    case 4: specs_.yllcorner = value; break;
    case 5: specs_.cellsize = value; break;
    default: break;
    }
}

int frmView::ncols() const { return specs_.ncols > 0 && specs_.nrows > 0 ? specs_.ncols : 0; }
int frmView::nrows() const { return specs_.ncols > 0 && specs_.nrows > 0 ? specs_.nrows : 0; }

double frmView::pictureWidth(int n) const {
    const MapPicture* p = picMap(n);
    return p ? p->width() * double(kTwipsPerPixel) : 0.0;
}

double frmView::pictureHeight(int n) const {
    const MapPicture* p = picMap(n);
    return p ? p->height() * double(kTwipsPerPixel) : 0.0;
}

int frmView::addOverlayPainter(OverlayPainter painter) {
    const int id = nextOverlayId_++;
    overlays_[id] = std::move(painter);
    for (int n = 1; n <= 4; ++n) repaintPicture(n);
    return id;
}

void frmView::removeOverlayPainter(int id) {
    overlays_.erase(id);
    for (int n = 1; n <= 4; ++n) repaintPicture(n);
}

// --- Map loading and palettes ------------------------------------------------------------------------

bool frmView::mapFitsInMemory() {
    if (mapMemoryBytes(ncols(), nrows()) <= availableMemoryBytes()) return true;
    showNoMemory();
    return false;
}

void frmView::showNoMemory() {
    platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
}

void frmView::LoadMap(const QString& fn) {
    const int nc = ncols();
    const int nr = nrows();
    if (nc < 1 || nr < 1) return;
    // The box takes the map's proportions inside its current size; the layout sizes it afterwards.
    TwipsSize box = layout_.box;
    const double a = double(nc) / nr;
    if (box.height * a < box.width)
        box.width = box.height * a;
    else
        box.height = box.width / a;
    layout_.box = box;
    layout_.boxes[1].width = box.width;
    layout_.boxes[1].height = box.height;
    if (picMap(1)) picMap(1)->setGeometry(pixelsOf(layout_.boxes[1]));

    cells_.reset(nc, nr, 1);
    ReadAndDrawMap(fn, 1);
}

void frmView::ReadAndDrawMap(const QString& path, int n) {
    if (clampSlot(n) == 0) return;
    const int nc = ncols();
    const int nr = nrows();
    if (nc < 1 || nr < 1) return;
    Slot& slot = slotAt(n);
    const std::string file = path.toStdString();

    slot.grid.reset();
    slot.picR = QImage(nc, nr, QImage::Format_RGB32);
    if (slot.picR.isNull()) throw std::bad_alloc();
    slot.picR.fill(Qt::white);

    // A file that cannot be read (in full) is drawn as far as it was read, the rest white, and the
    // user is told why. No memory for its cells is the caller's to handle: it takes the slot away again.
    std::optional<QString> failure;
    std::exception_ptr noMemory;
    longWork().run({.name = "ReadAndDrawMap", .window = this}, [&] {
        try {
            std::optional<RasterValueRange> range;
            std::unique_ptr<AsciiGridReader> grid = takeOpened(path);
            try {
                if (!grid) grid = std::make_unique<AsciiGridReader>(file, kViewerGridReading);
                range = grid->valueRange([] { longWork().yield(); });
            } catch (const FileReadError& e) {
                failure = QString::fromStdString(e.what());
            }
            bool stretch = false;
            if (range && !range->Scaled)
                stretch = platform().messageBox(kUnscaledText, MessageButtons::YesNoCancel, MessageIcon::None,
                                                QStringLiteral("Unscaled Map!")) == Answer::Yes;
            slot.range = mapColouring(stretch, range ? range->Min : 0, range ? range->Max : 255,
                                      grid ? grid->header().nodata : std::nullopt);

            if (n == 1 || !cells_.hasLayer(n)) cells_.ensureLayers(n);
            std::span<double> layer = cells_.layer(n);
            std::fill(layer.begin(), layer.end(), 0.0);

            const PixelPalette palette = pixelPalette(palettes_[static_cast<std::size_t>(n)], constraintColor());
            if (failure) return;
            try {
                readMapCells(*grid, nc, nr, layer, [&](int r, int count) {
                    drawReadRow(layer.subspan(static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nc),
                                              static_cast<std::size_t>(count)),
                                reinterpret_cast<Pixel*>(slot.picR.scanLine(r - 1)), slot.range, palette);
                    const int next = r + 1;
                    if (next % 10 == 0 && next <= nr) {
                        setStatus(QString::fromStdString(progressText(100.0 * next / nr)));
                        longWork().yield();
                    }
                });
            } catch (const FileReadError& e) {
                failure = QString::fromStdString(e.what());
            }
            slot.grid = std::move(grid);
        } catch (const std::bad_alloc&) {
            noMemory = std::current_exception();
        }
    });
    if (noMemory) std::rethrow_exception(noMemory);
    if (failure) platform().messageBox(*failure);
    setStatus(QStringLiteral("Done"));
    DrawZoomWindow(n, ZoomReset::Whole);
}

void frmView::growPalettes(int n) {
    for (int k = paletteColumns_ + 1; k <= n && k <= 4; ++k) palettes_[static_cast<std::size_t>(k)] = Palette{};
    paletteColumns_ = std::max(paletteColumns_, std::min(n, 4));
}

void frmView::LoadPalette(const QString& path, int n) {
    const int m = n == 0 ? 1 : n;
    if (clampSlot(m) == 0) return;
    Palette& palette = palettes_[static_cast<std::size_t>(m)];
    try {
        readPaletteEntries(path.toStdString(), palette);
    } catch (const FileReadError&) {
        return;
    }
    DrawScaleBar(m);

    Slot& slot = slotAt(m);
    const int nc = ncols();
    const int nr = nrows();
    // A web layer's picture is imagery, not palette indices: a new palette only redraws its bar.
    if (n != 0 && !slot.webLayer && cells_.hasLayer(m) && cells_.ncols() == nc && cells_.nrows() == nr &&
        slot.picR.width() == nc && slot.picR.height() == nr) {
        const PixelPalette pixels = pixelPalette(palette, constraintColor());
        const double maps = std::max(numPictures_, 1);
        longWork().run({.name = "LoadPalette", .window = this}, [&] {
            for (int r = 1; r <= nr; ++r) {
                drawRecolourRow(cells_.row(m, r), reinterpret_cast<Pixel*>(slot.picR.scanLine(r - 1)), slot.range,
                                pixels);
                if (r % 10 == 0) {
                    setStatus(QString::fromStdString(progressText(100.0 * (m - 1) / maps + 100.0 * r / nr / maps)));
                    longWork().yield();
                }
            }
        });
        DrawZoomWindow(m);
    }
    setStatus(QStringLiteral("Done"));
    sbView->setText(sbView->count() - 1, titleOf(CurrentPicture != 0 ? CurrentPicture : 1));
}

void frmView::DrawScaleBar(int n) {
    ScaleBar* bar = PSclP(n);
    if (!bar) return;
    bar->draw(palettes_[static_cast<std::size_t>(clampSlot(n))], bar->height() * double(kTwipsPerPixel));
}

void frmView::mChngPal_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Palette"), QStringLiteral("Palette Files (.ptf)|*.ptf"), {},
             defaultPalettePath(), {}});
        if (!file) {
            setEnabled(true);
            return;
        }
        if (!platform().fileSystem().fileExists(*file)) {
            platform().messageBox(kNoPaletteText);
            continue;
        }
        if (CheckPaletteFile(file->toStdString()) == "BAD") {
            platform().messageBox(kCorruptPaletteText);
            continue;
        }
        setEnabled(false);
        LoadPalette(*file, CurrentPicture);
        setEnabled(true);
        return;
    }
}

// --- The zoom-window redraw --------------------------------------------------------------------------------

void frmView::DrawZoomWindow(int n) {
    if (clampSlot(n) == 0 || slotAt(n).locked) return;
    snapToCells(slotAt(n).zoom, ncols(), nrows());
    repaintPicture(n);
    if (mAutoZoom->isChecked() && n == CurrentPicture) AutoZoomAll();
}

void frmView::DrawZoomWindow(int n, double X1, double Y1, double X2, double Y2) {
    if (clampSlot(n) == 0 || slotAt(n).locked) return;
    // A box without width or height is refused: the window keeps its zoom.
    zoomToBox(slotAt(n).zoom, X1, Y1, X2, Y2, pictureWidth(n), pictureHeight(n), ncols(), nrows());
    DrawZoomWindow(n);
}

void frmView::DrawZoomWindow(int n, ZoomReset) {
    if (clampSlot(n) == 0 || slotAt(n).locked) return;
    slotAt(n).zoom = ZoomWindow{};
    DrawZoomWindow(n);
}

void frmView::repaintPicture(int n) {
    if (MapPicture* p = picMap(n)) p->update();
}

void frmView::picMap_Paint(int i, QPainter& painter) {
    Slot& slot = slotAt(i);
    if (!slot.picMap) return;
    if (slot.locked) {
        painter.fillRect(QRectF(0, 0, slot.picMap->width(), slot.picMap->height()), Qt::white);
        painter.drawPixmap(0, 0, slot.frozen);
    } else {
        paintMap(i, painter);
    }
    for (auto& [id, overlay] : overlays_) {
        painter.save();
        overlay(painter, i);
        painter.restore();
    }
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    for (const ViewerLine& line : LB)
        if (line.visible && line.picture == i) painter.drawLine(pixelLine(line));
    if (slot.CH.visible || slot.CV.visible) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 0));
        if (slot.CH.visible) painter.drawLine(pixelLine(slot.CH));
        if (slot.CV.visible) painter.drawLine(pixelLine(slot.CV));
        painter.restore();
    }
}

void frmView::paintMap(int i, QPainter& painter) {
    Slot& slot = slotAt(i);
    MapPicture* picture = slot.picMap;
    if (!picture) return;
    const QRectF target(0, 0, picture->width(), picture->height());
    painter.fillRect(target, Qt::white);
    if (!slot.picR.isNull()) {
        // Painting only draws: the other maps follow the selected one through DrawZoomWindow, so a
        // paint event need not pass its window on.
        const int nc = slot.picR.width();
        const int nr = slot.picR.height();
        snapToCells(slot.zoom, nc, nr);
        const ZoomWindow& z = slot.zoom;
        // The part of the image the zoom window selects, stretched to the box without smoothing. Where
        // the window reaches beyond the image the box stays white.
        const double sx = z.x1 * nc, sy = z.y1 * nr, sw = z.ZW * nc, sh = z.ZH * nr;
        const double ix0 = std::max(sx, 0.0), iy0 = std::max(sy, 0.0);
        const double ix1 = std::min(sx + sw, double(nc)), iy1 = std::min(sy + sh, double(nr));
        if (sw > 0 && sh > 0 && ix1 > ix0 && iy1 > iy0) {
            const QRectF source(ix0, iy0, ix1 - ix0, iy1 - iy0);
            const QRectF part((ix0 - sx) / sw * target.width(), (iy0 - sy) / sh * target.height(),
                              (ix1 - ix0) / sw * target.width(), (iy1 - iy0) / sh * target.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(part, slot.picR, source);
        }
    }
}

void frmView::picMap_Resize(int i) {
    if (!slotAt(i).locked) DrawZoomWindow(i);
}

// --- Zoom and pan ----------------------------------------------------------------------------------------------

void frmView::setZoomMenusEnabled(bool enabled) {
    mZoom->menuAction()->setEnabled(enabled);
    for (QAction* action : {mHome, mZoomIn, mZoomOut, mZoomBox, mCenter}) action->setEnabled(enabled);
}

void frmView::ZoomPicture(int n, double factor) {
    if (clampSlot(n) == 0 || specs_.ncolsAsWritten == 0) return;
    zoomPicture(slotAt(n).zoom, factor, ncols(), nrows());
    DrawZoomWindow(n);
}

void frmView::CenterPicture(int n, double x, double y) {
    if (clampSlot(n) == 0 || specs_.ncolsAsWritten == 0) return;
    centerZoomWindow(slotAt(n).zoom, x, y, pictureWidth(n), pictureHeight(n), ncols(), nrows());
    DrawZoomWindow(n);
}

void frmView::AutoZoomAll() {
    if (clampSlot(CurrentPicture) == 0) return;
    const ZoomWindow selected = slotAt(CurrentPicture).zoom;
    for (int k = 1; k <= numPictures_; ++k) {
        if (k == CurrentPicture) continue;
        slotAt(k).zoom = selected;
        DrawZoomWindow(k);
    }
}

void frmView::mHome_Click() {
    if (MetricMode) return;
    DrawZoomWindow(CurrentPicture, ZoomReset::Whole);
}

void frmView::mZoomIn_Click() { ZoomPicture(CurrentPicture, kZoomInFactor); }
void frmView::mZoomOut_Click() { ZoomPicture(CurrentPicture, kZoomOutFactor); }

void frmView::mZoomBox_Click() {
    ZoomBoxMode = true;
    CenterMode = false;
}

void frmView::mCenter_Click() {
    CenterMode = true;
    ZoomBoxMode = false;
}

void frmView::mAutoZoom_Click() {
    if (mAutoZoom->isChecked()) AutoZoomAll();
}

void frmView::picMap_KeyDown(int, int keyCode, int) {
    if (MetricMode) return;
    const int n = CurrentPicture;
    if (clampSlot(n) == 0 || specs_.ncolsAsWritten == 0) return;
    ZoomWindow& zoom = slotAt(n).zoom;
    switch (keyCode) {
    case 36:
        DrawZoomWindow(n, ZoomReset::Whole);
        return;
    case 37:
        panZoomWindow(zoom, PanDirection::Left, ncols(), nrows());
        break;
    case 38:
        panZoomWindow(zoom, PanDirection::Up, ncols(), nrows());
        break;
    case 39:
        panZoomWindow(zoom, PanDirection::Right, ncols(), nrows());
        break;
    case 40:
        panZoomWindow(zoom, PanDirection::Down, ncols(), nrows());
        break;
    default:
        break;
    }
    DrawZoomWindow(n);
}

void frmView::picMap_KeyPress(int, QChar character) {
    if (MetricMode) return;
    if (character == QLatin1Char('-'))
        ZoomPicture(CurrentPicture, kZoomOutFactor);
    else if (character == QLatin1Char('='))
        ZoomPicture(CurrentPicture, kZoomInFactor);
}

// --- Mouse -----------------------------------------------------------------------------------------------------

void frmView::setPointer(int i, const QCursor& cursor) {
    if (MapPicture* p = picMap(i)) p->setCursor(cursor);
}

void frmView::picMap_MouseDown(int i, int button, int, double x, double y) {
    if (!picMap(i)) return;
    const int previous = LB[0].picture;
    for (ViewerLine& line : LB) {
        line.visible = false;
        line.x2 = line.x1;
        line.y2 = line.y1;
        line.picture = i;
    }
    BoxStartX = x;
    BoxStartY = y;
    repaintPicture(previous);
    CurrentPicture = i;
    showSelection(i);
    if (MetricMode) metricPress(i, button, x, y);
}

void frmView::picMap_MouseMove(int i, int button, int, double x, double y) {
    Slot& slot = slotAt(i);
    if (slot.CH.visible || slot.CV.visible) {
        slot.CH.visible = false;
        slot.CV.visible = false;
        repaintPicture(i);
    }
    if (specs_.ncolsAsWritten == 0 || CurrentPicture == 0) return;
    if (ZoomBoxMode && button != 2) {
        zoomBoxMove(i, button, x, y);
    } else if (CenterMode && button != 2) {
        centreMove(i, button, x, y);
    } else if (MetricMode) {
        metricMove(i, x, y);
    } else if (button != 0) {
        ZoomBoxMode = false;
        CenterMode = false;
        setPointer(CurrentPicture, QCursor(Qt::CrossCursor));
    }
    readOut(i, x, y);
}

void frmView::zoomBoxMove(int i, int button, double x, double y) {
    for (int k = 1; k <= 4; ++k) setPointer(k, k == i ? zoomCursor_ : QCursor(Qt::CrossCursor));
    if (button != 1) return;
    const int picture = LB[0].picture;
    if (!LB[0].visible) {
        for (ViewerLine& line : LB) line = ViewerLine{picture, BoxStartX, BoxStartY, BoxStartX, BoxStartY, true};
        repaintPicture(picture);
        return;
    }
    const double X0 = LB[0].x1, Y0 = LB[0].y1;
    const BoxExtent e =
        zoomBoxExtent(X0, Y0, x, y, pictureWidth(picture), pictureHeight(picture), specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    LB[0] = ViewerLine{picture, X0, Y0, X0 + e.dx, Y0, true};
    LB[3] = ViewerLine{picture, X0, Y0, X0, Y0 + e.dy, true};
    LB[1] = ViewerLine{picture, X0 + e.dx, Y0, X0 + e.dx, Y0 + e.dy, true};
    LB[2] = ViewerLine{picture, X0, Y0 + e.dy, X0 + e.dx, Y0 + e.dy, true};
    repaintPicture(picture);
}

void frmView::centreMove(int i, int button, double x, double y) {
    for (int k = 1; k <= 4; ++k) setPointer(k, k == i ? centreCursor_ : QCursor(Qt::CrossCursor));
    if (button == 1) CenterPicture(CurrentPicture, x, y);
}

void frmView::picMap_MouseUp(int i, int button, int, double x, double y) {
    if (specs_.ncolsAsWritten == 0 || !(ZoomBoxMode || CenterMode || MetricMode)) return;
    if (ZoomBoxMode) {
        if (LB[0].visible) DrawZoomWindow(i, BoxStartX, BoxStartY, LB[0].x2, LB[3].y2);
        for (ViewerLine& line : LB) line.visible = false;
        repaintPicture(LB[0].picture);
        if (button != 0 && button != 1) {
            ZoomBoxMode = false;
            setPointer(CurrentPicture, QCursor(Qt::CrossCursor));
        }
    }
    if (CenterMode) {
        if (button == 1) {
            CenterPicture(i, x, y);
        } else {
            CenterMode = false;
            setPointer(CurrentPicture, QCursor(Qt::CrossCursor));
        }
    }
    if (MetricMode && Measuring()) metricRelease(i, x, y);
}

// --- Read-out and status bar -----------------------------------------------------------------------------------

void frmView::setStatus(const QString& text) { sbView->setText(sbView->count(), text); }

QString frmView::titleOf(int n) const {
    return QString::fromStdString(FileTitle(MapFiles(n).toStdString()));
}

void frmView::readOut(int i, double x, double y) {
    const double width = pictureWidth(i), height = pictureHeight(i);
    if (!(width > 0) || !(height > 0) || !(pictureWidth(1) > 0) || !(pictureHeight(1) > 0)) return;
    const ZoomWindow& z = slotAt(i).zoom;
    const int decimals = settings().DecimalPlaces;
    const double X = pointerMapX(x, width, z, specs_), Y = pointerMapY(y, height, z, specs_);
    sbView->setText(kXPanel, QString::fromStdString(coordinateText("X: ", X, decimals)));
    sbView->setText(kYPanel, QString::fromStdString(coordinateText("Y: ", Y, decimals)));

    const double u = x / pictureWidth(1), v = y / pictureHeight(1);
    const std::optional<CellIndex> cell = pointerCell(u, v, z, specs_);
    if (!cell) return;
    for (int k = 1; k <= numPictures_; ++k) {
        const std::optional<double> value = cells_.value(cell->c, cell->r, k);
        if (!value) continue;
        const QString text = QString::fromStdString(shortestText(*value));
        sbView->setText(k + 2, text);
        if (k == i) picMap(i)->setToolTip(text);
    }

    Slot& own = slotAt(i);
    own.CH.visible = false;
    own.CV.visible = false;
    const GroundPoint g = groundPoint(u, v, z);
    const double s = kCrossSize;
    for (int k = 1; k <= numPictures_; ++k) {
        if (k == i || !picMap(k)) continue;
        Slot& other = slotAt(k);
        if (const auto c = crossCentre(g, other.zoom, pictureWidth(k), pictureHeight(k))) {
            other.CH = ViewerLine{k, c->px - s / 2, c->py, c->px + s / 2, c->py, true};
            other.CV = ViewerLine{k, c->px, c->py - s / 2, c->px, c->py + s / 2, true};
        } else {
            other.CH.visible = false;
            other.CV.visible = false;
        }
        repaintPicture(k);
    }
}

void frmView::showSelection(int i) {
    sbView->setText(sbView->count() - 1, titleOf(i));
    MarkValuePanel(i);
    UpdateRegionMenus();
}

void frmView::MarkValuePanel(int n) {
    // Every value panel there is, so that 0 also insets the first one once the maps are closed.
    for (int position = kFirstValuePanel; position <= sbView->count() - 2; ++position)
        sbView->setBevel(position, position - 2 == n ? StatusPanels::Bevel::Raised : StatusPanels::Bevel::Inset);
}

void frmView::UpdateRegionMenus() {
    if (clampSlot(CurrentPicture) == 0 || MapFiles(CurrentPicture).isEmpty()) {
        mExpCur->setEnabled(false);
        mConvertASC->setVisible(false);
        return;
    }
    const bool web = isWebLayer(CurrentPicture);
    mExpCur->setEnabled(!web);
    mConvertASC->setVisible(web);
}

void frmView::ResetStatusBar() {
    while (sbView->count() > kBasePanelCount) sbView->remove(4);
    sbView->setText(kXPanel, QStringLiteral("X:"));
    sbView->setText(kYPanel, QStringLiteral("Y:"));
    sbView->setText(kFirstValuePanel, QStringLiteral("Value:"));
    sbView->setText(5, QStringLiteral("Done:"));
    MarkValuePanel(0);
}

double frmView::ScreenToMapX(double x) const {
    const int c = CurrentPicture;
    return screenToMapX(x, pictureWidth(c), slotAt(c).zoom, specs_);
}

double frmView::ScreenToMapY(double y) const {
    const int c = CurrentPicture;
    return screenToMapY(y, pictureHeight(c), slotAt(c).zoom, specs_);
}

// --- Opening and closing maps ------------------------------------------------------------------------------

bool frmView::CheckMapSpecs(const QString& path) {
    opened_ = {};
    std::unique_ptr<AsciiGridReader> grid;
    try {
        grid = std::make_unique<AsciiGridReader>(path.toStdString(), kViewerGridReading);
    } catch (const FileReadError&) {
        return false;
    }
    // The size as written must match too: a map of "ncols 3.4" is drawn 3.4 cells wide.
    const GridGeometry read = GridGeometry::of(grid->header());
    if (specs_.ncolsAsWritten != 0 && numPictures_ >= 2) {
        if (!(read == specs_)) return false;
    } else {
        specs_ = read;
    }
    opened_ = {path, std::move(grid)};
    return true;
}

std::unique_ptr<AsciiGridReader> frmView::takeOpened(const QString& path) {
    OpenedMap opened = std::move(opened_);
    opened_ = {};
    return opened.path == path ? std::move(opened.grid) : nullptr;
}

void frmView::setMapCommandsEnabled(bool enabled) {
    mInsert->setEnabled(enabled);
    mGMFW->menuAction()->setEnabled(enabled);
    setZoomMenusEnabled(enabled);
    mAutoZoom->setEnabled(enabled);
    mExpCur->setEnabled(enabled);
    mDataTB->setEnabled(enabled);
    mMetric->setEnabled(enabled);
}

void frmView::OpenMapFile(const QString& fn, bool headerRead) {
    show();
    ViewIndex = property("Tag").toString().toInt();
    if (!headerRead && !CheckMapSpecs(fn)) return;
    if (!mapFitsInMemory()) {
        ClearMapSlots();
        return;
    }
    slotAt(1).file = fn;
    slotAt(1).webLayer = false;
    // Events are processed while the map is read; the window takes no input meanwhile.
    setEnabled(false);
    try {
        LoadMap(fn);
    } catch (const std::bad_alloc&) {
        setEnabled(true);
        slotAt(1).picR = QImage();
        ClearMapSlots();
        platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
        return;
    }
    setEnabled(true);
    Form_Resize();
    if (numPictures_ == 0) numPictures_ = 1;
    setMapCommandsEnabled(true);
    mClose->setEnabled(true);
    mOpen->setEnabled(false);
    CurrentPicture = 1;
    UpdateRegionMenus();
}

void frmView::mOpen_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Map to Add"), kGridFilter, {},
             workingDirectory() + QStringLiteral("*.asc;*.grd"), {}});
        if (!file) return;
        if (CheckMapSpecs(*file)) {
            OpenMapFile(*file, true);
            sbView->setText(sbView->count() - 1, QString::fromStdString(FileTitle(file->toStdString())));
            return;
        }
        if (platform().messageBox(kCorruptMapText, MessageButtons::OKCancel, MessageIcon::None, kErrorLoadingMap) !=
            Answer::OK)
            return;
    }
}

void frmView::mInsert_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Map"), kGridFilter, {}, workingDirectory() + QStringLiteral("*.asc"), {}});
        if (!file) return;
        if (numPictures_ >= 4) return;
        const int n = numPictures_ + 1;
        numPictures_ = n;
        if (!CheckMapSpecs(*file)) {
            numPictures_ = n - 1;
            if (platform().messageBox(kCorruptMapText, MessageButtons::OKCancel, MessageIcon::None,
                                      kErrorLoadingMap) != Answer::OK)
                return;
            continue;
        }
        if (!mapFitsInMemory()) {
            numPictures_ = n - 1;
            return;
        }

        try {
            createSlotControls(n);
            slotAt(n).file = *file;
            slotAt(n).webLayer = false;
            growPalettes(n);
            LoadPalette(defaultPalettePath(), n);
            setEnabled(false);
            ReadAndDrawMap(*file, n);
        } catch (const std::bad_alloc&) {
            // Back to the maps there were: the new slot goes again.
            setEnabled(true);
            destroySlotControls(n);
            slotAt(n).file.clear();
            slotAt(n).grid.reset();
            cells_.truncate(n - 1);
            numPictures_ = n - 1;
            Form_Resize();
            platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
            return;
        }
        sbView->insert(sbView->count() - 1, QStringLiteral("Value%1").arg(n), QStringLiteral("Value:"), {}, true);
        longWork().yield();
        setEnabled(true);

        mClose->setVisible(false);
        mCloseSelected->setVisible(true);
        mCloseAll->setVisible(true);
        Form_Resize();
        DrawScaleBar(n);
        if (n == 4) {
            mInsert->setEnabled(false);
            mGMFW->menuAction()->setEnabled(false);
        }
        return;
    }
}

void frmView::mClose_Click() {
    ClearMapSlots();
    numPictures_ = 0;
    CurrentPicture = 0;
    // The frozen pictures of a playback or measurement go with the maps: a map opened next is drawn.
    setLockedZoom(false);
    slotAt(1).picR = QImage();
    repaintPicture(1);
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    mClose->setEnabled(false);
    setMapCommandsEnabled(false);
    mOpen->setEnabled(true);
    ResetStatusBar();
    UpdateRegionMenus();
}

void frmView::mCloseAll_Click() {
    ClearMapSlots();
    const int old = numPictures_;
    numPictures_ = 0;
    CurrentPicture = 0;
    setLockedZoom(false);
    for (ViewerLine& line : LB) {
        line.picture = 1;
        line.visible = false;
    }
    for (int k = 2; k <= old; ++k) destroySlotControls(k);
    slotAt(1).picR = QImage();
    slotAt(1).frozen = QPixmap();
    repaintPicture(1);
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    mClose->setVisible(true);
    mClose->setEnabled(false);
    mOpen->setEnabled(true);
    mCloseSelected->setVisible(false);
    mCloseAll->setVisible(false);
    setMapCommandsEnabled(false);
    ResetStatusBar();
    UpdateRegionMenus();
}

void frmView::mCloseSelected_Click() {
    const int n = numPictures_;
    const int c = CurrentPicture;
    if (n < 1 || c < 1 || c > n) return;
    if (n == 1) {
        numPictures_ = 0;
        setLockedZoom(false);
        slotAt(1).picR = QImage();
        slotAt(1).frozen = QPixmap();
        repaintPicture(1);
        ResetStatusBar();
        ClearMapSlots();
        CurrentPicture = 0;
        mClose->setEnabled(false);
        setMapCommandsEnabled(false);
        mOpen->setEnabled(true);
        UpdateRegionMenus();
        mClose->setVisible(true);
        mCloseSelected->setVisible(false);
        mCloseAll->setVisible(false);
        sbView->setText(sbView->count() - 1, QString());
        return;
    }

    // The last slot's controls go; the maps behind the closed one move down a slot, each taking its
    // image, values, palette, display range and file along. Zoom windows stay with their slots.
    for (ViewerLine& line : LB) {
        line.picture = 1;
        line.visible = false;
    }
    for (int k = c + 1; k <= n; ++k) {
        Slot& to = slotAt(k - 1);
        Slot& from = slotAt(k);
        to.picR = std::move(from.picR);
        from.picR = QImage();
        cells_.moveLayer(k, k - 1);
        palettes_[static_cast<std::size_t>(k - 1)] = palettes_[static_cast<std::size_t>(k)];
        to.range = from.range;
        to.file = from.file;
        to.grid = std::move(from.grid);
        to.webLayer = from.webLayer;
    }
    destroySlotControls(n);
    slotAt(n).file.clear();
    slotAt(n).grid.reset();
    slotAt(n).webLayer = false;
    cells_.truncate(n - 1);
    sbView->remove(sbView->count() - 2);
    numPictures_ = n - 1;
    for (int k = 1; k <= numPictures_; ++k) {
        DrawZoomWindow(k);
        DrawScaleBar(k);
    }
    if (numPictures_ < 4) {
        mInsert->setEnabled(true);
        mGMFW->menuAction()->setEnabled(true);
    }
    Form_Resize();
    CurrentPicture = 1;
    picMap_MouseDown(1, 1, 0, 0, 0);
}

}  // namespace vorda
