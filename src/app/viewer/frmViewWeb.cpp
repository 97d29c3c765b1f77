// frmView's web layers: "Get Map from Web" lays the view's extent in imagery from the map-tile service
// into a new map slot, and "Convert to Raster Data" writes the selected web layer as a grid. The
// downloads and the conversion live in WebBackground; this file holds the window's side of them.
#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/WebBackground.h"
#include "app/viewer/frmView.h"
#include "app/shell/ModelLifecycle.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <new>

namespace vorda {

QAction* frmView::mTerraServer(int i) const {
    return mGMFW->findChild<QAction*>(QStringLiteral("mTerraServer(%1)").arg(i), Qt::FindDirectChildrenOnly);
}

void frmView::mTerraServer_Click(int i) {
    const QAction* item = mTerraServer(i);
    if (!item || specs_.ncolsAsWritten == 0 || numPictures_ < 1 || numPictures_ >= 4) return;
    const std::optional<std::string> zone = askUtmZoneText(QString::fromLatin1(kZonePrompt));
    if (!zone) return;
    if (!mapFitsInMemory()) return;

    // The new slot, as Insert Another opens one; the item's caption names the layer.
    const int k = numPictures_ + 1;
    const int nc = ncols();
    const int nr = nrows();
    numPictures_ = k;
    Slot& slot = slotAt(k);
    const auto takeSlotAway = [&] {
        destroySlotControls(k);
        slot.file.clear();
        slot.grid.reset();
        slot.webLayer = false;
        cells_.truncate(k - 1);
        numPictures_ = k - 1;
        Form_Resize();
    };
    createSlotControls(k);
    slot.file = item->text();
    slot.webLayer = true;
    growPalettes(k);
    LoadPalette(defaultPalettePath(), k);

    // The window stays disabled from here until the layer is drawn.
    setEnabled(false);
    std::optional<QImage> image;
    bool noMemory = false;
    longWork().run({.name = "mTerraServer_Click", .window = this}, [&] {
        try {
            // The layer has no cell values of its own: its layer reads 0 and the read-out shows that.
            cells_.ensureLayers(k);
            std::span<double> layer = cells_.layer(k);
            std::fill(layer.begin(), layer.end(), 0.0);
            slot.range = mapColouring(false, 0, 255, std::nullopt);
            const GridGeometry view{nc, nr, specs_.xllcorner, specs_.yllcorner, specs_.cellsize};
            image = fetchViewBackground(view, i, *zone, module1().Settings.DatumNumber,
                                        [this](const QString& text) { setStatus(text); });
            if (image) slot.picR = image->convertToFormat(QImage::Format_RGB32);
            if (image && slot.picR.isNull()) throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
    });
    if (noMemory) {
        setEnabled(true);
        takeSlotAway();
        showNoMemory();
        return;
    }
    if (!image) {
        // Nothing to show (the message said why): the view is as it was.
        setEnabled(true);
        takeSlotAway();
        return;
    }
    DrawZoomWindow(k, ZoomReset::Whole);

    ShowAddedMap(k);
}

void frmView::mConvertASC_Click() {
    const int k = CurrentPicture;
    if (clampSlot(k) == 0 || k > numPictures_ || !isWebLayer(k) || picR(k).isNull()) return;
    const GridGeometry view{ncols(), nrows(), specs_.xllcorner, specs_.yllcorner, specs_.cellsize};
    const GlobalSettings& settings = module1().Settings;
    QStringList grids;
    for (int n = 1; n <= numPictures_; ++n)
        if (!isWebLayer(n) && !MapFiles(n).isEmpty()) grids << MapFiles(n);
    longWork().run({.name = "mConvertASC_Click", .window = this}, [&] {
        convertWebLayerToRaster({MapFiles(k).toStdString(), picR(k)}, view, workingDirectory(), settings.DatumNumber,
                                [this](const QString& text) { setStatus(text); }, grids);
    });
}

}  // namespace vorda
