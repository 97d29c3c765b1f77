#pragma once
// Overlay shapes read and brought to UTM once and kept, so that a redraw (a style change, a new
// background, a move in the list) reads only the files that changed. An entry holds while its file's
// size and modification time, the projection settings and, for point files, the X and Y columns stay
// the same; a file whose size or time cannot be read is read at every redraw.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/vector/OverlayPlacement.h"
#include "core/vector/OverlayProjection.h"

namespace vorda {

class OverlayCache {
public:
    enum class Kind { PointShapes, PolyShapes, CsvPoints };

    // The shapes of the overlay: projectedPointShapefile, projectedPolyShapefile or projectedCsvPoints
    // (nullopt when the point file cannot be read or lacks a column). The reference holds until the
    // next call.
    const std::optional<ProjectedShapes>& shapes(Kind kind, const std::string& path, const OverlayProjection& projection,
                                                 std::string_view xName = {}, std::string_view yName = {});

    // Drops the entries no call asked for since the last prune (overlays removed from the list).
    void prune();

    // Files read so far.
    std::size_t reads() const { return reads_; }

private:
    using Key = std::tuple<int, std::string, bool, int, std::string, std::string, std::string>;
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool read = false;
        bool used = false;
        std::optional<ProjectedShapes> shapes;
    };
    std::map<Key, Entry> entries_;
    std::optional<ProjectedShapes> uncached_;
    std::size_t reads_ = 0;
};

}  // namespace vorda
