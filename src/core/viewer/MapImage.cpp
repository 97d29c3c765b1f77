#include "core/viewer/MapImage.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorda {

MapColouring mapColouring(bool stretch, double min, double max, std::optional<double> nodata) {
    MapColouring c;
    c.stretched = stretch;
    c.Min = stretch ? min : 0;
    c.Max = stretch ? max : 255;
    c.nodata = nodata;
    return c;
}

PixelPalette pixelPalette(const Palette& palette, PackedColor constraintColor) {
    PixelPalette p;
    for (std::size_t i = 0; i < palette.size(); ++i) p.entries[i] = pixelFromPacked(palette[i]);
    p.constraint = pixelFromPacked(constraintColor);
    return p;
}

namespace {

// Rounds half to even; nullopt outside 0 to 255 (and for NaN).
std::optional<int> entryOf(double s) {
    const double r = std::nearbyint(s);  // default rounding mode: halves to even
    if (!(r >= 0 && r <= 255)) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

CellPaint paintForReadValue(double v, const MapColouring& c) {
    if (c.nodata && v == *c.nodata) return {CellPaint::Kind::Constraint, 0};
    if (!c.stretched && (v < 0 || v > 255)) return {CellPaint::Kind::Constraint, 0};
    const double s = c.stretched ? (v - c.Min) / (c.Max - c.Min) * 255 : v;
    if (auto e = entryOf(s)) return {CellPaint::Kind::Entry, *e};
    return {};
}

CellPaint paintForRecolour(double v, const MapColouring& c) {
    if (c.nodata && v == *c.nodata) return {CellPaint::Kind::Constraint, 0};
    const double s = (v - c.Min) / (c.Max - c.Min) * 255;
    if (!(s >= 0 && s <= 255)) return {CellPaint::Kind::Constraint, 0};
    return {CellPaint::Kind::Entry, *entryOf(s)};
}

namespace {

// Halves to even for |s| well below 2^51, without a library call: adding and taking away 1.5 * 2^52
// leaves the nearest whole number under the default rounding mode.
inline double roundSmall(double s) {
    constexpr double kMagic = 6755399441055744.0;
    return (s + kMagic) - kMagic;  // IEEE arithmetic: not folded away without fast-math
}

// The entry for a place s in 0 to 255 rounded half to even, or -1 when it rounds outside.
inline int entryIndex(double s) {
    if (!(s >= -0.5 && s <= 255.5)) return -1;
    const int e = static_cast<int>(roundSmall(s));
    return e >= 0 && e <= 255 ? e : -1;
}

}  // namespace

// The row loops repeat the rules of paintForReadValue and paintForRecolour without the per-cell
// result record; the tests hold the two to the same answers.
void drawReadRow(std::span<const double> values, Pixel* pixels, const MapColouring& c, const PixelPalette& p) {
    const bool hasNoData = c.nodata.has_value();
    const double nodata = hasNoData ? *c.nodata : 0.0;
    const double span = c.Max - c.Min;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (hasNoData && v == nodata) {
            pixels[i] = p.constraint;
            continue;
        }
        int e;
        if (c.stretched) {
            e = entryIndex((v - c.Min) / span * 255);
        } else {
            if (v < 0 || v > 255) {
                pixels[i] = p.constraint;
                continue;
            }
            e = entryIndex(v);
        }
        if (e >= 0) pixels[i] = p.entries[static_cast<std::size_t>(e)];
    }
}

void drawRecolourRow(std::span<const double> values, Pixel* pixels, const MapColouring& c, const PixelPalette& p) {
    const bool hasNoData = c.nodata.has_value();
    const double nodata = hasNoData ? *c.nodata : 0.0;
    const double span = c.Max - c.Min;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        const double s = (v - c.Min) / span * 255;
        if ((hasNoData && v == nodata) || !(s >= 0 && s <= 255))
            pixels[i] = p.constraint;
        else
            pixels[i] = p.entries[static_cast<std::size_t>(entryIndex(s))];
    }
}

int scaleBarPenWidth(double penHeight) {
    if (!(penHeight > 0) || !std::isfinite(penHeight)) return 1;
    return static_cast<int>(std::min(std::floor(penHeight / 255), 1e6)) + 1;
}

void drawScaleBar(const PixelPalette& palette, Pixel* image, int widthPx, int heightPx, std::ptrdiff_t stride,
                  double penHeight, ScaleBarEnds ends) {
    if (widthPx <= 0 || heightPx <= 0) return;
    const bool shown = ends == ScaleBarEnds::Shown;
    const double half = scaleBarPenWidth(penHeight) / 2.0;
    for (int k = 0; k <= 255; ++k) {
        const double centre = (256 - k) * static_cast<double>(heightPx) / 256;
        // Pixel rows whose centre lies within the pen.
        int first = std::max(0, static_cast<int>(std::ceil(centre - half - 0.5)));
        int last = std::min(heightPx - 1, static_cast<int>(std::ceil(centre + half - 0.5)) - 1);
        if (shown && k > 0) last = std::min(last, heightPx - 2);
        if (shown && k == 255) first = 0;
        const Pixel colour = palette.entries[static_cast<std::size_t>(k)];
        for (int y = first; y <= last; ++y) std::fill_n(image + y * stride, widthPx, colour);
    }
}

std::string progressText(double percent) { return roundedText(percent, 1) + "%"; }

}  // namespace vorda
