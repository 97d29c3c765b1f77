#pragma once
// Fields of comma-separated point data: first line the column names, no quoting or escaping,
// every comma separates two fields and blanks belong to the field.
#include "core/shell/UserError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

// Positions within a line are 16-bit: a longer line cannot be addressed.
inline constexpr std::size_t MaxCsvLineLength = 32767;

class CsvLineTooLong : public UserError {
public:
    CsvLineTooLong();
};

// Position (from 1) of the first field of line that equals name exactly, -1 when none does.
// Throws CsvLineTooLong for a line longer than MaxCsvLineLength.
int CsvFieldIndex(std::string_view line, std::string_view name);

// Field n (from 1; n <= 1 gives the first field) of line, nullopt when line has fewer than n fields.
// Callers that collect the missing field as a value use its traditional text: value_or("-1").
// Throws CsvLineTooLong for a line longer than MaxCsvLineLength.
std::optional<std::string> CsvField(std::string_view line, int n);
// As CsvField, without copying: a view into line.
std::optional<std::string_view> CsvFieldView(std::string_view line, int n);

}  // namespace vorda
