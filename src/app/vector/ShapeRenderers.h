#pragma once
// The overlay renderers: point, polyline and polygon shapefiles drawn onto an overlay picture, every
// coordinate brought to UTM on WGS-84 first. Placement: the given ground box fills the picture;
// without one, the whole map of the viewer (its PicSpecs) does. Files that cannot be read draw
// nothing and show nothing.
#include <QString>
#include <optional>
#include <vector>

#include "core/vector/OverlayPlacement.h"
#include "core/vector/OverlayProjection.h"

namespace vorda {

class frmView;
class OverlayPicture;

// Filled circles of radius size in color. The circles' outlines keep the picture's drawing width.
void DrawPointShapefile(const QString& path, OverlayPicture& picture, int color, float size, const frmView* view,
                        const OverlayProjection& projection, const std::optional<PlacementBox>& box = std::nullopt);

// Filled circles of radius size in color for the rows of a point file, X from the column xName and Y
// from yName; drawing width 1. A file without both columns draws nothing and leaves the picture's
// settings as they were.
void DrawCsvPoints(const QString& path, OverlayPicture& picture, int color, float size, const frmView* view,
                   const QString& xName, const QString& yName, const OverlayProjection& projection,
                   const std::optional<PlacementBox>& box = std::nullopt);

// Every part of every record as connected segments in color, lineWidth wide.
void DrawLineShapefile(const QString& path, OverlayPicture& picture, int color, int lineWidth, const frmView* view,
                       const OverlayProjection& projection, const std::optional<PlacementBox>& box = std::nullopt);

// The outline of every ring in borderColor, borderWidth wide. Polygons are drawn as outlines only:
// fillColor and drawBorder are kept for the callers' overlay styles.
void DrawPolygonShapefile(const QString& path, OverlayPicture& picture, int fillColor, bool drawBorder,
                          int borderColor, int borderWidth, const frmView* view, const OverlayProjection& projection,
                          const std::optional<PlacementBox>& box = std::nullopt);

// The renderers' painting of shapes already placed on the picture, for callers that keep the shapes
// (OverlayCache): points as filled circles (csvPoints also sets the drawing width to 1, as DrawCsvPoints
// does), lines and rings as connected segments.
void paintPointOverlay(OverlayPicture& picture, const std::vector<PixelPoint>& centres, int color, float size,
                       bool csvPoints);
void paintPolyOverlay(OverlayPicture& picture, const std::vector<std::vector<PixelPoint>>& lines, int color, int width);
// The drawing settings those two leave on the picture, for callers that paint kept covers instead.
void setPointOverlayStyle(OverlayPicture& picture, int color, bool csvPoints);
void setPolyOverlayStyle(OverlayPicture& picture, int color, int width);

// The box a renderer places by: the given one, else the whole map of view; none without either.
std::optional<PlacementBox> overlayPlacement(const frmView* view, const std::optional<PlacementBox>& box);

}  // namespace vorda
