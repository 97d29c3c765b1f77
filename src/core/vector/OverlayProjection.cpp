/*
 * Brings a coordinate pair to UTM on WGS-84 from latitude and longitude or from UTM on a given
 * datum. The constructor parses the zone once, and a pair that cannot be converted gives an empty
 * result.
 */
#include "core/vector/OverlayProjection.h"

#include <cmath>

#include "core/viewer/LatLongUtm.h"

namespace vorda {

ProjectionStep::ProjectionStep(const OverlayProjection& projection)
    : isLatLong_(projection.isLatLong), datum_(projection.datum), zone_(projection.zone) {
    // An unreadable zone becomes 0 instead of an error, because only UTM input on another datum
    // needs it to convert; operator() refuses that input when the zone is 0.
    try {
        zoneNumber_ = parseZoneText(zone_).number;
    } catch (const UtmError&) {
        zoneNumber_ = 0;
    }
}

int ProjectionStep::exportZone(const std::optional<PlanePoint>& firstAsRead) const {
    if (isLatLong_ && firstAsRead) return utmZoneNumber(firstAsRead->y, firstAsRead->x);
    return zoneNumber_;
}

std::optional<PlanePoint> ProjectionStep::operator()(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    try {
        if (isLatLong_) {
            const UtmCoordinate utm = LatLongToUTM(WGS84DatumNumber, y, x);
            return PlanePoint{utm.easting, utm.northing};
        }
        if (datum_ == WGS84DatumNumber) return PlanePoint{x, y};
        if (zoneNumber_ == 0) return std::nullopt;
        const LatLong ll = UTMToLatLong(datum_, y, x, zone_);
        // Holding the result to the given zone keeps points near a zone edge on the same grid as
        // the rest.
        const UtmCoordinate utm = LatLongToUTMInZone(WGS84DatumNumber, ll.latitude, ll.longitude, zoneNumber_);
        if (!std::isfinite(utm.easting) || !std::isfinite(utm.northing)) return std::nullopt;
        return PlanePoint{utm.easting, utm.northing};
    } catch (const UtmError&) {
        return std::nullopt;
    }
}

}  // namespace vorda
