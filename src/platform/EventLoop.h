#pragma once
// Modal showing of windows and yielding to the event loop.
class QWidget;

namespace vorda {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Shows the window modally and returns once it is hidden, closed or destroyed.
    virtual void showModal(QWidget& window) = 0;
    // Lets pending events run (repaints, clicks on a Stop button) during a long loop.
    virtual void processEvents() = 0;
};

class QtEventLoop final : public EventLoop {
public:
    void showModal(QWidget& window) override;
    void processEvents() override;
};

}  // namespace vorda
