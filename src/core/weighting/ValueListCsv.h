#pragma once
// ValueListCsv: a list of numbers in a ".csv" file. Written as one line of values joined by ", " and
// ended by CR LF, always with "." as the decimal point so that any reader gets the same numbers back.
// Read as the items between commas and line ends over any number of lines; blanks and surrounding
// double quotes are removed, empty items and items that are not numbers are skipped.
#include "core/shell/UserError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

std::string valueListText(const std::vector<double>& values);
std::string valueListText(const std::vector<float>& values);  // 7 significant digits

// Throws FileWriteError; an existing file is untouched when writing fails.
void writeValueListCsv(const std::string& path, const std::vector<double>& values);
void writeValueListCsv(const std::string& path, const std::vector<float>& values);

std::vector<double> parseValueList(std::string_view text);

// The text form, for lists whose items are texts as the user typed them: written as they stand (empty
// items included) joined by ", "; read as every item, blanks around it and surrounding quotes removed,
// empty items kept (a blank line gives none), a number as its shortest text ("007" -> "7").
std::string valueListText(const std::vector<std::string>& texts);
void writeValueListCsv(const std::string& path, const std::vector<std::string>& texts);
std::vector<std::string> parseValueListTexts(std::string_view text);

class ValueListError : public UserError {
public:
    using UserError::UserError;
};
// Throws ValueListError when the file cannot be read.
std::vector<double> readValueListCsv(const std::string& path);
std::vector<std::string> readValueListTexts(const std::string& path);

// ---- Importing a list as custom points ----------------------------------------------------------

// The editor asks whether to resample whenever the file's count differs from the count it expects
// (the weighting editor: its point count; the time-step editor: its number of time steps).
bool needsResampleQuestion(size_t valueCount, size_t expectedCount);
// The question of the weighting editor, and of the time-step editor.
std::string resampleQuestion(size_t valueCount, int pointCount);
std::string stepResampleQuestion(size_t valueCount, int timeStepCount);

enum class ResampleAnswer {
    Resample,  // Yes: spread the file's values over all points
    Keep,      // No or Cancel: fill as many points as there are values
};

enum class PointStore { Double, Single };  // the time-step editor keeps its points as 32-bit floats

struct PointImportRequest {
    std::vector<double> values;  // the file's values in order
    std::vector<double> points;  // the factor's current points 1..P
    double boxMax = 0;           // the numbers in "Maximum Weight:" and "Minimum Weight:"
    double boxMin = 0;
    size_t expectedCount = 0;    // P in the weighting editor; the number of time steps in the time-step editor
    ResampleAnswer answer = ResampleAnswer::Keep;  // used only when the question was asked
    PointStore store = PointStore::Double;
};

struct PointImport {
    std::vector<double> points;  // the factor's points afterwards
    double boxMax = 0;           // the new contents of the two range boxes, rounded to 3 decimals
    double boxMin = 0;
};

struct PointImportResult {
    std::optional<PointImport> import;
    std::string refusal;  // why nothing changed
    bool ok() const { return import.has_value(); }
};

// Takes the values as the factor's points. A list of one weight per time step becomes the points whose
// spread over the steps reproduces it best, so a time-step function's own export reads back as the same
// points. The range boxes start from the first value when all points are replaced, and are widened by
// every value taken.
PointImportResult importPointList(const PointImportRequest& request);

}  // namespace vorda
