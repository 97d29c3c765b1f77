#include "app/vector/OverlayPicture.h"

#include <QPainter>
#include <QPolygonF>

#include "platform/PackedColor.h"

namespace vorda {

OverlayPicture::OverlayPicture(int width, int height, int background)
    : image_(width, height, QImage::Format_RGB32) {
    image_.fill(colorFromPacked(background));
}

OverlayPicture::OverlayPicture(QImage image) : image_(std::move(image)) {}

void OverlayPicture::drawCircles(const std::vector<PixelPoint>& centres, double radius) {
    if (centres.empty() || image_.isNull()) return;
    QPainter painter(&image_);
    painter.setPen(QPen(colorFromPacked(ForeColor), DrawWidth));
    painter.setBrush(FillStyle == 0 ? QBrush(colorFromPacked(FillColor)) : QBrush(Qt::NoBrush));
    for (const PixelPoint& c : centres) painter.drawEllipse(QPointF(c.x, c.y), radius, radius);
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

}  // namespace vorda
