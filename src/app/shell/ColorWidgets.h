#pragma once
// Small colour pictures: a box whose background is a packed colour, and the strip of a palette's
// 256 colours.
#include <QFrame>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/shell/PaletteFile.h"

namespace vorda {

// A colour box: a small picture whose background colour is its value; a click raises Click, a double
// click DblClick.
class ColorBox : public QFrame {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);
    // R + 256 * G + 65536 * B
    std::int32_t color() const { return color_; }
    void setColor(std::int32_t packed);

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::int32_t color_ = 0;
};

// The palette strip, as drawPaletteStrip draws it over the widget's size. Empty until given colours.
class PaletteStrip : public QWidget {
    Q_OBJECT
public:
    explicit PaletteStrip(QWidget* parent = nullptr);
    void setColors(const Palette& colors);
    void clearStrip();
    // The colours of the palette file when it is a valid palette, else an empty strip.
    void showPaletteFile(const std::string& path);
    const std::optional<Palette>& colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Palette> colors_;
};

}  // namespace vorda
