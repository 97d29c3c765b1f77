#pragma once
// The weighting editor ("Weight Form"): shapes the weighting function of one factor of a non-linear
// model - the weight each factor value 0..255 stands for - from five curve types or from custom points.
// The open model window names the factor by its Tag; the editor keeps every function in the shared
// state (module1().Weighting) and calls the model window's modwt when the user is done.
//
// One editor serves the whole run: weightEditor() creates it on first use, and Done and the close box
// only hide it. A model window opens it for factor row i like this:
//     model.setTag(QString::number(i));
//     frmWeight& editor = weightEditor();
//     editor.Unhide();                       // re-initialised for factor i, still hidden
//     editor.setWindowTitle(caption);        // the row's file name, or "Factor " + i
//     editor.showModalOver(model.window());  // modal until Done or the close box
#include <optional>
#include <string>
#include <string_view>

#include "app/weighting/GraphEditor.h"

class QPushButton;

namespace vorda {

class frmWeight : public GraphEditor {
    Q_OBJECT
public:
    frmWeight();

    // --- Called by other windows -----------------------------------------------------------------
    // Rebuilds column CurFactor of WeightTable from the factor's custom points and takes the display
    // range from "Maximum Weight:" and "Minimum Weight:". The model loaders call it after Re and
    // Unhide for a function of custom points.
    void Interpolate();
    void cmdDone_Click();
    // Re-initialises the editor for the factor named by the model window's Tag (a factor never opened
    // gets the default function: Linear 0..255, 32 points); leaves the editor hidden.
    void Unhide();
    // The graph record of factor f.
    std::string Wri(int f);
    // Reads a graph record (with its leading "*") into factor f. A refused record changes nothing and
    // the reason comes back. Nothing is redrawn: call Unhide (or Restore) and, for custom points,
    // Interpolate afterwards.
    std::optional<std::string> Re(std::string_view record, int f);
    // The description of factor f's function for the ".inf" metadata of generated maps.
    std::string Description(int f);

    // Makes owner the editor's owner (the editor then goes with it) and centres it on owner.
    void setOwner(QWidget* owner);
    // setOwner, then shows the editor modally through the platform; returns when it is hidden.
    void showModalOver(QWidget* owner);

    void cmdPoints_Click() override;

    // --- Controls ---------------------------------------------------------------------------------
    QPushButton* cmdDone;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    WeightingFunction& function() override;
    bool storeCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) override;
    void DrawCurve(double max, double min) override;
    std::pair<double, double> pointRangeSeed(const WeightingFunction& fn) const override;
    QString valueUnderPointer(double x) const override;
    std::vector<std::string> recordsToSave() override;
    std::optional<std::string> takeRecords(const std::vector<std::string>& records) override;
    void writeCsv(const std::string& path) override;
    std::size_t csvExpectedCount() override;
    std::string csvQuestion(std::size_t valueCount) override;

private:
    // The load procedure: takes the factor from the model window's Tag, sizes the shared arrays, gives a
    // factor never opened the default function and restores it.
    void loadForCurrentFactor();
    int factorFromTag() const;
};

// The one weighting editor of the run, created on first use.
frmWeight& weightEditor();
// Deletes the editor (the next weightEditor() makes a new one); the shared functions stay.
void releaseWeightEditor();

}  // namespace vorda
