#pragma once
// The ".inf" file written beside a suitability map: the model title, when it was made, the factors with
// their weights and directions (linear models) or weighting functions (non-linear models), and the
// constraints. Every line ends with CR LF.
#include "core/shell/Calendar.h"
#include "core/weighting/WeightingFunction.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

struct LinearInfoFactor {
    std::string fileName;  // without its folder, as the factor list shows it
    int weight = 0;
    bool highValuesGood = true;
};

struct LinearOutputInfo {
    std::string title;
    DateTime createdAt;  // the caller's clock
    std::vector<LinearInfoFactor> factors;
    std::vector<std::string> constraints;  // full paths, in list order
};

struct NonLinearInfoFactor {
    std::string fileName;
    WeightingFunction function;
};

struct NonLinearOutputInfo {
    std::string title;
    DateTime createdAt;
    std::vector<NonLinearInfoFactor> factors;
    std::vector<std::string> constraints;
};

std::string outputInfoText(const LinearOutputInfo& info);
std::string outputInfoText(const NonLinearOutputInfo& info);

// Pieces the time-step form of the file shares:
// "Created on " + short date + " at " + time of day ("Created on 3/7/2024 at 2:05:09 PM").
std::string createdOnLine(const DateTime& createdAt);
// "No Constraints Used", or "Constraints:" and one line of four blanks and the path per constraint;
// each line ending with CR LF.
std::string constraintSection(std::span<const std::string> constraints);
// The length of a name in characters (a multi-byte UTF-8 character counts once), which the columns of
// the factor lines are aligned by.
std::size_t textLength(std::string_view text);

// The information file of the map at mapPath: its extension replaced by "inf" (deer.asc -> deer.inf,
// a name without an extension gets ".inf"; a map that is itself named ".inf" gets ".inf" appended, so the
// information file never replaces the map).
std::string outputInfoPath(std::string_view mapPath);
// A bitmap export's path from the name chosen in the dialog: its extension replaced by "bmp".
std::string bitmapExportPath(std::string_view chosenName);

// Writes the text, replacing an existing file without a question; throws FileWriteError (the old file
// then stays as it was).
void writeOutputInfoFile(const std::string& path, std::string_view text);

}  // namespace vorda
