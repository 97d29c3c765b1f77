#pragma once
// The non-linear model builder ("Build a Model"): factor rows with a grid file, a row colour and a
// weighting function (edited in the weighting editor, previewed in picDisp), the constraints, title
// and palette of a non-linear single-MCE model.
//
// The main window opens it with frmBuildC::open(owner); while it is open it is CurrentModelForm and
// its Tag names the factor the weighting editor works on.
#include <optional>

#include "app/builder/ModelBuilder.h"

namespace vorda {

class CurvePicture;

class frmBuildC : public ModelBuilder {
    Q_OBJECT
public:
    explicit frmBuildC(QWidget* owner = nullptr);

    // Shows the non-linear builder, modeless and owned by owner: the open one, or a new one (which
    // then becomes the open model) when none is open.
    static frmBuildC* open(QWidget* owner);
    // The builder open() shows while it is open, else nullptr.
    static frmBuildC* instance();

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
    QMenu* mViewOptions = nullptr;
    QAction* mRA = nullptr;
    QAction* mSetRoot = nullptr;
    QAction* mViewAll = nullptr;
    QAction* mReset = nullptr;
    QAction* mChngColor = nullptr;

protected:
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
};

}  // namespace vorda
