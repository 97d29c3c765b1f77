#pragma once
// The product database table: a text file whose lines hold a key and then one value per time step,
// fields separated by commas, without quoting and without trimming of blanks. The key is the text
// before the first comma. A line is a row of the table when it has at least two commas and its second
// field is a number; other lines (column names, blank lines, lines of a single value) are not rows.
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

}  // namespace vorda
