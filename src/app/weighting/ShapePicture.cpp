/*
 * Paints a button as a small curve picture, scaling the unit-square points to the widget's current
 * size at paint time; clicks come from QAbstractButton, and the border style is only read while
 * painting.
 */
#include "app/weighting/ShapePicture.h"

#include <QPainter>

namespace vorda {

ShapePicture::ShapePicture(std::vector<QPointF> shape, Mark mark, QWidget* parent)
    : QAbstractButton(parent), shape_(std::move(shape)), mark_(mark) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ShapePicture::setBorderStyle(int style) {
    borderStyle_ = style;
    update();
}

void ShapePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // 12% of the shorter side but at least 2 pixels: a 70 x 50 picture gets a margin of 6, a 16 x
    // 16 one gets 2.
    const double margin = std::max(2.0, std::min(width(), height()) * 0.12);
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    auto at = [&area](QPointF p) {
        // Widget y grows downwards and shape y upwards, so y = 1 lands on the top of the area.
        return QPointF(area.left() + p.x() * area.width(), area.bottom() - p.y() * area.height());
    };
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 160);
    if (mark_ == Mark::Line) {
        QPolygonF line;
        for (const QPointF& p : shape_) line << at(p);
        painter.setPen(QPen(ink, width() > 40 ? 2 : 1.5));
        painter.drawPolyline(line);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const double r = std::max(1.5, width() / 30.0);
        for (const QPointF& p : shape_) painter.drawEllipse(at(p), r, r);
    }
    if (borderStyle_ == 1) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace vorda
