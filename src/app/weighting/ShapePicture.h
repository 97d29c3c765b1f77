#pragma once
// A small clickable picture of a curve's shape: the style pictures and the preset images of the
// weighting editors. The shape is a list of points in the unit square (y = 1 at the top), drawn as a
// line or as separate dots; border style 1 draws a single-line border, 0 none.
#include <QAbstractButton>
#include <QPointF>
#include <vector>

namespace vorda {

class ShapePicture : public QAbstractButton {
    Q_OBJECT
public:
    enum class Mark { Line, Dots };
    ShapePicture(std::vector<QPointF> shape, Mark mark, QWidget* parent = nullptr);

    void setBorderStyle(int style);
    int borderStyle() const { return borderStyle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointF> shape_;
    Mark mark_;
    int borderStyle_ = 0;
};

}  // namespace vorda
