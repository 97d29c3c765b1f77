#include "app/vector/OverlayPicture.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "core/shell/ParallelFor.h"
#include "core/vector/OverlayCache.h"
#include "platform/PackedColor.h"

namespace vorda {

namespace {

// Circles drawn by one thread at least: fewer are not worth a picture of their own.
constexpr std::size_t kCirclesPerPart = 4096;
// The pictures of the parts together take no more memory than this, but for one picture.
constexpr double kPartPictureBytes = 128.0 * 1024 * 1024;

// The bands of rows that shapes on a picture of size are drawn in at once: as many as asked for, but no
// more than the rows, and the bands' pictures together within the memory budget (but for one picture).
std::size_t coverBands(const QSize& size, std::size_t wanted) {
    const double pictureBytes = 4.0 * size.width() * size.height();
    return std::min({wanted, static_cast<std::size_t>(std::max(size.height(), 0)),
                     static_cast<std::size_t>(std::max(1.0, kPartPictureBytes / pictureBytes))});
}

// The first row of band of bands over height rows (band == bands: height).
std::size_t bandTop(std::size_t height, std::size_t bands, std::size_t band) { return height * band / bands; }

// Draws the shapes in bands of rows (as coverBands gives them), each band on a black picture of its own
// with draw(painter, picture, band), in white, on all cores, and takes each row of the cover from the
// picture of its band: a band's drawing must reach every pixel of its rows that the shapes cover. Each
// band is drawn as the picture itself would draw it: same size, same format, same pen and brush but for
// their colour.
template <typename Draw>
OverlayCover gatherCover(const QSize& size, std::size_t bands, const Draw& draw) {
    OverlayCover cover{size.width(), size.height(), {}};
    cover.covered.assign(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()), 0);
    if (bands == 0 || cover.covered.empty()) return cover;
    const auto height = static_cast<std::size_t>(size.height());
    const auto width = static_cast<std::size_t>(size.width());
    parallelFor(bands, 0, [&](std::size_t band) {
        const std::size_t top = bandTop(height, bands, band), bottom = bandTop(height, bands, band + 1);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            draw(painter, picture, band);
        }
        for (std::size_t row = top; row < bottom; ++row) {
            const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(row)));
            std::uint8_t* out = cover.covered.data() + row * width;
            for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>((pixels[x] & 0xFFFFFFu) != 0);
        }
    });
    return cover;
}

// Whether every pixel of the picture in columns x0 to x1 and rows y0 to y1 (all on it) is drawn.
bool allDrawn(const QImage& picture, int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = x0; x <= x1; ++x)
            if ((pixels[x] & 0xFFFFFFu) == 0) return false;
    }
    return true;
}

}  // namespace

OverlayPicture::OverlayPicture(int width, int height, int background)
    : image_(width, height, QImage::Format_RGB32) {
    image_.fill(colorFromPacked(background));
}

OverlayPicture::OverlayPicture(QImage image) : image_(std::move(image)) {}

bool OverlayPicture::oneColour() const {
    const QImage::Format f = image_.format();
    return (FillStyle != 0 || FillColor == ForeColor) &&
           (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied);
}

void OverlayPicture::drawCircles(const std::vector<PixelPoint>& centres, double radius) {
    if (centres.empty() || image_.isNull()) return;
    // Many circles go faster drawn apart on all cores; a few are not worth the pictures that takes.
    if (centres.size() >= kCirclesPerPart && oneColour()) {
        paint(circleCover(centres, radius), ForeColor);
        return;
    }
    QPainter painter(&image_);
    painter.setPen(QPen(colorFromPacked(ForeColor), DrawWidth));
    painter.setBrush(FillStyle == 0 ? QBrush(colorFromPacked(FillColor)) : QBrush(Qt::NoBrush));
    for (const PixelPoint& c : centres) painter.drawEllipse(QPointF(c.x, c.y), radius, radius);
}

OverlayCover OverlayPicture::circleCover(const std::vector<PixelPoint>& centres, double radius) const {
    // No pixel a circle turns lies further than reach from its centre, in either direction: half a pen
    // (a thin pen is one pixel wide) past the radius and a pixel to spare for the rounding to pixels.
    const double reach = std::fabs(radius) + std::max(std::abs(DrawWidth), 1) / 2.0 + 1;
    const int w = image_.width(), h = image_.height();
    // A circle that lies wholly off the picture covers nothing.
    auto off = [&](const PixelPoint& c) {
        return c.x + reach < 0 || c.y + reach < 0 || c.x - reach > w || c.y - reach > h;
    };
    const auto shown = static_cast<std::size_t>(
        std::count_if(centres.begin(), centres.end(), [&](const PixelPoint& c) { return !off(c); }));
    const std::size_t bands =
        coverBands(image_.size(), std::min<std::size_t>(allCores(), (shown + kCirclesPerPart - 1) / kCirclesPerPart));
    const bool filled = FillStyle == 0;
    return gatherCover(image_.size(), bands, [&](QPainter& painter, const QImage& picture, std::size_t band) {
        painter.setPen(QPen(Qt::white, DrawWidth));
        painter.setBrush(filled ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        const int top = static_cast<int>(bandTop(static_cast<std::size_t>(h), bands, band));
        const int bottom = static_cast<int>(bandTop(static_cast<std::size_t>(h), bands, band + 1));
        for (const PixelPoint& c : centres) {
            if (off(c)) continue;
            if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
                // A centre that is no number is left to the painter, in every band.
                painter.drawEllipse(QPointF(c.x, c.y), radius, radius);
                continue;
            }
            // The rows floor(y - reach) to floor(y + reach) meet the band's.
            if (!(c.y - reach < bottom && c.y + reach >= top)) continue;
            // Dense points: most circles fall wholly on pixels of the band drawn already and would change
            // nothing there.
            const int x0 = std::max(static_cast<int>(std::floor(c.x - reach)), 0);
            const int x1 = std::min(static_cast<int>(std::floor(c.x + reach)), w - 1);
            const int y0 = std::max(static_cast<int>(std::floor(c.y - reach)), top);
            const int y1 = std::min(static_cast<int>(std::floor(c.y + reach)), bottom - 1);
            if (allDrawn(picture, x0, x1, y0, y1)) continue;
            painter.drawEllipse(QPointF(c.x, c.y), radius, radius);
        }
    });
}

void OverlayPicture::drawLines(const std::vector<std::vector<PixelPoint>>& lines) {
    if (lines.empty() || image_.isNull()) return;
    QPainter painter(&image_);
    painter.setPen(QPen(colorFromPacked(ForeColor), DrawWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF polygon;
    for (const auto& line : lines) {
        polygon.clear();
        for (const PixelPoint& p : line) polygon << QPointF(p.x, p.y);
        painter.drawPolyline(polygon);
    }
}

OverlayCover OverlayPicture::lineCover(const std::vector<std::vector<PixelPoint>>& lines) const {
    return gatherCover(image_.size(), coverBands(image_.size(), lines.empty() ? 0 : 1),
                       [&](QPainter& painter, const QImage&, std::size_t) {
        painter.setPen(QPen(Qt::white, DrawWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF polygon;
        for (const auto& line : lines) {
            polygon.clear();
            for (const PixelPoint& p : line) polygon << QPointF(p.x, p.y);
            painter.drawPolyline(polygon);
        }
    });
}

void OverlayPicture::paint(const OverlayCover& cover, int color) {
    if (image_.isNull() || cover.width != image_.width() || cover.height != image_.height()) return;
    const auto width = static_cast<std::size_t>(cover.width);
    const QImage::Format f = image_.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) {
        // Other formats store the colour their own way: the painter fills each run of covered pixels.
        QPainter painter(&image_);
        const QColor c = colorFromPacked(color);
        for (int row = 0; row < cover.height; ++row) {
            const std::uint8_t* covered = cover.covered.data() + static_cast<std::size_t>(row) * width;
            for (std::size_t x = 0; x < width;) {
                if (!covered[x]) {
                    ++x;
                    continue;
                }
                std::size_t end = x;
                while (end < width && covered[end]) ++end;
                painter.fillRect(QRect(static_cast<int>(x), row, static_cast<int>(end - x), 1), c);
                x = end;
            }
        }
        return;
    }
    // An opaque colour is stored as it is in each of the 32-bit formats.
    const QRgb pixel = colorFromPacked(color).rgba();
    for (int row = 0; row < cover.height; ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(row));
        const std::uint8_t* covered = cover.covered.data() + static_cast<std::size_t>(row) * width;
        for (std::size_t x = 0; x < width; ++x)
            if (covered[x]) pixels[x] = pixel;
    }
}

void OverlayCoverCache::prune() { pruneUnused(entries_); }

}  // namespace vorda
