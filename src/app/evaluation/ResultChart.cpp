/*
 * Draws a bar chart with a list of bins beside it, where selecting lines recolours the matching
 * bars. loadBars takes the values, moveAxes and then layoutBars turn them into rectangles, and
 * paintEvent draws those. Bars and axes are kept in twips and converted to pixels only when
 * painted. Each resize calls LayoutChart to fit the chart to the window. Export and the return of
 * focus on closing go through the evaluation window, which is tested for null before use.
 */
#include "app/evaluation/ResultChart.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/evaluation/frmAnalyze1.h"
#include "app/shell/ControlHelpers.h"
#include "platform/Handlers.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The size is adjusted after the font is set, because callers only move the label and would
// otherwise keep a size that does not fit the text.
QLabel* boldLabel(const QString& caption, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(caption, parent), name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(12);
    label->setFont(font);
    label->adjustSize();
    return label;
}

QPushButton* boldButton(const QString& caption, const char* name, QWidget* parent) {
    return bold(named(new QPushButton(caption, parent), name));
}

}  // namespace

// firstBar is the number of the first bar as callers count them; the vectors inside start at 0.
// Unselected bars begin in the design colour.
ResultChart::ResultChart(frmAnalyze1* evaluation, int firstBar, PackedColor selectedColor, PackedColor designColor)
    : QWidget(nullptr),
      evaluation_(evaluation),
      firstBar_(firstBar),
      selectedColor_(selectedColor),
      designColor_(designColor),
      barColor_(designColor) {
    // Closing the window deletes it, so it has to be created with new, and pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    lstBins = named(new QListWidget(this), "lstBins");
    lstBins->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont listFont = lstBins->font();
    listFont.setPointSizeF(9.75);
    lstBins->setFont(listFont);
    lstBins->setGeometry(twipsRect(7560, 120, 1815, 5355));
    lblHits = boldLabel(QStringLiteral("%"), "lblHits", this);
    lblHits->move(twipsToPixels(120), twipsToPixels(2880));
    lblBN = boldLabel(QStringLiteral("Bin Number"), "lblBN", this);
    lblBN->move(twipsToPixels(3600), twipsToPixels(6120));
    lblXMax = named(new QLabel(this), "lblXMax");
    lblXMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblXMax->move(twipsToPixels(720), twipsToPixels(6000));
    cmdExportROC = boldButton(QStringLiteral("Export"), "cmdExportROC", this);
    cmdExportROC->setGeometry(twipsRect(7560, 5730, 855, 375));
    cmdExit = boldButton(QStringLiteral("Exit"), "cmdExit", this);
    cmdExit->setGeometry(twipsRect(8400, 5730, 855, 375));
    // The design's one bar, before any data are loaded.
    barValues_ = {1};
    // barValues_, bars_ and selected_ run in parallel and must keep the same length, since one
    // index is used for all three.
    bars_ = {QRectF(720, 3720, 375, 2175)};
    selected_ = {false};
    barMax_ = 1;

    connect(lstBins, &QListWidget::itemSelectionChanged, this, handlerSlot("lstBins_Click", [this] { lstBins_Click(); }));
    connect(cmdExportROC, &QPushButton::clicked, this,
            handlerSlot("cmdExportROC_Click", [this] { cmdExportROC_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
}

ResultChart::~ResultChart() = default;

frmAnalyze1* ResultChart::evaluation() const { return evaluation_.data(); }

// Takes the caller's bar number: with firstBar_ 1, bar 1 is element 0. A number outside the chart
// makes at() throw std::out_of_range; one below the first turns into a huge index and throws as
// well.
QRectF ResultChart::Bar(int i) const { return bars_.at(static_cast<std::size_t>(i - firstBar_)); }

PackedColor ResultChart::BarFillColor(int i) const {
    return selected_.at(static_cast<std::size_t>(i - firstBar_)) ? selectedColor_ : barColor_;
}

// Replaces the data and drops the selection and any changed bar colour. The rectangles are empty
// until layoutBars runs, so a layout has to follow.
void ResultChart::loadBars(std::vector<double> values) {
    barValues_ = std::move(values);
    barMax_ = 0;
    for (double v : barValues_) barMax_ = std::max(barMax_, v);
    barColor_ = designColor_;
    bars_.assign(barValues_.size(), QRectF());
    selected_.assign(barValues_.size(), false);
}

// Includes the window frame, unlike width().
int ResultChart::outerWidthTwips() const { return pixelsToTwips(frameGeometry().width()); }
int ResultChart::outerHeightTwips() const { return pixelsToTwips(frameGeometry().height()); }

// Keeps the top and the x position of the vertical axis and lays the horizontal axis along its
// lower end. Call it before layoutBars, which measures the bars against ly_.
void ResultChart::moveAxes(double bottom, double right) {
    ly_.setP2(QPointF(ly_.x1(), bottom));
    lx_ = QLineF(lx_.x1(), bottom, right, bottom);
}

// Places the bars step twips apart, with heights in proportion to the largest value. On an axis
// from 120 to 5520, a value of 3 with a maximum of 4 gets a height of 5400 * 3 / 4 = 4050 and a
// top at 1470.
void ResultChart::layoutBars(double step) {
    const double base = ly_.y2();
    const double height = ly_.y2() - ly_.y1();
    // Avoids a division by zero when no value is above 0.
    if (barMax_ == 0) barMax_ = 1;
    // Slightly wider than the step, so neighbouring bars overlap and leave no gap: a step of 100.5
    // gives a width of 110.
    const double width = std::floor(step) + 10;
    for (std::size_t k = 0; k < bars_.size(); ++k) {
        const double h = height * barValues_[k] / barMax_;
        const double left = ly_.x1() + step * static_cast<double>(k);
        QRectF& bar = bars_[k];
        // A negative size is refused: that part of the bar keeps what it had.
        if (width >= 0) bar.setWidth(width);
        if (h >= 0) {
            bar.setHeight(h);
            bar.moveTop(base - h);
        }
        bar.moveLeft(left);
    }
    update();
}

// Moves a control to a position in twips. A negative width or height leaves that dimension as it
// is.
void ResultChart::placeTwips(QWidget* w, double left, double top, double width, double height) {
    QRect r = w->geometry();
    r.moveLeft(twipsToPixels(static_cast<int>(std::lround(left))));
    r.moveTop(twipsToPixels(static_cast<int>(std::lround(top))));
    if (width >= 0) r.setWidth(twipsToPixels(static_cast<int>(std::lround(width))));
    if (height >= 0) r.setHeight(twipsToPixels(static_cast<int>(std::lround(height))));
    w->setGeometry(r);
}

// Goes through every line, as one click in an extended selection can change many. Lines whose bar
// number lies outside the chart are skipped.
void ResultChart::lstBins_Click() {
    for (int line = 0; line < lstBins->count(); ++line) {
        const int bar = barOfLine(line) - firstBar_;
        if (bar >= 0 && bar < static_cast<int>(selected_.size()))
            selected_[static_cast<std::size_t>(bar)] = lstBins->item(line)->isSelected();
    }
    update();
}

void ResultChart::cmdExportROC_Click() {
    if (evaluation_) evaluation_->ExportInfo(*this);
}

void ResultChart::cmdExit_Click() { close(); }

void ResultChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    auto px = [](double twips) { return twipsToPixelsF(twips); };
    for (std::size_t k = 0; k < bars_.size(); ++k) {
        const QRectF& b = bars_[k];
        const QRectF r(px(b.left()), px(b.top()), px(b.width()), px(b.height()));
        painter.fillRect(r, colorFromPacked(selected_[k] ? selectedColor_ : barColor_));
    }
    // The axes are drawn after the bars so that they stay visible where the two meet.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QLineF(px(ly_.x1()), px(ly_.y1()), px(ly_.x2()), px(ly_.y2())));
    painter.drawLine(QLineF(px(lx_.x1()), px(lx_.y1()), px(lx_.x2()), px(lx_.y2())));
}

// Qt also delivers a resize event when the window is first shown, so the first layout comes about
// here too.
void ResultChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChart();
}

void ResultChart::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Brings the evaluation window to the front only if it is still showing; a hidden one is not
    // reopened. The chart's members are still valid here, because the deletion on close happens
    // after this handler.
    if (evaluation_ && evaluation_->isVisible()) {
        evaluation_->show();
        evaluation_->raise();
        evaluation_->activateWindow();
    }
}

}  // namespace vorda
