/*
 * Turns a box on the map into one picture made of web tiles. The corners are first brought to
 * WGS-84, a plan derived from them fixes the scale level, the tile range and the canvas size, and
 * each tile is then requested, decoded and painted at its planned place. A tile that fails is
 * recorded rather than thrown, so the caller must look at failures to know whether the picture has
 * gaps. The finished canvas is either cropped one to one or stretched onto the target size.
 */
#include "app/viewer/FetchWebTileMosaic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "platform/TileService.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Larger than any tile a service sends; refused before decoding so a hostile reply cannot claim gigabytes.
constexpr int MaxTileSide = 4096;
// The failure message names this many tiles and summarises the rest.
constexpr std::size_t ListedFailures = 5;

QImage makeCanvas(long long width, long long height, const QColor& color) {
    QImage canvas;
    // The limits are tested before the casts because a long long above INT_MAX would not survive
    // the narrowing. A refused size leaves the canvas null, so it ends in the same error as a
    // failed allocation.
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        canvas = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (canvas.isNull()) throw WebTileError("Not Enough Memory for the Map Picture");
    canvas.fill(color);
    return canvas;
}

}  // namespace

QImage decodeTile(const QByteArray& bytes, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return QImage();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    // The size is read from the picture's header, before any pixels are decoded. A format that
    // declares no size gives an invalid one and passes on to the read itself.
    if (declared.isValid() && (declared.width() > MaxTileSide || declared.height() > MaxTileSide))
        return fail(QStringLiteral("The picture is %1 x %2 pixels").arg(declared.width()).arg(declared.height()));
    QImage tile;
    if (!reader.read(&tile) || tile.isNull())
        return fail(QStringLiteral("The reply is not a picture (%1)").arg(reader.errorString()));
    // The proportions are given up on purpose: the tile has to fill its whole square, or canvas
    // colour would show between neighbours.
    if (tile.width() != TilePixels || tile.height() != TilePixels)
        tile = tile.scaled(TilePixels, TilePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return tile;
}

QString WebMosaic::failureMessage(const QString& serviceAddress) const {
    if (failures.empty()) return {};
    QString text = QStringLiteral("%1 of %2 Map Tiles could not be Loaded from %3")
                       .arg(failures.size())
                       .arg(tileCount)
                       .arg(serviceAddress);
    // With 7 failures the first five get a line each and "..." stands for the other two; with
    // exactly 5 there is no "...".
    for (std::size_t i = 0; i < failures.size() && i < ListedFailures; ++i) {
        const FailedTile& f = failures[i];
        text += QStringLiteral("\nX=%1, Y=%2: %3").arg(f.x).arg(f.y).arg(f.reason);
    }
    if (failures.size() > ListedFailures) text += QStringLiteral("\n...");
    return text;
}

WebMosaic FetchWebTileMosaic(const WebMosaicRequest& request, TileService& service, const MosaicProgress& progress) {
    WebMosaic out;
    const MosaicCorners corners = cornersOnWgs84(request.corners, request.zoneText, request.isLatLong, request.datum);
    out.zoneText = corners.zoneText;
    out.plan = planTileMosaic(corners.box, request.targetSize.width(), request.targetSize.height());
    const TileMosaicPlan& plan = out.plan;
    out.tileSize = plan.level.tileSize;
    out.tileCount = plan.range.count();

    QImage canvas = makeCanvas(plan.canvasWidth, plan.canvasHeight, request.canvasColor);
    {
        // This painter lives only in the inner block, so it has finished with the canvas before
        // the canvas is copied or drawn from below.
        QPainter painter(&canvas);
        bool silent = false;  // the service let a request time out: ask it nothing more
        for (const TilePlacement& p : tilePlacements(plan.range)) {
            if (silent) {
                out.failures.push_back({p.x, p.y, QStringLiteral("Not requested: the service did not answer")});
            } else {
                const TileRequest tile{request.theme, plan.level.scaleLevel, p.x, p.y, corners.zoneNumber};
                const TileReply reply = service.get(QString::fromStdString(tileRequestPath(tile)));
                // Starts as the service's own error; decodeTile overwrites it only when a reply
                // arrived but could not be used.
                QString reason = reply.error;
                QImage image;
                if (reply.ok()) image = decodeTile(reply.body, &reason);
                // Both kinds of failure meet here, since a failed reply leaves the image null just
                // as an undecodable one does. Only a time-out sets silent; after an error status
                // or a bad picture the next tile is still requested.
                if (image.isNull()) {
                    out.failures.push_back({p.x, p.y, reason});
                    silent = reply.timedOut;
                } else {
                    painter.drawImage(QPoint(static_cast<int>(p.left), static_cast<int>(p.top)), image);
                }
            }
            // Skipped and failed tiles report too, so the percentage keeps advancing after a
            // time-out.
            if (progress) progress(p.percentDone);
        }
    }

    const PixelRect& s = plan.source;
    // The box's place on the canvas in whole pixels. Its width or height can come out as 0, which
    // the two modes below treat differently.
    QRect source(static_cast<int>(s.left), static_cast<int>(s.top), static_cast<int>(s.width),
                 static_cast<int>(s.height));
    if (request.actualSize) {
        // QImage::copy takes a null rectangle as the whole image, so a box of 0 x 0 pixels would
        // otherwise return the entire canvas.
        if (source.isEmpty()) throw WebTileError("The Map Extent is Smaller than one Map Tile Pixel");
        out.image = canvas.copy(source);
        if (out.image.isNull()) throw WebTileError("Not Enough Memory for the Map Picture");
        return out;
    }

    QSize target = request.targetSize;
    if (request.fitSize) {
        out.fittedSize = fitTargetSize(plan, *request.fitSize);
        target = QSize(twipsToPixels(static_cast<int>(out.fittedSize->width)),
                       twipsToPixels(static_cast<int>(out.fittedSize->height)));
    }
    // A box thinner than one canvas pixel still shows the pixel it lies in.
    source.setWidth(std::max(source.width(), 1));
    source.setHeight(std::max(source.height(), 1));
    // At least 1 x 1, because makeCanvas throws its memory error for a side of 0.
    out.image = makeCanvas(std::max(target.width(), 1), std::max(target.height(), 1), request.canvasColor);
    QPainter painter(&out.image);
    painter.drawImage(QRect(QPoint(0, 0), out.image.size()), canvas, source);
    return out;
}

}  // namespace vorda
