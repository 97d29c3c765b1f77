/*
 * Keeps each factor's method of change, product table, multipliers and step list in parallel
 * arrays indexed by factor number, and reshapes them together when factors or calendar steps
 * change. Index 0 of lstTSFF is the model list of date labels; stepList gives a factor its own
 * copy on first use, and until then listOf answers with the model list. An entry equal to its
 * step's date label counts as unassigned: fitToCalendar relabels such entries and nextStepProblem
 * refuses them.
 */
#include "core/timestep/FactorBehaviour.h"

#include <algorithm>
#include <utility>

namespace vorda {

namespace {

// A negative count is taken as 0, so index 0 exists even without factors.
std::size_t slots(int factorCount) { return static_cast<std::size_t>(std::max(factorCount, 0)) + 1; }

}  // namespace

const StepList& FactorBehaviour::listOf(int factor) const {
    // A negative factor becomes a huge index here, fails the size tests and gets the model list.
    const auto f = static_cast<std::size_t>(factor);
    if (f < lstTSFF.size() && f < StepListLoaded.size() && StepListLoaded[f]) return lstTSFF[f];
    return lstTSFF[0];
}

ChangeMethod FactorBehaviour::method(int factor) const {
    // An index outside the model reads as Static, so callers need no range check of their own.
    if (factor < 1 || factor > factorCount()) return ChangeMethod::Static;
    return static_cast<ChangeMethod>(FactorChangeMethods[static_cast<std::size_t>(factor)]);
}

void FactorBehaviour::start(int factorCount, StepLabels labels) {
    const std::size_t n = slots(factorCount);
    FactorChangeMethods.assign(n, 0);
    ProductSources.assign(n, {});
    ProductMultipliers = Array2D<float>(static_cast<int>(n) - 1, static_cast<int>(labels.size()));
    lstTSFF.assign(n, StepList{});
    lstTSFF[0] = dateLabelList(labels);
    StepListLoaded.assign(n, false);
}

void FactorBehaviour::clear() { *this = FactorBehaviour{}; }

StepList& FactorBehaviour::stepList(int factor) {
    const auto f = static_cast<std::size_t>(factor);
    // Growing the array can move the lists, so a reference handed out earlier may not survive a
    // call for a higher factor. factorCount() follows FactorChangeMethods and does not change
    // here.
    if (lstTSFF.size() <= f) lstTSFF.resize(f + 1);
    if (StepListLoaded.size() <= f) StepListLoaded.resize(f + 1, false);
    if (!StepListLoaded[f]) {
        lstTSFF[f] = lstTSFF[0];
        StepListLoaded[f] = true;
    }
    return lstTSFF[f];
}

void FactorBehaviour::ChngTSF(int newCount, int stepCount) {
    const std::size_t n = slots(newCount);
    FactorChangeMethods.resize(n, 0);
    ProductSources.resize(n);
    RedimPreserve2D(ProductMultipliers, static_cast<int>(n) - 1, std::max(stepCount, 0));
    lstTSFF.resize(n);
    StepListLoaded.resize(n, false);
}

void FactorBehaviour::keepFactors(const std::vector<int>& remaining) {
    // Built aside, since a factor's new index can be another's former one: with remaining {1, 3},
    // new factor 2 takes the state of former factor 3. This object stays readable, apart from its
    // moved model list, until kept replaces it.
    FactorBehaviour kept;
    const std::size_t n = remaining.size() + 1;
    const int steps = ProductMultipliers.last2();
    kept.FactorChangeMethods.assign(n, 0);
    kept.ProductSources.assign(n, {});
    kept.ProductMultipliers = Array2D<float>(static_cast<int>(n) - 1, steps);
    kept.lstTSFF.assign(n, StepList{});
    kept.lstTSFF[0] = std::move(lstTSFF[0]);
    kept.StepListLoaded.assign(n, false);
    for (std::size_t j = 1; j < n; ++j) {
        const int from = remaining[j - 1];
        if (from < 1 || from > factorCount()) continue;
        const auto f = static_cast<std::size_t>(from);
        kept.FactorChangeMethods[j] = FactorChangeMethods[f];
        kept.ProductSources[j] = ProductSources[f];
        for (int k = 1; k <= steps && from <= ProductMultipliers.last1(); ++k)
            kept.ProductMultipliers(static_cast<int>(j), k) = ProductMultipliers(from, k);
        if (f < StepListLoaded.size() && StepListLoaded[f]) {
            kept.lstTSFF[j] = lstTSFF[f];
            kept.StepListLoaded[j] = true;
        }
    }
    *this = std::move(kept);
}

bool FactorBehaviour::fitToCalendar(int factorCount, StepLabels labels) {
    ChngTSF(factorCount, ProductMultipliers.last2());
    // Taken out before the new labels go in, because the old ones tell untouched entries from
    // assigned grids. With former labels 1/1, 1/2, 1/3 and new labels 2/1, 2/2, a list of a.asc,
    // 1/2, 1/3 becomes a.asc, 2/2.
    const StepList former = std::move(lstTSFF[0]);
    const bool countChanged = former.size() != labels.size();
    for (std::size_t j = 1; j < lstTSFF.size(); ++j) {
        if (!StepListLoaded[j]) continue;
        StepList& list = lstTSFF[j];
        for (std::size_t i = 0; i < list.size() && i < former.size() && i < labels.size(); ++i)
            if (list[i] == former[i]) list[i] = labels[i];
        // The length before resizing marks where the blank entries of a longer calendar begin; for
        // a shorter one the loop below does nothing.
        const std::size_t kept = list.size();
        list.resize(labels.size());
        for (std::size_t i = kept; i < labels.size(); ++i) list[i] = labels[i];
    }
    lstTSFF[0] = dateLabelList(labels);
    if (countChanged) {
        RedimPreserve2D(ProductMultipliers, factorCount, static_cast<int>(labels.size()));
        // The table path in [1] stays, so nextStepProblem then asks for the row alone.
        for (std::size_t f = 1; f < ProductSources.size(); ++f) ProductSources[f][2].clear();
    }
    return countChanged;
}

void FactorBehaviour::storeProductRow(int factor, const std::string& key, std::span<const float> values) {
    if (factor < 1 || factor > factorCount()) return;
    ProductSources[static_cast<std::size_t>(factor)][2] = key;
    // Missing values become 0 and surplus ones are ignored: over 4 steps, the values 1.5 and 2 are
    // stored as 1.5, 2, 0, 0.
    for (int k = 1; k <= ProductMultipliers.last2() && ProductMultipliers.contains(factor, k); ++k)
        ProductMultipliers(factor, k) = static_cast<std::size_t>(k) <= values.size() ? values[k - 1] : 0.0f;
}

std::string FactorBehaviour::WriteInfo(int factor, int stepCount) const {
    std::string text = "\tMethod of Change: ";
    if (factor < 1 || factor > factorCount()) return text;
    const auto f = static_cast<std::size_t>(factor);
    switch (method(factor)) {
        case ChangeMethod::Static:
            text += "Static";
            break;
        case ChangeMethod::ExistingFiles: {
            text += "Existing Files:\r\n";
            const StepList& list = listOf(factor);
            for (int k = 1; k <= stepCount; ++k) {
                text += "\t\t\t\t";
                // A step beyond the list still gets its line, holding just the tabs, so the number
                // of lines matches stepCount.
                if (static_cast<std::size_t>(k) <= list.size()) text += list[static_cast<std::size_t>(k) - 1];
                if (k < stepCount) text += "\r\n";
            }
            break;
        }
        case ChangeMethod::ProductDatabase:
            text += "Product Database: " + ProductSources[f][1] + ", Row: " + ProductSources[f][2];
            break;
        case ChangeMethod::FunctionalChanges:
            break;
    }
    return text;
}

std::optional<std::string> FactorBehaviour::nextStepProblem(std::span<const std::string> names,
                                                            StepLabels labels) const {
    for (int i = 1; i <= factorCount(); ++i) {
        const auto f = static_cast<std::size_t>(i);
        const std::string name = f <= names.size() ? names[f - 1] : std::string();
        switch (method(i)) {
            case ChangeMethod::ExistingFiles: {
                // A factor without a list of its own is judged by the model list, whose entries
                // are the date labels themselves, so it is refused while labels is the calendar
                // last fitted. A list shorter than the calendar is refused as well.
                const StepList& list = listOf(i);
                for (std::size_t k = 1; k <= labels.size(); ++k)
                    if (k > list.size() || list[k - 1] == labels[k - 1])
                        return "One or More of " + name + "'s Files are Dates, Please Fill in the Missing Values.";
                break;
            }
            case ChangeMethod::ProductDatabase:
                // The table is checked before the row, so a factor lacking both is first asked for
                // its table.
                if (ProductSources[f][1].empty())
                    return "You have not selected a valid CSV for " + name + "'s product database.";
                if (ProductSources[f][2].empty())
                    return "You have not selected a valid row for " + name + "'s product database.";
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace vorda
