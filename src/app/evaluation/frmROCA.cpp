#include "app/evaluation/frmROCA.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/shell/ControlHelpers.h"
#include "platform/Twips.h"

namespace vorda {

frmROCA::frmROCA(frmAnalyze1* evaluation) : ResultChart(evaluation, 1, kSelectedColor, kBarColor) {
    setObjectName(QStringLiteral("frmROCA"));
    setWindowTitle(QStringLiteral("ROC Analysis"));
    lblAreal = named(new QLabel(QStringLiteral("Area:"), this), "lblAreal");
    lblAreal->setGeometry(twipsRect(7560, 5250, 600, 255));
    lblArea = named(new QLabel(this), "lblArea");
    lblArea->setGeometry(twipsRect(8040, 5250, 1400, 255));
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
}

void frmROCA::LoadROCData(int NB, const std::vector<double>& Cdata) {
    loadBars(std::vector<double>(Cdata.begin(), Cdata.begin() + std::min<std::size_t>(Cdata.size(), static_cast<std::size_t>(NB))));
    LayoutChart();
    lblXMax->setText(QString::number(NB));
    lblXMax->adjustSize();
}

void frmROCA::LayoutChart() {
    const double W = outerWidthTwips(), H = outerHeightTwips();
    const double listLeft = W - 2070;
    placeTwips(lstBins, listLeft, 120, 1815, H - 1725);
    placeTwips(cmdExportROC, listLeft, H - 945, 855, 375);
    placeTwips(cmdExit, W - 1110, H - 945, 855, 375);
    // The area's fifteen digits need more room than the designed 1470 twips in this font: the value
    // starts just after the caption "Area:" and reaches the window's edge.
    placeTwips(lblAreal, listLeft, H - 1425, 450, 255);
    placeTwips(lblArea, W - 1620, H - 1425, 1620 - 15, 255);
    lblArea->resize(std::max(1, std::min(lblArea->width(), width() - lblArea->x() - 1)), lblArea->height());
    // The axis titles follow the axes as they stand before this layout, as designed.
    const QLineF ly = LY(), lx = LX();
    lblHits->move(lblHits->x(), twipsToPixels(static_cast<int>((ly.y1() + ly.y2()) / 2 + 60)));
    lblBN->move(twipsToPixels(static_cast<int>((lx.x1() + lx.x2()) / 2 + 200)), twipsToPixels(static_cast<int>(H - 945)));
    lblXMax->move(lblXMax->x(), twipsToPixels(static_cast<int>(lx.y1() + 120)));
    moveAxes(H - 1575, W - 2400);
    layoutBars((LX().x2() - LX().x1()) / BarCount());
}

}  // namespace vorda
