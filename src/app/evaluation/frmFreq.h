#pragma once
// "Frequency Histogram": the events of every suitability value 0 to 255 as bars, a list line per value
// (255 at the top), and "Export" of the frequency table.
#include "app/evaluation/ResultChart.h"
#include "core/evaluation/CellFrequency.h"

namespace vorda {

class frmFreq : public ResultChart {
    Q_OBJECT
public:
    explicit frmFreq(frmAnalyze1* evaluation = nullptr);

    // Loads the 256 counts: bars, list, axis labels and the export text (through the evaluation window's
    // WriteFreqData). Runs once per window.
    void LoadFreqData(const FrequencyTable& Cdata);

    QLabel* lblYMax;

    // Bar(0) as designed: dark red (packed 128); a selected value's bar is green.
    static constexpr PackedColor kBarColor = 128;
    static constexpr PackedColor kSelectedColor = 65280;

protected:
    int barOfLine(int line) const override { return 255 - line; }
    void LayoutChart() override;
};

}  // namespace vorda
