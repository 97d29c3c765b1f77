#pragma once
// Keeps a window disabled for input while an action runs, and enables it again however the action
// ends (a return, a refusal, an exception).
#include <QWidget>

namespace vorda {

class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QWidget& window) : window_(window) { window_.setEnabled(false); }
    ~DisabledWhileRunning() { window_.setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QWidget& window_;
};

}  // namespace vorda
