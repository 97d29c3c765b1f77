#pragma once
// The arithmetic of a web background mosaic: which tiles of the map-tile service cover a UTM box,
// at which scale level, where each tile goes on the canvas and which part of the canvas is the box.
// Fetching and painting are done by the caller; nothing here touches the network or a picture.
#include "core/shell/UserError.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// A mosaic that cannot be planned (extent not finite, target without size, too many tiles).
// what() is the text a window shows.
class WebTileError : public UserError {
public:
    using UserError::UserError;
};

// Every tile of the service is this many pixels square.
inline constexpr int TilePixels = 200;
// Beyond this a mosaic is refused rather than allocated; a view shown one pixel per cell needs at
// most about (2 * side / 200 + 2)^2 tiles, so this serves views up to about 6000 cells square.
inline constexpr long long MaxMosaicTiles = 4096;

struct WebTheme {
    int theme;                // T of the request
    std::string_view caption; // the menu item, and the layer name of the view slot
};
inline constexpr std::array<WebTheme, 3> WebThemes = {{
    {1, "Aerial Photograph"},
    {2, "Topographic Map"},
    {4, "Urban Area"},
}};
// The theme of a web layer from its layer name: 1 aerial, 2 topographic, 4 for any other name.
int themeForLayerName(std::string_view layerName);

// Two opposite corners: eastings in x, northings in y (or longitude in x and latitude in y).
struct UtmBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The same box with x1 <= x2 and y1 <= y2.
UtmBox orderedBox(const UtmBox& box);

// Corners brought to UTM on WGS-84 and the zone number Z of every request.
struct MosaicCorners {
    UtmBox box;            // not yet ordered
    int zoneNumber = 0;    // Z
    std::string zoneText;  // the caller's zone text, rewritten only by a datum shift
};
// isLatLong: the corners are longitude/latitude on WGS-84; both are projected into the zone of the
// first corner. Otherwise the corners are UTM in zoneText on datum; for a datum other than WGS-84
// both are shifted and kept in zoneText's zone number, and zoneText becomes the WGS-84 zone text.
// Throws UtmError for a bad zone text, datum or coordinate.
MosaicCorners cornersOnWgs84(const UtmBox& corners, std::string_view zoneText, bool isLatLong, int datum);

struct TileLevel {
    int level = 1;         // s, 1 to 10
    int scaleLevel = 10;   // S of the request, s + 9
    double tileSize = 200; // metres covered by one tile, 100 * 2^s
    double pixelSize = 1;  // metres per tile pixel, 2^(s - 1)
};
// The level whose tile pixel is the power of two close to and not above metresPerPixel, limited to
// 1 to 10; zero, negative or undefined resolutions give level 1.
TileLevel tileLevelForResolution(double metresPerPixel);

// Tile columns x0..x1 (west to east) and rows y0..y1 (rows grow northward).
struct TileRange {
    long long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    long long columns() const { return x1 - x0 + 1; }
    long long rows() const { return y1 - y0 + 1; }
    long long count() const { return columns() * rows(); }
};
// The tiles an ordered box touches; an edge exactly on a tile boundary still takes the tile
// beginning there. Throws WebTileError when the extent is not finite or needs more than MaxMosaicTiles.
TileRange tileRangeFor(const UtmBox& ordered, double tileSize);

// The box as fractions of the canvas, from its left and top edges.
struct CropFractions {
    double left = 0, right = 0, top = 0, bottom = 0;
};
struct PixelRect {
    long long left = 0, top = 0, width = 0, height = 0;
};

struct TileMosaicPlan {
    UtmBox box;  // ordered
    double metresPerPixel = 0;
    TileLevel level;
    TileRange range;
    long long canvasWidth = 0, canvasHeight = 0;
    CropFractions crop;
    PixelRect source;  // the box on the canvas, whole pixels (halves to even)
};
// Plans a mosaic of the box (corners already UTM on WGS-84, in any order) for a target of the given
// pixel size. In actual-size mode the target takes source.width x source.height pixels.
// Throws WebTileError for a target without size, an extent that is not finite or too many tiles.
TileMosaicPlan planTileMosaic(const UtmBox& corners, long long targetWidth, long long targetHeight);

// One tile to fetch and where it goes on the canvas.
struct TilePlacement {
    long long x = 0, y = 0;           // X and Y of the request
    long long left = 0, top = 0;      // paste position on the canvas, pixels
    double percentDone = 0;           // share of tiles done once this one is pasted
};
// Columns west to east, and within a column rows north to south.
std::vector<TilePlacement> tilePlacements(const TileRange& range);

// The progress text for a percentage: one decimal at most (halves to even) and "%", e.g. "37.5%", "100%".
std::string progressPercentText(double percent);

struct TileRequest {
    int theme = 1;
    int scaleLevel = 10;
    long long x = 0, y = 0;
    int zone = 0;
};
// "/tile.ashx?T=1&S=14&X=81&Y=1558&Z=10", to follow the service's address.
std::string tileRequestPath(const TileRequest& request);

// Target size in twips for a box of the given pixel size shown at fitSize on its longer side.
struct TwipSize {
    double width = 0, height = 0;
};
TwipSize fitTargetSize(const TileMosaicPlan& plan, double fitSize);

}  // namespace vorda
