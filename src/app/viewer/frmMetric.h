#pragma once
// frmMetric ("Metric Information"): the read-out of the measurement tool, one window for the whole
// program. Each value label carries its raw value as decimal text (segment and total length in
// metres, area in hectares); the captions show those values in the chosen units.
#include "core/viewer/Measurement.h"

#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QRadioButton;

namespace vorda {

class frmMetric : public QWidget {
    Q_OBJECT
public:
    explicit frmMetric(QWidget* owner = nullptr);

    // Rewrites the three value captions from their tags in the chosen units.
    void UpdateLabels();
    void optUnits_Click(int index);

    // The raw value of lblSLength(i), i = 0 to 2.
    QString Tag(int i) const { return tags_.at(static_cast<std::size_t>(i)); }
    void setTag(int i, const QString& value) { tags_.at(static_cast<std::size_t>(i)) = value; }
    // Writes the values a measuring step set into their tags (shortest decimal text) and updates the
    // captions; nothing when the step set none.
    void showReadout(const MetricReadout& readout);

    // Shows the window modeless beside the viewer that switched the tool on: its top at the viewer's,
    // its right edge 120 twips left of the viewer (never beyond the screen's top or left edge).
    void showBeside(QWidget& viewer);
    // Hides the window; when owner is its owner, the window is handed back to no owner, so that the
    // owner may close without taking the shared window with it.
    void hideFrom(QWidget* owner);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    std::array<QLabel*, 3> lblSLength{};
    std::array<QRadioButton*, 2> optUnits{};

private:
    void setCaption(int i, const QString& caption);

    std::array<QString, 3> tags_;
};

// The program's one read-out window, created on first use.
frmMetric& sharedMetricWindow();
// A window about to close hands the read-out window back when it owns it (nothing when none exists).
void releaseMetricWindow(QWidget* owner);

}  // namespace vorda
