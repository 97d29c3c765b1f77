#pragma once
// The per-map controls of the viewer: the map box picMap(n), which shows the map's zoom window and
// passes its mouse and key events to the window, and the palette scale bar PSclP(n), which keeps what
// is drawn on it (also the colour scale of the time-step viewers, the map generators and the evaluation
// window). Mouse positions reach the window in twips of the picture.
#include <QImage>
#include <QWidget>

#include "core/shell/PaletteFile.h"
#include "core/viewer/MapImage.h"

namespace vorda {

class frmView;

class MapPicture : public QWidget {
    Q_OBJECT
public:
    MapPicture(frmView& view, int index, QWidget* parent);
    int index() const { return index_; }

    // The mouse buttons and shift keys as the picture events count them: buttons 1 left, 2 right,
    // 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    static int buttonCode(Qt::MouseButtons buttons);
    static int shiftCode(Qt::KeyboardModifiers modifiers);
    // Key codes of the key-down event: Home 36, arrows 37 (left) to 40 (down); other keys their own codes.
    static int keyCode(int qtKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A left double click takes the place of the second press, so a picture sees press, release,
    // double click, release; other buttons press again.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmView& view_;
    int index_;
};

class ScaleBar : public QWidget {
    Q_OBJECT
public:
    explicit ScaleBar(QWidget* parent);
    // Draws the palette's scale over the whole bar as drawScaleBar does, the pen taken from penHeight.
    void draw(const Palette& palette, double penHeight, ScaleBarEnds ends = ScaleBarEnds::AsPainted);
    // What is drawn stays until the next drawing; a larger bar shows the background beyond it.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // The palette of the last drawing (all black before the first).
    const Palette& colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    Palette colors_{};
};

}  // namespace vorda
