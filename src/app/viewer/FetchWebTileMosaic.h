#pragma once
// Downloads the map tiles covering a box, pastes them side by side on a canvas and crops the box out
// of it: the background imagery of "Get Map from Web", of "Convert to Raster Data" and of the vector
// analysis window.
//
//     WebMosaicRequest request;
//     request.corners = {xll, yll, xll + ncols * cellsize, yll + nrows * cellsize};
//     request.zoneText = "10S";
//     request.theme = 1;
//     request.targetSize = QSize(ncols, nrows);
//     const WebMosaic mosaic = FetchWebTileMosaic(request, tileService(), [&](double p) { ... });
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/viewer/LatLongUtm.h"
#include "core/viewer/WebTiles.h"

namespace vorda {

class TileService;

struct WebMosaicRequest {
    UtmBox corners;               // eastings/northings, or longitude/latitude when isLatLong
    std::string zoneText;         // zone of UTM corners, e.g. "10S"
    int theme = 1;                // T: 1 aerial photograph, 2 topographic map, 4 urban area
    bool isLatLong = false;       // corners are longitude (x) and latitude (y) on WGS-84
    int datum = WGS84DatumNumber; // datum of UTM corners; callers pass the global datum setting
    QSize targetSize;             // pixel size of the target picture; sets the scale level
    // Given: the target is reshaped to the box's proportions, its longer side this many twips (not in
    // actual-size mode, where the box's own pixel size wins).
    std::optional<double> fitSize;
    // True: the result is the box at one pixel per tile pixel; false: the box stretched onto the target.
    bool actualSize = false;
    QColor canvasColor = Qt::black;  // what shows where no tile could be pasted
};

struct FailedTile {
    long long x = 0, y = 0;  // X and Y of the request
    QString reason;
};

struct WebMosaic {
    QImage image;                  // the target's new picture (32-bit RGB)
    std::string zoneText;          // the caller's zone text, rewritten by a datum shift
    TileMosaicPlan plan;
    std::optional<TwipSize> fittedSize;  // the target's new size in twips, when fitSize was given
    double tileSize = 0;           // metres covered by one tile
    long long tileCount = 0;
    std::vector<FailedTile> failures;  // tiles not pasted, in request order

    bool complete() const { return failures.empty(); }
    // The message that names the tiles that could not be loaded; empty when every tile was pasted.
    QString failureMessage(const QString& serviceAddress) const;
};

// Called after every tile with the share of tiles done (0 to 100); the viewer shows progressPercentText
// and lets the window repaint there.
using MosaicProgress = std::function<void(double percent)>;

// Fetches and assembles the mosaic, reporting after every tile; it never yields itself. A tile that fails
// (no answer, error status, not a picture) is listed in failures and its square keeps canvasColor; after
// a time-out the remaining tiles are not requested, so a silent service costs one time-out, not one per
// tile. Throws UtmError or WebTileError when the corners or zone cannot be used, and WebTileError when
// the pictures cannot be made.
WebMosaic FetchWebTileMosaic(const WebMosaicRequest& request, TileService& service,
                             const MosaicProgress& progress = {});

// Decodes one tile in memory; a picture of another size is scaled to the tile size. A null image and
// the reason when the bytes are not a picture (or declare an absurd size).
QImage decodeTile(const QByteArray& bytes, QString* reason = nullptr);

}  // namespace vorda
