/*
 * Plans a tile mosaic by arithmetic alone, in steps that feed each other. cornersOnWgs84 brings
 * two corners into one UTM zone; planTileMosaic orders them, derives a resolution from the
 * target's pixels, picks the scale level and from it the tile range, the canvas size and the box's
 * share of the canvas. tilePlacements then lists the tiles of that range, and tileRequestPath
 * writes the request for one tile. Tile rows count northward but canvas pixels count downward, so
 * vertical positions are measured from the top row, y1.
 */
#include "core/viewer/WebTiles.h"

#include "core/shell/NumberText.h"
#include "core/viewer/LatLongUtm.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorda {

namespace {

// Tile indices beyond this cannot be real UTM positions and would not survive the conversion to integers.
constexpr double MaxTileIndex = 9.0e15;

// Rounds down rather than toward zero, so negative coordinates fall in the right tile: -50 / 200
// gives -1, not 0. The range is tested before the cast because converting an oversized or
// undefined double to an integer has no defined result.
long long tileIndex(double coordinate, double tileSize) {
    const double index = std::floor(coordinate / tileSize);
    if (!std::isfinite(index) || std::abs(index) > MaxTileIndex) throw WebTileError("Not a Valid Map Extent");
    return static_cast<long long>(index);
}

}  // namespace

int themeForLayerName(std::string_view layerName) {
    if (layerName == WebThemes[0].caption) return WebThemes[0].theme;
    if (layerName == WebThemes[1].caption) return WebThemes[1].theme;
    return WebThemes[2].theme;
}

UtmBox orderedBox(const UtmBox& box) {
    UtmBox out = box;
    if (out.x2 < out.x1) std::swap(out.x1, out.x2);
    if (out.y2 < out.y1) std::swap(out.y1, out.y2);
    return out;
}

// Takes one of three paths. Longitude/latitude corners are projected and datum is ignored; UTM
// corners already on WGS-84 pass through unchanged; other UTM corners go to latitude/longitude and
// back. The conversion calls take latitude first, which is held in y.
MosaicCorners cornersOnWgs84(const UtmBox& corners, std::string_view zoneText, bool isLatLong, int datum) {
    MosaicCorners out;
    out.box = corners;
    out.zoneText = std::string(zoneText);
    if (isLatLong) {
        const UtmCoordinate first = LatLongToUTM(WGS84DatumNumber, corners.y1, corners.x1);
        out.zoneNumber = utmZoneNumber(corners.y1, corners.x1);
        // The second corner goes into the first one's zone: every tile is requested in that zone.
        const UtmCoordinate second = LatLongToUTMInZone(WGS84DatumNumber, corners.y2, corners.x2, out.zoneNumber);
        out.box = {first.easting, first.northing, second.easting, second.northing};
        return out;
    }
    // Read even when no shift follows, because the requests need the zone number.
    out.zoneNumber = parseZoneText(zoneText).number;
    if (datum == WGS84DatumNumber) return out;
    // Both corners are read in the caller's zone and stay in its zone number, which the requests use.
    const LatLong a = UTMToLatLong(datum, corners.y1, corners.x1, zoneText);
    const LatLong b = UTMToLatLong(datum, corners.y2, corners.x2, zoneText);
    const UtmCoordinate first = LatLongToUTMInZone(WGS84DatumNumber, a.latitude, a.longitude, out.zoneNumber);
    const UtmCoordinate second = LatLongToUTMInZone(WGS84DatumNumber, b.latitude, b.longitude, out.zoneNumber);
    out.box = {first.easting, first.northing, second.easting, second.northing};
    out.zoneText = second.zone;
    return out;
}

TileLevel tileLevelForResolution(double metresPerPixel) {
    int level = 1;
    if (metresPerPixel > 0) {
        // For 5 m per pixel the logarithm is 2.32, so the level is 3, with tile pixels of 4 m and
        // tiles of 800 m. The value is limited while still a double, so an infinite resolution
        // gives 10 and never reaches the cast.
        const double exponent = std::floor(std::log(metresPerPixel) / std::log(2.0)) + 1;
        level = exponent < 1 ? 1 : exponent > 10 ? 10 : static_cast<int>(exponent);
    }
    TileLevel out;
    out.level = level;
    out.scaleLevel = level + 9;
    // tileSize must stay TilePixels times pixelSize: at level 3, 200 x 4 = 800.
    out.tileSize = 100.0 * std::ldexp(1.0, level);
    out.pixelSize = std::ldexp(1.0, level - 1);
    return out;
}

TileRange tileRangeFor(const UtmBox& ordered, double tileSize) {
    TileRange range;
    range.x0 = tileIndex(ordered.x1, tileSize);
    range.x1 = tileIndex(ordered.x2, tileSize);
    range.y0 = tileIndex(ordered.y1, tileSize);
    range.y1 = tileIndex(ordered.y2, tileSize);
    // Compared as doubles so that a huge extent cannot overflow the product.
    const double tiles = (static_cast<double>(range.x1) - static_cast<double>(range.x0) + 1)
                         * (static_cast<double>(range.y1) - static_cast<double>(range.y0) + 1);
    // In an ordered box both factors are at least 1, so passing this test also keeps columns() and
    // rows() within the limit. The integer products for the canvas and in tilePlacements depend on
    // that.
    if (tiles > static_cast<double>(MaxMosaicTiles))
        throw WebTileError("Too Many Map Tiles for this Extent (more than " + std::to_string(MaxMosaicTiles) + ")");
    return range;
}

TileMosaicPlan planTileMosaic(const UtmBox& corners, long long targetWidth, long long targetHeight) {
    if (targetWidth <= 0 || targetHeight <= 0) throw WebTileError("The Picture for the Map has no Size");
    TileMosaicPlan plan;
    plan.box = orderedBox(corners);
    const UtmBox& b = plan.box;
    if (!std::isfinite(b.x1) || !std::isfinite(b.y1) || !std::isfinite(b.x2) || !std::isfinite(b.y2))
        throw WebTileError("Not a Valid Map Extent");
    // The direction with more metres per pixel decides. A box without extent gives 0 and so level
    // 1.
    plan.metresPerPixel = std::max((b.x2 - b.x1) / static_cast<double>(targetWidth),
                                   (b.y2 - b.y1) / static_cast<double>(targetHeight));
    plan.level = tileLevelForResolution(plan.metresPerPixel);
    const double size = plan.level.tileSize;
    plan.range = tileRangeFor(b, size);
    const TileRange& r = plan.range;
    plan.canvasWidth = TilePixels * r.columns();
    plan.canvasHeight = TilePixels * r.rows();

    const double columns = static_cast<double>(r.columns());
    const double rows = static_cast<double>(r.rows());
    // Example: x 500 to 900 and y 300 to 600 on a 400 x 300 target give 1 m per pixel, tiles of
    // 200 m, columns 2 to 4 and rows 1 to 3. The canvas is 600 x 600, left is (2.5 - 2) / 3 and
    // top is (4 - 3) / 3, so source starts at 100, 200 and measures 400 x 300.
    plan.crop.left = (b.x1 / size - static_cast<double>(r.x0)) / columns;
    plan.crop.right = (b.x2 / size - static_cast<double>(r.x0)) / columns;
    plan.crop.top = (static_cast<double>(r.y1 + 1) - b.y2 / size) / rows;
    plan.crop.bottom = (static_cast<double>(r.y1 + 1) - b.y1 / size) / rows;

    const double cw = static_cast<double>(plan.canvasWidth);
    const double ch = static_cast<double>(plan.canvasHeight);
    plan.source.left = roundToInteger(cw * plan.crop.left);
    plan.source.top = roundToInteger(ch * plan.crop.top);
    // Sizes are rounded from their own extent, so left + width can differ by a pixel from the
    // rounded right edge.
    plan.source.width = roundToInteger(cw * (plan.crop.right - plan.crop.left));
    plan.source.height = roundToInteger(ch * (plan.crop.bottom - plan.crop.top));
    return plan;
}

std::vector<TilePlacement> tilePlacements(const TileRange& range) {
    std::vector<TilePlacement> out;
    out.reserve(static_cast<std::size_t>(range.count()));
    const double total = static_cast<double>(range.count());
    for (long long x = range.x0; x <= range.x1; ++x) {
        for (long long y = range.y1; y >= range.y0; --y) {
            TilePlacement p;
            p.x = x;
            p.y = y;
            p.left = TilePixels * (x - range.x0);
            p.top = TilePixels * (range.y1 - y);
            // Counts the full columns before this one plus the tiles down to this one. In 2
            // columns of 3 rows, the top tile of the second column is the 4th of 6, about 66.7;
            // the last tile gives 100.
            p.percentDone = 100.0 * static_cast<double>(range.rows() * (x - range.x0) + (range.y1 - y) + 1) / total;
            out.push_back(p);
        }
    }
    return out;
}

std::string progressPercentText(double percent) { return roundedText(percent, 1) + "%"; }

std::string tileRequestPath(const TileRequest& request) {
    return "/tile.ashx?T=" + std::to_string(request.theme) + "&S=" + std::to_string(request.scaleLevel)
           + "&X=" + std::to_string(request.x) + "&Y=" + std::to_string(request.y)
           + "&Z=" + std::to_string(request.zone);
}

// Uses the unrounded crop, so whole-pixel rounding does not distort the proportions. A 400 x 300
// box at fitSize 6000 becomes 6000 x 4500; a square one gets fitSize on both sides.
TwipSize fitTargetSize(const TileMosaicPlan& plan, double fitSize) {
    // Pixels and twips differ by a constant factor, so the proportions can be taken in pixels.
    const double w = static_cast<double>(plan.canvasWidth) * (plan.crop.right - plan.crop.left);
    const double h = static_cast<double>(plan.canvasHeight) * (plan.crop.bottom - plan.crop.top);
    if (w > h) return {fitSize, static_cast<double>(roundToInteger(fitSize * h / w))};
    // A box without extent keeps the fitted side and no width rather than dividing by zero.
    if (h <= 0) return {0, fitSize};
    return {static_cast<double>(roundToInteger(fitSize * w / h)), fitSize};
}

}  // namespace vorda
