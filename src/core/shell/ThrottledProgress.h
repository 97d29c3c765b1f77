#pragma once
// Progress for long runs that yield to the event loop where they report: the caller's report is called
// at most every 50 ms or so (a forced report always goes through), so a run can ask at every cell or
// record without paying for a yield each time.
#include <chrono>
#include <functional>

namespace vorda {

class ThrottledProgress {
public:
    // Receives the share done, 0 to 100; returning false asks the run to stop.
    using Report = std::function<bool(double percent)>;

    explicit ThrottledProgress(Report report, std::chrono::milliseconds every = std::chrono::milliseconds(50))
        : report_(std::move(report)), every_(every) {}

    // False when the caller asked to stop (at this report or an earlier one).
    bool operator()(double percent, bool always = false) {
        if (!report_ || stopped_) return !stopped_;
        const auto now = std::chrono::steady_clock::now();
        if (!always && now - last_ < every_) return true;
        last_ = now;
        if (!report_(percent)) stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    Report report_;
    std::chrono::milliseconds every_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    bool stopped_ = false;
};

}  // namespace vorda
