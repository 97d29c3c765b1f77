#pragma once
// Step lists: one text per time step, entry k - 1 for step k, holding either a file assigned to the
// step or, while none is, the step's own date label. The operations work on the list, its selection
// (one flag per entry) and the labels of the calendar; the window that shows the list copies the
// result back into its list box.
//
//     StepList files = dateLabelList(labels);
//     StepFill r = fillSteps(files, position, paths, [](const std::string& p) { return accepted(p); });
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

using StepList = std::vector<std::string>;
// One flag per entry of a step list.
using StepSelection = std::vector<bool>;
// labels[k - 1] is the date label of step k.
using StepLabels = std::span<const std::string>;

// The list of a step count's labels: every step unassigned.
StepList dateLabelList(StepLabels labels);

// The label of step k (1-based), empty beyond the calendar.
const std::string& stepLabel(StepLabels labels, std::size_t k);

// The entry at index i still shows the date label of its own step.
bool isUnassigned(const StepList& list, StepLabels labels, std::size_t i);

// The entry at index i holds a file: neither its own step's label nor a date (the labels of a step list
// are dates or step numbers).
bool holdsFile(const StepList& list, StepLabels labels, std::size_t i);

// Filling steps from a position with files in order. Before each file the capacity is tested: a file
// met when no step is left ends the fill (exceeded), whether or not it would pass; a file that
// accept refuses is skipped. nextPosition is the position after the last step filled when that is a
// step of the list, 0 when nothing was filled, and none when the fill was exceeded or ended on the
// last step.
struct StepFill {
    int added = 0;
    bool exceeded = false;
    std::optional<int> nextPosition;
};
StepFill fillSteps(StepList& list, int position, std::span<const std::string> paths,
                   const std::function<bool(const std::string&)>& accept);

// Delete: every selected entry shows its step's label again.
void clearSteps(StepList& list, StepLabels labels, const StepSelection& selection);

// Reverses the assigned files end for end; every unassigned step keeps its own label, and the middle
// entry of an odd count stays.
void flipSteps(StepList& list, StepLabels labels);

// Moves every selected entry that holds a file (holdsFile: a label does not move) one step
// earlier or later, swapping with a file in the way or leaving the vacated step unassigned; the
// selection moves with the files, so a selected block moves as a whole.
void moveStepsEarlier(StepList& list, StepLabels labels, StepSelection& selection);
void moveStepsLater(StepList& list, StepLabels labels, StepSelection& selection);

// The position a click in a step list echoes into the position box: the first selected step (from 1),
// or the step count + 1 when none is selected.
int echoedPosition(const StepSelection& selection);

// The position box while it is typed in: a value above the step count n becomes n written with a
// leading blank, a value below 1 (text that is no number included) becomes "1"; else the text stays.
std::string clampedPositionText(std::string_view text, int n);
// The entry (index) the position box's text names: its value less one, halves to even; none outside
// the list.
std::optional<int> positionIndex(std::string_view text, int n);

// The position box when it is left: a whole number from 1 to the step count.
bool isValidAddPosition(std::string_view text, int stepCount);
std::string invalidAddPositionMessage(int stepCount);

inline constexpr char kSelectedFilesExceedMessage[] =
    "Filling in the selected files has exceeded the number of time steps!";
inline constexpr char kDirectoryFilesExceedMessage[] =
    "Filling in the directory's files has exceeded the number of time steps!";

}  // namespace vorda
