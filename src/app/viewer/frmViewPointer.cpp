// frmView's pointer and keys: zoom and pan, the mouse handlers, and the read-out on the status bar.
#include "app/viewer/frmView.h"

#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/frmViewShared.h"
#include "core/shell/FileNames.h"
#include "core/shell/NumberText.h"
#include "core/viewer/PointerReadOut.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenu>

namespace vorda {

namespace {

// Status bar positions of the fixed panels.
constexpr int kXPanel = 1;
constexpr int kYPanel = 2;
// Map k shows its value at panel k + 2, so map 1 uses panel 3 and map 4 panel 6. MarkValuePanel
// and readOut both count on that offset.
constexpr int kFirstValuePanel = 3;
// X, Y, one value panel, the title and the status text. The last two are addressed from the end of
// the bar, because further value panels push them to the right.
constexpr int kBasePanelCount = 5;

}  // namespace

using namespace view_window;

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
    // Taken by value before the loop, so the selected map's window is what the others receive.
    // DrawZoomWindow runs for the others only; the selected map is skipped.
    const ZoomWindow selected = slotAt(CurrentPicture).zoom;
    for (int k = 1; k <= numPictures_; ++k) {
        if (k == CurrentPicture) continue;
        slotAt(k).zoom = selected;
        DrawZoomWindow(k);
    }
}

void frmView::mHome_Click() {
    // While measuring, the maps are frozen by setLockedZoom, so Home, the key handlers and the
    // zoom menus are all held off.
    if (MetricMode) return;
    DrawZoomWindow(CurrentPicture, ZoomReset::Whole);
}

void frmView::mZoomIn_Click() { ZoomPicture(CurrentPicture, kZoomInFactor); }
void frmView::mZoomOut_Click() { ZoomPicture(CurrentPicture, kZoomOutFactor); }

void frmView::mZoomBox_Click() {
    // Zoom box and centring exclude each other: switching one on clears the other, and the mouse
    // handlers test them in that order.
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
    // Keys act on the selected picture, whichever control the event came from. Code 36 restores
    // the whole map and 37 to 40 pan left, up, right and down; another key falls through to a
    // redraw of the unchanged window.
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
    // Read before the loop writes i into the lines, because the picture that carried the last box
    // must be repainted to lose it.
    const int previous = LB[0].picture;
    for (ViewerLine& line : LB) {
        line.visible = false;
        line.x2 = line.x1;
        line.y2 = line.y1;
        line.picture = i;
    }
    // The anchor of a possible zoom box. The press draws nothing itself; zoomBoxMove starts the
    // box here on the first move with button 1 held.
    BoxStartX = x;
    BoxStartY = y;
    repaintPicture(previous);
    CurrentPicture = i;
    showSelection(i);
    // Comes after CurrentPicture is set, since ScreenToMapX and ScreenToMapY, through which the
    // measurement converts its points, read the selected picture.
    if (MetricMode) metricPress(i, button, x, y);
}

void frmView::picMap_MouseMove(int i, int button, int, double x, double y) {
    Slot& slot = slotAt(i);
    // The pointer is now over this map, so the cross that marked its position from another map is
    // taken away.
    if (slot.CH.visible || slot.CV.visible) {
        slot.CH.visible = false;
        slot.CV.visible = false;
        repaintPicture(i);
    }
    if (specs_.ncolsAsWritten == 0 || CurrentPicture == 0) return;
    // Moving with button 2 held passes by both tool branches. Outside measuring it reaches the
    // last branch, which ends the zoom box or centring mode and gives back the plain cross cursor.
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
    // The first move after a press gives all four lines zero length at the anchor; the box gets
    // its extent from the next move on.
    if (!LB[0].visible) {
        for (ViewerLine& line : LB) line = ViewerLine{picture, BoxStartX, BoxStartY, BoxStartX, BoxStartY, true};
        repaintPicture(picture);
        return;
    }
    const double X0 = LB[0].x1, Y0 = LB[0].y1;
    const BoxExtent e =
        zoomBoxExtent(X0, Y0, x, y, pictureWidth(picture), pictureHeight(picture), specs_.ncolsAsWritten, specs_.nrowsAsWritten);
    // LB[0] is the side through the anchor along x, LB[3] the one along y, and LB[1] and LB[2] lie
    // opposite them. With the anchor at (100, 200), dx 50 and dy 30, LB[1] runs from (150, 200) to
    // (150, 230). picMap_MouseUp takes the far corner from LB[0].x2 and LB[3].y2, so these roles
    // must stay.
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
        // A press and release without a drag leaves LB[0] hidden, so it zooms nothing. The corners
        // are read before the loop below hides the lines.
        if (LB[0].visible) DrawZoomWindow(i, BoxStartX, BoxStartY, LB[0].x2, LB[3].y2);
        for (ViewerLine& line : LB) line.visible = false;
        repaintPicture(LB[0].picture);
        // Button 1 keeps the mode, so several boxes can be drawn one after another; a further
        // button ends it.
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
    // The sizes are divisors here and in u and v, which use picture 1. Written as !(size > 0), the
    // test turns away NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0) || !(pictureWidth(1) > 0) || !(pictureHeight(1) > 0)) return;
    const ZoomWindow& z = slotAt(i).zoom;
    const int decimals = settings().DecimalPlaces;
    const double X = pointerMapX(x, width, z, specs_), Y = pointerMapY(y, height, z, specs_);
    sbView->setText(kXPanel, QString::fromStdString(coordinateText("X: ", X, decimals)));
    sbView->setText(kYPanel, QString::fromStdString(coordinateText("Y: ", Y, decimals)));

    const double u = x / pictureWidth(1), v = y / pictureHeight(1);
    const std::optional<CellIndex> cell = pointerCell(u, v, z, specs_);
    // Off the grid, X and Y are already updated, while the values and the crosses on the other
    // maps keep their last state.
    if (!cell) return;
    for (int k = 1; k <= numPictures_; ++k) {
        const std::optional<double> value = cells_.value(cell->c, cell->r, k);
        // A map without a value at this cell leaves its panel's text alone.
        if (!value) continue;
        const QString text = QString::fromStdString(shortestText(*value));
        sbView->setText(k + 2, text);
        if (k == i) picMap(i)->setToolTip(text);
    }

    Slot& own = slotAt(i);
    own.CH.visible = false;
    own.CV.visible = false;
    // The pointer's place on the ground is worked out once from this map's window, then looked up
    // in the window of each other map, so maps zoomed differently still mark the same spot.
    const GroundPoint g = groundPoint(u, v, z);
    const double s = kCrossSize;
    for (int k = 1; k <= numPictures_; ++k) {
        if (k == i || !picMap(k)) continue;
        Slot& other = slotAt(k);
        if (const auto c = crossCentre(g, other.zoom, pictureWidth(k), pictureHeight(k))) {
            // Both lines are kCrossSize long and centred on the point: at px 1000 the horizontal
            // one runs from 880 to 1120.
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
    // The title is the last panel but one, behind however many value panels there are.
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
    // A web layer has no grid to export, so it offers conversion to raster instead.
    const bool web = isWebLayer(CurrentPicture);
    mExpCur->setEnabled(!web);
    mConvertASC->setVisible(web);
}

void frmView::ResetStatusBar() {
    while (sbView->count() > kBasePanelCount) sbView->remove(4);
    // With five panels left, position 3 is again the single value panel and 5 the status text;
    // panels beyond that were removed at position 4, where the second map's value stood.
    sbView->setText(kXPanel, QStringLiteral("X:"));
    sbView->setText(kYPanel, QStringLiteral("Y:"));
    sbView->setText(kFirstValuePanel, QStringLiteral("Value:"));
    sbView->setText(5, QStringLiteral("Done:"));
    MarkValuePanel(0);
}

double frmView::ScreenToMapX(double x) const {
    const int c = CurrentPicture;
    // Scales by the selected picture, not by the one under the pointer, so callers must have set
    // CurrentPicture first.
    return screenToMapX(x, pictureWidth(c), slotAt(c).zoom, specs_);
}

double frmView::ScreenToMapY(double y) const {
    const int c = CurrentPicture;
    return screenToMapY(y, pictureHeight(c), slotAt(c).zoom, specs_);
}

}  // namespace vorda
