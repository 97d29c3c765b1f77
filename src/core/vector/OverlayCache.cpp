/*
 * Hands out overlay shapes from memory while their file looks unchanged, and reads them again when
 * it does not. Each read takes the next number from reads_, and that number becomes the version of
 * the shapes it gave.
 */
#include "core/vector/OverlayCache.h"

#include <filesystem>
#include <system_error>

#include "core/vector/CsvOverlays.h"

namespace vorda {

namespace {

struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
};

// The error_code overloads turn a missing or unreachable file into nullopt instead of an
// exception.
std::optional<FileStamp> stampOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return FileStamp{size, static_cast<std::int64_t>(modified.time_since_epoch().count())};
}

std::optional<ProjectedShapes> readShapes(OverlayCache::Kind kind, const std::string& path,
                                          const OverlayProjection& projection, std::string_view xName,
                                          std::string_view yName) {
    switch (kind) {
    case OverlayCache::Kind::PointShapes:
        return projectedPointShapefile(path, projection);
    case OverlayCache::Kind::PolyShapes:
        return projectedPolyShapefile(path, projection);
    case OverlayCache::Kind::CsvPoints:
        return projectedCsvPoints(path, xName, yName, projection);
    }
    return std::nullopt;
}

}  // namespace

const std::optional<ProjectedShapes>& OverlayCache::shapes(Kind kind, const std::string& path,
                                                           const OverlayProjection& projection,
                                                           std::string_view xName, std::string_view yName) {
    // Taken before the file is read, so a change made during the reading shows up as a different
    // stamp at the next call.
    const std::optional<FileStamp> stamp = stampOf(path);
    // Without a stamp a later change could not be noticed, so the shapes stay out of entries_ and
    // are replaced by the next such read.
    if (!stamp) {
        ++reads_;
        uncached_ = readShapes(kind, path, projection, xName, yName);
        lastVersion_ = reads_;
        return uncached_;
    }
    // Shapefiles have no columns to choose, so their key leaves the names blank and one file does
    // not get several entries.
    const bool columns = kind == Kind::CsvPoints;
    Key key{static_cast<int>(kind), path, projection.isLatLong, projection.datum, projection.zone,
            std::string(columns ? xName : std::string_view{}), std::string(columns ? yName : std::string_view{})};
    Entry& entry = entries_[std::move(key)];
    entry.used = true;
    if (!entry.read || entry.size != stamp->size || entry.modified != stamp->modified) {
        ++reads_;
        entry.shapes = readShapes(kind, path, projection, xName, yName);
        // Set only after readShapes returns, so an entry whose read threw is not taken for a
        // filled one. A nullopt result is kept like any other until the file changes.
        entry.read = true;
        entry.size = stamp->size;
        entry.modified = stamp->modified;
        entry.version = reads_;
    }
    lastVersion_ = entry.version;
    return entry.shapes;
}

void OverlayCache::prune() { pruneUnused(entries_); }

}  // namespace vorda
