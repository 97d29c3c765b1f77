#pragma once
// The viewing utility of a linear time-step model (see StepViewingWindow).
#include "app/timestep/StepViewingWindow.h"

namespace vorda {

class frmTSF : public StepViewingWindow {
    Q_OBJECT
public:
    explicit frmTSF(QWidget* owner = nullptr) : StepViewingWindow(false, owner) {}
};

}  // namespace vorda
