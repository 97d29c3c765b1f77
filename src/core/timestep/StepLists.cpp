/*
 * Edits step lists in place for filling, clearing, reversing and moving, and reads the position
 * box's text. An entry has no flag that says whether it is assigned: that is decided by comparing
 * its text with its step's label, so the labels passed in must be those the list was built from.
 * For the same reason an operation that shifts entries must write the new step's label instead of
 * carrying an old label along.
 */
#include "core/timestep/StepLists.h"

#include <cmath>
#include <utility>

#include "core/shell/Calendar.h"
#include "core/shell/NumberText.h"

namespace vorda {

namespace {

// stepLabel returns a reference, so its answer for a step beyond the calendar must be an object
// that outlives the call.
const std::string kNoLabel;

bool selected(const StepSelection& selection, std::size_t i) { return i < selection.size() && selection[i]; }

// Grows a selection that is shorter than the list; selected reads the absent flags as not
// selected.
void setSelected(StepSelection& selection, std::size_t i, bool on) {
    if (selection.size() <= i) selection.resize(i + 1, false);
    selection[i] = on;
}

}  // namespace

bool holdsFile(const StepList& list, StepLabels labels, std::size_t i) {
    return i < list.size() && !isUnassigned(list, labels, i) && !isDate(list[i]);
}

StepList dateLabelList(StepLabels labels) { return StepList(labels.begin(), labels.end()); }

const std::string& stepLabel(StepLabels labels, std::size_t k) {
    return k >= 1 && k <= labels.size() ? labels[k - 1] : kNoLabel;
}

// Beyond the calendar the label is empty, so an empty entry there counts as unassigned.
bool isUnassigned(const StepList& list, StepLabels labels, std::size_t i) {
    return i < list.size() && list[i] == stepLabel(labels, i + 1);
}

// With 5 steps, position 4 and three accepted paths, steps 4 and 5 are filled; the third path
// meets position 6, so the result is added 2, exceeded, and no next position.
StepFill fillSteps(StepList& list, int position, std::span<const std::string> paths,
                   const std::function<bool(const std::string&)>& accept) {
    StepFill fill;
    const long long n = static_cast<long long>(list.size());
    long long last = -1;
    for (const std::string& path : paths) {
        // The place advances with the files added, not with the paths seen, so a refused path
        // leaves no gap.
        const long long at = static_cast<long long>(position) + fill.added;
        if (at > n) {
            fill.exceeded = true;
            return fill;
        }
        if (!accept(path)) continue;
        // A position below 1 fills nothing: the box never holds one when a file is added.
        if (at < 1) continue;
        list[static_cast<std::size_t>(at - 1)] = path;
        ++fill.added;
        last = at;
    }
    // When nothing was filled, last is still -1, which gives the documented 0.
    if (last + 1 <= n) fill.nextPosition = static_cast<int>(last + 1);
    return fill;
}

// The loop is bounded by the labels too, since it indexes them directly.
void clearSteps(StepList& list, StepLabels labels, const StepSelection& selection) {
    for (std::size_t i = 0; i < list.size() && i < labels.size(); ++i)
        if (selected(selection, i)) list[i] = labels[i];
}

// Swaps the entries in pairs from both ends. With labels d1, d2, d3 the list a, d2, d3 becomes d1,
// d2, a: the free step 3 hands step 1 its own label, not d3.
void flipSteps(StepList& list, StepLabels labels) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n / 2; ++i) {
        const std::size_t j = n - 1 - i;
        const std::string a = list[i];
        const std::string b = list[j];
        list[i] = b != stepLabel(labels, j + 1) ? b : stepLabel(labels, i + 1);
        list[j] = a != stepLabel(labels, i + 1) ? a : stepLabel(labels, j + 1);
    }
}

// Works upwards through the list so that each file of a block moves into the place its forerunner
// has just left. With steps 2 and 3 selected, d1, A, B becomes A, d2, B and then A, B, d3.
void moveStepsEarlier(StepList& list, StepLabels labels, StepSelection& selection) {
    for (std::size_t i = 2; i <= list.size(); ++i) {
        const std::size_t at = i - 1;
        if (!selected(selection, at) || !holdsFile(list, labels, at)) continue;
        std::string above = std::move(list[at - 1]);
        list[at - 1] = std::move(list[at]);
        list[at] = above != stepLabel(labels, i - 1) ? std::move(above) : stepLabel(labels, i);
        setSelected(selection, at, false);
        setSelected(selection, at - 1, true);
    }
}

// Runs from the end for the same reason that moveStepsEarlier runs from the start: the last file
// of a block must make room first. The last entry has no place after it and is skipped.
void moveStepsLater(StepList& list, StepLabels labels, StepSelection& selection) {
    for (std::size_t i = list.size(); i >= 1; --i) {
        const std::size_t at = i - 1;
        if (i == list.size() || !selected(selection, at) || !holdsFile(list, labels, at)) continue;
        std::string below = std::move(list[at + 1]);
        list[at + 1] = std::move(list[at]);
        list[at] = below != stepLabel(labels, i + 1) ? std::move(below) : stepLabel(labels, i);
        setSelected(selection, at, false);
        setSelected(selection, at + 1, true);
    }
}

int echoedPosition(const StepSelection& selection) {
    for (std::size_t i = 0; i < selection.size(); ++i)
        if (selection[i]) return static_cast<int>(i) + 1;
    return static_cast<int>(selection.size()) + 1;
}

// Text within the range comes back as typed, so "2.5" stays in the box here; isValidAddPosition is
// what refuses it.
std::string clampedPositionText(std::string_view text, int n) {
    const double value = leadingNumber(text);
    if (value > n) return plainText(static_cast<double>(n));
    if (!(value >= 1)) return "1";
    return std::string(text);
}

std::optional<int> positionIndex(std::string_view text, int n) {
    // "2.5" and "3.5" both name index 2, because 1.5 and 2.5 round to the even 2. The range is
    // tested after rounding.
    const long long index = roundToInteger(leadingNumber(text) - 1);
    if (index < 0 || index >= n) return std::nullopt;
    return static_cast<int>(index);
}

bool isValidAddPosition(std::string_view text, int stepCount) {
    if (!isNumber(text)) return false;
    const double value = leadingNumber(text);
    return value >= 1 && value <= stepCount && std::floor(value) == value;
}

std::string invalidAddPositionMessage(int stepCount) {
    return "Not a Valid Add Position (must be a time step between 1 and " + std::to_string(stepCount) + ")!";
}

}  // namespace vorda
