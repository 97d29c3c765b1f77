#pragma once
// How the factors of a time-step model change over the time steps: per factor its method of change,
// the files of its steps, and its product table with the row's multipliers. The factor behaviour step
// of the wizard fills it; the step-2 windows adjust it when factor rows come and go; the run, the
// time-step information file and the raster tools read it. Factor indexes run from 1 (index 0 is kept
// so that factor numbers index directly).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/shell/Array2D.h"
#include "core/timestep/StepLists.h"

namespace vorda {

enum class ChangeMethod : std::uint8_t {
    Static = 0,
    ExistingFiles = 1,      // one grid per time step, from the factor's step list
    FunctionalChanges = 2,  // an option without inputs, treated as static by the run
    ProductDatabase = 3,    // the factor's grid times its row's multiplier at each step
};

struct FactorBehaviour {
    // Per factor: its ChangeMethod as a number.
    std::vector<std::uint8_t> FactorChangeMethods{0};
    // Per factor: [1] the product table's path, [2] the key of its row; [0] unused.
    std::vector<std::array<std::string, 3>> ProductSources{1};
    // (factor, step), both from 1: the product-database multiplier.
    Array2D<float> ProductMultipliers;
    // [0]: the model list, the date labels of the calendar the lists were last fitted to. [i]: factor
    // i's step list, entry k - 1 the grid of step k or, while none is assigned, step k's date label;
    // empty until the factor is first set to "Existing Files" (StepListLoaded).
    std::vector<StepList> lstTSFF{1};
    std::vector<bool> StepListLoaded{false};

    int factorCount() const { return static_cast<int>(FactorChangeMethods.size()) - 1; }
    ChangeMethod method(int factor) const;

    // Every factor 1..factorCount static, without table, multipliers 0, no step list; the model list
    // holds labels.
    void start(int factorCount, StepLabels labels);
    // One element (index 0) in every array: no model.
    void clear();

    // Factor i's step list, created from the model list the first time.
    StepList& stepList(int factor);
    // Factor i's step list as it stands; the model list while the factor has none.
    const StepList& listOf(int factor) const;

    // The number of factor rows became newCount: the state of factors 1..newCount stays at its index,
    // a factor new at its index is static without table, multipliers or step list, and the state of
    // indexes above newCount is dropped. Multipliers are kept for steps 1..stepCount.
    void ChngTSF(int newCount, int stepCount);
    // Factor rows were removed from step 2: new factor j is former factor remaining[j - 1], with its
    // method, table, row, multipliers and step list; the removed factors' state is dropped. An index
    // that names no former factor gives a static factor.
    void keepFactors(const std::vector<int>& remaining);

    // Fits every step list to the calendar labels after step 2 handed over again: entries still
    // showing their step's former label show its new one; a longer calendar appends labels, a shorter
    // one drops the last steps, assigned grids included. When the step count changed the multipliers
    // are re-shaped (kept for the steps that remain) and every row key is emptied, so that each product
    // factor needs its row chosen again. The arrays are shaped for factorCount factors. Returns whether
    // the step count changed.
    bool fitToCalendar(int factorCount, StepLabels labels);

    // The chosen row of a product factor: its key and its values as multipliers of steps 1 to the
    // multipliers' step count.
    void storeProductRow(int factor, const std::string& key, std::span<const float> values);

    // The factor's method of change as the run's information file describes it: a tab,
    // "Method of Change: " and the method, for "Existing Files" followed by one line per step (four
    // tabs and the step's entry) with no line end after the last.
    std::string WriteInfo(int factor, int stepCount) const;

    // The first factor, in order, that "Next >" must refuse, as its message: an "Existing Files"
    // factor with a step still showing its date label, a product factor without table or row. names
    // holds the factors' names from factor 1.
    std::optional<std::string> nextStepProblem(std::span<const std::string> names, StepLabels labels) const;
};

}  // namespace vorda
