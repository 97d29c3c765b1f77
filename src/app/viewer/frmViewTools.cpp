// The viewer's tools: data-layer markers and the map lock, the measurement tool, region export and the
// data layer toolbox's place beside the view.
#include "app/shell/DataToolbox.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmView.h"
#include "core/shell/UserError.h"
#include "core/viewer/RegionExport.h"
#include "platform/OverwritePrompt.h"
#include "platform/PackedColor.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace vorda {

namespace {

const QString kExportTitle = QStringLiteral("Export Cropped Region");

QRectF pixelRect(double left, double top, double width, double height) {
    return QRectF(twipsToPixelsF(left), twipsToPixelsF(top), twipsToPixelsF(width), twipsToPixelsF(height));
}

}  // namespace

// --- Markers and the lock ---------------------------------------------------------------------------------

void frmView::DrawMark(double xx, double yy, int tail, int color, double size, int shpNum, std::vector<int>& LDA,
                       int sn) {
    // maps[0] describes map 1, and so on. The call below is qualified because the member of the
    // same name would otherwise hide the free function.
    std::vector<PictureView> maps;
    for (int m = 1; m <= numPictures_; ++m) maps.push_back({pictureWidth(m), pictureHeight(m), slotAt(m).zoom});
    const int placed = vorda::DrawMark(markers_, specs_, maps, {xx, yy, tail, color, size, shpNum, sn});
    // A negative shpNum places the marker without recording it. Otherwise LDA grows just far
    // enough: with 3 entries and shpNum 5 it becomes 6 long, and the entries skipped are 0.
    if (shpNum >= 0) {
        if (LDA.size() <= static_cast<std::size_t>(shpNum)) LDA.resize(static_cast<std::size_t>(shpNum) + 1);
        LDA[static_cast<std::size_t>(shpNum)] = placed;
    }
    repaintAll();
}

bool frmView::BringMarkerToFront(const QString& name) {
    const bool found = markers_.bringToFront(name.toStdString());
    if (found) repaintAll();
    return found;
}

bool frmView::RemoveMarker(const QString& name) {
    const bool found = markers_.remove(name.toStdString());
    if (found) repaintAll();
    return found;
}

std::size_t frmView::RemoveMarkers(int map, int layer) {
    const std::size_t removed = markers_.removeLayer(map, layer);
    // The markers removed belong to one map, so that picture alone is repainted, and only when
    // something went.
    if (removed > 0) repaintPicture(map);
    return removed;
}

void frmView::setLockedZoom(bool b) {
    // Locking swaps each open map for a still image and notes the view's size at that moment;
    // unlocking drops the images and draws the maps from their zoom windows again.
    if (b) {
        LockedWidth = width_;
        LockedHeight = height_;
        for (int m = 1; m <= numPictures_; ++m) {
            Slot& slot = slotAt(m);
            if (!slot.picMap) continue;
            // A map already frozen keeps its frozen image; any other is drawn once from its zoom window.
            if (!slot.locked) {
                QPixmap image(slot.picMap->size());
                image.fill(Qt::white);
                QPainter painter(&image);
                paintMap(m, painter);
                // The painter is ended before the pixmap is copied into the slot, so no painting
                // is still active on an image that is being shared.
                painter.end();
                slot.frozen = image;
            }
            // Set after the image is stored, so a slot marked locked already has something to
            // show.
            slot.locked = true;
        }
        return;
    }
    // Every slot is released, also one whose map was closed while frozen.
    for (int m = 1; m <= 4; ++m) {
        Slot& slot = slotAt(m);
        slot.frozen = QPixmap();
        slot.locked = false;
        // The frozen image and the flag are gone by now, so the redraw starts from an unlocked
        // slot. Slots past numPictures_ have no open map and are just cleared.
        if (m <= numPictures_) DrawZoomWindow(m);
    }
}

void frmView::repaintAll() {
    for (int n = 1; n <= 4; ++n) repaintPicture(n);
}

void frmView::paintTools(QPainter& painter, int i) {
    Slot& slot = slotAt(i);
    QImage& layer = slot.markerLayer;
    if (markers_.size() == 0 || !slot.picMap) {
        // Dropping the layer also makes its size differ from the widget's, so the next marker
        // starts a new layer.
        layer = QImage();
    } else {
        // The markers are kept as a picture of their own: a step of a long trail adds its few new markers
        // to it instead of drawing the whole trail again.
        const qreal ratio = slot.picMap->devicePixelRatioF();
        // Measured in device pixels: a 400 by 300 widget at ratio 2 gets an 800 by 600 layer.
        // Setting the ratio on the image keeps the drawing coordinates the same as the widget's.
        const QSize size = slot.picMap->size() * ratio;
        const bool sized = layer.size() != size;
        if (sized) {
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(ratio);
        }
        // A new QImage has undefined pixels, so the marker store is told when the layer was
        // replaced. If it answers with redraw, the layer is cleared before its markers are drawn.
        const MarkerLayerUpdate update = markers_.takeLayerUpdate(i, sized);
        if (update.redraw) layer.fill(Qt::transparent);
        if (!update.markers.empty()) {
            QPainter draw(&layer);
            draw.setRenderHint(QPainter::Antialiasing);
            draw.setPen(Qt::NoPen);
            for (const DataMarker* m : update.markers) {
                draw.setBrush(colorFromPacked(m->color));
                draw.drawEllipse(pixelRect(m->left, m->top, m->size, m->size));
            }
        }
        painter.drawImage(QPointF(0, 0), layer);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 3));
    // Measurement lines go on after the layer, so they lie over the markers, and they are drawn
    // afresh at each paint.
    for (const MetricLine& l : measurement_.lines())
        if (l.picture == i)
            painter.drawLine(QLineF(twipsToPixelsF(l.x1), twipsToPixelsF(l.y1), twipsToPixelsF(l.x2),
                                    twipsToPixelsF(l.y2)));
}

// --- The data layer toolbox ------------------------------------------------------------------------------

void frmView::mDataTB_Click() {
    auto& toolboxes = module1().DataToolboxes;
    const int k = ViewIndex;
    // The negative test comes first, because the cast would turn -1 into a huge index.
    if (k < 0 || static_cast<std::size_t>(k) >= toolboxes.size()) return;
    if (!toolboxes[static_cast<std::size_t>(k)]) {
        // The group's toolbox was closed: a fresh one serves the same group.
        QWidget* fresh = newDataToolbox(this);
        fresh->setProperty("Tag", QString::number(k));
        toolboxes[static_cast<std::size_t>(k)] = fresh;
    }
    QWidget* T = toolboxes[static_cast<std::size_t>(k)];
    // setParent hides a widget, which is why show() follows. Qt::Window keeps the toolbox a window
    // of its own instead of a child drawn inside the view.
    if (T->parentWidget() != this) T->setParent(this, T->windowFlags() | Qt::Window);
    T->show();
    const QRect view = frameGeometry();
    const QRect box = T->frameGeometry();
    const int screenHeight = pixelsToTwips(screen()->geometry().height());
    const int height = pixelsToTwips(box.height());
    int top = pixelsToTwips(view.top());
    // Keeps 800 twips free at the bottom. On a screen 15360 high, a toolbox of 9000 beside a view
    // at 7000 would need 16800, so it moves up to 5560; the next line stops it at the top edge.
    if (height + top + 800 > screenHeight) top = screenHeight - height - 800;
    if (top < 0) top = 0;
    // Stands left of the view with a gap of 120 twips. A view at 3000 and a box 4000 wide give
    // -1120, which becomes 0, so the box then overlaps the view.
    int left = pixelsToTwips(view.left()) - pixelsToTwips(box.width()) - 120;
    if (left < 0) left = 0;
    T->move(twipsToPixels(left), twipsToPixels(top));
    if (auto* toolbox = dynamic_cast<DataToolbox*>(T)) toolbox->setMI(k);
}

// --- Measurement ----------------------------------------------------------------------------------------

QCursor frmView::measuringCursor() {
    // A cross with a ruler's ticks along its arms.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The wide white pass goes first and the thin black one over it, leaving a pale rim that shows
    // the cross on dark maps too.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
        p.setPen(QPen(colour, width));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
        // Ticks fall at 4, 10, 22 and 28; 16 is left out because the arms cross there, which is
        // also the hot spot.
        for (int t = 4; t <= 28; t += 6) {
            if (t == 16) continue;
            p.drawLine(QPointF(t, 14), QPointF(t, 18));
            p.drawLine(QPointF(14, t), QPointF(18, t));
        }
    }
    p.end();
    return QCursor(pixmap, 16, 16);
}

PictureToMap frmView::pictureToMap() const {
    // The functions hold this and read CurrentPicture when called, so they follow a change of
    // selection and must not outlive the view.
    return {[this](double x) { return ScreenToMapX(x); }, [this](double y) { return ScreenToMapY(y); }};
}

void frmView::mMetric_Click() {
    if (MetricMode) {
        MetricMode = false;
        CloseMetricTool();
        return;
    }
    MetricMode = true;
    // Frozen before the zoom menus are disabled, so the maps keep the picture they had when
    // measuring began.
    setLockedZoom(true);
    sharedMetricWindow().showBeside(*this);
    CenterMode = false;
    ZoomBoxMode = false;
    setZoomMenusEnabled(false);
    mMetric->setChecked(true);
}

void frmView::CloseMetricTool() {
    sharedMetricWindow().hideFrom(this);
    ClearMetricLines();
    MetricMode = false;
    mMetric->setChecked(false);
    for (int m = 1; m <= numPictures_; ++m) setPointer(m, QCursor(Qt::CrossCursor));
    // The zoom menus come back only if a map is open. Unlocking is the last step and redraws the
    // maps, by then without measurement lines.
    setZoomMenusEnabled(numPictures_ > 0);
    setLockedZoom(false);
}

void frmView::ClearMetricLines() {
    MetricReadout readout;
    // The cleared measurement fills the fresh read-out, so the window shows the values of an empty
    // measurement rather than the last ones.
    measurement_.clear(readout);
    sharedMetricWindow().showReadout(readout);
    repaintAll();
}

double frmView::MeasuredArea() const { return measurement_.area(pictureToMap()); }

void frmView::metricPress(int i, int button, double x, double y) {
    MetricReadout readout;
    // A press may itself end the tool. The read-out is then left unshown, because closing has
    // cleared the lines and hidden the window.
    if (measurement_.press(i, button, x, y, pictureToMap(), readout) == Measurement::Press::SwitchOff) {
        MetricMode = false;
        CloseMetricTool();
        return;
    }
    sharedMetricWindow().showReadout(readout);
    repaintAll();
}

void frmView::metricMove(int i, double x, double y) {
    for (int m = 1; m <= numPictures_; ++m) setPointer(m, m == i ? metricCursor_ : QCursor(Qt::CrossCursor));
    // The cursor follows the pointer even between measurements; the line and the read-out change
    // only while one is running.
    if (!Measuring()) return;
    MetricReadout readout;
    measurement_.move(x, y, pictureWidth(i), pictureHeight(i), pictureToMap(), readout);
    sharedMetricWindow().showReadout(readout);
    // The line being drawn is the last in the list, so repainting its picture is enough during a
    // move.
    repaintPicture(measurement_.lines().back().picture);
}

void frmView::metricRelease(int i, double x, double y) {
    MetricReadout readout;
    measurement_.release(i, x, y, pictureToMap(), readout);
    sharedMetricWindow().showReadout(readout);
    repaintAll();
}

void frmView::picMap_DblClick(int) {
    if (!MetricMode) return;
    measurement_.doubleClick();
    repaintAll();
}

// --- Region export ----------------------------------------------------------------------------------------

void frmView::mExpCur_Click() {
    const int c = CurrentPicture;
    if (clampSlot(c) == 0 || MapFiles(c).isEmpty() || isWebLayer(c)) return;
    const GridRegion region = zoomRegion(specs_, slotAt(c).zoom);
    try {
        // Checked before the file dialog, so nobody chooses a file for a region that is then
        // refused.
        requireWholeCell(region);
    } catch (const RegionExportError& e) {
        platform().messageBox(QString::fromUtf8(e.what()), MessageButtons::OK, MessageIcon::None, kExportTitle);
        return;
    }
    const std::optional<QString> path = OverwritePrompt(
        {QStringLiteral("Export Region"), QStringLiteral("ASCII Raster Data File (.asc)|*.asc"), {},
         workingDirectory() + QStringLiteral("*.asc"), QStringLiteral("asc")},
        kExportTitle, QStringLiteral("Overwrite Existing File?"));
    if (!path) return;
    const double nrows = specs_.nrowsAsWritten;
    // Set after exportRegion has returned without throwing, so a failed export is not followed by
    // "Done" on the status bar.
    bool exported = false;
    longWork().run({.name = "mExpCur_Click", .window = this}, [&] {
        try {
            // The cells come from the open the picture was drawn from; a map that could not be opened
            // then is tried again, to tell why.
            std::unique_ptr<AsciiGridReader>& grid = slotAt(c).grid;
            if (!grid) grid = std::make_unique<AsciiGridReader>(MapFiles(c).toStdString(), kViewerGridReading);
            exportRegion(*grid, path->toStdString(), specs_, region, [&](long long row) {
                // Progress is the row's share of the whole grid's row count: row 50 of 200 is 25
                // percent. The count is a double, so no integer division takes place.
                setStatus(QString::fromStdString(progressText(100.0 * static_cast<double>(row) / nrows)));
                longWork().yield();
            });
            exported = true;
        } catch (const UserError& e) {  // the region, an unreadable source or a failed write
            platform().messageBox(QString::fromUtf8(e.what()), MessageButtons::OK, MessageIcon::None, kExportTitle);
        }
    });
    if (exported) setStatus(QStringLiteral("Done"));
}

}  // namespace vorda
