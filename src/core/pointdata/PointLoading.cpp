#include "core/pointdata/PointLoading.h"

#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/RecordFilter.h"

#include <optional>

namespace vorda {

namespace {

constexpr std::uint64_t kProgressRecords = 30;

struct Columns {
    int x = 0, y = 0, v = 0;
};

// Walks the first line's fields from the left; a name occurring twice takes its later position while
// the walk goes on. The walk stops once all three are found.
Columns findColumns(std::string_view header, const PointLoadRequest& request) {
    Columns found;
    CsvFieldWalk fields(header);
    int n = 0;
    for (std::string_view field; fields.next(field);) {
        ++n;
        if (field == request.xName) found.x = n;
        if (field == request.yName) found.y = n;
        if (field == request.valueName) found.v = n;
        if (found.x > 0 && found.y > 0 && found.v > 0) break;
    }
    return found;
}

std::optional<double> coordinate(std::string_view line, int n) {
    std::optional<std::string_view> field;
    try {
        field = CsvFieldView(line, n);
    } catch (const CsvLineTooLong&) {
        return std::nullopt;
    }
    // Whether there is a number is decided as the evaluation's count decides it; the number itself is
    // read as the gridding routine reads its lists.
    if (!field || !leadingNumberIfAny(*field)) return std::nullopt;
    return leadingNumber(*field, BlankRule::Anywhere);
}

}  // namespace

std::string missingPointColumnsMessage(const PointLoadRequest& request, int xCol, int yCol, int vCol,
                                       const std::string& path) {
    std::vector<std::string> missing;
    if (xCol <= 0) missing.push_back(request.xName);
    if (yCol <= 0) missing.push_back(request.yName);
    if (!request.countHits && vCol <= 0) missing.push_back(request.valueName);
    return missing.empty() ? std::string() : missingColumnsMessage(missing, path);
}

PointLists loadPointRecords(const PointLoadRequest& request) {
    PassAllRecords passAll;
    RecordFilter& filter = request.filter ? *request.filter : passAll;
    auto report = [&](const std::string& message) {
        if (request.report) request.report(message);
    };
    PointLists lists;
    const double files = static_cast<double>(request.files.size());
    std::uint64_t records = 0;
    for (std::size_t f = 0; f < request.files.size(); ++f) {
        const std::string& path = request.files[f];
        // A read failure, a header too long, a column the filter lacks: reported, and on to the next file.
        readOneOfFiles(
            [&] {
                PointFileReader in(path);
                Columns col = in.hasHeader() ? findColumns(in.header(), request) : Columns{};
                if (request.countHits) col.v = 1;  // the value is not used
                if (std::string missing = missingPointColumnsMessage(request, col.x, col.y, col.v, path); !missing.empty()) {
                    report(missing);
                    return;
                }
                filter.prepare(in.header(), path);
                const double length = static_cast<double>(in.fileSize());
                std::string_view line;
                bool first = true;
                while (in.nextRecord(line)) {
                    if (first) filter.firstRecord(line);
                    first = false;
                    const auto x = coordinate(line, col.x);
                    const auto y = coordinate(line, col.y);
                    if (x && y && filter.passes(line)) {
                        // A line too long to split has no value, as one without the field.
                        const std::optional<std::string_view> value = [&]() -> std::optional<std::string_view> {
                            try {
                                return CsvFieldView(line, col.v);
                            } catch (const CsvLineTooLong&) {
                                return std::nullopt;
                            }
                        }();
                        // A value beyond the range of a double would grid as 0: the record is skipped
                        // as one with an unreadable coordinate is.
                        if (!request.countHits && value && !leadingNumberChecked(*value, BlankRule::Anywhere))
                            continue;
                        lists.x.push_back(shortestText(*x));
                        lists.y.push_back(shortestText(*y));
                        lists.v.emplace_back(value.value_or("-1"));
                    }
                    if (++records % kProgressRecords == 0 && request.progress && length > 0) {
                        const double read = static_cast<double>(in.position() / 128 * 128) / length;
                        request.progress(100.0 * (static_cast<double>(f) + read) / files);
                    }
                }
            },
            report);
    }
    if (request.progress) request.progress(100);
    return lists;
}

}  // namespace vorda
