#pragma once
// The projection step of the overlay readers: every coordinate pair comes out in UTM metres on WGS-84.
#include <optional>
#include <string>

#include "core/vector/ShapefileFormat.h"

namespace vorda {

// How an overlay file's coordinates are given.
struct OverlayProjection {
    bool isLatLong = false;  // X longitude, Y latitude in degrees; else UTM easting, northing in metres
    int datum = 23;          // ellipsoid number 1 to 23 (23 = WGS-84)
    std::string zone;        // UTM zone text ("10S"), read for UTM on another datum than WGS-84
};

class ProjectionStep {
public:
    explicit ProjectionStep(const OverlayProjection& projection);

    // The pair in UTM metres on WGS-84; nullopt for a pair that cannot be converted (not finite, a
    // latitude past 90 degrees, a bad zone text or datum).
    //   Lat/Long: converted on WGS-84 into the point's own zone, whatever the datum.
    //   UTM on WGS-84: as read.
    //   UTM on another datum: unprojected with the given zone and brought back into that same zone
    //   number on WGS-84, so every point of a file shares one zone.
    std::optional<PlanePoint> operator()(double x, double y) const;

    // The UTM zone number that an exported set of delivered pairs is named after, given its first pair
    // as read: each Lat/Long pair was converted into its own zone, and the set takes its first pair's;
    // UTM pairs, and a Lat/Long set without a pair, are in the zone of the zone text (0 when it names
    // none).
    int exportZone(const std::optional<PlanePoint>& firstAsRead) const;

private:
    bool isLatLong_;
    int datum_;
    std::string zone_;
    int zoneNumber_ = 0;  // 0: the zone text does not name a zone
};

}  // namespace vorda
