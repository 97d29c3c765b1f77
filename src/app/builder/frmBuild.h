#pragma once
// The linear model builder ("Build a Model"): factor rows with a grid file, a weight (text box and
// slider kept in step) and a direction ("High Values Good" / "Low Values Good"), the constraints,
// title and palette of a linear single-MCE model.
//
// The main window opens it with frmBuild::open(owner); while it is open it is CurrentModelForm.
#include "app/builder/ModelBuilder.h"
#include "core/builder/LinearWeights.h"

namespace vorda {

class frmBuild : public ModelBuilder {
    Q_OBJECT
public:
    explicit frmBuild(QWidget* owner = nullptr);

    // Shows the linear builder, modeless and owned by owner: the open one, or a new one (which then
    // becomes the open model) when none is open.
    static frmBuild* open(QWidget* owner);
    // The builder open() shows while it is open, else nullptr.
    static frmBuild* instance();

    // --- ModelWindow ----------------------------------------------------------------------------------
    QString ScrlVal(int i) const override;
    void setScrlVal(int i, const QString& text) override;
    bool OptValHigh(int i) const override;
    // Loads a ".mif" model file; "" asks for it.
    void loadmif(const QString& fname) override;

    // --- Event handlers -------------------------------------------------------------------------------
    void ScrlVal_Change(int index);
    void FWt_Scroll(int index) { FWt_Change(index); }
    void FWt_Change(int index);
    void ScrlVal_LostFocus(int index);
    void cmdScale_Click();
    void mScale_Click() { cmdScale_Click(); }
    void cmdEigen_Click();
    void mDerive_Click() { cmdEigen_Click(); }

    // The range every row's slider shares, as the template row holds it for rows still to come.
    SliderRange templateRange() const { return templateRange_; }
    // The fraction of the last weight settled by typing; a slider move keeps it in the text.
    double F = 0;

    // --- Controls -------------------------------------------------------------------------------------
    QLabel* lblFileName = nullptr;
    QLabel* lblFactorWeight = nullptr;
    QPushButton* cmdEigen = nullptr;
    QPushButton* cmdScale = nullptr;
    QAction* mDerive = nullptr;
    QAction* mScale = nullptr;
    QAction* mRA = nullptr;
    QAction* mSetRoot = nullptr;

protected:
    // Seam: the pairwise-comparison dialog, shown modally over the builder.
    virtual void showDeriveWeights();
    void loadModel(const QString& fname) override { loadmif(fname); }
    ModelKind modelKind() const override;
    void describeFactor(int i, ModelFactor& factor) const override;
    void takeFactorSettings(int n, const ModelFactor& factor) override;

    void createRowControls(FactorRowControls& row, int fn) override;
    void copyRow(int from, int to) override;
    void resetFirstRow() override;
    bool refusesListedConstraint() const override { return true; }
    QString constraintFileNamePattern() const override { return QStringLiteral("*.asc"); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives rows 0 (the template) to FactorRowCount the range, minimum first.
    void setCommonRange(SliderRange range);

    SliderRange templateRange_;
    int templateValue_ = 1;
    // Set while the program moves a slider that must not rewrite its weight box.
    bool settling_ = false;
};

}  // namespace vorda
