/*
 * Two widgets with opposite ways of painting. The map box keeps no picture: it hands each paint,
 * resize, mouse and key event to the viewer window together with its own index, after converting
 * positions, buttons and keys to the codes the window expects. The scale bar draws its palette
 * once into an image of its own and repaints from that until it is drawn again.
 */
#include "app/viewer/MapWidgets.h"

#include "app/viewer/frmView.h"
#include "platform/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vorda {

MapPicture::MapPicture(frmView& view, int index, QWidget* parent) : QWidget(parent), view_(view), index_(index) {
    // Without tracking, Qt reports moves only while a button is held; with it the window also gets
    // plain moves, with button code 0.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    // Qt does not clear the background before a paint, so picMap_Paint has to cover the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int MapPicture::buttonCode(Qt::MouseButtons buttons) {
    // The values add up, so left and right held together give 3.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int MapPicture::shiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int MapPicture::keyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return qtKey;
    }
}

void MapPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    view_.picMap_Paint(index_, painter);
}

void MapPicture::resizeEvent(QResizeEvent*) { view_.picMap_Resize(index_); }

void MapPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position() * kTwipsPerPixel;
    view_.picMap_MouseDown(index_, buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
}

void MapPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position() * kTwipsPerPixel;
    // A move passes all buttons held down, whereas press and release pass the single button that
    // changed.
    view_.picMap_MouseMove(index_, buttonCode(event->buttons()), shiftCode(event->modifiers()), p.x(), p.y());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position() * kTwipsPerPixel;
    view_.picMap_MouseUp(index_, buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
}

void MapPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        view_.picMap_DblClick(index_);
    else
        mousePressEvent(event);
}

void MapPicture::keyPressEvent(QKeyEvent* event) {
    // As the original's key events: key down for every key, then key press for a typed character.
    view_.picMap_KeyDown(index_, keyCode(event->key()), shiftCode(event->modifiers()));
    const QString text = event->text();
    // Keys such as Enter or Escape carry a control character as text, so they stop at key down.
    if (!text.isEmpty() && text.at(0).isPrint()) view_.picMap_KeyPress(index_, text.at(0));
}

ScaleBar::ScaleBar(QWidget* parent) : QWidget(parent) {}

void ScaleBar::draw(const Palette& palette, double penHeight, ScaleBarEnds ends) {
    // Stored before the size checks, so colors() gives the new palette even when the bar is too
    // small to draw on.
    colors_ = palette;
    if (width() <= 0 || height() <= 0) return;
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull()) return;
    image.fill(Qt::white);
    // The row length is passed in pixels, not bytes, because the drawing steps through the image
    // as Pixel values.
    drawScaleBar(pixelPalette(palette, 0), reinterpret_cast<Pixel*>(image.bits()), image.width(), image.height(),
                 image.bytesPerLine() / static_cast<int>(sizeof(Pixel)), penHeight, ends);
    image_ = std::move(image);
    update();
}

void ScaleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull()) painter.drawImage(0, 0, image_);
}

}  // namespace vorda
