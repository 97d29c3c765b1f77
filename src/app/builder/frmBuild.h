#pragma once
// The linear model builder ("Build a Model"): factor rows with a grid file, a weight (text box and
// slider kept in step) and a direction ("High Values Good" / "Low Values Good"), the constraints,
// title and palette of a linear single-MCE model.
//
// The main window opens it with frmBuild::open(owner); while it is open it is CurrentModelForm.
#include "app/builder/LinearModelWindow.h"

namespace vorda {

class frmBuild : public LinearModelWindow {
    Q_OBJECT
public:
    explicit frmBuild(QWidget* owner = nullptr);

    // Shows the linear builder, modeless and owned by owner: the open one, or a new one (which then
    // becomes the open model) when none is open.
    static frmBuild* open(QWidget* owner);
    // The builder open() shows while it is open, else nullptr.
    static frmBuild* instance();

    // --- Controls -------------------------------------------------------------------------------------
    QPushButton* cmdEigen = nullptr;
    QPushButton* cmdScale = nullptr;
};

}  // namespace vorda
