/*
 * Reads shapefiles into projected shapes and maps such shapes onto a picture. The first stage
 * depends only on the file and the projection, the second only on the box and the picture size, so
 * shapes already read can be placed again for another view. partStarts ties the two together: a
 * part runs from its start to the next part's start, or to the end of points.
 */
#include "core/vector/OverlayPlacement.h"

#include <cmath>

#include "core/vector/ShapefileReader.h"

namespace vorda {

std::optional<PixelPoint> placeOnPicture(const PlacementBox& box, const PictureSize& picture, PlanePoint p) {
    // A NaN size gets past this test, because NaN != 0 holds, and is caught by the finite check
    // below.
    if (!(box.width != 0) || !(box.height != 0)) return std::nullopt;
    const double px = picture.width * (p.x - box.xll) / box.width;
    // Picture rows grow downwards while northings grow upwards, hence the 1 minus. With yll 100,
    // height 50 and a picture 200 high, a northing of 110 lands at 200 * (1 - 0.2) = 160.
    const double py = picture.height * (1 - (p.y - box.yll) / box.height);
    const auto fx = static_cast<float>(px);
    const auto fy = static_cast<float>(py);
    // Tested after narrowing, so a value that becomes infinite as a float is refused too.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
    return PixelPoint{fx, fy};
}

ProjectedShapes projectedPointShapefile(const std::string& path, const OverlayProjection& projection) {
    ProjectedShapes out;
    ShapefileRecordReader reader(path);
    if (reader.shapeType() != PointShapeType) return out;
    const ProjectionStep project(projection);
    while (reader.next()) {
        const PlanePoint raw = reader.points().front();
        if (auto p = project(raw.x, raw.y)) out.points.push_back(*p);
    }
    return out;
}

ProjectedShapes projectedPolyShapefile(const std::string& path, const OverlayProjection& projection) {
    ProjectedShapes out;
    ShapefileRecordReader reader(path);
    if (reader.shapeType() != PolylineShapeType && reader.shapeType() != PolygonShapeType) return out;
    const ProjectionStep project(projection);
    while (reader.next()) {
        const auto points = reader.points();
        const auto starts = reader.partStarts();
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t first = static_cast<std::size_t>(starts[k]);
            const std::size_t end = k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : points.size();
            // Starts count the points kept in out, not those stored in the file, and run on across
            // records. If a first part of 4 points loses one in conversion, the next part starts
            // at 3. A part that loses all its points shares its start with the next and comes out
            // empty.
            out.partStarts.push_back(out.points.size());
            for (std::size_t i = first; i < end; ++i)
                if (auto p = project(points[i].x, points[i].y)) out.points.push_back(*p);
        }
    }
    return out;
}

std::vector<PixelPoint> placePoints(const ProjectedShapes& shapes, const PlacementBox& box, const PictureSize& picture) {
    std::vector<PixelPoint> out;
    out.reserve(shapes.points.size());
    for (const PlanePoint& p : shapes.points)
        if (auto px = placeOnPicture(box, picture, p)) out.push_back(*px);
    return out;
}

std::vector<std::vector<PixelPoint>> placeLines(const ProjectedShapes& shapes, const PlacementBox& box,
                                                const PictureSize& picture) {
    std::vector<std::vector<PixelPoint>> out;
    const std::vector<std::size_t>& starts = shapes.partStarts;
    // Shapes without parts, such as point overlays, give no lines whatever points they hold.
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : shapes.points.size();
        std::vector<PixelPoint> line;
        line.reserve(end - starts[k]);
        for (std::size_t i = starts[k]; i < end; ++i)
            if (auto px = placeOnPicture(box, picture, shapes.points[i])) line.push_back(*px);
        // Counted after placement, so a part can fall out here through unplaceable points. When
        // enough points remain, the neighbours of a lost one are joined directly.
        if (line.size() >= 2) out.push_back(std::move(line));
    }
    return out;
}

// Nothing is kept between calls: each one reads and projects the whole file again.
std::vector<PixelPoint> pointShapefilePixels(const std::string& path, const OverlayProjection& projection,
                                             const PlacementBox& box, const PictureSize& picture) {
    return placePoints(projectedPointShapefile(path, projection), box, picture);
}

std::vector<std::vector<PixelPoint>> polyShapefilePixels(const std::string& path, const OverlayProjection& projection,
                                                         const PlacementBox& box, const PictureSize& picture) {
    return placeLines(projectedPolyShapefile(path, projection), box, picture);
}

}  // namespace vorda
