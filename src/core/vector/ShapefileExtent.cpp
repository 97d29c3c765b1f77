/*
 * Brings shapefile coordinates through the projection step, either just the two corners of the
 * index header's box or every point of a point file. Loading counts what it has to leave out, and
 * the notice puts that count into words.
 */
#include "core/vector/ShapefileExtent.h"

namespace vorda {

std::optional<ShapeExtent> GetShapefileExtent(const std::string& path, const OverlayProjection& projection) {
    if (path.size() < 3 || path.compare(path.size() - 3, 3, "shp") != 0) return std::nullopt;
    const std::size_t dot = path.rfind('.');
    const auto box = readShapefileHeaderBox(path.substr(0, dot + 1) + "shx");
    if (!box) return std::nullopt;
    const ProjectionStep project(projection);
    // For degrees each corner goes into its own UTM zone, so the lower one can come out east of
    // the upper; SetGlobBounds puts them in order.
    const auto lower = project(box->xMin, box->yMin);
    const auto upper = project(box->xMax, box->yMax);
    if (!lower || !upper) return std::nullopt;
    return ShapeExtent{lower->x, lower->y, upper->x, upper->y};
}

LoadedPoints loadShapefilePoints(const std::string& path, const OverlayProjection& projection) {
    LoadedPoints out;
    const ProjectionStep project(projection);
    std::optional<PlanePoint> first;
    ShapefileRecordReader reader(path);
    if (reader.shapeType() == PointShapeType) {
        while (reader.next()) {
            const PlanePoint raw = reader.points().front();
            if (auto p = project(raw.x, raw.y)) {
                // Kept as read, because exportZone works from unprojected coordinates; pairs that
                // fail to convert do not qualify.
                if (!first) first = raw;
                out.points.push_back(*p);
            } else {
                ++out.skipped;
            }
        }
        // Added after the loop, when the reader's count is complete.
        out.skipped += reader.passedOver();
    }
    out.zone = project.exportZone(first);
    return out;
}

std::string skippedRowsNotice(const std::string& path, std::size_t skipped) {
    if (skipped == 0) return {};
    return std::to_string(skipped) + (skipped == 1 ? " Row" : " Rows") + " of " + path +
           " Could Not Be Read and " + (skipped == 1 ? "Was" : "Were") + " Skipped";
}

}  // namespace vorda
