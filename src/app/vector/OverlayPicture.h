#pragma once
// A drawing surface for shape overlays: an image in pixels with the drawing settings that stay on it
// between calls (fill style, fill colour, foreground colour, drawing width), as the overlay
// renderers set and use them. The vector analysis preview and the data-layer AVI frames draw on one.
#include <QImage>
#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "core/vector/OverlayPlacement.h"

namespace vorda {

// The pixels that shapes drawn in one opaque colour without smoothing cover, one byte a pixel (non-zero
// for covered), row by row. Such shapes leave each pixel as it was or in their colour, whatever order
// they are drawn in, so painting the colour on the covered pixels gives the very picture drawing them
// one by one gives; a cover can be kept and painted again in another colour.
struct OverlayCover {
    int width = 0, height = 0;
    std::vector<std::uint8_t> covered;
};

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

    // What drawCircles and drawLines would cover with the present settings, for a fill in the outline's
    // colour (FillStyle 1, or FillColor equal to ForeColor).
    OverlayCover circleCover(const std::vector<PixelPoint>& centres, double radius) const;
    OverlayCover lineCover(const std::vector<std::vector<PixelPoint>>& lines) const;
    // The covered pixels in color (packed), as drawing the shapes in it would leave them. A cover of
    // another size than the picture paints nothing.
    void paint(const OverlayCover& cover, int color);

private:
    // Circles can go by a cover: the fill takes the outline's colour and the image keeps 32-bit pixels
    // that take the colour as it is.
    bool oneColour() const;

    QImage image_;
};

// Covers kept between redraws of a picture, each under what it was drawn from: the version of the
// shapes (OverlayCache::version), where they were placed and the drawing settings. A redraw that only
// changes colours or the order of the overlays paints them again without drawing a shape.
class OverlayCoverCache {
public:
    struct Key {
        std::size_t shapes = 0;
        bool circles = false;
        double xll = 0, yll = 0, width = 0, height = 0;  // the placement box
        int pictureWidth = 0, pictureHeight = 0;
        double radius = 0;
        int drawWidth = 0, fillStyle = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    // The cover under key, made by make() when none is kept. The reference holds until the next prune.
    template <typename Make>
    const OverlayCover& cover(const Key& key, const Make& make) {
        Entry& entry = entries_[key];
        if (!entry.made) {
            entry.cover = make();
            entry.made = true;
        }
        entry.used = true;
        return entry.cover;
    }
    // Drops the covers no call asked for since the last prune.
    void prune();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        OverlayCover cover;
        bool made = false;
        bool used = false;
    };
    std::map<Key, Entry> entries_;
};

}  // namespace vorda
