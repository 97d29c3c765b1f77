/*
 * Converts lists of numbers or texts to and from comma-separated text, and turns an imported list
 * into a factor's custom points. Writing builds the whole text first and then hands it to
 * writeFileAtomically; reading loads the whole file, splits it into lines and walks the fields of
 * each. The number parser drops what is not a number, while the text parser keeps every item of a
 * line that is not blank. importPointList works only on the values in its request and touches no
 * file.
 */
#include "core/weighting/ValueListCsv.h"

#include <algorithm>

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/TextFile.h"
#include "core/weighting/CustomPoints.h"

namespace vorda {

namespace {

// The element type reaches shortestText unchanged, so floats and doubles each get their own number
// of digits. The values 1 and 2.5 give "1, 2.5" and a line end; an empty list gives the line end
// alone.
template <typename T>
std::string listText(const std::vector<T>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) s += ", ";
        s += shortestText(values[i]);
    }
    s += CRLF;
    return s;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string valueListText(const std::vector<double>& values) { return listText(values); }
std::string valueListText(const std::vector<float>& values) { return listText(values); }

void writeValueListCsv(const std::string& path, const std::vector<double>& values) {
    writeFileAtomically(path, valueListText(values));
}

void writeValueListCsv(const std::string& path, const std::vector<float>& values) {
    writeFileAtomically(path, valueListText(values));
}

std::vector<double> parseValueList(std::string_view text) {
    std::vector<double> values;
    for (const std::string& line : splitLines(text)) {
        CsvFieldWalk fields(line);
        for (std::string_view field; fields.next(field);) {
            std::string_view item = trimBlanks(field);
            // The length test keeps a lone quote, which is both first and last character, from
            // passing as a pair. Blanks inside the quotes are trimmed as well, so " 7 " in quotes
            // is still read as 7.
            if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                item = trimBlanks(item.substr(1, item.size() - 2));
            if (isNumber(item)) values.push_back(leadingNumber(item));
        }
    }
    return values;
}

namespace {
// Turns a read failure into ValueListError, so callers of both readers have one error type to
// handle.
std::string valueListFileText(const std::string& path) {
    try {
        return readWholeFile(path);
    } catch (const FileReadError&) {
        throw ValueListError("Cannot read \"" + path + "\".");
    }
}
}  // namespace

std::vector<double> readValueListCsv(const std::string& path) {
    return parseValueList(valueListFileText(path));
}

std::string valueListText(const std::vector<std::string>& texts) {
    std::string s;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) s += ", ";
        s += texts[i];
    }
    s += CRLF;
    return s;
}

void writeValueListCsv(const std::string& path, const std::vector<std::string>& texts) {
    writeFileAtomically(path, valueListText(texts));
}

std::vector<std::string> parseValueListTexts(std::string_view text) {
    std::vector<std::string> items;
    for (const std::string& line : splitLines(text)) {
        // Empty items count in this form, so a blank line is passed over before it could add one.
        if (trimBlanks(line).empty()) continue;
        CsvFieldWalk fields(line);
        for (std::string_view field; fields.next(field);) {
            std::string_view item = trimBlanks(field);
            // Unlike in parseValueList, blanks inside the quotes belong to the text and stay.
            if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
            items.push_back(isNumber(item) ? shortestText(leadingNumber(item)) : std::string(item));
        }
    }
    return items;
}

std::vector<std::string> readValueListTexts(const std::string& path) {
    return parseValueListTexts(valueListFileText(path));
}

// importPointList applies this same test, so its choice of branch agrees with whether the question
// was due.
bool needsResampleQuestion(size_t valueCount, size_t expectedCount) { return valueCount != expectedCount; }

std::string resampleQuestion(size_t valueCount, int pointCount) {
    return "The number of data points in your file is " + std::to_string(valueCount) +
           " while the number of points is " + std::to_string(pointCount) +
           ". Would you like the program to interpolate to fill the graph with your range of data rather than "
           "filling as much as possible?";
}

std::string stepResampleQuestion(size_t valueCount, int timeStepCount) {
    return "The number of data points in your file is " + std::to_string(valueCount) +
           " while the number of time steps is " + std::to_string(timeStepCount) +
           ". Would you like the program to interpolate to fill the graph with your range of data rather than "
           "filling as much as possible?";
}

// Works on copies and returns either a complete import or a refusal, so the caller's points are
// unchanged until it applies the result. One of three branches prepares the values, then a common
// loop stores them and widens the range.
PointImportResult importPointList(const PointImportRequest& r) {
    PointImportResult result;
    if (r.values.empty()) {
        result.refusal = "The file holds no numbers.";
        return result;
    }
    if (r.points.empty()) {
        result.refusal = "The function has no points to fill.";
        return result;
    }
    const size_t p = r.points.size();
    std::vector<double> values = r.values;
    double boxMax = r.boxMax, boxMin = r.boxMin;
    // The loop below reads this many values, so a branch that leaves it at P must also leave at
    // least P values.
    size_t take = p;
    // With matching counts the answer is ignored, because no question was asked.
    if (!needsResampleQuestion(values.size(), r.expectedCount)) {
        boxMax = boxMin = values.front();
        // One weight per time step (the time-step editor's own export among them): the points whose
        // spread over the steps gives those weights, not the weights of the first P steps.
        if (values.size() != p) values = fitStepPoints(values, static_cast<int>(p));
    } else if (r.answer == ResampleAnswer::Resample) {
        // All old points are replaced, so the old range no longer matters. It restarts from the
        // file's first value, taken before resampling.
        boxMax = boxMin = values.front();
        values = resampleValues(values, static_cast<int>(p));
    } else {
        // With 10 values for 32 points, points 11 to 32 keep their weights; with 40 values the
        // last 8 are dropped. The range starts from the request's numbers here.
        take = std::min(p, values.size());
    }

    PointImport import;
    import.points = r.points;
    for (size_t i = 0; i < take; ++i) {
        const double v = values[i];
        import.points[i] = r.store == PointStore::Single ? static_cast<double>(static_cast<float>(v)) : v;
        // The range follows the double value, even where the stored point was narrowed to a float.
        if (v > boxMax) boxMax = v;
        if (v < boxMin) boxMin = v;
    }
    import.boxMin = roundHalfEven(boxMin, 3);
    import.boxMax = roundHalfEven(boxMax, 3);
    result.import = std::move(import);
    return result;
}

}  // namespace vorda
