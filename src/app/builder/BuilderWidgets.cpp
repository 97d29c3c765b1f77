/*
 * Implements three small widgets that report user input through signals or keep a drawing. The
 * spin control's arrows and keys only emit step signals, so the receiver has to change the value
 * through setValue, which clamps it. The caption frame paints itself from stored caption, font and
 * colour, and turns left clicks into signals. The picture widget draws into an off-screen image,
 * which painting copies to the screen; every access goes through surface(), which first fits the
 * image to the widget's size.
 */
#include "app/builder/BuilderWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/PackedColor.h"

namespace vorda {

// --- SpinButton -----------------------------------------------------------------------------------

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setObjectName(QStringLiteral("SpinUp"));
    up_->setFocusPolicy(Qt::NoFocus);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setObjectName(QStringLiteral("SpinDown"));
    down_->setFocusPolicy(Qt::NoFocus);
    down_->setAutoRepeat(true);
    connect(up_, &QToolButton::clicked, this, [this] { emit SpinUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { emit SpinDown(); });
}

// Clamping comes before the comparison, so pushing past a limit already reached emits no Change.
void SpinButton::setValue(int value) {
    value = std::clamp(value, min_, max_);
    if (value == value_) return;
    value_ = value;
    emit Change();
}

// A maximum below the minimum is raised to it: setRange(5, 2) gives 5 to 5. Reapplying the value
// may then move it and emit Change.
void SpinButton::setRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    setValue(value_);
}

void SpinButton::resizeEvent(QResizeEvent*) {
    // An odd height gives the spare pixel to the lower button: 21 splits into 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

void SpinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        emit SpinUp();
    else if (event->key() == Qt::Key_Down)
        emit SpinDown();
    else
        QWidget::keyPressEvent(event);
}

// --- RowFrame ---------------------------------------------------------------------------------------

RowFrame::RowFrame(QWidget* parent) : QWidget(parent), captionFont_(font()) {}

void RowFrame::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void RowFrame::setCaptionFont(const QFont& font) {
    captionFont_ = font;
    update();
}

void RowFrame::setForeColor(int packed) {
    foreColor_ = packed;
    update();
}

void RowFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics(captionFont_);
    // The frame starts half a text line down, so its top edge runs behind the middle of the
    // caption.
    const int top = metrics.height() / 2;
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(0, top, 0, 0);
    frame.frameShape = QFrame::StyledPanel;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.features = QStyleOptionFrame::None;
    style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &p, this);
    if (caption_.isEmpty()) return;
    const QRect text(8, 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
    // Erases the frame line behind the caption, so this must follow the frame drawing and precede
    // the text.
    p.fillRect(text, palette().color(QPalette::Window));
    p.setFont(captionFont_);
    p.setPen(colorFromPacked(foreColor_));
    p.drawText(text, Qt::AlignCenter, caption_);
}

// Releasing outside the widget cancels the click. A double-click also ends in a release, so Click
// is emitted both before and after DblClick.
void RowFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
}

void RowFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DblClick();
}

// --- CurvePicture ------------------------------------------------------------------------------------

CurvePicture::CurvePicture(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// On a size change the old drawing is kept unscaled at the top left and new area is white;
// shrinking loses what is cut off. The one-pixel minimum avoids a null image, which cannot be
// painted on.
QImage& CurvePicture::surface() {
    const QSize wanted(std::max(1, width()), std::max(1, height()));
    if (image_.size() != wanted) {
        QImage resized(wanted, QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!image_.isNull()) QPainter(&resized).drawImage(0, 0, image_);
        image_ = resized;
    }
    return image_;
}

const QImage& CurvePicture::image() { return surface(); }

void CurvePicture::Cls() {
    surface().fill(Qt::white);
    update();
}

QPointF CurvePicture::toPixels(double x, double y) {
    const QImage& img = surface();
    const double h = scaleHeight_ != 0 ? scaleHeight_ : 1;
    // NaN and infinity both become 0, and huge values stop at a million pixels either way.
    auto finite = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0.0; };
    // The scale's far edges land on the last pixel column and row, so both ends of a curve show.
    return {finite(x * (img.width() - 1) / ScaleWidth), finite(y * (img.height() - 1) / h)};
}

void CurvePicture::line(double x1, double y1, double x2, double y2, int packedColor) {
    const QPointF from = toPixels(x1, y1), to = toPixels(x2, y2);
    QPainter p(&surface());
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colorFromPacked(packedColor));
    pen.setWidth(drawWidth_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
    update();
}

void CurvePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The image matches the widget's size here, so it covers every pixel, as WA_OpaquePaintEvent
    // requires.
    p.drawImage(0, 0, surface());
}

}  // namespace vorda
