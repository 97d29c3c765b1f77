/*
 * Holds a drawing and a set of handles in twips, repaints both from memory, and turns mouse events
 * into signals that carry twips again. The drawing calls change the stored polylines and schedule
 * a repaint themselves. Code that edits the vectors behind handles() or segments() gets no repaint
 * from that and has to cause one, for example through setHandlesShown.
 */
#include "app/weighting/GraphPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/weighting/PointEditor.h"
#include "platform/Twips.h"

namespace vorda {

GraphPicture::GraphPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // the read-outs follow the pointer without a button held
    setAutoFillBackground(true);
}

double GraphPicture::widthTwips() const { return pixelsToTwips(width()); }
double GraphPicture::heightTwips() const { return pixelsToTwips(height()); }

QPointF GraphPicture::toPixels(QPointF twips) {
    return {twipsToPixelsF(twips.x()), twipsToPixelsF(twips.y())};
}

QPointF GraphPicture::toTwips(QPointF pixels) {
    return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel};
}

void GraphPicture::clearDrawing() {
    drawing_.clear();
    update();
}

void GraphPicture::drawPolyline(const QPolygonF& twips, int penWidthPixels, const QColor& color) {
    drawing_.push_back({twips, penWidthPixels, color});
    update();
}

void GraphPicture::setHandlesShown(bool shown) {
    handlesShown_ = shown;
    update();
}

int GraphPicture::handleAt(QPointF p) const {
    if (!handlesShown_) return 0;
    // Runs backwards because paintEvent paints later handles over earlier ones, so the one on top
    // wins.
    for (int i = static_cast<int>(handles_.size()); i >= 1; --i) {
        const Handle& h = handles_[static_cast<size_t>(i - 1)];
        // The left and top edges belong to the square, the right and bottom ones do not, so two
        // squares that touch never claim the same position.
        if (p.x() >= h.left && p.x() < h.left + PointHandleSize && p.y() >= h.top && p.y() < h.top + PointHandleSize)
            return i;
    }
    return 0;
}

void GraphPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Polyline& line : drawing_) {
        QPolygonF pixels;
        pixels.reserve(line.twips.size());
        for (const QPointF& p : line.twips) pixels << toPixels(p);
        painter.setPen(QPen(line.color, line.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(pixels);
    }
    if (handlesShown_) {
        painter.setPen(QPen(Qt::black, 1));
        for (const QLineF& s : segments_) painter.drawLine(QLineF(toPixels(s.p1()), toPixels(s.p2())));
        painter.setRenderHint(QPainter::Antialiasing, false);
        const double side = twipsToPixelsF(PointHandleSize);
        for (const Handle& h : handles_) {
            // An outline drawn with a one-pixel pen reaches one pixel past its rectangle, so the
            // box is a pixel smaller to stay within the handle's square.
            const QRectF box(toPixels({h.left, h.top}), QSizeF(side - 1, side - 1));
            painter.fillRect(box, h.selected ? QColor(255, 0, 0) : palette().button().color());
            painter.setPen(palette().dark().color());
            painter.drawRect(box);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().dark().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GraphPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF at = toTwips(event->position());
    // Handles count from 1, so 0 fails the test and the press goes to the graph; a press emits one
    // of the two signals, not both.
    if (const int handle = handleAt(at)) {
        emit handlePressed(handle);
        return;
    }
    emit graphPressed(at);
}

void GraphPicture::mouseMoveEvent(QMouseEvent* event) { emit pointerMoved(toTwips(event->position())); }

}  // namespace vorda
