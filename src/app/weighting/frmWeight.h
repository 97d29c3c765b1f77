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
#include <QPointF>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "core/weighting/WeightingFunction.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorda {

class GraphPicture;
class ShapePicture;

class frmWeight : public QWidget {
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
    // Shows factor f's stored function: boxes, style, frame and graph (its curve regenerated).
    void Restore(int f);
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

    // --- Event handlers ---------------------------------------------------------------------------
    void cmdSave_Click();
    void cmdLoad_Click();
    void cmdPoints_Click();
    void cmdSaveCSV_Click();
    void cmdLoadCSV_Click();
    void chkExpInvert_Click();

    void picLinear_Click();
    void picTriangle_Click();
    void picBell_Click();
    void picSine_Click();
    void picExponential_Click();
    void picPoints_Click();

    void imgLinUp_Click();
    void imgLinFlat_Click();
    void imgLinDown_Click();
    void imgTriUp_Click();
    void imgTriDown_Click();
    void imgBellNormal_Click();
    void imgBellInvert_Click();
    void imgSine1_Click();
    void imgSine2_Click();
    void imgSine3_Click();
    void imgSine4_Click();
    void imgExpGrow_Click();
    void imgExpLevel_Click();
    void imgExpDecay_Click();
    void imgExpDrop_Click();

    // A key released in a parameter box regenerates that box's type (or, for the two range boxes of
    // the custom points, redraws the points on the new range).
    void parameterBox_KeyUp(QLineEdit* box);

    // Mouse on the graph, in twips of picGraph.
    void picPoint_MouseDown(int index);
    void picGraph_MouseDown(double X, double Y);
    void picGraph_MouseMove(double X, double Y);

    // --- Controls ---------------------------------------------------------------------------------
    QPushButton* cmdDone;
    QPushButton* cmdSave;
    QPushButton* cmdLoad;

    QGroupBox* fraGraphStyle;
    ShapePicture* picLinear;
    ShapePicture* picTriangle;
    ShapePicture* picSine;
    ShapePicture* picExponential;
    ShapePicture* picBell;
    ShapePicture* picPoints;

    GraphPicture* picGraph;
    QLabel* lblYMax;
    QLabel* lblYavg;
    QLabel* lblYMin;
    QLabel* lblStartDate;
    QLabel* lblEndDate;

    QGroupBox* fraLinear;
    QLineEdit* txtLinStart;
    QLineEdit* txtLinEnd;
    ShapePicture* imgLinDown;
    ShapePicture* imgLinFlat;
    ShapePicture* imgLinUp;

    QGroupBox* fraTriangle;
    QLineEdit* txtTriStart;
    QLineEdit* txtTriMax;
    QLineEdit* txtTriEnd;
    ShapePicture* imgTriUp;
    ShapePicture* imgTriDown;

    QGroupBox* fraBell;
    QLineEdit* txtBellMin;
    QLineEdit* txtBellMax;
    QLineEdit* txtBellCenter;
    QLineEdit* txtBellStdDev;
    ShapePicture* imgBellNormal;
    ShapePicture* imgBellInvert;

    QGroupBox* fraSine;
    QLineEdit* txtSineMin;
    QLineEdit* txtSineMax;
    QLineEdit* txtSinePer;
    QLineEdit* txtSinePhase;
    ShapePicture* imgSine1;
    ShapePicture* imgSine2;
    ShapePicture* imgSine3;
    ShapePicture* imgSine4;

    QGroupBox* fraExponential;
    QLineEdit* txtExpMin;
    QLineEdit* txtExpMax;
    QLineEdit* txtExpConstant;
    QCheckBox* chkExpInvert;
    ShapePicture* imgExpLevel;
    ShapePicture* imgExpDecay;
    ShapePicture* imgExpGrow;
    ShapePicture* imgExpDrop;

    QGroupBox* fraPoints;
    QLineEdit* txtPointMax;
    QLineEdit* txtPointMin;
    QPushButton* cmdPoints;
    QPushButton* cmdLoadCSV;
    QPushButton* cmdSaveCSV;

    QGroupBox* fraGraphInfo;
    QLabel* lblCurDate;
    QLabel* lblCurrent;

    // --- Window-level state -----------------------------------------------------------------------
    int CurFactor = 0;       // the factor being edited
    int SelectedPoint = -1;  // the custom point picked with the mouse; -1 none
    double CurMax = 0;       // the ordered range the axis labels show
    double CurMin = 0;
    double GraphTop = 0;     // values at the top and bottom edge of picGraph as last drawn
    double GraphBottom = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QLineEdit* addBox(QGroupBox* frame, int row, const QString& name, const QString& label);

    // The load procedure: takes the factor from the model window's Tag, sizes the shared arrays, gives a
    // factor never opened the default function and restores it.
    void loadForCurrentFactor();
    int factorFromTag() const;
    WeightingFunction& function();  // of CurFactor

    void GenerateLinear();
    void GenerateTriangle();
    void GenerateBell();
    void GenerateSine();
    void GenerateExponential();
    void generateFromBoxes(GraphType type);
    void HideStyleFrames();
    void ClearStyleBorders();
    void chooseStyle(ShapePicture* picture, QGroupBox* frame, GraphType type);
    void EnterPointsMode();
    void ApplyPointRange();
    void DrawCurve(double max, double min);
    void DrawCustomPoints();
    void layOutHandles();
    void showAxisLabels();

    QGroupBox* frameOf(GraphType type) const;
    ShapePicture* pictureOf(GraphType type) const;
};

// The one weighting editor of the run, created on first use.
frmWeight& weightEditor();
// Deletes the editor (the next weightEditor() makes a new one); the shared functions stay.
void releaseWeightEditor();

}  // namespace vorda
