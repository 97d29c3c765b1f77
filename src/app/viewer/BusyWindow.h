#pragma once
// Keeps a window from taking input and from being closed while a handler yields to the event loop: a
// click could start a second download or export inside the first, and a closed viewer is deleted under
// it. The window's closeEvent refuses while the flag is set.
//
//     BusyWindow busy(*this, loading_);   // until the end of the scope, or busy.release()
#include <QWidget>

namespace vorda {

class BusyWindow {
public:
    BusyWindow(QWidget& window, bool& busy) : window_(window), busy_(busy) {
        window_.setEnabled(false);
        busy_ = true;
    }
    ~BusyWindow() { release(); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    void release() {
        busy_ = false;
        window_.setEnabled(true);
    }

private:
    QWidget& window_;
    bool& busy_;
};

}  // namespace vorda
