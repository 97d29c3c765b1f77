#pragma once
// The non-linear model builder ("Build a Model"): factor rows with a grid file, a row colour and a
// weighting function (edited in the weighting editor, previewed in picDisp), the constraints, title
// and palette of a non-linear single-MCE model.
//
// The main window opens it with frmBuildC::open(owner); while it is open it is CurrentModelForm and
// its Tag names the factor the weighting editor works on.
#include "app/builder/NonLinearModelWindow.h"

namespace vorda {

class frmBuildC : public NonLinearModelWindow {
    Q_OBJECT
public:
    explicit frmBuildC(QWidget* owner = nullptr);

    // Shows the non-linear builder, modeless and owned by owner: the open one, or a new one (which
    // then becomes the open model) when none is open.
    static frmBuildC* open(QWidget* owner);
    // The builder open() shows while it is open, else nullptr.
    static frmBuildC* instance();
};

}  // namespace vorda
