#pragma once
// The viewing utility of a non-linear time-step model (see StepViewingWindow).
#include "app/timestep/StepViewingWindow.h"

namespace vorda {

class frmTSFC : public StepViewingWindow {
    Q_OBJECT
public:
    explicit frmTSFC(QWidget* owner = nullptr) : StepViewingWindow(true, owner) {}
};

}  // namespace vorda
