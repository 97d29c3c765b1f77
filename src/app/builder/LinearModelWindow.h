#pragma once
// What the linear model windows (the builder frmBuild and the time-step wizard's step 2 frmTS2) share
// beyond the builders' rows: factor rows with a weight, held as text in the weight box and as a
// whole-number position on a slider that every row shares a range with, and a direction ("High Values
// Good" / "Low Values Good"); "Scale Weights", "Derive Weights" and the ".mif" model file.
#include "app/builder/ModelBuilder.h"
#include "core/builder/LinearWeights.h"

namespace vorda {

// Places in twips of a linear row's controls inside its frame.
struct LinearRowLayout {
    QRect FileOpen, FList, FWt, ScrlVal, OptValHigh, OptValLow, FCkBox;
};

class LinearModelWindow : public ModelBuilder {
    Q_OBJECT
public:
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
    QAction* mDerive = nullptr;
    QAction* mScale = nullptr;
    QAction* mRA = nullptr;
    QAction* mSetRoot = nullptr;

protected:
    // lowestMinimum: how far down a typed weight may widen the shared range (the builder goes one below
    // the lowest weight, -32768; the time-step wizard stops at -32767).
    LinearModelWindow(const QString& name, const BuilderLayout& layout, const LinearRowLayout& rowLayout,
                      int lowestMinimum, QWidget* parent);

    // Seam: the pairwise-comparison dialog, shown modally over the window.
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

    LinearRowLayout rowLayout_;
    int lowestMinimum_;
    SliderRange templateRange_;
    int templateValue_ = 1;
    // Set while the program moves a slider that must not rewrite its weight box.
    bool settling_ = false;
};

}  // namespace vorda
