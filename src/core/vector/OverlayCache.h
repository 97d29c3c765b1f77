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

// Drops the entries of a cache map whose used flag no lookup set since the last call, and clears the
// flag of the others.
template <typename Map>
void pruneUnused(Map& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.used) {
            it = entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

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

    // Tells the shapes the last call gave apart from any other shapes any call gave: the same number
    // means the same shapes, read once and kept, so that what was made of them may be kept too.
    std::size_t version() const { return lastVersion_; }

private:
    using Key = std::tuple<int, std::string, bool, int, std::string, std::string, std::string>;
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool read = false;
        bool used = false;
        std::size_t version = 0;  // the read that gave the shapes
        std::optional<ProjectedShapes> shapes;
    };
    std::map<Key, Entry> entries_;
    std::optional<ProjectedShapes> uncached_;
    std::size_t reads_ = 0;
    std::size_t lastVersion_ = 0;
};

}  // namespace vorda
