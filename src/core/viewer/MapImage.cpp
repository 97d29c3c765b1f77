/*
 * Colours map cells through a palette and paints the palette itself as a bar or strip.
 * mapColouring and pixelPalette prepare the range and the pixels; the row functions bind both into
 * a rule that renderRow applies to each cell. Reading and recolouring have separate rules because
 * they treat values beyond the display range differently. The paintFor functions give the same
 * decisions as plain values, so a change to one form must be made in the other.
 */
#include "core/viewer/MapImage.h"

#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"
#include "core/viewer/MapRenderer.h"

#include <algorithm>
#include <cmath>

namespace vorda {

MapColouring mapColouring(bool stretch, double min, double max, std::optional<double> nodata) {
    MapColouring c;
    c.stretched = stretch;
    // Unstretched maps get 0 to 255, so the recolour path, which goes through the range in both
    // cases, places a value at itself.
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

ByteStretch stretchOf(const MapColouring& c) { return {c.Min, c.Max, ByteStretch::Order::DivideThenScale}; }

}  // namespace

CellPaint paintForReadValue(double v, const MapColouring& c) {
    if (c.nodata && v == *c.nodata) return {CellPaint::Kind::Constraint, 0};
    // Tested before rounding: 255.3 takes the constraint colour although it would round to entry
    // 255.
    if (!c.stretched && (v < 0 || v > 255)) return {CellPaint::Kind::Constraint, 0};
    // With a range of 10 to 20, the value 15 is placed at 127.5 and rounds to entry 128.
    const int e = c.stretched ? stretchOf(c).entry(v) : byteEntry(v);
    if (e != kNoEntry) return {CellPaint::Kind::Entry, e};
    return {};
}

CellPaint paintForRecolour(double v, const MapColouring& c) {
    if (c.nodata && v == *c.nodata) return {CellPaint::Kind::Constraint, 0};
    const double s = stretchOf(c).place(v);
    // Tests the unrounded place, and negated so that NaN takes the constraint colour. In a range
    // of 10 to 20, 20.01 lies at 255.255 and is constrained here, while reading rounds it to entry
    // 255.
    if (!(s >= 0 && s <= 255)) return {CellPaint::Kind::Constraint, 0};
    return {CellPaint::Kind::Entry, byteEntry(s)};
}

namespace {

// The rules of paintForReadValue and paintForRecolour as pixels, without the per-cell result record; the
// tests hold the two to the same answers.
struct ReadRule {
    bool hasNoData;
    double nodata;
    bool stretched;
    ByteStretch stretch;
    // Borrowed, so the palette must outlive the rule; the row functions use the rule only within
    // one call.
    const PixelPalette* p;
    Pixel operator()(double v) const {
        if (hasNoData && v == nodata) return p->constraint;
        int e;
        if (stretched) {
            e = stretch.entry(v);
        } else {
            if (v < 0 || v > 255) return p->constraint;
            e = byteEntry(v);
        }
        return e == kNoEntry ? kKeepPixel : p->entries[static_cast<std::size_t>(e)];
    }
};

struct RecolourRule {
    static constexpr bool kPaintsEveryCell = true;  // an entry or the constraint colour, never "keep"
    bool hasNoData;
    double nodata;
    ByteStretch stretch;
    const PixelPalette* p;
    Pixel operator()(double v) const {
        const double s = stretch.place(v);
        if ((hasNoData && v == nodata) || !(s >= 0 && s <= 255)) return p->constraint;
        // s is within 0 to 255 here, so byteEntry cannot return kNoEntry and the index is valid.
        return p->entries[static_cast<std::size_t>(byteEntry(s))];
    }
};

}  // namespace

void drawReadRow(std::span<const double> values, Pixel* pixels, const MapColouring& c, const PixelPalette& p) {
    // The 0.0 is only a filler; hasNoData keeps cells of value 0 from being taken as no-data when
    // none is set.
    const ReadRule rule{c.nodata.has_value(), c.nodata.value_or(0.0), c.stretched, stretchOf(c), &p};
    renderRow(values, RowMask{}, 1, rule, std::span<Pixel>(pixels, values.size()));
}

void drawRecolourRow(std::span<const double> values, Pixel* pixels, const MapColouring& c, const PixelPalette& p) {
    const RecolourRule rule{c.nodata.has_value(), c.nodata.value_or(0.0), stretchOf(c), &p};
    renderRow(values, RowMask{}, 1, rule, std::span<Pixel>(pixels, values.size()));
}

int scaleBarPenWidth(double penHeight) {
    if (!(penHeight > 0) || !std::isfinite(penHeight)) return 1;
    // 254 gives 1, 255 gives 2 and 510 gives 3; the cap keeps the conversion to int in range.
    return static_cast<int>(std::min(std::floor(penHeight / 255), 1e6)) + 1;
}

void drawScaleBar(const PixelPalette& palette, Pixel* image, int widthPx, int heightPx, std::ptrdiff_t stride,
                  double penHeight, ScaleBarEnds ends) {
    if (widthPx <= 0 || heightPx <= 0) return;
    const bool shown = ends == ScaleBarEnds::Shown;
    const double half = scaleBarPenWidth(penHeight) / 2.0;
    // Ascending order matters, because overlapping pens leave the higher entry visible.
    for (int k = 0; k <= 255; ++k) {
        const double centre = (256 - k) * static_cast<double>(heightPx) / 256;
        // Pixel rows whose centre lies within the pen.
        int first = std::max(0, static_cast<int>(std::ceil(centre - half - 0.5)));
        // The lower edge is exclusive, so a pen of 1 on a bar of 256 rows gives each entry one
        // row: entry 0 row 255, entry 255 row 0.
        int last = std::min(heightPx - 1, static_cast<int>(std::ceil(centre + half - 0.5)) - 1);
        if (shown && k > 0) last = std::min(last, heightPx - 2);
        if (shown && k == 255) first = 0;
        const Pixel colour = palette.entries[static_cast<std::size_t>(k)];
        for (int y = first; y <= last; ++y) std::fill_n(image + y * stride, widthPx, colour);
    }
}

void drawPaletteStrip(const PixelPalette& palette, Pixel* image, int widthPx, int heightPx, std::ptrdiff_t stride) {
    if (widthPx <= 0 || heightPx <= 0) return;
    // The pen is at least as wide as the step between columns, so no gaps appear. At width 512 it
    // is 3 for a step of 2, and fillRect clips the last column at the right edge.
    const int pen = scaleBarPenWidth(widthPx);
    for (int k = 0; k <= 255; ++k)
        fillRect(image, widthPx, heightPx, stride, k * widthPx / 256, 0, pen, heightPx,
                 palette.entries[static_cast<std::size_t>(k)]);
}

std::string progressText(double percent) { return roundedText(percent, 1) + "%"; }

}  // namespace vorda
