#pragma once
// The pictures of the map generator windows: the map views (`mapview`), the click marker and the curve
// cursor (`shpLP`, `shpCur`) and the weighting-curve legend (`picDisp`); the colour scale (`PSclP`) is the
// viewer's ScaleBar.
// Each keeps what was drawn on it in an image of its own, so a view hidden and shown again, or saved as a
// bitmap, shows what was painted, whatever happened to the palette in between.
#include <QImage>
#include <QWidget>
#include <functional>
#include <span>

#include "app/viewer/MapWidgets.h"
#include "core/shell/PackedColor.h"

namespace vorda {

// One map view: a scale of ncols units across and nrows units down, origin at the upper-left corner.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(int index, QWidget* parent);

    int index() const { return index_; }

    // A new, blank picture of this size in pixels with the given scale.
    void setPicture(QSize pixels, int ncols, int nrows);
    // Copies size, scale and pen of the template.
    void copyPictureOf(const MapView& view);
    void clearPicture();  // all blank again
    void setPenWidth(int pixels) { pen_ = pixels < 1 ? 1 : pixels; }
    int penWidth() const { return pen_; }
    double scaleWidth() const { return ncols_; }
    double scaleHeight() const { return nrows_; }

    // The dots of a lattice row of pixels (kKeepPixel leaves a dot's place as it is), each a square of the
    // pen's width centred on its cell.
    void dotRow(int row, std::span<const Pixel> pixels, int columnStep);
    // Schedules a repaint of what was drawn since the last one.
    void flush() { update(); }

    const QImage& picture() const { return image_; }
    // View units to pixels of the picture, and back.
    QPointF toPixels(QPointF units) const;
    QPointF toUnits(QPointF pixels) const;

    // Pointer events, in view units; button 1 is the left button, 2 the right, 4 the middle.
    std::function<void(int button, double x, double y)> onMouseMove;
    std::function<void(int button, double x, double y)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    QImage image_;
    int ncols_ = 1;
    int nrows_ = 1;
    int pen_ = 1;
};

// A small circle that sits on a picture: the click marker and the curve cursor. Its outline is drawn
// black over white so it shows on any colour.
class MarkerShape : public QWidget {
    Q_OBJECT
public:
    MarkerShape(QWidget* parent, int diameterPixels);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The weighting-curve legend: 255 units across (value 0 at the left edge); its height in units is set by
// each drawing.
class CurveLegendPicture : public QWidget {
    Q_OBJECT
public:
    explicit CurveLegendPicture(QWidget* parent);
    void clearPicture();
    void setScaleHeight(double units) { scaleHeight_ = units; }
    double scaleHeight() const { return scaleHeight_; }
    // A line from (x1, y1) to (x2, y2) in user units.
    void line(double x1, double y1, double x2, double y2, QRgb color, int penPixels);
    const QImage& picture() const { return image_; }
    QPointF toPixels(QPointF units) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    double scaleHeight_ = 255;
};

}  // namespace vorda
