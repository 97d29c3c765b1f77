#pragma once
// The insolation window's input rules: the check of each box as the user leaves it, the cleaning of the
// file prefix, and the five header values by which every input grid must fit the first one loaded.
#include "core/rastertools/InsolationRun.h"

#include <array>
#include <optional>
#include <string>

namespace vorda {

enum class InsolationField {
    HourInterval, Transmittivity, SolarConstant, Latitude, Longitude,
    StartMonth, EndMonth, StartDay, EndDay, StartYear, EndYear, StartHour, EndHour,
};

struct FieldVerdict {
    bool valid = true;
    std::string message;     // when not valid
    bool focusBack = false;  // the box keeps the focus until it is valid
};

// The test of one box, with the texts of the other boxes where it takes them (the date of its group).
FieldVerdict checkInsolationField(InsolationField field, const InsolationRequest& texts);

// The prefix as the window keeps it: / : ? * | < > and the double quote become "_" from the third
// character on, and the result is one safe file-name component.
std::string cleanInsolationPrefix(const std::string& prefix);

inline constexpr char kInconsistentGridMessage[] = "This map is not consistent with the specifications of your other map!";

}  // namespace vorda
