/*
 * Paints two colour displays from state they hold: a box filled with one packed colour that also
 * reports left clicks, and a strip drawn from an optional palette. The setters only store the
 * value and request a repaint; the drawing happens later in paintEvent.
 */
#include "app/shell/ColorWidgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/shell/FileReadError.h"
#include "core/viewer/MapImage.h"
#include "platform/PackedColor.h"

namespace vorda {

ColorBox::ColorBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void ColorBox::setColor(std::int32_t packed) {
    color_ = packed;
    update();
}

void ColorBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(contentsRect(), colorFromPacked(color_));
    // Ended before the base class paints the frame, since a widget takes one active painter at a
    // time.
    p.end();
    QFrame::paintEvent(event);
}

void ColorBox::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the box gives no Click. Qt sends a release after both presses of a double
    // click, so Click comes before and after DblClick.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DblClick();
}

PaletteStrip::PaletteStrip(QWidget* parent) : QWidget(parent) {}

void PaletteStrip::setColors(const Palette& colors) {
    colors_ = colors;
    update();
}

void PaletteStrip::clearStrip() {
    colors_.reset();
    update();
}

void PaletteStrip::showPaletteFile(const std::string& path) {
    if (CheckPaletteFile(path) != "GOOD") {
        clearStrip();
        return;
    }
    try {
        setColors(readPaletteFile(path));
    } catch (const FileReadError&) {
        clearStrip();  // changed or removed since the check
    }
}

void PaletteStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!colors_) return;
    QImage strip(size(), QImage::Format_RGB32);
    strip.fill(palette().color(QPalette::Base));
    // The last argument is the row stride in pixels: 100 pixels of Format_RGB32 take 400 bytes, or
    // 100 again with a four-byte Pixel.
    drawPaletteStrip(pixelPalette(*colors_, 0), reinterpret_cast<Pixel*>(strip.bits()), strip.width(), strip.height(),
                     strip.bytesPerLine() / static_cast<int>(sizeof(Pixel)));
    p.drawImage(0, 0, strip);
}

}  // namespace vorda
