/*
 * Brings overlay shapes onto a picture in three steps: settle the ground box, turn the file's
 * shapes into pixel positions for that box and the picture's size, then put the drawing settings
 * on the picture and draw. With neither a box nor a viewer, a renderer returns before it touches
 * the picture. The settings stay after the call, so what one overlay leaves can show in the next.
 */
#include "app/vector/ShapeRenderers.h"

#include "app/vector/OverlayPicture.h"
#include "app/viewer/frmView.h"
#include "core/vector/CsvOverlays.h"

namespace vorda {

std::optional<PlacementBox> overlayPlacement(const frmView* view, const std::optional<PlacementBox>& box) {
    if (box) return box;
    if (!view) return std::nullopt;
    // The whole map, also while map 1 is zoomed: the callers without a box draw on its whole image.
    const double cellSize = view->PicSpecs(5);
    // The extent is the cell size times the number of cells: 200 cells of 30 make 6000 ground
    // units.
    return PlacementBox{view->PicSpecs(3), view->PicSpecs(4), cellSize * view->PicSpecs(1),
                        cellSize * view->PicSpecs(2)};
}

void DrawPointShapefile(const QString& path, OverlayPicture& picture, int color, float size, const frmView* view,
                        const OverlayProjection& projection, const std::optional<PlacementBox>& box) {
    const auto placement = overlayPlacement(view, box);
    if (!placement) return;
    paintPointOverlay(picture, pointShapefilePixels(path.toStdString(), projection, *placement, picture.size()), color,
                      size, false);
}

void setPointOverlayStyle(OverlayPicture& picture, int color, bool csvPoints) {
    picture.FillStyle = 0;
    picture.FillColor = color;
    picture.ForeColor = color;
    if (csvPoints) picture.DrawWidth = 1;
}

void setPolyOverlayStyle(OverlayPicture& picture, int color, int width) {
    picture.FillStyle = 0;
    picture.FillColor = color;
    picture.ForeColor = color;
    picture.DrawWidth = width;
}

void paintPointOverlay(OverlayPicture& picture, const std::vector<PixelPoint>& centres, int color, float size,
                       bool csvPoints) {
    // Fill and outline get the same colour here, which lets drawCircles go by a cover when there
    // are many circles.
    setPointOverlayStyle(picture, color, csvPoints);
    picture.drawCircles(centres, size);
}

void paintPolyOverlay(OverlayPicture& picture, const std::vector<std::vector<PixelPoint>>& lines, int color, int width) {
    // drawLines builds its pen from the picture's settings, so they have to be set first.
    setPolyOverlayStyle(picture, color, width);
    picture.drawLines(lines);
}

void DrawCsvPoints(const QString& path, OverlayPicture& picture, int color, float size, const frmView* view,
                   const QString& xName, const QString& yName, const OverlayProjection& projection,
                   const std::optional<PlacementBox>& box) {
    const auto placement = overlayPlacement(view, box);
    if (!placement) return;
    const auto centres = csvPointPixels(path.toStdString(), xName.toStdString(), yName.toStdString(), projection,
                                        *placement, picture.size());
    // An empty list of centres still sets the style; a missing one leaves the picture as it was.
    if (centres) paintPointOverlay(picture, *centres, color, size, true);
}

namespace {

// Lines and rings draw alike: the picture takes the colour and width, then every part is drawn.
void drawPolyOverlay(const QString& path, OverlayPicture& picture, int color, int width, const frmView* view,
                     const OverlayProjection& projection, const std::optional<PlacementBox>& box) {
    const auto placement = overlayPlacement(view, box);
    if (placement)
        paintPolyOverlay(picture, polyShapefilePixels(path.toStdString(), projection, *placement, picture.size()), color,
                         width);
}

}  // namespace

void DrawLineShapefile(const QString& path, OverlayPicture& picture, int color, int lineWidth, const frmView* view,
                       const OverlayProjection& projection, const std::optional<PlacementBox>& box) {
    drawPolyOverlay(path, picture, color, lineWidth, view, projection, box);
}

void DrawPolygonShapefile(const QString& path, OverlayPicture& picture, int /*fillColor*/, bool /*drawBorder*/,
                          int borderColor, int borderWidth, const frmView* view, const OverlayProjection& projection,
                          const std::optional<PlacementBox>& box) {
    // The border's colour and width serve as those of the lines.
    drawPolyOverlay(path, picture, borderColor, borderWidth, view, projection, box);
}

}  // namespace vorda
