#pragma once
// Point loading and extents of overlays: points and boxes in UTM metres on WGS-84.
#include <optional>
#include <string>
#include <vector>

#include "core/vector/OverlayProjection.h"
#include "core/vector/ShapefileFormat.h"
#include "core/vector/ShapefileReader.h"

namespace vorda {

// The extent of an overlay; no value means the overlay has none.
using ShapeExtent = ShapeBox;

// The box of the index beside a main file whose path ends in "shp" (lower case: ".SHP" has no
// extent), its lower and upper corners each through the projection step. No extent when the index is
// missing or shorter than its header, the box is not finite, or a corner cannot be converted. The main
// file and the ".dbf" are not read.
std::optional<ShapeExtent> GetShapefileExtent(const std::string& path, const OverlayProjection& projection);

// Points loaded for an analysis, in file order, with how many rows or records were passed over
// because they could not be read or converted, and the UTM zone an export of them names
// (ProjectionStep::exportZone).
struct LoadedPoints {
    std::vector<PlanePoint> points;
    std::size_t skipped = 0;
    int zone = 0;
};

// The points of a point shapefile through the projection step; none for a missing file or another
// shape type.
LoadedPoints loadShapefilePoints(const std::string& path, const OverlayProjection& projection);

// The note a loader's caller shows once per file when rows were passed over; empty when none were.
std::string skippedRowsNotice(const std::string& path, std::size_t skipped);

}  // namespace vorda
