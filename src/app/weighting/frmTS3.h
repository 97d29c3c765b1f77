#pragma once
// Step 4 of the time-step wizard ("Time Step Information - Step 4/5"): for every factor of the open
// time-step model a function over the time steps whose value at a step is the factor's weight there.
// The twin of the weighting editor, editing all factors in one window (lstFactors picks the factor).
//
// A custom-point function keeps its points in the function itself (the time-step state's Functions);
// the per-step weights (TimeStepWeights) always hold one weight per step, rebuilt from the points
// whenever they change, so the points survive "Next >" and a model loaded at step 5 alike.
#include <optional>
#include <string>
#include <string_view>

#include "app/timestep/TimeStepWizard.h"
#include "app/weighting/GraphEditor.h"

class QListWidget;

namespace vorda {

class frmTS3 : public GraphEditor, public TimeStepFunctionsEditor {
    Q_OBJECT
public:
    explicit frmTS3(QWidget* owner = nullptr);

    // --- Called by the wizard, the loader and the run -----------------------------------------------
    void Form_Load();
    void Restore(int f) override;
    // Every factor back to the default function; the editor then shows the last factor.
    void ResetAll();
    // Step 5's "< Back": the custom points are shown again (they were never overwritten).
    void ReturnA() override;
    std::string Wri(int f);
    std::optional<std::string> Re(std::string_view record, int f);
    std::string Description(int f);

    // --- Event handlers ---------------------------------------------------------------------------
    void cmdPoints_Click() override;
    void cmdReset_Click();
    void cmdShowAll_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void lstFactors_Click();
    void lstFactors_KeyUp();

    // --- Controls ---------------------------------------------------------------------------------
    QListWidget* lstFactors;
    QPushButton* cmdReset;
    QPushButton* cmdShowAll;
    QPushButton* cmdBack;
    QPushButton* cmdNext;

    // --- Window-level state -----------------------------------------------------------------------
    int StepFactorCount = 0;
    int CurveSteps = 150;
    bool GoingBack = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    WeightingFunction& function() override;
    bool storeCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) override;
    void DrawCurve(double max, double min) override;
    std::pair<double, double> pointRangeSeed(const WeightingFunction& fn) const override;
    QString valueUnderPointer(double x) const override;
    double storedPointValue(double w) const override;
    void pointPicked(int index) override;
    void pointSet() override;
    std::vector<std::string> recordsToSave() override;
    std::optional<std::string> takeRecords(const std::vector<std::string>& records) override;
    void writeCsv(const std::string& path) override;
    std::size_t csvExpectedCount() override;
    std::string csvQuestion(std::size_t valueCount) override;
    bool csvSinglePoints() const override { return true; }
    void csvLoaded() override;

private:
    void layOut();
    // Rebuilds factor f's curve samples and per-step weights from its stored function (custom points
    // taking the range from the boxes first when f is shown).
    void InterpolateSteps();
    void storeStepCurve(int f);
    void ExpandStepPoints();
    WeightingFunction& functionOf(int f);
};

}  // namespace vorda
