/*
 * Turns the rows of a point file into projected points, track fixes, an extent or picture pixels.
 * Each reader passes its column names and a lambda to forEachRecord, which finds the columns once
 * and then feeds the lambda line by line. The two loaders throw when the file or a column is
 * missing and count the rows they skip. The extent and drawing functions return nullopt in that
 * case and pass over bad rows uncounted.
 */
#include "core/vector/CsvOverlays.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/shell/FileReadError.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"

namespace vorda {

namespace {

// An empty line counts as blank too, because all_of holds for an empty range. A line of bare
// commas does not, so it still reaches the row callback.
bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Calls row(line) for every record that is not blank; false when the file cannot be opened or lacks
// one of the named columns (their positions go to columns, in the order of names). A first line too
// long to address its fields throws PointFileHeaderTooLong.
bool forEachRecord(const std::string& path, std::initializer_list<std::string_view> names, std::vector<int>& columns,
                   const std::function<void(std::string_view line, std::uint64_t dataLine)>& row) {
    try {
        PointFileReader in(path);
        if (!in.hasHeader()) return false;
        // The callers' lambdas hold this same vector by reference and index it for every row, so
        // all positions must be in place before the first row is delivered.
        columns.clear();
        for (std::string_view name : names) {
            columns.push_back(in.column(name));
            // Positions count from 1, so a lower number means the header lacks the name. The
            // vector may be left partly filled, but no row is delivered and no caller reads it
            // after false.
            if (columns.back() < 1) return false;
        }
        std::string_view line;
        // The two catches tell the stages apart: a FileReadError while opening the file or finding
        // the columns gives false, while one raised among the rows only ends the loop and the
        // result is still true.
        try {
            while (in.nextRecord(line))
                if (!isBlank(line)) row(line, in.recordsRead());
        } catch (const FileReadError&) {
            // A file that fails part-way keeps the rows read before.
        }
        return true;
    } catch (const FileReadError&) {
        return false;
    }
}

// The drawing and extent side shows no message: a header too long to read is a file without columns.
bool forEachRecordQuietly(const std::string& path, std::initializer_list<std::string_view> names,
                          std::vector<int>& columns,
                          const std::function<void(std::string_view line, std::uint64_t dataLine)>& row) {
    try {
        return forEachRecord(path, names, columns, row);
    } catch (const PointFileHeaderTooLong&) {
        return false;
    }
}

}  // namespace

MissingColumnHeadings::MissingColumnHeadings(const std::string& path)
    : UserError("Not All Column Headings in " + path + " Have Been Specified!") {}

LoadedPoints LoadPointCoords(const std::string& path, const OverlayProjection& projection, bool isShapefile,
                             std::string_view xName, std::string_view yName) {
    // A shapefile has its own reader, so the column names play no part on this path.
    if (isShapefile) return loadShapefilePoints(path, projection);
    LoadedPoints out;
    const ProjectionStep project(projection);
    std::optional<PlanePoint> first;
    std::vector<int> col;
    const bool read = forEachRecord(path, {xName, yName}, col, [&](std::string_view line, std::uint64_t) {
        const auto x = numericField(line, col[0]);
        const auto y = numericField(line, col[1]);
        // An unread number and a failed conversion both end as an empty p, so one test below sorts
        // the row into points or skipped.
        const auto p = x && y ? project(*x, *y) : std::nullopt;
        if (p) {
            // Keeps the pair as it was read, not as projected, because exportZone works a zone out
            // from latitude and longitude. Only a row that converted can set it, so a skipped row
            // has no say in the zone.
            if (!first) first = PlanePoint{*x, *y};
            out.points.push_back(*p);
        } else {
            ++out.skipped;
        }
    });
    // Only a missing file or column throws. A file with both columns but no usable row returns no
    // points and a skipped count.
    if (!read) throw MissingColumnHeadings(path);
    out.zone = project.exportZone(first);
    return out;
}

LoadedTrack LoadCsvTrack(const std::string& path, const OverlayProjection& projection, std::string_view xName,
                         std::string_view yName, std::string_view dateName, std::string_view timeName) {
    LoadedTrack out;
    const ProjectionStep project(projection);
    std::optional<PlanePoint> first;
    std::vector<int> col;
    const bool read = forEachRecord(
        path, {xName, yName, dateName, timeName}, col, [&](std::string_view line, std::uint64_t dataLine) {
            const auto x = numericField(line, col[0]);
            const auto y = numericField(line, col[1]);
            std::optional<DateTime> time;
            // A line too long to address its fields costs only this row: time is left empty, the
            // row is counted as skipped and the reading goes on.
            try {
                const auto date = CsvFieldView(line, col[2]);
                const auto clock = CsvFieldView(line, col[3]);
                if (date && clock) time = parseDateTime(std::string(*date) + " " + std::string(*clock));
            } catch (const CsvLineTooLong&) {
                time.reset();
            }
            // Position, date and time must all be there. Good coordinates with an unreadable time
            // are not projected at all.
            const auto p = x && y && time ? project(*x, *y) : std::nullopt;
            if (p) {
                if (!first) first = PlanePoint{*x, *y};
                // dataLine comes from the reader's own count, so it still points at the right line
                // of the file when earlier rows were skipped.
                out.fixes.push_back({*p, *time, 0, dataLine});
            } else {
                ++out.skipped;
            }
        });
    if (!read) throw MissingColumnHeadings(path);
    out.zone = project.exportZone(first);
    return out;
}

// The box is gathered in the file's own coordinates and only its two corners are projected, so the
// conversion runs twice however many rows there are.
std::optional<ShapeExtent> GetCsvPointExtent(const std::string& path, std::string_view xName, std::string_view yName,
                                             const OverlayProjection& projection) {
    std::optional<ShapeExtent> raw;
    std::vector<int> col;
    const bool read = forEachRecordQuietly(path, {xName, yName}, col, [&](std::string_view line, std::uint64_t) {
        const auto x = numericField(line, col[0]);
        const auto y = numericField(line, col[1]);
        // Rows at 0 are taken for rows without a position.
        if (!x || !y || *x == 0 || *y == 0 || !std::isfinite(*x) || !std::isfinite(*y)) return;
        // The first usable row starts the box as a single point, which avoids made-up starting
        // limits. Rows (3, 7) and (5, 2) give 3 to 3 by 7 to 7, then 3 to 5 by 2 to 7.
        if (!raw) {
            raw = ShapeExtent{*x, *y, *x, *y};
            return;
        }
        raw->xMin = std::min(raw->xMin, *x);
        raw->xMax = std::max(raw->xMax, *x);
        raw->yMin = std::min(raw->yMin, *y);
        raw->yMax = std::max(raw->yMax, *y);
    });
    if (!read || !raw) return std::nullopt;
    const ProjectionStep project(projection);
    const auto lower = project(raw->xMin, raw->yMin);
    const auto upper = project(raw->xMax, raw->yMax);
    if (!lower || !upper) return std::nullopt;
    return ShapeExtent{lower->x, lower->y, upper->x, upper->y};
}

std::optional<ProjectedShapes> projectedCsvPoints(const std::string& path, std::string_view xName,
                                                  std::string_view yName, const OverlayProjection& projection) {
    ProjectedShapes out;
    const ProjectionStep project(projection);
    std::vector<int> col;
    const bool read = forEachRecordQuietly(path, {xName, yName}, col, [&](std::string_view line, std::uint64_t) {
        const auto x = numericField(line, col[0]);
        const auto y = numericField(line, col[1]);
        if (!x || !y) return;
        // ProjectedShapes has no count of lost rows, so a pair that does not convert leaves no
        // trace. partStarts stays empty, as points have no parts.
        if (auto p = project(*x, *y)) out.points.push_back(*p);
    });
    // nullopt is kept apart from an empty set, which means the file was read but held no usable
    // row.
    if (!read) return std::nullopt;
    return out;
}

std::optional<std::vector<PixelPoint>> csvPointPixels(const std::string& path, std::string_view xName,
                                                      std::string_view yName, const OverlayProjection& projection,
                                                      const PlacementBox& box, const PictureSize& picture) {
    const auto shapes = projectedCsvPoints(path, xName, yName, projection);
    if (!shapes) return std::nullopt;
    return placePoints(*shapes, box, picture);
}

}  // namespace vorda
