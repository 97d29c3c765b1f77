/*
 * Converts a WeightingFunction to and from a one-line text record, and stores lists of such
 * records in a file. Writing and reading share one field order: point count, parameters, display
 * maximum and minimum, graph type, points. The weighting and time-step variants differ in point
 * precision and, on reading, in the point limit and the curve steps used for checking. File
 * functions handle records as plain lines and leave parsing to the caller.
 */
#include "core/weighting/GraphRecord.h"

#include <cmath>
#include <utility>

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"
#include "core/weighting/CurveGenerators.h"

namespace vorda {

namespace {

// Five curve types with four parameters each; all are stored, whichever type is active.
constexpr int kParameterFields = 20;

enum class PointForm { Double, Single };

std::string record(const WeightingFunction& fn, PointForm form) {
    std::string out = "*";
    auto field = [&out](const std::string& text) {
        out += text;
        out += '*';
    };
    field(plainText(static_cast<double>(fn.pointCount())));
    // The reader finds a parameter again at index t * 4 + k, so this nesting must not change.
    for (const GraphParameters& p : fn.parameters)
        for (double v : p) field(plainText(v));
    field(plainText(fn.displayMax));
    field(plainText(fn.displayMin));
    field(plainText(static_cast<double>(static_cast<int>(fn.type))));
    for (double v : fn.points) field(form == PointForm::Single ? plainText(static_cast<float>(v)) : plainText(v));
    return out;
}

// Takes the fields off the front of a record, each ended by "*".
class FieldReader {
public:
    explicit FieldReader(std::string_view rest) : rest_(rest) {}
    std::optional<std::string_view> next() {
        // Text after the last star is not returned as a field: "2*0*7" gives 2 and 0, then
        // nothing. Two stars in a row give an empty field.
        const size_t star = rest_.find('*');
        if (star == std::string_view::npos) return std::nullopt;
        std::string_view f = rest_.substr(0, star);
        rest_.remove_prefix(star + 1);
        return f;
    }

private:
    std::string_view rest_;
};

// Returns the reason for a refusal, or nullopt on success.
std::optional<std::string> read(std::string_view text, WeightingFunction& fn, int maxPoints, int curveSteps,
                                PointForm form) {
    if (text.empty() || text.front() != '*') return "The graph record does not start with \"*\".";
    FieldReader fields(text.substr(1));
    const std::string tooShort = "The graph record ends before its last field.";

    auto countField = fields.next();
    if (!countField) return tooShort;
    if (!isNumber(*countField)) return "The graph record's number of points is not a number.";
    const double countValue = leadingNumber(*countField);
    // A huge count becomes 0 before the conversion to an integer, and the range check below then
    // refuses it.
    const long long count = std::abs(countValue) < 1e9 ? roundToInteger(countValue) : 0;
    if (count < MinPointCount || count > maxPoints)
        return "The graph record's number of points must be between " + std::to_string(MinPointCount) + " and " +
               std::to_string(maxPoints) + ".";

    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(kParameterFields + 3 + count));
    // The count fixes how many fields follow. With 5 points there are 28: parameters at 0 to 19,
    // the display range at 20 and 21, the type at 22 and the points at 23 to 27. Fields beyond
    // these are ignored.
    for (long long i = 0; i < kParameterFields + 3 + count; ++i) {
        auto f = fields.next();
        if (!f) return tooShort;
        if (!isNumber(*f)) return "The graph record holds a field that is not a number: \"" + std::string(*f) + "\".";
        numbers.push_back(leadingNumber(*f));
    }

    WeightingFunction read;
    for (size_t t = 0; t < 5; ++t)
        for (size_t k = 0; k < 4; ++k) read.parameters[t][k] = numbers[t * 4 + k];
    // Checked for every record, even when another graph type is active, because the flag is stored
    // with all of them.
    const double invert = read.parameters[4][3];
    if (invert != 0 && invert != 1) return "The graph record's invert flag must be 0 or 1.";
    read.displayMax = numbers[kParameterFields];
    read.displayMin = numbers[kParameterFields + 1];
    const double type = numbers[kParameterFields + 2];
    // The value must be whole and in range before the cast to GraphType; 2.5 would otherwise be
    // cut to 2.
    if (type != std::floor(type) || type < 1 || type > 6) return "The graph record's graph type must be 1 to 6.";
    read.type = static_cast<GraphType>(static_cast<int>(type));
    read.points.assign(numbers.begin() + kParameterFields + 3, numbers.end());
    if (form == PointForm::Single) {
        for (double& v : read.points) {
            v = static_cast<float>(v);
            // A value that fits a double can become infinite as a float, so the check follows the
            // rounding.
            if (!std::isfinite(v)) return "The graph record holds a point too large for a time-step weight.";
        }
    }
    // A trial run with the caller's step count: parameters that parse well can still give no
    // curve, such as a bell with deviation 0.
    if (isCurveType(read.type)) {
        CurveResult c = sampleCurve(read.type, read.parametersOf(read.type), curveSteps);
        if (!c.ok()) return "The graph record's curve cannot be drawn: " + c.refusal;
    }
    // The only write to the caller's function, made after the last check, so a refused record
    // leaves it as it was.
    fn = std::move(read);
    return std::nullopt;
}

}  // namespace

std::string writeRecord(const WeightingFunction& fn) { return record(fn, PointForm::Double); }

std::string writeStepRecord(const WeightingFunction& fn) { return record(fn, PointForm::Single); }

std::optional<std::string> readRecord(std::string_view text, WeightingFunction& fn) {
    return read(text, fn, MaxWeightPointCount, WeightCurveSteps, PointForm::Double);
}

std::optional<std::string> readStepRecord(std::string_view text, WeightingFunction& fn, int timeStepCount) {
    // The time-step count is also the point limit, so a record holds at most one point per step.
    return read(text, fn, timeStepCount, timeStepCurveSteps(timeStepCount), PointForm::Single);
}

void writeGraphInfoFile(const std::string& path, const std::vector<std::string>& records) {
    FileWriter out(path);
    for (const std::string& r : records) out.line(r);
    out.commit();
}

std::vector<std::string> readGraphInfoFile(const std::string& path) {
    try {
        return splitLines(readWholeFile(path));
    } catch (const FileReadError&) {
        // Callers get the graph file's own error type with the path in its message; exceptions of
        // other types pass through unchanged.
        throw GraphInfoFileError("Cannot read \"" + path + "\".");
    }
}

}  // namespace vorda
