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
    int number = 0;
    size_t pos = 0;
    while (true) {
        ++number;
        auto comma = line.find(',', pos);
        if (line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos) == name)
            return number;
        if (comma == std::string_view::npos) return -1;
        pos = comma + 1;
    }
}

std::optional<std::string> CsvField(std::string_view line, int n) {
    if (auto field = CsvFieldView(line, n)) return std::string(*field);
    return std::nullopt;
}

std::optional<std::string_view> CsvFieldView(std::string_view line, int n) {
    checkLength(line);
    size_t pos = 0;
    for (int skipped = 1; skipped < n; ++skipped) {
        auto comma = line.find(',', pos);
        if (comma == std::string_view::npos) return std::nullopt;
        pos = comma + 1;
    }
    auto comma = line.find(',', pos);
    return line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
}

}  // namespace vorda
