#pragma once
// The graph picture of the weighting editors (`picGraph`): a persistent drawing (what is drawn stays
// until cleared), and on top of it the custom-point handles and the segments joining them, painted on
// this one surface and hit-tested here. Positions are in twips of the picture, y growing downwards.
#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>
#include <vector>

namespace vorda {

class GraphPicture : public QWidget {
    Q_OBJECT
public:
    explicit GraphPicture(QWidget* parent = nullptr);

    double widthTwips() const;
    double heightTwips() const;

    // --- The persistent drawing ---
    void clearDrawing();
    void drawPolyline(const QPolygonF& twips, int penWidthPixels, const QColor& color);
    int drawnPolylineCount() const { return static_cast<int>(drawing_.size()); }

    // --- Handles and segments ---
    struct Handle {
        double left = 0;  // top-left corner of the 160 x 160 square
        double top = 0;
        bool selected = false;  // shown red; otherwise the button face colour
    };
    // Handle i (1..P) is handles()[i - 1]; segment i (2..P), joining points i - 1 and i, is segments()[i - 2].
    std::vector<Handle>& handles() { return handles_; }
    const std::vector<Handle>& handles() const { return handles_; }
    std::vector<QLineF>& segments() { return segments_; }
    const std::vector<QLineF>& segments() const { return segments_; }
    void setHandlesShown(bool shown);
    bool handlesShown() const { return handlesShown_; }
    // The handle under the position (1..P), the one painted last when they overlap; 0 for none.
    int handleAt(QPointF twips) const;

    static QPointF toPixels(QPointF twips);
    static QPointF toTwips(QPointF pixels);

signals:
    void handlePressed(int index);
    void graphPressed(QPointF twips);
    void pointerMoved(QPointF twips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Polyline {
        QPolygonF twips;
        int penWidth = 1;
        QColor color;
    };
    std::vector<Polyline> drawing_;
    std::vector<Handle> handles_;
    std::vector<QLineF> segments_;
    bool handlesShown_ = false;
};

}  // namespace vorda
