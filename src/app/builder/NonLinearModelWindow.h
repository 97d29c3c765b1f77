#pragma once
// What the non-linear model windows (the builder frmBuildC and the time-step wizard's step 2 frmTS2C)
// share beyond the builders' rows: factor rows with a colour and a weighting function edited in the
// weighting editor, the curve display picDisp of the selected row or of all rows, "Reset", the row
// colour, and the ".cmf" model file.
//
// While it is the open model its Tag names the factor the weighting editor works on; the editor's Done
// calls back modwt.
#include <QKeySequence>
#include <optional>

#include "app/builder/ModelBuilder.h"

namespace vorda {

class CurvePicture;

// Places in twips (inside the row's frame, or inside "Factors:" for the curve display) and captions of
// what differs between the non-linear windows.
struct NonLinearLayout {
    QRect FileOpen, FList, cmdCW, FCkBox;
    QString cmdCWCaption;
    QRect lblFName, picDisp, lblYMax, lblYMin, lblXMin, lblXMax;
    const char* lblXMinName = "lblXMin";
    const char* lblXMaxName = "lblXMax";
    double nameFontPoints = 9.75;
    // The side buttons (slots 1 to 3) and the View Options menu.
    QString readAllCaption, viewAllCaption, resetCaption;
    QString viewAllMenuCaption;
    QKeySequence readAllShortcut;
};

class NonLinearModelWindow : public ModelBuilder {
    Q_OBJECT
public:
    // --- ModelWindow ----------------------------------------------------------------------------------
    QString Tag() const override { return tag_; }
    void setTag(const QString& tag) override { tag_ = tag; }
    // The weighting editor's call back: the selected factor's range is taken again and redrawn.
    void modwt() override;
    // WeightTableMax(f) and WeightTableMin(f) from factor f's weighting table.
    void scalepic(int f) override;
    // Loads a ".cmf" model file; "" asks for it.
    void loadCMF(const QString& fname) override;

    // --- Event handlers and procedures ----------------------------------------------------------------
    void FrFac_Click(int index);
    void FrFac_DblClick(int index);
    void FCkBox_Click(int index);
    void cmdCW_Click(int index);
    void cmdReset_Click();
    void mReset_Click() { cmdReset_Click(); }
    void cmdViewAll_Click();
    void mViewAll_Click() { cmdViewAll_Click(); }
    void mChngColor_Click();
    // Draws factor f's curve between CurveMin and CurveMax (the picture is not cleared first).
    void drawwt(int f);
    // Makes factor f's weighting function the identity.
    void resetwt(int f);

    // --- State ----------------------------------------------------------------------------------------
    int SelectedFactor = 0;  // the row whose curve the preview shows; 0 none
    std::optional<double> CurveMax = 255.0;  // the preview's display range
    std::optional<double> CurveMin = 0.0;

    // --- Controls -------------------------------------------------------------------------------------
    QPushButton* cmdViewAll = nullptr;
    QPushButton* cmdReset = nullptr;
    CurvePicture* picDisp = nullptr;
    QLabel* lblFName = nullptr;
    QLabel* lblYMax = nullptr;
    QLabel* lblYMin = nullptr;
    QLabel* lblXMin = nullptr;
    QLabel* lblXMax = nullptr;
    QMenu* mViewOptions = nullptr;
    QAction* mRA = nullptr;
    QAction* mSetRoot = nullptr;
    QAction* mViewAll = nullptr;
    QAction* mReset = nullptr;
    QAction* mChngColor = nullptr;

protected:
    NonLinearModelWindow(const QString& name, const BuilderLayout& layout, const NonLinearLayout& nonLinear,
                         QWidget* parent);

    void loadModel(const QString& fname) override { loadCMF(fname); }
    ModelKind modelKind() const override;
    void describeFactor(int i, ModelFactor& factor) const override;
    void takeCheckedFactor(int n, const ModelFactor& factor) override;
    void afterModelLoaded() override { FrFac_Click(1); }

    void onLoadStart() override;
    void onRowsReady() override;
    void onLoadEnd() override;
    void onUnload() override;
    void beforeRowCreated(int fn) override;
    void createRowControls(FactorRowControls& row, int fn) override;
    void afterRowCreated(int fn) override;
    void beforeRowRemoved(int fn) override;
    void afterRowRemoved(int fn) override;
    void copyRow(int from, int to) override;
    void resetFirstRow() override { resetwt(1); }
    void afterClear() override { FrFac_Click(1); }
    void rowFileChosen(int row) override { FrFac_Click(row); }
    bool beforeDeleteChecked() override;
    void afterDeleteChecked(bool allShown) override;
    void afterCountChanged(int n) override;
    bool refusesListedConstraint() const override { return false; }
    QString constraintFileNamePattern() const override { return QStringLiteral("*.asc;*.grd"); }

private:
    NonLinearLayout nonLinear_;
};

}  // namespace vorda
