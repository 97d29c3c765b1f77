#pragma once
// What the two graph editors share: the weighting editor (a factor's weight over its values 0..255)
// and its twin, the time-step functions step (a factor's weight over the time steps). Both shape a
// function from five curve types or from custom points with the same style pictures, presets,
// parameter boxes, graph, point handles and file buttons; each window supplies where its function
// lives, how a curve is sampled and stored, and what its own buttons do.
#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/weighting/WeightingFunction.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorda {

class GraphPicture;
class ShapePicture;

class GraphEditor : public QWidget {
    Q_OBJECT
public:
    explicit GraphEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Shows factor f's stored function: boxes (the point range boxes included), style, frame and graph
    // (its curve regenerated).
    virtual void Restore(int f);

    // --- Event handlers ---------------------------------------------------------------------------
    void cmdSave_Click();
    void cmdLoad_Click();
    virtual void cmdPoints_Click() = 0;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- What each window supplies ---
    // The stored function of CurFactor.
    virtual WeightingFunction& function() = 0;
    // Computes the curve of the type from the parameters and, only when that succeeds, stores it with
    // the function (type, parameters, range, points) and returns true.
    virtual bool storeCurve(WeightingFunction& fn, GraphType type, const GraphParameters& parameters) = 0;
    // Draws CurFactor's stored curve on the range given.
    virtual void DrawCurve(double max, double min) = 0;
    // The range boxes' contents on switching a curve to custom points.
    virtual std::pair<double, double> pointRangeSeed(const WeightingFunction& fn) const = 0;
    // The caption of the value read-out for a pointer at fraction x (0..1) of the width; empty leaves it.
    virtual QString valueUnderPointer(double x) const = 0;
    // A point set with the mouse: the stored value of weight w.
    virtual double storedPointValue(double w) const { return w; }
    virtual void pointPicked(int /*index*/) {}
    virtual void pointSet() {}
    // The graph records the "Save" button writes, and what "Load" does with a file's records (a
    // refusal comes back).
    virtual std::vector<std::string> recordsToSave() = 0;
    virtual std::optional<std::string> takeRecords(const std::vector<std::string>& records) = 0;
    // "Save CSV" writes the list to path; "Load CSV" expects this many values and asks this question
    // when a file holds another number.
    virtual void writeCsv(const std::string& path) = 0;
    virtual std::size_t csvExpectedCount() = 0;
    virtual std::string csvQuestion(std::size_t valueCount) = 0;
    virtual bool csvSinglePoints() const { return false; }
    virtual void csvLoaded() { DrawCustomPoints(); }

    // --- Shared procedures ---
    QLineEdit* addBox(QGroupBox* frame, int row, const QString& name, const QString& label);
    QPushButton* addButton(QWidget* owner, const char* name, const QString& caption, QRect geometry);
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
    void DrawCustomPoints();
    void layOutHandles();
    void showAxisLabels();
    // Draws samples 0..N across the picture on the range, widening an empty one by widening.
    void drawSamples(const double* samples, std::size_t count, double max, double min, double widening);
    // "Change number of points": asks for the new count; nullopt when the answer is empty, or when it
    // lies outside 2..max, after the refusal was shown and the points redrawn unchanged.
    std::optional<int> askPointCount(int max, const QString& refusal);
    QGroupBox* frameOf(GraphType type) const;
    ShapePicture* pictureOf(GraphType type) const;

    bool raiseStylePicture_ = true;  // the weighting editor's pictures overlap; the chosen one comes to the front

private:
    void buildControls();
};

// A number in the shortest decimal form; a box read by the leading-number rule; an axis label.
QString numberText(double v);
double boxValue(const QLineEdit* box);
void putNumber(QLineEdit* box, double v);
QString axisLabel(double v);
// A coordinate the painter can take, whatever range was typed.
double drawable(double twips);

}  // namespace vorda
