/*
 * Copies the data records that lie near some filter point into one CSV. The order of the steps
 * matters: paths and headers are checked first, then the points of all filter files are gathered
 * and indexed, and only then is the writer made and each data record tested against the index. An
 * error in the checks or the filter points is therefore thrown before any output is begun.
 */
#include "core/pointdata/ProximityFilter.h"

#include "core/pointdata/PointIndex.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/UserError.h"

#include <string>
#include <vector>

namespace vorda {

std::string proximityMissingColumnMessage(const std::string& name, const std::string& path) {
    return "The Column Header " + name + " was not found in " + path;
}

namespace {

// Kept per file, since the files of one set may hold the columns at different positions.
struct Columns {
    int x = 0;
    int y = 0;
};

Columns columnsOf(const std::string& path, const std::string& xName, const std::string& yName) {
    PointFileReader in(path);
    const int x = in.column(xName);
    if (x < 0) throw UserError(proximityMissingColumnMessage(xName, path));
    const int y = in.column(yName);
    if (y < 0) throw UserError(proximityMissingColumnMessage(yName, path));
    return {x, y};
}

// A short record's missing field reads as the text "-1", as the shared field rule gives it.
std::string_view fieldOr(std::string_view line, int n) { return CsvFieldView(line, n).value_or("-1"); }

}  // namespace

void runProximityFilter(const ProximityFilterRequest& request, const MonitorProgress& progress) {
    // Both lists are searched before any file is opened, as the output would otherwise replace one
    // of its own sources.
    for (const auto* list : {&request.dataFiles, &request.filterFiles})
        for (const std::string& file : *list)
            if (sameFile(file, request.output))
                throw UserError("The output file cannot be one of the data or filter files!");

    std::vector<Columns> filterColumns, dataColumns;
    for (const std::string& path : request.filterFiles)
        filterColumns.push_back(columnsOf(path, request.filterX, request.filterY));
    for (const std::string& path : request.dataFiles)
        dataColumns.push_back(columnsOf(path, request.dataX, request.dataY));

    std::vector<double> xs, ys;
    for (std::size_t f = 0; f < request.filterFiles.size(); ++f) {
        PointFileReader in(request.filterFiles[f]);
        std::string_view line;
        while (in.nextRecord(line)) {
            const std::string_view x = fieldOr(line, filterColumns[f].x);
            const std::string_view y = fieldOr(line, filterColumns[f].y);
            if (!isNumber(x) || !isNumber(y))
                throw UserError("The filter point on line " + std::to_string(in.recordsRead() + 1) + " of " +
                                request.filterFiles[f] + " has an X or Y that is no number!");
            xs.push_back(leadingNumber(x));
            ys.push_back(leadingNumber(y));
        }
    }
    // The index holds spans over xs and ys; from here on neither may grow, as that could move the
    // coordinates.
    const PointIndex index(xs, ys);

    FileWriter out(request.output);
    const double fileCount = static_cast<double>(request.dataFiles.size());
    for (std::size_t d = 0; d < request.dataFiles.size(); ++d) {
        PointFileReader in(request.dataFiles[d]);
        // The header lines of the later data files are dropped.
        if (d == 0) out.line(in.header());
        std::string_view line;
        while (in.nextRecord(line)) {
            const double x = leadingNumber(fieldOr(line, dataColumns[d].x), BlankRule::Anywhere);
            const double y = leadingNumber(fieldOr(line, dataColumns[d].y), BlankRule::Anywhere);
            if (index.anyWithin(x, y, request.radius)) out.line(line);
            // An empty size is left out to avoid dividing by zero. Halfway through the second of
            // four files this reports 100 * 1.5 / 4, cut to 37.
            if (progress && in.recordsRead() % 1024 == 0 && in.fileSize() > 0)
                progress(static_cast<int>(100 * (static_cast<double>(d) + static_cast<double>(in.position()) /
                                                                       static_cast<double>(in.fileSize())) /
                                          fileCount));
        }
    }
    out.commit();
    if (progress) progress(100);
}

}  // namespace vorda
