/*
 * Reads product tables, turns a row into one multiplier per time step, stretches or shrinks a row
 * to another step count, and appends the result as a new row. Reading goes from the whole file
 * through parseStepTable to plain text fields; numbers are made from them only when a row's values
 * are asked for. On the way back stepTableLineText builds the line and appendStepTableLine
 * rewrites the table with it.
 */
#include "core/timestep/StepTableCsv.h"

#include <cmath>
#include <limits>

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/TextFile.h"

namespace vorda {

std::vector<StepTableLine> parseStepTable(std::string_view text) {
    std::vector<StepTableLine> lines;
    for (const std::string& line : splitLines(text)) {
        StepTableLine l;
        CsvFieldWalk fields(line);
        std::string_view field;
        fields.next(field);
        l.key = field;
        while (fields.next(field)) l.values.emplace_back(field);
        // A line that is a key alone has no further field, so the values found also tell whether
        // there was a comma.
        l.hasComma = !l.values.empty();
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

// Equal keys are all listed, while readStepRowValues finds only the first row of a key.
std::vector<std::string> stepTableRowKeys(const std::string& path) {
    std::vector<std::string> keys;
    for (const StepTableLine& line : readStepTable(path))
        if (isStepTableRow(line)) keys.push_back(line.key);
    return keys;
}

namespace {

// The row's values; none when one lies beyond the range of a 32-bit float, which holds no such number.
std::optional<std::vector<float>> rowValues(const StepTableLine& line) {
    std::vector<float> values;
    for (std::size_t i = 0; i < line.values.size(); ++i) {
        const bool last = i + 1 == line.values.size();
        // An empty field ends the row only when others follow it; an empty last field goes on to
        // the conversion and counts as 0.
        if (!last && line.values[i].empty()) break;
        const double v = leadingNumber(line.values[i]);
        // Tested before the cast, since converting a double beyond the range of float is undefined
        // behaviour. Fields after the one that ended the row are not looked at and cannot spoil
        // it.
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
        values.push_back(static_cast<float>(v));
    }
    return values;
}

}  // namespace

// A row out of range and a row without values both come back empty here; readStepRowValues keeps
// the first case apart as no value.
std::vector<float> stepRowValues(const StepTableLine& line) { return rowValues(line).value_or(std::vector<float>{}); }

std::optional<std::vector<float>> readStepRowValues(const std::string& path, const std::string& key) {
    std::vector<StepTableLine> lines;
    try {
        lines = readStepTable(path);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
    for (const StepTableLine& line : lines) {
        // A line such as ",1,2" has an empty key too, but its comma makes it a row that an empty
        // key can match.
        if (line.key.empty() && !line.hasComma) continue;  // an empty line
        // Comes before the key test, so a line that is the key alone also ends the search. Lines
        // after the matching row are not checked.
        if (!line.hasComma) return std::nullopt;
        if (line.key == key) return rowValues(line);
    }
    return std::nullopt;
}

// The values 10, 20, 40 taken to 5 steps are read at places 1, 1.5, 2, 2.5 and 3, which gives 10,
// 15, 20, 30, 40.
std::vector<float> resampleStepRow(std::span<const float> values, int steps) {
    std::vector<float> r;
    if (values.empty() || steps < 1) return r;
    const double n = static_cast<double>(values.size());
    r.reserve(static_cast<std::size_t>(steps));
    for (int k = 1; k <= steps; ++k) {
        // A single step has no interval to divide by, so it is placed at 1 directly.
        const double s = steps == 1 ? 1.0 : (n - 1) * (k - 1) / (steps - 1) + 1;
        const double whole = std::floor(s);
        const auto at = static_cast<std::size_t>(whole) - 1;
        // A whole place is copied without looking at its neighbour. This matters for the last
        // step, which lies at n, where values[at + 1] would be past the end.
        if (s == whole) {
            r.push_back(values[at]);
        } else {
            const double lower = values[at];
            r.push_back(static_cast<float>(lower + (s - whole) * (values[at + 1] - lower)));
        }
    }
    return r;
}

std::string stepRowCountQuestion(const std::string& key, const std::string& path, int valueCount, int stepCount) {
    // The text stops at "is" without a blank because plainText puts one before the number.
    return "The number of time step values in row " + key + " of " + path + " is" +
           plainText(static_cast<double>(valueCount)) + " while the number of time steps is " +
           plainText(static_cast<double>(stepCount)) + ". Would you like to program to automatically " +
           (valueCount > stepCount ? "shrink" : "stretch") + " the number of steps to your time steps?";
}

std::string expandedRowNotice(const std::string& key) {
    return "The Data Used Will Be Written To the Same File With the Title " + key + " Expanded";
}

std::string expandedRowKey(const std::string& key) { return key + "Expanded"; }

std::string stepTableLineText(const std::string& key, std::span<const float> values) {
    std::string line = key;
    for (float v : values) {
        line += ',';
        line += shortestText(v);
    }
    return line;
}

void appendStepTableLine(const std::string& path, std::string_view line) {
    // The most that is read of a table, 256 MiB. A text that fills the limit may have been cut
    // there, so exactly this size is refused as well.
    constexpr std::size_t limit = std::size_t{256} << 20;
    std::string text;
    try {
        text = readWholeFile(path, limit);
    } catch (const FileReadError&) {
        throw FileReadError("The table \"" + path + "\" cannot be read.");
    }
    // Rewriting only part of a table would lose the rest.
    if (text.size() >= limit) throw FileReadError("The table \"" + path + "\" is too large to be added to.");
    // Without this the new key would run on from the last value of an unended line. An empty table
    // gets no line end, which would leave a blank first line.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += CRLF;
    text += line;
    text += CRLF;
    writeFileAtomically(path, text);
}

}  // namespace vorda
