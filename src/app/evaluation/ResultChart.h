#pragma once
// What the two result windows of the evaluation share: the frequency histogram (frmFreq) and the ROC
// analysis (frmROCA) are twins of one design: a bar chart drawn between the axes LY and LX, the list
// lstBins whose selection recolours the bars, the axis titles, "Export" (through the evaluation window's
// ExportInfo) and "Exit", and the hidden export text txtExport.
//
// The bars are drawn rectangles, not child controls (a ROC window can hold 30000 of them); their geometry
// is kept in twips as the layout rules give it.
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <string>
#include <vector>

#include "core/shell/PackedColor.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vorda {

class frmAnalyze1;

class ResultChart : public QWidget {
    Q_OBJECT
public:
    ~ResultChart() override;

    void lstBins_Click();
    void cmdExportROC_Click();
    void cmdExit_Click();

    // --- The chart -----------------------------------------------------------------------------------
    // Bar(i): its rectangle in twips of the window, and its fill colour.
    int BarCount() const { return static_cast<int>(barValues_.size()); }
    QRectF Bar(int i) const;
    PackedColor BarFillColor(int i) const;
    PackedColor BarColor() const { return barColor_; }
    double BarMax() const { return barMax_; }
    // The axes in twips: LY from (x1, y1) to (x1, y2), LX from (x1, y2) to (x2, y2).
    QLineF LY() const { return ly_; }
    QLineF LX() const { return lx_; }

    // The window's table (hidden text box), exactly as it is saved.
    const std::string& txtExport() const { return txtExport_; }
    void setExportText(std::string text) { txtExport_ = std::move(text); }
    void appendExportText(std::string_view text) { txtExport_ += text; }

    QListWidget* lstBins;
    QLabel* lblHits;
    QLabel* lblBN;
    QLabel* lblXMax;
    QPushButton* cmdExportROC;
    QPushButton* cmdExit;

    static constexpr int kDesignWidth = 9510;
    static constexpr int kDesignHeight = 6675;

protected:
    // firstBar: the index of the first bar (0 for the histogram, 1 for ROC); selectedColor: the colour
    // of a bar whose list line is selected; designColor: the colour of the design's bar.
    ResultChart(frmAnalyze1* evaluation, int firstBar, PackedColor selectedColor, PackedColor designColor);

    frmAnalyze1* evaluation() const;
    // Loads the bar values (firstBar on) and keeps the colour of the bars as they are now.
    void loadBars(std::vector<double> values);
    // The window's outer size in twips.
    int outerWidthTwips() const;
    int outerHeightTwips() const;
    // Moves the axes: LY ends at bottom, LX at right; LX lies at the new bottom.
    void moveAxes(double bottom, double right);
    // Lays the bars out over LX: bar i at left LY.x1 + step x (i - firstBar), width Int(step) + 10, its
    // height proportional to its value against BarMax (taken as 1 when it is 0).
    void layoutBars(double step);
    // The list line that belongs to bar i.
    virtual int barOfLine(int line) const = 0;
    virtual void LayoutChart() = 0;

    // Sets the control's geometry in twips, skipping a negative size, as the window system would refuse it.
    static void placeTwips(QWidget* w, double left, double top, double width, double height);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmAnalyze1> evaluation_;
    int firstBar_;
    PackedColor selectedColor_;
    PackedColor designColor_;
    std::vector<double> barValues_;
    std::vector<QRectF> bars_;
    std::vector<bool> selected_;
    double barMax_ = 0;
    PackedColor barColor_;
    QLineF ly_{720, 120, 720, 5880};
    QLineF lx_{720, 5880, 7200, 5880};
    std::string txtExport_;
};

}  // namespace vorda
