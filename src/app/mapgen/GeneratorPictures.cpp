/*
 * Draws the pictures of the generator windows: map views, round markers and the weighting-curve
 * legend. Map views and the legend paint into an image of their own, and their paint events copy
 * that image to the screen, so a repaint needs no map data. Both work in user units and convert to
 * pixels when drawing; a map view also converts mouse positions back to units before it passes
 * them to its callbacks. A map view needs setPicture or copyPictureOf before rows are drawn on it.
 */
#include "app/mapgen/GeneratorPictures.h"

#include "core/mapgen/GeneratorPaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vorda {

namespace {

int buttonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Held buttons add up: left and right together give 1 + 2 = 3.
int buttonsNumber(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// --- MapView -----------------------------------------------------------------------------------------

MapView::MapView(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("mapview"));
    setProperty("Index", index);
    // Without tracking, moves would be reported only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void MapView::setPicture(QSize pixels, int ncols, int nrows) {
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.fill(Qt::white);
    // Both are divisors in toPixels, so neither may be 0.
    ncols_ = std::max(ncols, 1);
    nrows_ = std::max(nrows, 1);
    setFixedSize(pixels);
    update();
}

void MapView::copyPictureOf(const MapView& view) {
    setPicture(view.image_.size(), view.ncols_, view.nrows_);
    pen_ = view.pen_;
    setGeometry(view.geometry());
}

void MapView::clearPicture() {
    image_.fill(Qt::white);
    update();
}

void MapView::dotRow(int row, std::span<const Pixel> pixels, int columnStep) {
    // The stride is passed in pixels, so the image's bytes per line are divided by the size of a
    // Pixel. This relies on Pixel having the layout of a Format_RGB32 pixel.
    paintDotRow(pixels, row, columnStep, ncols_, nrows_, pen_, reinterpret_cast<Pixel*>(image_.bits()), image_.width(),
                image_.height(), image_.bytesPerLine() / static_cast<int>(sizeof(Pixel)));
}

QPointF MapView::toPixels(QPointF units) const {
    return {units.x() * image_.width() / ncols_, units.y() * image_.height() / nrows_};
}

QPointF MapView::toUnits(QPointF pixels) const {
    // A view without a picture has size 0; the floor of 1 avoids a division by zero.
    const double w = std::max(image_.width(), 1), h = std::max(image_.height(), 1);
    return {pixels.x() * ncols_ / w, pixels.y() * nrows_ / h};
}

void MapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF u = toUnits(event->position());
    if (onMouseMove) onMouseMove(buttonsNumber(event->buttons()), u.x(), u.y());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF u = toUnits(event->position());
    if (onMouseUp) onMouseUp(buttonNumber(event->button()), u.x(), u.y());
}

// --- MarkerShape ---------------------------------------------------------------------------------------

MarkerShape::MarkerShape(QWidget* parent, int diameterPixels) : QWidget(parent) {
    setFixedSize(diameterPixels, diameterPixels);
    // Clicks and moves on the marker go through to the map view beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void MarkerShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Insets by half the 3-pixel white pen, so the outline is not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(r);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawEllipse(r);
}

// --- CurveLegendPicture --------------------------------------------------------------------------------------

CurveLegendPicture::CurveLegendPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picDisp"));
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void CurveLegendPicture::clearPicture() {
    if (image_.size() != size()) image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::white);
    update();
}

QPointF CurveLegendPicture::toPixels(QPointF units) const {
    // A scale height of 0 is treated as 1 to avoid dividing by zero. Value 255 falls on the last
    // pixel column: in a picture 100 wide, 255 * 99 / 255 = 99.
    const double h = scaleHeight_ != 0 ? scaleHeight_ : 1;
    return {units.x() * (image_.width() - 1) / 255.0, units.y() * (image_.height() - 1) / h};
}

void CurveLegendPicture::line(double x1, double y1, double x2, double y2, QRgb color, int penPixels) {
    if (image_.isNull()) clearPicture();
    const QPointF a = toPixels({x1, y1}), b = toPixels({x2, y2});
    // A NaN or infinite coordinate makes the sum non-finite, and the segment is left out.
    if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
    QPainter painter(&image_);
    painter.setPen(QPen(QColor(color), penPixels, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(a, b);
    update();
}

void CurveLegendPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, image_);
}

void CurveLegendPicture::resizeEvent(QResizeEvent*) {
    if (image_.size() != size()) {
        // What was drawn stays at the upper-left corner at its old scale; it is not stretched. The
        // size is at least 1 x 1, so the painter has an image to draw on.
        QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        grown.fill(Qt::white);
        if (!image_.isNull()) QPainter(&grown).drawImage(0, 0, image_);
        image_ = grown;
    }
}

}  // namespace vorda
