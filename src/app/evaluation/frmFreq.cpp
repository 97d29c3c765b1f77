/*
 * Shows how often each suitability value from 0 to 255 occurs, with one bar and one list line per
 * value. LoadFreqData gives the counts to the base chart, fills the list, lays the window out and
 * then hands the table on for export. LayoutChart works from the outer window size: list and
 * buttons first, then the axes, and from these the labels and bars.
 */
#include "app/evaluation/frmFreq.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/evaluation/frmAnalyze1.h"
#include "app/shell/ControlHelpers.h"
#include "core/evaluation/ResultExports.h"
#include "core/shell/NumberText.h"
#include "platform/Twips.h"

namespace vorda {

frmFreq::frmFreq(frmAnalyze1* evaluation) : ResultChart(evaluation, 0, kSelectedColor, kBarColor) {
    setObjectName(QStringLiteral("frmFreq"));
    setWindowTitle(QStringLiteral("Frequency Histogram"));
    lblHits->setText(QStringLiteral("Hits"));
    lblHits->adjustSize();
    lblBN->setText(QStringLiteral("Cell Value"));
    lblBN->adjustSize();
    lblYMax = named(new QLabel(this), "lblYMax");
    lblYMax->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblYMax->setGeometry(twipsRect(0, 120, 690, 255));
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
}

void frmFreq::LoadFreqData(const FrequencyTable& Cdata) {
    loadBars(std::vector<double>(Cdata.begin(), Cdata.end()));
    lstBins->clear();
    // Counts down so that row r holds value 255 - r, the same rule barOfLine uses: row 55 belongs
    // to bar 200.
    for (int v = 255; v >= 0; --v)
        lstBins->addItem(QString::number(v) + QStringLiteral(": ") + QString::number(Cdata[static_cast<std::size_t>(v)]));
    LayoutChart();
    lblXMax->setText(QStringLiteral("255"));
    lblXMax->adjustSize();
    lblYMax->setText(QString::fromStdString(shortestText(BarMax())));
    if (frmAnalyze1* owner = evaluation())
        owner->WriteFreqData(*this, Cdata);
    else
        appendExportText(frequencyTableCsv(Cdata));
}

void frmFreq::LayoutChart() {
    const double W = outerWidthTwips(), H = outerHeightTwips();
    placeTwips(lstBins, W - 2070, 120, 1815, H - 1245);
    placeTwips(cmdExportROC, W - 2070, H - 945, 855, 375);
    placeTwips(cmdExit, W - 1110, H - 945, 855, 375);
    moveAxes(H - 1575, W - 2400);
    // The labels are placed from the axes just laid out, so they never lag one layout behind.
    const QLineF ly = LY(), lx = LX();
    lblBN->move(twipsToPixels(static_cast<int>((lx.x1() + lx.x2()) / 2 + 200)), twipsToPixels(static_cast<int>(H - 945)));
    lblHits->move(lblHits->x(), twipsToPixels(static_cast<int>((ly.y1() + ly.y2()) / 2 + 60)));
    lblXMax->move(twipsToPixels(static_cast<int>(lx.x2() - 120)), twipsToPixels(static_cast<int>(lx.y1() + 120)));
    // The 256 values share the x axis evenly: an axis of 5120 twips gives each 20 twips.
    layoutBars((lx.x2() - lx.x1()) / 256);
}

}  // namespace vorda
