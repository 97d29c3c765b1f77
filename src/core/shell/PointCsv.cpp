/*
 * Finds one field of a comma-separated line by name or by number, first rejecting an overlong line
 * and then walking the fields from the left until the wanted one.
 */
#include "core/shell/PointCsv.h"

namespace vorda {

namespace {

void checkLength(std::string_view line) {
    if (line.size() > MaxCsvLineLength) throw CsvLineTooLong();
}

}  // namespace

CsvLineTooLong::CsvLineTooLong()
    : UserError("A line of the file is longer than 32767 characters.") {}

int CsvFieldIndex(std::string_view line, std::string_view name) {
    checkLength(line);
    CsvFieldWalk fields(line);
    int number = 0;
    for (std::string_view field; fields.next(field);) {
        ++number;
        if (field == name) return number;
    }
    return -1;
}

std::optional<std::string> CsvField(std::string_view line, int n) {
    if (auto field = CsvFieldView(line, n)) return std::string(*field);
    return std::nullopt;
}

std::optional<std::string_view> CsvFieldView(std::string_view line, int n) {
    checkLength(line);
    CsvFieldWalk fields(line);
    std::string_view field;
    // For "a,b" and n = 3 the skip of two fields still succeeds and only next fails, so both
    // results must be tested.
    if (!fields.skip(n > 1 ? n - 1 : 0) || !fields.next(field)) return std::nullopt;
    return field;
}

}  // namespace vorda
