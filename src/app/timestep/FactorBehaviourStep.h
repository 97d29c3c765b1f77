#pragma once
// What the step-2 windows of the time-step wizard (frmTS2, frmTS2C) use of step 3 (frmTSClass), which
// implements it, and how the time-step functions of step 4 follow step 2's rows.
#include <QStringList>
#include <algorithm>
#include <vector>

namespace vorda {

struct TimeStepFunctionState;

class FactorBehaviourStep {
public:
    virtual ~FactorBehaviourStep() = default;

    // lstFactors: emptied and filled with the factors' file names in factor order; its first entry
    // selected, so factor 1 becomes the current factor.
    virtual void setFactorList(const QStringList& names) = 0;
    virtual QStringList lstFactors() const = 0;
    // Brings the per-step lists in line with TimeStepCount when the calendar changed since they were
    // made.
    virtual void updateMe() = 0;
    // Step 2's rows changed after step 3 was reached: factor k (from 1) is now the factor that was
    // sources[k - 1] (from 1), or a new factor ("Static", nothing chosen) where that is 0. The
    // per-factor data, Module1's and the window's own, is renumbered and sized to sources.size()
    // factors, so every remaining factor keeps its own settings.
    virtual void keepFactors(const std::vector<int>& sources) = 0;

    // The row count changed from oldCount to newCount without rows moving: the first factors stay,
    // factors past oldCount are new.
    void ChngTSF(int oldCount, int newCount) {
        std::vector<int> sources(static_cast<std::size_t>(std::max(newCount, 0)), 0);
        for (int k = 1; k <= newCount && k <= oldCount; ++k) sources[static_cast<std::size_t>(k - 1)] = k;
        keepFactors(sources);
    }
};

// Step 2's rows changed past step 4: factor k (from 1) takes the function, step weights and curve
// samples of factor sources[k - 1]; a 0 there gives factor k the default function for timeStepCount
// steps. Sized to sources.size() factors.
void keepStepFunctions(TimeStepFunctionState& state, const std::vector<int>& sources, int timeStepCount);

}  // namespace vorda
