#pragma once
// Small controls of the model builders: the spin button that adds and removes factor rows, the frame
// of one factor row (caption in its own font and colour, clicks reported), and the curve preview,
// a picture that keeps what is drawn on it in a scale of its own.
#include <QImage>
#include <QString>
#include <QWidget>

class QToolButton;

namespace vorda {

// Two arrow buttons stacked. Pressing one reports SpinUp or SpinDown; the value changes only when
// the program sets it, and every change of value raises Change.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    int value() const { return value_; }
    // Held within min..max; raises Change when it differs.
    void setValue(int value);
    void setRange(int min, int max);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void SpinUp();
    void SpinDown();
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
};

// The frame of a factor row: an etched border with its caption drawn in the caption font and the
// row's colour. The caption font and colour leave the controls inside untouched.
class RowFrame : public QWidget {
    Q_OBJECT
public:
    explicit RowFrame(QWidget* parent = nullptr);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QFont captionFont() const { return captionFont_; }
    void setCaptionFont(const QFont& font);
    // Packed R + 256 * G + 65536 * B.
    int foreColor() const { return foreColor_; }
    void setForeColor(int packed);

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QFont captionFont_;
    int foreColor_ = 0;
};

// A picture 255 units wide and scaleHeight() units high, origin at the top left, y growing down.
// What is drawn stays until Cls; changing the scale does not move what is already there.
class CurvePicture : public QWidget {
    Q_OBJECT
public:
    explicit CurvePicture(QWidget* parent = nullptr);

    static constexpr double ScaleWidth = 255;
    double scaleHeight() const { return scaleHeight_; }
    void setScaleHeight(double units) { scaleHeight_ = units; }
    // Pen width in pixels for the lines that follow.
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels; }

    void Cls();
    // A line in scale units, in a packed colour.
    void line(double x1, double y1, double x2, double y2, int packedColor);
    // What the picture shows.
    const QImage& image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The drawing surface at the picture's size (also before the picture is first shown).
    QImage& surface();
    QPointF toPixels(double x, double y);
    QImage image_;
    double scaleHeight_ = 255;
    int drawWidth_ = 1;
};

}  // namespace vorda
