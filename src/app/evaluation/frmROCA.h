#pragma once
// "ROC Analysis": the cumulative share of the events bin by bin (bin 1 the highest map values) as bars,
// a list line per bin, the area, and "Export" of the ROC table.
#include <vector>

#include "app/evaluation/ResultChart.h"

namespace vorda {

class frmROCA : public ResultChart {
    Q_OBJECT
public:
    explicit frmROCA(frmAnalyze1* evaluation = nullptr);

    // Creates NB bars showing Cdata (the cumulative shares, bin 1 first), lays the window out and shows
    // NB in lblXMax. The list, the area and the export text are the caller's.
    void LoadROCData(int NB, const std::vector<double>& Cdata);

    QLabel* lblAreal;
    QLabel* lblArea;

    // Bar(1) as designed: packed 12582912 (blue 192); a selected bin's bar is red.
    static constexpr PackedColor kBarColor = 12582912;
    static constexpr PackedColor kSelectedColor = 255;

protected:
    int barOfLine(int line) const override { return line + 1; }
    void LayoutChart() override;
};

}  // namespace vorda
