#pragma once
// The graph record: the one text form of a weighting or time-step function, kept in ".gri" files and
// inside model and time-step information files. Layout: "*", then the fields, each followed by "*":
// point count P, the parameters (type 1..5) x (parameter 1..4), display maximum, display minimum,
// graph type, points 1..P. Numbers use "." and carry a leading blank when not negative.
#include "core/shell/UserError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/weighting/WeightingFunction.h"

namespace vorda {

// The record of a weighting function (64-bit points, 15 significant digits).
std::string writeRecord(const WeightingFunction& fn);
// The record of a time-step function: its points are 32-bit floats (7 significant digits).
std::string writeStepRecord(const WeightingFunction& fn);

// Reads a record (with its leading "*") into fn. The whole record is checked first; a record that is
// refused leaves fn exactly as it was, and the reason is returned. Refused: no leading "*", a point
// count that is not 2..500, fewer fields than the count asks for, a field that is not a number, an
// invert flag other than 0 or 1, a graph type other than 1..6, a curve that cannot be computed.
// Text after the last point is ignored.
std::optional<std::string> readRecord(std::string_view record, WeightingFunction& fn);
// The same for a time-step function of a model with timeStepCount steps: 2..timeStepCount points,
// each stored as a 32-bit float.
std::optional<std::string> readStepRecord(std::string_view record, WeightingFunction& fn, int timeStepCount);

class GraphInfoFileError : public UserError {
public:
    using UserError::UserError;
};

// A ".gri" file: one record per line, CR LF after each. Throws FileWriteError; an existing file is
// untouched when writing fails.
void writeGraphInfoFile(const std::string& path, const std::vector<std::string>& records);
// The lines of a ".gri" file in order (line ends removed). Throws GraphInfoFileError when the file
// cannot be read.
std::vector<std::string> readGraphInfoFile(const std::string& path);

}  // namespace vorda
