#include "core/timestep/StepTableCsv.h"

#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"

namespace vorda {

std::vector<StepTableLine> parseStepTable(std::string_view text) {
    std::vector<StepTableLine> lines;
    for (const std::string& line : splitLines(text)) {
        StepTableLine l;
        std::size_t comma = line.find(',');
        l.key = line.substr(0, comma);
        l.hasComma = comma != std::string::npos;
        while (comma != std::string::npos) {
            const std::size_t next = line.find(',', comma + 1);
            l.values.push_back(line.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
            comma = next;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

bool isStepTableRow(const StepTableLine& line) { return line.values.size() >= 2 && isNumber(line.values[0]); }

std::vector<StepTableLine> readStepTable(const std::string& path) {
    std::string text;
    try {
        text = readWholeFile(path);
    } catch (const FileReadError&) {
        throw FileReadError("The table \"" + path + "\" cannot be read.");
    }
    return parseStepTable(text);
}

std::vector<std::string> stepTableRowKeys(const std::string& path) {
    std::vector<std::string> keys;
    for (const StepTableLine& line : readStepTable(path))
        if (isStepTableRow(line)) keys.push_back(line.key);
    return keys;
}

}  // namespace vorda
