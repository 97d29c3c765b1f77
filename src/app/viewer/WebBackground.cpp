/*
 * Turns web map tiles into the background picture of a view, and a web layer into a raster file on
 * disk. Tile requests are built by viewRequest, progress goes to the caller's status text, and a
 * UserError ends as a message instead of reaching the caller. Missing tiles are treated
 * differently: the background keeps its incomplete picture, while the full-resolution conversion
 * stops before anything is written. The conversion asks its questions before the long work, so a
 * Cancel there leaves nothing fetched or written.
 */
#include "app/viewer/WebBackground.h"

#include "app/viewer/FetchWebTileMosaic.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/viewer/LatLongUtm.h"
#include "core/viewer/WebLayerRaster.h"
#include "core/viewer/WebTiles.h"
#include "platform/LongWork.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"
#include "platform/TileService.h"

#include <stdexcept>

namespace vorda {

namespace {

const QString kDone = QStringLiteral("Done");
const QString kConvertTitle = QStringLiteral("Convert to Raster Data");

WebMosaicRequest viewRequest(const GridGeometry& view, int theme, const std::string& zoneText, int datum) {
    WebMosaicRequest request;
    const GridExtent extent = view.extent();
    // The order is left, bottom, right, top; a swapped pair would describe another extent.
    request.corners = {extent.left, extent.bottom, extent.right, extent.top};
    request.zoneText = zoneText;
    request.theme = theme;
    request.datum = datum;
    request.targetSize = QSize(view.ncols, view.nrows);
    return request;
}

// Shows the share of tiles fetched and lets the window repaint.
MosaicProgress progressOn(const StatusText& status) {
    // The returned function holds a reference to status, so it must not outlive the caller's
    // object. Both callers use it up within one fetch.
    return [&status](double percent) {
        if (status) status(QString::fromStdString(progressPercentText(percent)));
        longWork().yield();
    };
}

void showError(const std::exception& e) {
    platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::Critical);
}

}  // namespace

std::optional<std::string> askUtmZoneText(const QString& prompt) {
    const Platform& ui = platform();
    for (;;) {
        const std::optional<QString> answer =
            ui.inputBox(prompt, QStringLiteral("Specify UTM Zone"), QStringLiteral("10"));
        if (!answer || answer->isEmpty()) return std::nullopt;
        // The answer 10 gives the zone text "10S".
        if (const std::optional<int> zone = parseZoneNumberAnswer(answer->toStdString())) return northernZoneText(*zone);
        if (ui.messageBox(QString::fromUtf8(InvalidZoneNumberMessage.data(), InvalidZoneNumberMessage.size()),
                          MessageButtons::OKCancel) != Answer::OK)
            return std::nullopt;
    }
}

std::optional<QImage> fetchViewBackground(const GridGeometry& view, int theme, const std::string& zoneText, int datum,
                                          const StatusText& status) {
    std::optional<QImage> out;
    try {
        TileService& service = tileService();
        const WebMosaic mosaic =
            FetchWebTileMosaic(viewRequest(view, theme, zoneText, datum), service, progressOn(status));
        // An incomplete mosaic is no error here: after the warning its picture is still returned.
        if (!mosaic.complete())
            platform().messageBox(mosaic.failureMessage(service.address()), MessageButtons::OK, MessageIcon::Warning);
        out = mosaic.image;
    } catch (const UserError& e) {
        showError(e);
    }
    // Reached after a UserError as well, so the panel does not keep showing an old percentage.
    if (status) status(kDone);
    return out;
}

bool convertWebLayerToRaster(const WebLayer& layer, const GridGeometry& view, const QString& workingDirectory, int datum,
                             const StatusText& status, const QStringList& mapFiles) {
    const Platform& ui = platform();
    FileDialogRequest dialog;
    dialog.title = kConvertTitle;
    dialog.filter = QStringLiteral("ASCII Raster Data File (.asc)|*.asc");
    dialog.fileName = workingDirectory + QStringLiteral("*.asc");
    dialog.defaultExtension = QStringLiteral("asc");
    const std::optional<QString> path =
        OverwritePrompt(dialog, QStringLiteral("Export Cropped Region"), QStringLiteral("Overwrite Existing File?"));
    if (!path) return false;
    // Checked before any download, and with sameFile rather than by comparing the two texts.
    for (const QString& map : mapFiles)
        if (sameFile(path->toStdString(), map.toStdString())) {
            ui.messageBox(QStringLiteral("\"%1\" is a map of this view and cannot be replaced.").arg(*path));
            return false;
        }

    const Answer mode = ui.messageBox(QStringLiteral("Export Unaltered Proportions to Preserve Image Integrity?"),
                                      MessageButtons::YesNoCancel, MessageIcon::None, kConvertTitle);
    // Yes means full resolution and No the view's grid; any other answer leaves without writing.
    if (mode != Answer::Yes && mode != Answer::No) return false;

    // The kind of cell value follows from the layer's name, in both modes.
    const WebLayerCellKind kind = cellKindForLayerName(layer.layerName);
    try {
        QImage picture;
        CellSampling sampling;
        std::vector<std::string> header;
        if (mode == Answer::No) {
            // Onto the view's own grid, from the layer's picture as the view shows it.
            picture = layer.picture.convertToFormat(QImage::Format_RGB32);
            // The picture may differ in size from the view, so the sampling maps its pixels onto
            // ncols x nrows cells, the same size the header states.
            sampling = resampledSampling(picture.width(), picture.height(), view.ncols, view.nrows);
            header = webLayerGridHeader(view.ncols, view.nrows, view.xllcorner, view.yllcorner, view.cellsize);
        } else {
            const std::optional<std::string> zone = askUtmZoneText(QString::fromLatin1(kReenterZonePrompt));
            // No zone means the user gave up: a plain return, without a message or "Done".
            if (!zone) return false;
            // The level is chosen for the view's own size, as for the layer itself: tile pixels no larger
            // than the view's cells; the grid then takes every tile pixel of the extent.
            WebMosaicRequest request = viewRequest(view, themeForLayerName(layer.layerName), *zone, datum);
            request.actualSize = true;
            TileService& service = tileService();
            const WebMosaic mosaic = FetchWebTileMosaic(request, service, progressOn(status));
            if (!mosaic.complete()) {
                // A grid with black squares for the missing tiles would pass for data; write none.
                ui.messageBox(mosaic.failureMessage(service.address()) + QStringLiteral("\n\nNo grid was written."),
                              MessageButtons::OK, MessageIcon::Warning);
                return false;
            }
            picture = mosaic.image.convertToFormat(QImage::Format_RGB32);
            sampling = fullResolutionSampling(picture.width(), picture.height());
            // The grid has one cell for each picture pixel but keeps the view's lower left corner,
            // so the cell size has to be worked out again from the view's width in cells and the
            // picture's width in pixels.
            header = webLayerGridHeader(picture.width(), picture.height(), view.xllcorner, view.yllcorner,
                                        fullResolutionCellSize(view.cellsize, view.ncols, picture.width()));
        }
        // Points into picture's own memory, so picture is declared outside the branches and must
        // stay unchanged until the grid is written. The last field is the row step in pixels:
        // Format_RGB32 takes 4 bytes a pixel, so a row of 4000 bytes gives 1000.
        const PixelRows pixels{reinterpret_cast<const std::uint32_t*>(picture.constBits()), picture.width(),
                               picture.height(), picture.bytesPerLine() / 4};
        writeWebLayerGrid(path->toStdString(), header, pixels, sampling, kind, [&](const std::string& text) {
            if (status) status(QString::fromStdString(text));
            longWork().yield();
        });
    } catch (const UserError& e) {
        showError(e);
        return false;
    }
    if (status) status(kDone);
    return true;
}

}  // namespace vorda
