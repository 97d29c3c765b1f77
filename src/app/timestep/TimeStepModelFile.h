#pragma once
// A time-step model kept in its information file (".tsi", core/timestep/TimeStepInfoFile.h) at any
// stage of the wizard. Saving reads the wizard windows through their public members and the model's
// state; loading drives the windows in the order a user goes through them.
#include <string>

#include "core/timestep/TimeStepInfoFile.h"

namespace vorda {

// The open model as far as stage (1 to 6): the calendar of step 1, the rows and constraints of step 2,
// every factor's method of change, its time-step function and the output options. A factor the later
// steps hold nothing for yet is "Static" with the default time-step function. Nothing in the model
// changes.
TimeStepInfo gatherTimeStepInfo(int stage);

// Writes the open model's information file. Throws UserError with the text to show when the model
// cannot be stored or the file not written; an old file then stays whole.
void SaveTimeStepModel(const std::string& path, int stage);

// Reads the file, then rebuilds the wizard up to its stage and shows that step's window, the earlier
// ones hidden. A file that cannot be read, or a model that cannot be rebuilt (a calendar step 1
// refuses, a grid that no longer exists or does not fit the others, a folder that no longer exists,
// a function step 4 refuses), ends in "There was an Error Loading the Specified File! (reason)."
// under "Error!", and no part of the model stays open. When step 3's "Next >" refuses the stored
// factors the load stops there with step 3 shown.
void LoadTimeStepModel(const std::string& path);

}  // namespace vorda
