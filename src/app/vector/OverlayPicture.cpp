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

// Draws the shapes in parts (at most those asked for), each on a black picture of its own with
// draw(painter, part, parts), in white, on all cores, and gathers the pixels any of them turned. Each part
// is drawn as the picture itself would draw it: same size, same format, same pen and brush but for their
// colour.
template <typename Draw>
OverlayCover gatherCover(const QSize& size, std::size_t parts, const Draw& draw) {
    OverlayCover cover{size.width(), size.height(), {}};
    cover.covered.assign(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()), 0);
    if (parts == 0 || cover.covered.empty()) return cover;
    const double pictureBytes = 4.0 * size.width() * size.height();
    parts = std::min(parts, static_cast<std::size_t>(std::max(1.0, kPartPictureBytes / pictureBytes)));
    std::vector<QImage> pictures(parts);
    parallelFor(parts, 0, [&](std::size_t part) {
        QImage& picture = pictures[part];
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        draw(painter, part, parts);
    });
    const auto width = static_cast<std::size_t>(size.width());
    parallelFor(static_cast<std::size_t>(size.height()), 0, [&](std::size_t row) {
        std::uint8_t* out = cover.covered.data() + row * width;
        for (const QImage& picture : pictures) {
            if (picture.isNull()) continue;
            const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(row)));
            for (std::size_t x = 0; x < width; ++x) out[x] |= static_cast<std::uint8_t>((pixels[x] & 0xFFFFFFu) != 0);
        }
    });
    return cover;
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
    // A circle whose outline lies wholly off the picture covers nothing: no need to draw it.
    const double reach = std::fabs(radius) + std::abs(DrawWidth) + 2;
    const double w = image_.width(), h = image_.height();
    std::vector<PixelPoint> shown;
    shown.reserve(centres.size());
    for (const PixelPoint& c : centres)
        if (!(c.x + reach < 0 || c.y + reach < 0 || c.x - reach > w || c.y - reach > h)) shown.push_back(c);
    const std::size_t parts =
        std::min<std::size_t>(allCores(), (shown.size() + kCirclesPerPart - 1) / kCirclesPerPart);
    const bool filled = FillStyle == 0;
    return gatherCover(image_.size(), parts, [&](QPainter& painter, std::size_t part, std::size_t count) {
        painter.setPen(QPen(Qt::white, DrawWidth));
        painter.setBrush(filled ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        const std::size_t first = shown.size() * part / count, last = shown.size() * (part + 1) / count;
        for (std::size_t i = first; i < last; ++i) painter.drawEllipse(QPointF(shown[i].x, shown[i].y), radius, radius);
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
    return gatherCover(image_.size(), lines.empty() ? 0 : 1, [&](QPainter& painter, std::size_t, std::size_t) {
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
