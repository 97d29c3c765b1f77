#pragma once
// The product database table: a text file whose lines hold a key and then one value per time step,
// fields separated by commas, without quoting and without trimming of blanks. The key is the text
// before the first comma. A line is a row of the table when it has at least two commas and its second
// field is a number; other lines (column names, blank lines, lines of a single value) are not rows.
// The factor behaviour step of the time-step wizard reads a row's values as multipliers per step and
// appends rows resampled to the number of steps; the time-step map generator reads the same tables.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

struct StepTableLine {
    std::string key;
    std::vector<std::string> values;  // the fields after the key, one per time step; empty without a comma
    bool hasComma = false;
};

// The lines of the table text in file order (LF or CR LF ends).
std::vector<StepTableLine> parseStepTable(std::string_view text);

// The line is listed as a row of the table.
bool isStepTableRow(const StepTableLine& line);

// The keys of the rows, in file order. Throws FileReadError when the file cannot be read.
std::vector<std::string> stepTableRowKeys(const std::string& path);

// The lines of the file. Throws FileReadError when it cannot be read.
std::vector<StepTableLine> readStepTable(const std::string& path);

// --- Rows as multipliers per time step -------------------------------------------------------------

inline constexpr char kBadDataFileMessage[] = "Bad Data File";
inline constexpr char kNotEnoughDataTitle[] = "Not Enough Data";

// The values of a line: the fields after the key in turn, each its leading number (0 when it starts
// with none); an empty field ends the row, except the text after the last comma, which is always the
// last value (0 when empty). "a,1,,3" has one value, "a,1,2," three. A row with a value beyond the
// range of a 32-bit float has none.
std::vector<float> stepRowValues(const StepTableLine& line);

// The values of the first row keyed key, skipping empty lines; none when the table cannot be read, a
// line without a comma comes before the row, no line has the key, or a value of the row lies beyond the
// range of a 32-bit float.
std::optional<std::vector<float>> readStepRowValues(const std::string& path, const std::string& key);

// The row resampled to steps values (steps >= 1): value k lies at (n - 1)(k - 1)/(steps - 1) + 1 along
// the row, taken linearly between its two neighbours; the first and last values stay. One step takes
// the first value. Values must not be empty.
std::vector<float> resampleStepRow(std::span<const float> values, int steps);

// The question asked when a row has values other than one per time step.
std::string stepRowCountQuestion(const std::string& key, const std::string& path, int valueCount, int stepCount);
// What the user is told before a resampled row is appended.
std::string expandedRowNotice(const std::string& key);

// The key a resampled row is appended under: the row's key followed by "Expanded".
std::string expandedRowKey(const std::string& key);
// The appended line, without its line end: the key, then the values in their shortest form, joined
// by commas.
std::string stepTableLineText(const std::string& key, std::span<const float> values);

// Appends the line, ended by CR LF, to the table, on a line of its own also when the file's last line
// has no end; the table is rewritten through FileWriter. Throws FileReadError when the table cannot be
// read, FileWriteError when it cannot be written (the old table then stays).
void appendStepTableLine(const std::string& path, std::string_view line);

}  // namespace vorda
