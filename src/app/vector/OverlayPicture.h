#pragma once
// A drawing surface for shape overlays: an image in pixels with the drawing settings that stay on it
// between calls (fill style, fill colour, foreground colour, drawing width), as the overlay
// renderers set and use them. The vector analysis preview and the data-layer AVI frames draw on one.
#include <QImage>
#include <vector>

#include "core/vector/OverlayPlacement.h"

namespace vorda {

class OverlayPicture {
public:
    // A picture of width x height pixels filled with background (packed R + 256 G + 65536 B).
    OverlayPicture(int width, int height, int background = 0xFFFFFF);
    // Draws onto a copy of image, which keeps its size.
    explicit OverlayPicture(QImage image);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    double ScaleWidth() const { return image_.width(); }
    double ScaleHeight() const { return image_.height(); }
    PictureSize size() const { return {ScaleWidth(), ScaleHeight()}; }

    // 0 solid: circles are filled with FillColor; 1 transparent: outlines only.
    int FillStyle = 1;
    int FillColor = 0;
    int ForeColor = 0;
    int DrawWidth = 1;

    // Circles of radius in pixels around each centre, outlined in ForeColor DrawWidth wide and filled
    // as FillStyle says.
    void drawCircles(const std::vector<PixelPoint>& centres, double radius);
    // Connected segments in ForeColor, DrawWidth wide; no segment joins two lines.
    void drawLines(const std::vector<std::vector<PixelPoint>>& lines);

private:
    QImage image_;
};

}  // namespace vorda
