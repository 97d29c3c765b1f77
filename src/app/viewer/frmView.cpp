/*
 * Shows up to four map pictures with scale bars in one window and keeps the window's size, the
 * layout and each picture's zoom in step. The size is held in twips in width_ and height_;
 * clientPixels turns it into pixels, and resizeEvent uses the same sum to tell the window's own
 * resizes from those the system imposes. Form_Resize computes the layout from that size and the
 * map's dimensions, then places the controls. Zoom changes go through DrawZoomWindow, which only
 * adjusts the slot's zoom window and asks for a repaint; picMap_Paint does the drawing later from
 * the slot's state.
 */
#include "app/viewer/frmView.h"
#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmViewShared.h"
#include "app/shell/ModelLifecycle.h"
#include "platform/Handlers.h"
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

namespace vorda {

namespace {

// The window's outer size in twips holds, besides the client area, two borders of 60 and a caption
// of 345; the client area holds the menu bar (300 in the layout's reckoning) and the status bar.
constexpr double kFrameWidth = 120;
constexpr double kFrameHeight = 465;
constexpr double kMenuHeight = 300;
// The status bar's share of the height in twips; at 15 twips to the pixel, 375 twips are the 25
// pixels of kStatusPixels. The two constants must change together.
constexpr double kStatusHeight = 375;
constexpr int kStatusPixels = 25;

QLineF pixelLine(const ViewerLine& l) {
    return QLineF(twipsToPixelsF(l.x1), twipsToPixelsF(l.y1), twipsToPixelsF(l.x2), twipsToPixelsF(l.y2));
}

// A pointer drawn in code: a magnifying glass (zoom) or four arrows (centre).
QCursor drawnCursor(bool magnifier) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws the shape twice, first in wide white and then in narrower black, so a white rim keeps
    // the pointer visible on dark parts of a map.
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
    // Painting has to end before the pixmap is copied into a cursor.
    p.end();
    // The hot spot is the centre of the lens (12, 12) or the crossing of the arrows (16, 16), so a
    // click lands on the cell seen there.
    return magnifier ? QCursor(pixmap, 12, 12) : QCursor(pixmap, 16, 16);
}

}  // namespace

using namespace view_window;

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
    // Runs before any picture exists because DrawZoomWindow reads mAutoZoom without testing the
    // pointer.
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
    // The layout has to be filled in before createSlotControls(1), which takes slot 1's places
    // from it.
    layout_.boxes[1] = {kBoxLeft, kBoxTop, 5475, 4455};
    layout_.bars[1] = {kBarLeft, kBoxTop, kScaleBarWidth, 4455};
    createSlotControls(1);
    for (ViewerLine& line : LB) line.picture = 1;

    zoomCursor_ = drawnCursor(true);
    centreCursor_ = drawnCursor(false);
    metricCursor_ = measuringCursor();
    // The tools are painted through the same overlay list that other painters join. The id is not
    // kept, since this painter stays for the life of the window.
    addOverlayPainter([this](QPainter& painter, int i) { paintTools(painter, i); });
    // Comes last because it sizes the window and lays it out, which needs the menu bar, the
    // picture area and slot 1's controls.
    Form_Load();
}

frmView::~frmView() { releaseMetricWindow(this); }

void frmView::buildMenus() {
    // Builds a menu entry whose object name is also the stem of its handler's name: "mOpen" gives
    // "mOpen_Click". With a null handler the entry is added but not connected.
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
        // The index is copied into the lambda, because the loop variable is gone by the time the
        // entry is chosen.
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

    // The state with no map open: what needs a map is disabled or hidden, while Open, Change
    // Palette and Exit stay available.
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
    // Emptying the palettes must come before LoadPalette below, or it would wipe what was just
    // loaded.
    palettes_.fill(Palette{});
    paletteColumns_ = 1;
    // Clears the map dimensions before the window is sized, because the layout run by
    // setWindowTwips reads them.
    ClearMapSlots();
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    LoadPalette(defaultPalettePath(), 0);
    numPictures_ = 0;
    CurrentPicture = 0;
    for (Slot& slot : slots_) slot.zoom = ZoomWindow{};
}

void frmView::createSlotControls(int n) {
    Slot& slot = slotAt(n);
    // A slot that already has its controls is left alone, so calling this again for the same slot
    // does no harm.
    if (slot.picMap) return;
    slot.picMap = new MapPicture(*this, n, mapArea);
    slot.picMap->setObjectName(QStringLiteral("picMap(%1)").arg(n));
    slot.PSclP = new ScaleBar(mapArea);
    slot.PSclP->setObjectName(QStringLiteral("PSclP(%1)").arg(n));
    // Slot 1 keeps the place recorded in the layout; the others are positioned from the box size
    // that all pictures share.
    const TwipsBox box = n == 1 ? layout_.boxes[1] : mapBoxPosition(n, layout_.box);
    const TwipsBox bar = n == 1 ? layout_.bars[1] : scaleBarPosition(n, layout_.box);
    slot.picMap->setGeometry(pixelsOf(box));
    slot.PSclP->setGeometry(pixelsOf(bar));
    // The two cross lines start at the origin, one horizontal and one vertical, and stay hidden
    // until they are switched on.
    slot.CH = ViewerLine{n, 0, 0, kCrossSize, 0, false};
    slot.CV = ViewerLine{n, 0, 0, 0, kCrossSize, false};
    // Qt does not show a child added to a window that is already visible, so a slot created later
    // needs this explicit call.
    slot.picMap->show();
    slot.PSclP->show();
}

void frmView::destroySlotControls(int n) {
    Slot& slot = slotAt(n);
    // Deleting a null pointer does nothing, so an empty slot may be passed. The pointers are then
    // reset because the rest of the class tests them to see whether the slot has controls. The
    // slot's file, grid and zoom are not touched.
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
    // Qt answers -1 when a widget's height does not depend on its width; the size hint is used
    // then.
    if (height < 0) height = menuBar->sizeHint().height();
    return std::max(height, 0);
}

QSize frmView::clientPixels(double width, double height) const {
    // Takes the frame, menu and status allowances off the twips size, converts what is left, then
    // adds the menu bar's real height and the status bar in pixels. At 15 twips to the pixel, a
    // window of 2000 x 2000 has (2000 - 120) / 15 = 125 pixels of width and (2000 - 465 - 300 -
    // 375) / 15 = 57 pixels of map area. Width and map height are at least 1 pixel.
    const int w = static_cast<int>(std::lround((width - kFrameWidth) / kTwipsPerPixel));
    const int menu = menuPixels(std::max(w, 1));
    const int h = static_cast<int>(
        std::lround((height - kFrameHeight - kMenuHeight - kStatusHeight) / kTwipsPerPixel));
    return QSize(std::max(w, 1), menu + std::max(h, 1) + kStatusPixels);
}

void frmView::setWindowTwips(double width, double height) {
    // The new size is stored before resize() because resizeEvent compares the event with it; with
    // the old values our own resize would pass for one imposed by the system.
    width_ = width;
    height_ = height;
    resize(clientPixels(width, height));
    // Called directly, since resizeEvent returns early for a size we set ourselves.
    Form_Resize();
}

void frmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    // Our own size needs no layout. A size the system imposes is laid out once; when the system holds
    // to it against the size the layout asks for, it is left at that.
    if (size == clientPixels(width_, height_)) {
        // Forgetting the last imposed size lets the same size be laid out again if the system
        // imposes it later.
        lastSystemSize_ = QSize();
        return;
    }
    if (size == lastSystemSize_) return;
    lastSystemSize_ = size;
    const int menu = menuPixels(size.width());
    // The reverse of clientPixels: at 15 twips to the pixel, 125 pixels give 1995 twips, which
    // convert back to 125. The two must stay exact opposites, or resizeEvent would no longer
    // recognise the window's own size.
    width_ = size.width() * double(kTwipsPerPixel) + kFrameWidth;
    height_ = (size.height() - menu - kStatusPixels) * double(kTwipsPerPixel) + kFrameHeight + kMenuHeight +
              kStatusHeight;
    Form_Resize();
}

void frmView::Form_Resize() {
    // While the zoom is locked the window goes back to its locked size and no new layout is made,
    // so the pictures keep their boxes.
    if (LockedZoom()) {
        width_ = LockedWidth;
        height_ = LockedHeight;
        resize(clientPixels(width_, height_));
        return;
    }
    // Read before layout_ is replaced, for the comparison that decides whether the scale bars are
    // redrawn.
    const double oldBarHeight = layout_.box.height;
    const ViewerLayout next = layoutViewer({width_, height_}, layout_.box, numPictures_, specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    // A layout with an empty box or a size that is not finite is dropped whole: the controls stay
    // where they were and the previous layout remains in force.
    const bool usable = next.box.width > 0 && next.box.height > 0 && std::isfinite(next.box.width) &&
                        std::isfinite(next.box.height) && std::isfinite(next.window.width) &&
                        std::isfinite(next.window.height);
    if (usable) {
        // The layout may answer with another window size than the one it was given, so that size
        // is stored first and then applied.
        width_ = next.window.width;
        height_ = next.window.height;
        resize(clientPixels(width_, height_));
        layout_ = next;
        placeSlotControls();
        // Scale bars are redrawn only when their height has changed; a change of width alone just
        // moves them.
        if (layout_.box.height != oldBarHeight)
            for (int n = 1; n <= numPictures_; ++n) DrawScaleBar(n);
    }
}

void frmView::placeSlotControls() {
    for (int n = 1; n <= 4; ++n) {
        Slot& slot = slotAt(n);
        // Slot 1 counts as laid out even with no map open. Slots beyond the open maps get a
        // computed place instead, since the layout is only relied on up to the number of pictures.
        const bool laidOut = n <= std::max(numPictures_, 1);
        const TwipsBox box = laidOut ? layout_.boxes[static_cast<std::size_t>(n)] : mapBoxPosition(n, layout_.box);
        const TwipsBox bar = laidOut ? layout_.bars[static_cast<std::size_t>(n)] : scaleBarPosition(n, layout_.box);
        if (slot.picMap) slot.picMap->setGeometry(pixelsOf(box));
        if (slot.PSclP) slot.PSclP->setGeometry(pixelsOf(bar));
    }
}

void frmView::FitWindowToMap() {
    // Changes only the window's size. As the new size is stored first, resizeEvent takes it for
    // our own and does not lay out the pictures.
    const TwipsSize fitted = fitWindowToMap({width_, height_}, numPictures_, specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    width_ = fitted.width;
    height_ = fitted.height;
    resize(clientPixels(width_, height_));
}

void frmView::ClearMapSlots() {
    // Forgets the maps' data but not the controls, images, zoom windows or numPictures_, which
    // callers reset themselves.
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
        // Cleared before the call, so whatever CloseMetricTool runs already finds the mode off.
        MetricMode = false;
        CloseMetricTool();
    }
    if (QWidget* owner = parentWidget()) {
        // show() comes first because raise() alone would not bring back a hidden owner.
        owner->show();
        owner->raise();
    }
}

// --- Public members ----------------------------------------------------------------------------------------

double frmView::PicSpecs(int n) const {
    switch (n) {
    // Columns and rows are returned as they were written, possibly with a fraction; ncols() and
    // nrows() give the whole numbers used for cells.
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
        // Both forms are kept: the written value for the layout, and the rounded one for cell
        // arithmetic. A value with no valid rounding gives 0, which makes the grid count as
        // absent.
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

// Columns and rows are valid only as a pair: 100 columns with 0 rows yield 0 from both functions,
// so callers need to test just one of them.
int frmView::ncols() const { return specs_.ncols > 0 && specs_.nrows > 0 ? specs_.ncols : 0; }
int frmView::nrows() const { return specs_.ncols > 0 && specs_.nrows > 0 ? specs_.nrows : 0; }

double frmView::pictureWidth(int n) const {
    const MapPicture* p = picMap(n);
    // Measured from the control's actual pixels, so it can differ slightly from the layout's box
    // through rounding. A slot without a picture gives 0.
    return p ? p->width() * double(kTwipsPerPixel) : 0.0;
}

double frmView::pictureHeight(int n) const {
    const MapPicture* p = picMap(n);
    return p ? p->height() * double(kTwipsPerPixel) : 0.0;
}

int frmView::addOverlayPainter(OverlayPainter painter) {
    // Ids count upwards and are not reused, so an old id cannot remove a painter added later.
    const int id = nextOverlayId_++;
    overlays_[id] = std::move(painter);
    for (int n = 1; n <= 4; ++n) repaintPicture(n);
    return id;
}

void frmView::removeOverlayPainter(int id) {
    // An unknown id removes nothing. The repaint is what takes the painter's marks off the
    // pictures.
    overlays_.erase(id);
    for (int n = 1; n <= 4; ++n) repaintPicture(n);
}

// --- The zoom-window redraw --------------------------------------------------------------------------------

void frmView::DrawZoomWindow(int n) {
    // A locked slot keeps both its zoom window and its frozen image, so the request is ignored.
    if (clampSlot(n) == 0 || slotAt(n).locked) return;
    snapToCells(slotAt(n).zoom, ncols(), nrows());
    repaintPicture(n);
    // Only the selected picture passes its zoom on. Without the test on CurrentPicture, the redraw
    // of a picture that follows would start another round.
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
    // Puts the default zoom window back; the ZoomReset argument serves only to choose this
    // overload.
    slotAt(n).zoom = ZoomWindow{};
    DrawZoomWindow(n);
}

void frmView::repaintPicture(int n) {
    // update() queues a paint event, and Qt merges several requests into one, so calling this
    // repeatedly is cheap.
    if (MapPicture* p = picMap(n)) p->update();
}

void frmView::picMap_Paint(int i, QPainter& painter) {
    Slot& slot = slotAt(i);
    if (!slot.picMap) return;
    // The frozen image is drawn at its own size from the top left corner; the white fill covers
    // what it leaves free if the picture is larger.
    if (slot.locked) {
        painter.fillRect(QRectF(0, 0, slot.picMap->width(), slot.picMap->height()), Qt::white);
        painter.drawPixmap(0, 0, slot.frozen);
    } else {
        paintMap(i, painter);
    }
    // Overlays go above the map and below the viewer's own lines. Each runs between save() and
    // restore(), so its pen, clip or transform cannot affect what is drawn after it.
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
        // Inverts the pixels under the cross, so it shows on any colour and the pen's black has no
        // effect. A pixel covered by both lines is inverted twice and returns to its own colour.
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
        // Snaps to the image's own dimensions, which need not be those of the shared grid. This
        // can alter the slot's stored zoom during a paint.
        snapToCells(slot.zoom, nc, nr);
        const ZoomWindow& z = slot.zoom;
        // The part of the image the zoom window selects, stretched to the box without smoothing. Where
        // the window reaches beyond the image the box stays white.
        const double sx = z.x1 * nc, sy = z.y1 * nr, sw = z.ZW * nc, sh = z.ZH * nr;
        // The zoom window is a set of fractions of the image, cut here to the part that exists.
        // With 100 columns, x1 = -0.1 and ZW = 0.5, sx is -10 and sw is 50, so columns 0 to 40 are
        // drawn.
        const double ix0 = std::max(sx, 0.0), iy0 = std::max(sy, 0.0);
        const double ix1 = std::min(sx + sw, double(nc)), iy1 = std::min(sy + sh, double(nr));
        // Skips a window that lies wholly outside the image, and keeps the divisions below from
        // dividing by zero.
        if (sw > 0 && sh > 0 && ix1 > ix0 && iy1 > iy0) {
            const QRectF source(ix0, iy0, ix1 - ix0, iy1 - iy0);
            // Places the cut part at the scale of the uncut window, so cells keep their size. In
            // the same example it begins at 10 / 50 = 0.2 of the width and covers 0.8 of it,
            // leaving the left fifth white.
            const QRectF part((ix0 - sx) / sw * target.width(), (iy0 - sy) / sh * target.height(),
                              (ix1 - ix0) / sw * target.width(), (iy1 - iy0) / sh * target.height());
            // Smoothing would blend neighbouring cells into colours that are not in the palette.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(part, slot.picR, source);
        }
    }
}

void frmView::picMap_Resize(int i) {
    // A new size changes how the zoom window maps to the box, so the window is snapped and the
    // picture repainted; for the selected picture this also updates the others when Auto-Zoom All
    // is checked.
    if (!slotAt(i).locked) DrawZoomWindow(i);
}

}  // namespace vorda
