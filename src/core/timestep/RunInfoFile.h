#pragma once
// The information file of a time-step run: when it was made, each factor with its weight (linear models),
// its method of change and its time-step function (and weighting function, non-linear models), the
// constraints and the date of every frame. Written beside the step maps; never read back. Every record
// ends with CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Calendar.h"
#include "core/weighting/WeightingFunction.h"

namespace vorda {

struct RunInfoFactor {
    std::string fileName;  // as step 2 lists it, without its folder
    int weight = 0;        // linear models
    // The factor's method of change (FactorBehaviour::WriteInfo).
    std::string behaviour;
    WeightingFunction stepFunction;
    // Non-linear models: the weighting function over the factor's values.
    std::optional<WeightingFunction> weighting;
};

struct RunInfo {
    bool nonLinear = false;
    DateTime createdAt;  // the caller's clock
    std::vector<RunInfoFactor> factors;
    std::vector<std::string> constraints;  // full paths, in list order
    std::vector<std::string> dates;        // the label of step k at k - 1
};

std::string runInfoText(const RunInfo& info);

// The output folder's file named by the prefix, or "Information" without one, with ".inf"; the prefix
// is made one safe file-name component.
std::string runInfoPath(std::string_view folder, std::string_view prefix);

}  // namespace vorda
