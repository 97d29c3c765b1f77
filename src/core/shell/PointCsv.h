#pragma once
// Fields of comma-separated text (point data, tables, value lists): no quoting or escaping, every comma
// separates two fields and blanks belong to the field. In point data the first line names the columns.
#include "core/shell/UserError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

// The UTF-8 byte-order mark that spreadsheets write in front of a "CSV UTF-8" file.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The one comma split of every reader of comma-separated text: the fields of one line from the left.
// Every comma ends a field and the text after the last comma is the last field, so a line without
// commas is one field and "" is one empty field. A byte-order mark at the start of the line belongs to no
// field: it stands in front of the first column's name, which would otherwise never match.
//
//     CsvFieldWalk fields(line);
//     for (std::string_view field; fields.next(field);) ...
class CsvFieldWalk {
public:
    explicit CsvFieldWalk(std::string_view line) noexcept : rest_(line) {
        if (rest_.starts_with(Utf8ByteOrderMark)) rest_.remove_prefix(Utf8ByteOrderMark.size());
    }
    // The next field; false once the last field was handed out.
    bool next(std::string_view& field) noexcept {
        if (done_) return false;
        const std::size_t comma = rest_.find(',');
        field = rest_.substr(0, comma);
        if (comma == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(comma + 1);
        }
        return true;
    }
    // Passes over count fields; false when the line has fewer.
    bool skip(int count) noexcept {
        std::string_view field;
        for (int i = 0; i < count; ++i)
            if (!next(field)) return false;
        return true;
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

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
