/*
 * Paints the nine toolbar pictures with QPainter, each on a 64 x 64 image of its own. A drawing
 * function only lays down shapes in those coordinates; picture() hands it a cleared image with an
 * antialiasing painter and afterwards clears the pixels left in the key colour. The painter's pen
 * and brush carry over from one shape to the next, so each drawing sets its own before it starts,
 * and later shapes cover earlier ones.
 */
#include "app/shell/ToolbarPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <numbers>

namespace vorda {

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(40, 48, 60);

QPixmap picture(const Draw& draw) {
    // A new QImage holds undefined pixels, so it is filled before painting. The 32-bit format lets
    // the loop below read each pixel as one QRgb.
    QImage image(kToolbarPictureSize, kToolbarPictureSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the scan lines are edited and the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    // The key colour never shows, whatever a drawing paints in it.
    const QRgb key = kToolbarTransparentColor.rgb();
    // Opaque pixels of exactly the key colour become fully transparent. The OR sets the alpha bits
    // so that only the colour is compared, and the qAlpha test then leaves translucent pixels
    // alone. A blended edge pixel that is one step off in a channel stays as well.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key && qAlpha(line[x]) == 255) line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}

// A small raster of coloured cells.
void cells(QPainter& p, QRectF area, int n, const std::function<QColor(int, int)>& color) {
    // Cell sizes are fractions: 44 wide with n = 6 gives about 7.33. The colour function takes the
    // column first, then the row.
    const double w = area.width() / n;
    const double h = area.height() / n;
    p.setPen(Qt::NoPen);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) p.fillRect(QRectF(area.x() + c * w, area.y() + r * h, w, h), color(c, r));
    // The frame follows the cells, which would otherwise cover its inner half.
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
}

QColor terrain(int c, int r) {
    static const QColor shades[] = {{52, 120, 190}, {110, 170, 90}, {170, 200, 110}, {200, 170, 110}, {150, 110, 80}};
    // Cell (2, 2) gives 2 + 2 + 4 % 3 = 5, and 5 % 5 = 0, the blue. Without the product term the
    // shades would form plain diagonal stripes.
    return shades[(c + r + (c * r) % 3) % 5];
}

// One layer of a model stack, seen at a slant.
void layer(QPainter& p, double y, const QColor& fill) {
    QPolygonF sheet;
    // A parallelogram 36 wide and 12 high whose lower edge is shifted 8 to the right.
    sheet << QPointF(14, y) << QPointF(50, y) << QPointF(58, y + 12) << QPointF(22, y + 12);
    p.setPen(QPen(kInk, 1.8));
    p.setBrush(fill);
    p.drawPolygon(sheet);
}

void viewer(QPainter& p) {
    cells(p, QRectF(6, 8, 44, 44), 6, terrain);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 10 away from the lens centre, inside its radius of 11, so the lens drawn
    // next closes over that end.
    p.drawLine(QPointF(46, 46), QPointF(58, 58));
    p.setPen(QPen(kInk, 3));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(40, 38), 11, 11);
}

void paletteEditor(QPainter& p) {
    QLinearGradient ramp(0, 0, 64, 0);
    ramp.setColorAt(0.0, QColor(0, 0, 160));
    ramp.setColorAt(0.25, QColor(0, 190, 220));
    ramp.setColorAt(0.5, QColor(60, 200, 60));
    ramp.setColorAt(0.75, QColor(250, 220, 0));
    ramp.setColorAt(1.0, QColor(220, 20, 20));
    p.setPen(QPen(kInk, 2));
    p.setBrush(ramp);
    p.drawRect(QRectF(5, 8, 54, 18));
    const QColor swatches[] = {{0, 0, 160}, {0, 190, 220}, {60, 200, 60}, {250, 220, 0}, {220, 20, 20}, {255, 255, 255}};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(swatches[i]);
        // Three swatches to a row: i = 4 is column 1 of row 1, at x = 24, y = 47.
        p.drawRect(QRectF(5 + (i % 3) * 19, 32 + (i / 3) * 15, 16, 12));
    }
}

void dataPreparation(QPainter& p) {
    // Saturation 0 leaves greys of value 60, 120 or 180; the raster on the right uses greens of
    // value 110, 165 or 220.
    cells(p, QRectF(4, 14, 22, 22), 3, [](int c, int r) { return QColor::fromHsv(0, 0, 60 + 60 * ((c * 2 + r) % 3)); });
    cells(p, QRectF(38, 14, 22, 22), 3, [](int c, int r) { return QColor::fromHsv(120, 200, 110 + 55 * ((c + r) % 3)); });
    p.setPen(QPen(QColor(200, 80, 0), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(27, 25), QPointF(35, 25));
    p.drawLine(QPointF(31, 21), QPointF(35, 25));
    p.drawLine(QPointF(31, 29), QPointF(35, 25));
    p.setPen(QPen(kInk, 2));
    p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
    p.drawText(QRectF(0, 40, 64, 20), Qt::AlignCenter, QStringLiteral("0-255"));
}

void rasterTools(QPainter& p) {
    cells(p, QRectF(4, 4, 40, 40), 5, [](int c, int r) { return QColor::fromHsv(30, 120, 90 + 30 * ((c + 2 * r) % 5)); });
    // A wrench across the corner.
    p.save();
    // With the origin moved and turned, the wrench can be drawn along the x axis; on the picture
    // its handle points to the upper right. The save and restore around it confine the turn to the
    // wrench.
    p.translate(44, 44);
    p.rotate(-45);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(170, 175, 185));
    p.drawRoundedRect(QRectF(-4, -2, 24, 8), 3, 3);
    QPainterPath head;
    head.addEllipse(QPointF(-6, 2), 9, 9);
    QPainterPath jaw;
    jaw.addRect(QRectF(-17, -1, 9, 6));
    // The jaw spans x from -17 to -8 and the disc begins at -15, so the cut opens the head on the
    // side away from the handle.
    p.drawPath(head.subtracted(jaw));
    p.restore();
}

void vectorTools(QPainter& p) {
    const QPointF pts[] = {{10, 46}, {22, 14}, {44, 10}, {56, 34}, {36, 54}};
    p.setPen(QPen(QColor(30, 110, 200), 3));
    p.setBrush(QColor(30, 110, 200, 50));
    p.drawPolygon(pts, 5);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(230, 60, 40));
    for (const QPointF& pt : pts) p.drawEllipse(pt, 4.5, 4.5);
    p.setBrush(QColor(250, 200, 0));
    p.drawEllipse(QPointF(30, 32), 4.5, 4.5);
}

void insolation(QPainter& p) {
    const QPointF sun(38, 20);
    p.setPen(QPen(QColor(235, 150, 0), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, from radius 13 to 18, clear of the disc of radius 10. As y
        // grows downwards, i = 3 points straight down.
        const double a = i * std::numbers::pi / 6;
        p.drawLine(sun + QPointF(std::cos(a) * 13, std::sin(a) * 13), sun + QPointF(std::cos(a) * 18, std::sin(a) * 18));
    }
    p.setPen(QPen(QColor(200, 110, 0), 2));
    p.setBrush(QColor(255, 205, 0));
    p.drawEllipse(sun, 10, 10);
    QPainterPath hill;
    hill.moveTo(2, 60);
    hill.cubicTo(14, 30, 26, 34, 34, 46);
    hill.cubicTo(42, 38, 54, 40, 62, 60);
    hill.closeSubpath();
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(120, 160, 80));
    p.drawPath(hill);
}

void modelStack(QPainter& p) {
    // Drawn from the bottom layer up. The sheets lie 12 apart, which is also their height, so each
    // ends where the one below begins and only the outlines overlap.
    layer(p, 40, QColor(220, 90, 60));
    layer(p, 28, QColor(90, 170, 90));
    layer(p, 16, QColor(80, 130, 210));
    layer(p, 4, QColor(250, 215, 70));
}

void singleModel(QPainter& p) {
    modelStack(p);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 8), QPointF(4, 54));
    p.drawLine(QPointF(0, 48), QPointF(4, 54));
    p.drawLine(QPointF(8, 48), QPointF(4, 54));
}

void timeStepModel(QPainter& p) {
    modelStack(p);
    const QPointF centre(17, 46);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 14, 14);
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -9));
    p.drawLine(centre, centre + QPointF(7, 3));
}

void modelEvaluation(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 6, 52, 52));
    p.setPen(QPen(QColor(150, 150, 150), 1.5, Qt::DashLine));
    p.drawLine(QPointF(6, 58), QPointF(58, 6));
    QPainterPath curve;
    curve.moveTo(6, 58);
    // Both ends lie on the dashed diagonal, and the control points pull the curve above it towards
    // the upper left.
    curve.cubicTo(8, 24, 24, 10, 58, 6);
    p.setPen(QPen(QColor(210, 40, 40), 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(30, 110, 200));
    for (const QPointF& pt : {QPointF(14, 30), QPointF(24, 18), QPointF(40, 10)}) p.drawEllipse(pt, 3, 3);
}

}  // namespace

// The order is what callers index by, so moving an entry changes which picture a button shows.
// QPixmap needs a running QGuiApplication, so this cannot be called before there is one.
std::array<QPixmap, 9> drawToolbarPictures() {
    return {picture(viewer),        picture(paletteEditor), picture(dataPreparation),
            picture(rasterTools),   picture(vectorTools),   picture(insolation),
            picture(singleModel),   picture(timeStepModel), picture(modelEvaluation)};
}

}  // namespace vorda
