#pragma once
// The reading that the event counts share (countEvents and countSeriesEvents): the event files in
// order, each with its coordinate columns found and the filter prepared; a file without a header or
// without both coordinate columns is reported and skipped, as is one that cannot be read; every record
// is offered with whether the filter keeps it, and the progress is told every 30 data lines.
#include "core/shell/PointFile.h"
#include "core/shell/RecordFilter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

struct EventFiles {
    const std::vector<std::string>& files;
    const std::string& xName;
    const std::string& yName;
    RecordFilter& filter;
    const std::function<void(const std::string& message)>& report;  // may be empty
    const std::function<void(double percent)>& progress;            // may be empty
};

// openFile(in, path) is asked once the coordinate columns are there; false skips the file (it reports
// why itself). onRecord(line, xy, kept) is called for every data record of a file that is read.
template <class OpenFile, class OnRecord>
void readEventFiles(const EventFiles& events, OpenFile&& openFile, OnRecord&& onRecord) {
    constexpr std::uint64_t kProgressLines = 30;
    auto report = [&](const std::string& message) {
        if (events.report) events.report(message);
    };
    const double files = static_cast<double>(events.files.size());
    for (std::size_t f = 0; f < events.files.size(); ++f) {
        const std::string& path = events.files[f];
        readOneOfFiles(
            [&] {
                PointFileReader in(path);
                const CoordinateColumns xy = findCoordinateColumns(in.header(), events.xName, events.yName);
                events.filter.prepare(in.header(), path);
                if (!in.hasHeader() || !xy.complete()) {
                    report(missingCoordinatesMessage(in.hasHeader() ? xy : CoordinateColumns{}, events.xName,
                                                     events.yName, path));
                    return;
                }
                if (!openFile(in, path)) return;
                const double length = static_cast<double>(in.fileSize());
                std::string_view line;
                std::uint64_t lines = 0;
                while (in.nextRecord(line)) {
                    if (++lines == 1) events.filter.firstRecord(line);
                    onRecord(line, xy, events.filter.passes(line));
                    if (lines % kProgressLines == 0 && events.progress && length > 0) {
                        const double done = static_cast<double>(in.position() / 128 * 128) / length;
                        events.progress(100.0 * done / files + 100.0 * static_cast<double>(f) / files);
                    }
                }
            },
            report);
    }
}

}  // namespace vorda
