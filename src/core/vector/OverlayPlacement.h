#pragma once
// Where overlay shapes fall on a picture, and the shapes of the overlay renderers worked out in
// picture pixels (the picture itself is painted by the app).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/vector/OverlayProjection.h"
#include "core/vector/ShapefileFormat.h"

namespace vorda {

// The ground area the whole picture shows: west and south edges, width and height in metres.
struct PlacementBox {
    double xll = 0, yll = 0, width = 0, height = 0;
};

// The size of the picture in its scale units (pixels).
struct PictureSize {
    double width = 0, height = 0;
};

struct PixelPoint {
    float x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// (xll, yll) falls on (0, H) and (xll + width, yll + height) on (W, 0): north up, the box filling the
// picture. nullopt when the box has no width or height or the result is not finite. Nothing is clipped.
std::optional<PixelPoint> placeOnPicture(const PlacementBox& box, const PictureSize& picture, PlanePoint p);

// Overlay shapes brought to UTM on WGS-84, points that cannot be converted left out. Lines and rings
// keep where each part begins in points; point overlays have no parts.
struct ProjectedShapes {
    std::vector<PlanePoint> points;
    std::vector<std::size_t> partStarts;
};

// The shapes of a point shapefile, in file order; none for a file that is not a point shapefile.
ProjectedShapes projectedPointShapefile(const std::string& path, const OverlayProjection& projection);
// The parts of a polyline or polygon shapefile; none for a file of another type.
ProjectedShapes projectedPolyShapefile(const std::string& path, const OverlayProjection& projection);

// Every point of the shapes placed on the picture, in order; points that cannot be placed are passed over.
std::vector<PixelPoint> placePoints(const ProjectedShapes& shapes, const PlacementBox& box, const PictureSize& picture);
// Every part placed on the picture as its own polyline; parts left with fewer than two points are left out.
std::vector<std::vector<PixelPoint>> placeLines(const ProjectedShapes& shapes, const PlacementBox& box,
                                                const PictureSize& picture);

// The circle centres of a point shapefile, in file order. Points that cannot be read, converted or
// placed are passed over; a file that is not a point shapefile gives none.
std::vector<PixelPoint> pointShapefilePixels(const std::string& path, const OverlayProjection& projection,
                                             const PlacementBox& box, const PictureSize& picture);

// The lines of a polyline or polygon shapefile: every part of every record as its own polyline (no
// segment joins two parts; a ring closes by its stored repeated point). Parts left with fewer than
// two points draw nothing and are left out.
std::vector<std::vector<PixelPoint>> polyShapefilePixels(const std::string& path, const OverlayProjection& projection,
                                                         const PlacementBox& box, const PictureSize& picture);

}  // namespace vorda
