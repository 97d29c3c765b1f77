#pragma once
// modLL2UTM: latitude/longitude <-> UTM on 23 reference ellipsoids, with the zone text "<number><band>".
// Classical transverse Mercator series: forward in the eccentricity, inverse through the footpoint latitude.
#include "core/shell/UserError.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

// Bad arguments to a conversion (datum number, zone text, non-finite or impossible coordinates).
// what() is the text a window shows.
class UtmError : public UserError {
public:
    using UserError::UserError;
};

struct Ellipsoid {
    std::string_view name;       // as the "Datum:" choice lists show it (two names end with a blank)
    double radius;               // equatorial radius a, whole metres
    double eccentricitySquared;  // first eccentricity squared e²
};

inline constexpr int FirstDatumNumber = 1;
inline constexpr int LastDatumNumber = 23;
// The default datum and the one into which all other data are brought.
inline constexpr int WGS84DatumNumber = 23;

// Datum number d is entry d - 1; the list order is the order of the "Datum:" choice lists.
extern const std::array<Ellipsoid, 23> EllipsoidTable;

bool isValidDatumNumber(int datum);
// Throws UtmError for a number outside 1 to 23.
const Ellipsoid& ellipsoidForDatum(int datum);

struct UtmCoordinate {
    double northing = 0;  // metres; 10000000 added south of the equator
    double easting = 0;   // metres; 500000 on the central meridian
    std::string zone;     // zone text, e.g. "11T"
};

struct LatLong {
    double latitude = 0;   // decimal degrees, north positive
    double longitude = 0;  // decimal degrees, east positive
};

// The band letter of a latitude: "C" to "X" without "I" and "O", "X" covering 72 to 84 inclusive,
// "Z" outside -80 to 84.
char UTMBandLetter(double latitude);

// Zone number of a point by the 6-degree rule with the southern-Norway (32V) and Svalbard
// (31X, 33X, 35X, 37X) exceptions. longitude is normalised first, so any finite value is allowed.
int utmZoneNumber(double latitude, double longitude);

// Forward conversion into the point's own zone. Throws UtmError for a bad datum, a non-finite
// coordinate or a latitude outside -90 to 90.
UtmCoordinate LatLongToUTM(int datum, double latitude, double longitude);
// Forward conversion into a given zone (1 to 60), for a point that must share another point's zone.
UtmCoordinate LatLongToUTMInZone(int datum, double latitude, double longitude, int zoneNumber);

// A zone text taken apart: the last character is the band letter, the number is read from the
// text before the first occurrence of that letter. A band letter below "N" means southern.
struct ZoneText {
    int number = 0;
    char band = 0;
    bool southern = false;
};
// Throws UtmError when the text does not end with a letter or its number is not a whole 1 to 60.
ZoneText parseZoneText(std::string_view zone);

// Inverse conversion; the zone number comes from the text, so a widened zone (32V, 33X...) converts
// back with that zone's own central meridian. Throws UtmError for a bad datum, zone text or coordinate.
LatLong UTMToLatLong(int datum, double northing, double easting, std::string_view zone);

// Message for a typed zone answer that is not a whole number from 1 to 60.
inline constexpr std::string_view InvalidZoneNumberMessage = "Not a Valid Zone Number (1 to 60)";

// A zone number typed by the user: valid when the text is a number (blanks around it allowed)
// whose value is a whole number from 1 to 60.
std::optional<int> parseZoneNumberAnswer(std::string_view answer);
// The zone text the viewer's tools use for a typed zone: the number followed by the northern band "S".
std::string northernZoneText(int zoneNumber);

}  // namespace vorda
