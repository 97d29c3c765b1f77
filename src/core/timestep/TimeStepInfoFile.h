#pragma once
// The time-step information file (".tsi"): an open time-step model as far as the wizard has taken it.
//
// The file is one line ended by CR LF: the stage digit, then one section per wizard step reached,
//   TS1$ the 15 calendar values, each ended by a blank, then "#"
//   TS2S$ (linear) or TS2C$ (non-linear): FRD$root# FF$pattern# CRD$folder# CF$pattern#
//        (FAC$path#weight#direction# or FAC$path#colour#graph#)... or FAC$NULL, (CST$path#)... or CST$NULL
//   TSNS$ per factor CI#method# and, for "Existing Files", one entry per step, for "A Product Database"
//        the table and the row key, each ended by "#"
//   TS3$count# and one time-step function per factor, each ended by "#"
//   TS4$ the eight output values, each ended by "#"
//   WF   once the viewing utility had been reached (stage 6)
// Nothing inside a value is escaped: a value holding "#" or a line break (or, in the calendar, a blank)
// cannot be stored, and such a model is refused at save rather than written into a file that would
// load back wrong. A reader joins the file's lines with nothing in between.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/builder/ModelFile.h"
#include "core/shell/UserError.h"

namespace vorda {

// A save the file cannot hold, or a file that is no readable time-step model. what() is the reason.
class TimeStepInfoError : public UserError {
public:
    using UserError::UserError;
};

inline constexpr int kCalendarValueCount = 15;
inline constexpr int kHighestStage = 6;

// Step 2: the factor root folder and pattern, the constraint folder and pattern, the factor rows (a
// ModelFactor's folder and file name, with its weight and direction or its colour and weighting
// function) and the constraint paths.
struct TimeStepInfoStep2 {
    ModelKind kind = ModelKind::Linear;
    std::string rootFolder;
    std::string rootPattern = "*.asc";
    std::string constraintFolder;
    std::string constraintPattern = "*.*";
    std::vector<ModelFactor> factors;
    std::vector<std::string> constraints;

    bool operator==(const TimeStepInfoStep2&) const = default;
};

// Step 3, one factor: its method of change (0 "Static", 1 "Existing Files", 2 the option without
// inputs, 3 "A Product Database"), the step list of method 1 (entry k - 1 for step k) and the table
// and row key of method 3.
struct TimeStepInfoBehaviour {
    std::uint8_t method = 0;
    std::vector<std::string> steps;
    std::string table;
    std::string rowKey;

    bool operator==(const TimeStepInfoBehaviour&) const = default;
};

// Step 5.
struct TimeStepInfoOutput {
    std::string folder;
    std::string prefix;
    std::string palette = "Default";
    std::int32_t constraintColor = 0;
    bool raster = false;
    bool bitmaps = false;
    bool information = false;
    bool groupScale = true;

    bool operator==(const TimeStepInfoOutput&) const = default;
};

struct TimeStepInfo {
    // The furthest step reached, 1 to 6 (6: the viewing utility).
    int stage = 1;
    // Start year, month, day, hour, minute, second; the same of the end; increment; unit; "Extended"
    // as "1" or "0".
    std::array<std::string, kCalendarValueCount> calendar;
    TimeStepInfoStep2 step2;                      // stage 2 on
    std::vector<TimeStepInfoBehaviour> behaviour;  // stage 3 on: one per factor
    std::vector<std::string> stepFunctions;        // stage 4 on: one GraphRecord per factor
    TimeStepInfoOutput output;                     // stage 5 on

    bool operator==(const TimeStepInfo&) const = default;
};

// Why the model cannot be saved, naming the value, or nullopt when it can.
std::optional<std::string> timeStepInfoSaveProblem(const TimeStepInfo& info);

// The whole file content: the line and CR LF. Throws TimeStepInfoError when the model cannot be saved.
std::string timeStepInfoText(const TimeStepInfo& info);

// Writes the file through a temporary file beside path; an existing file is replaced only when the
// whole new file is on disk. Nothing is written for a model that cannot be saved. Throws
// TimeStepInfoError (refused) or FileWriteError (disk).
void writeTimeStepInfoFile(const std::string& path, const TimeStepInfo& info);

// Reads the content (its lines joined with nothing in between) section by section, each record within
// its own section. Paths are read with "\" or "/" and kept with "/". Throws TimeStepInfoError with the
// reason for anything that is not a complete model of its stage.
TimeStepInfo parseTimeStepInfo(std::string_view text);

// Reads and parses the file at path in blocks. Relative paths (a model kept beside its grids) are taken
// from the file's own folder; a step entry only when it then names a file, since it may be a date label.
// Throws TimeStepInfoError, also when it cannot be read.
TimeStepInfo readTimeStepInfoFile(const std::string& path);

}  // namespace vorda
