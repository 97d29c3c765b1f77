/*
 * Converts between latitude/longitude and UTM by series expansion on a chosen ellipsoid, and reads
 * and builds the zone texts that belong to the result. Both forward entry points look up the
 * ellipsoid, check the point, normalise its longitude and then share forward(); they differ only
 * in whether the zone is computed or given. The inverse takes zone number and hemisphere from the
 * zone text and removes the same false offsets that forward() adds. The conversions throw UtmError
 * on bad arguments, while parseZoneNumberAnswer returns an empty optional. Nothing is kept between
 * calls.
 */
#include "core/viewer/LatLongUtm.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorda {

// Row position is the datum number less one, so inserting or moving a row changes the meaning of
// existing numbers, WGS84DatumNumber included.
const std::array<Ellipsoid, 23> EllipsoidTable = {{
    {"Airy", 6377563, 0.00667054},
    {"Australian National", 6378160, 0.006694542},
    {"Bessel 1841", 6377397, 0.006674372},
    {"Bessel 1841 (Nambia) ", 6377484, 0.006674372},
    {"Clarke 1866", 6378206, 0.006768658},
    {"Clarke 1880", 6378249, 0.006803511},
    {"Everest", 6377276, 0.006637847},
    {"Fischer 1960 (Mercury) ", 6378166, 0.006693422},
    {"Fischer 1968", 6378150, 0.006693422},
    {"GRS 1967", 6378160, 0.006694605},
    {"GRS 1980", 6378137, 0.00669438},
    {"Helmert 1906", 6378200, 0.006693422},
    {"Hough", 6378270, 0.00672267},
    {"International", 6378388, 0.00672267},
    {"Krassovsky", 6378245, 0.006693422},
    {"Modified Airy", 6377340, 0.00667054},
    {"Modified Everest", 6377304, 0.006637847},
    {"Modified Fischer 1960", 6378155, 0.006693422},
    {"South American 1969", 6378160, 0.006694542},
    {"WGS 60", 6378165, 0.006693422},
    {"WGS 66", 6378145, 0.006694542},
    {"WGS-72", 6378135, 0.006694318},
    {"WGS-84", 6378137, 0.00669438},
}};

namespace {

// These two constants, not pi/180 and its inverse, give the published coordinates to the centimetre.
constexpr double DegreesToRadians = 0.0174532925;
constexpr double RadiansToDegrees = 57.29577957855229;
// Scale on the central meridian: forward() multiplies by it and UTMToLatLong divides by it, so
// both must use the same value.
constexpr double ScaleFactor = 0.9996;
constexpr double FalseEasting = 500000.0;
constexpr double FalseNorthingSouth = 10000000.0;

// Longitude brought into -180 <= result < 180. fmod is exact, so values next to a multiple of 360
// cannot land on 180 (zone 61) or below -180 (zone 0).
double normalisedLongitude(double longitude) {
    // fmod keeps the sign of its first argument, hence the correction below: -190 gives -10, then
    // 350, and returns 170.
    double r = std::fmod(longitude + 180.0, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r = 0.0;  // a tiny negative remainder rounded up to 360
    return r - 180.0;
}

// Middle of the zone's six degrees: zone 1 gives -177, zone 31 gives 3, zone 60 gives 177.
int centralMeridian(int zoneNumber) { return zoneNumber * 6 - 183; }

// Needed before any zone arithmetic: fmod of an infinite longitude is NaN, and converting that to
// an int zone is undefined. Longitude has no range limit because it is normalised afterwards.
void checkLatLong(double latitude, double longitude) {
    if (!std::isfinite(latitude) || latitude < -90.0 || latitude > 90.0)
        throw UtmError("Not a Valid Latitude (-90 to 90)");
    if (!std::isfinite(longitude)) throw UtmError("Not a Valid Longitude");
}

void checkZoneNumber(int zoneNumber) {
    if (zoneNumber < 1 || zoneNumber > 60) throw UtmError(std::string(InvalidZoneNumberMessage));
}

// Expects checked arguments and a lambda already on the same side of the 180 degree line as the
// zone's meridian; the difference is used as it comes.
UtmCoordinate forward(const Ellipsoid& ellipsoid, double latitude, double lambda, int zoneNumber) {
    const double a = ellipsoid.radius;
    const double e2 = ellipsoid.eccentricitySquared;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double phi = latitude * DegreesToRadians;
    const double lambdaR = lambda * DegreesToRadians;
    const double lambda0R = centralMeridian(zoneNumber) * DegreesToRadians;

    const double ep2 = e2 / (1 - e2);
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double n = a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = ep2 * cosPhi * cosPhi;
    // Longitude difference from the central meridian, shrunk by the cosine of the latitude. On the
    // meridian it is 0, so the easting is exactly 500000 and the northing is the scaled arc m
    // alone.
    const double aa = cosPhi * (lambdaR - lambda0R);

    // Arc length along the meridian from the equator to phi. It is negative for southern
    // latitudes, which is why the false northing is added below.
    const double m = a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi
                          - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi)
                          + (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi)
                          - (35 * e6 / 3072) * std::sin(6 * phi));

    const double a2 = aa * aa;
    const double a3 = a2 * aa;
    const double a4 = a3 * aa;
    const double a5 = a4 * aa;
    const double a6 = a5 * aa;

    UtmCoordinate out;
    out.easting = ScaleFactor * n * (aa + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a5 / 120)
                  + FalseEasting;
    out.northing = ScaleFactor * (m + n * tanPhi * (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24
                                                    + (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a6 / 720));
    // Latitude 0 counts as north here and gets band N, which parseZoneText also reads as northern.
    if (latitude < 0) out.northing += FalseNorthingSouth;
    out.zone = std::to_string(zoneNumber) + UTMBandLetter(latitude);
    return out;
}

}  // namespace

bool isValidDatumNumber(int datum) { return datum >= FirstDatumNumber && datum <= LastDatumNumber; }

const Ellipsoid& ellipsoidForDatum(int datum) {
    if (!isValidDatumNumber(datum)) throw UtmError("Not a Valid Datum Number (1 to 23)");
    return EllipsoidTable[static_cast<std::size_t>(datum - 1)];
}

char UTMBandLetter(double latitude) {
    // X is handled apart because it is 12 degrees high and includes its upper bound, unlike the
    // half-open bands of the loop.
    if (latitude >= 72 && latitude <= 84) return 'X';
    // 8-degree bands from "C" at -80, skipping "I" and "O"; compared against whole-degree bounds so
    // a latitude next to a bound never lands in the neighbouring band through rounding.
    static constexpr char Bands[] = "CDEFGHJKLMNPQRSTUVW";
    if (latitude >= -80) {
        // The first upper bound above the latitude wins: 45.5 passes 40 and stops at 48, which is
        // i = 15, band T.
        for (int i = 0; i < 19; ++i)
            if (latitude < -80 + 8 * (i + 1)) return Bands[i];
    }
    // Reached below -80, above 84 (the loop's last bound is 72) and for NaN, which fails every
    // comparison.
    return 'Z';
}

int utmZoneNumber(double latitude, double longitude) {
    const double lambda = normalisedLongitude(longitude);
    // A longitude just below 180 can round to 360 / 6 = 60 whole zones.
    int zone = std::min(static_cast<int>(std::floor((lambda + 180.0) / 6.0)) + 1, 60);
    // The plain rule comes first and is then overridden: at latitude 60, longitude 4 gives zone 31
    // and is moved to 32.
    if (latitude >= 56 && latitude < 64 && lambda >= 3 && lambda < 12) zone = 32;
    // Zones 32, 34 and 36 are not used here; their halves go to the neighbours. At latitude 75,
    // longitude 8 moves from 32 to 31 and longitude 10 from 32 to 33.
    if (latitude >= 72 && latitude < 84) {
        if (lambda >= 0 && lambda < 9)
            zone = 31;
        else if (lambda >= 9 && lambda < 21)
            zone = 33;
        else if (lambda >= 21 && lambda < 33)
            zone = 35;
        else if (lambda >= 33 && lambda < 42)
            zone = 37;
    }
    return zone;
}

UtmCoordinate LatLongToUTM(int datum, double latitude, double longitude) {
    const Ellipsoid& ellipsoid = ellipsoidForDatum(datum);
    checkLatLong(latitude, longitude);
    return forward(ellipsoid, latitude, normalisedLongitude(longitude), utmZoneNumber(latitude, longitude));
}

UtmCoordinate LatLongToUTMInZone(int datum, double latitude, double longitude, int zoneNumber) {
    const Ellipsoid& ellipsoid = ellipsoidForDatum(datum);
    checkLatLong(latitude, longitude);
    checkZoneNumber(zoneNumber);
    // Measure the longitude the short way round from the zone's central meridian (zone 1 and 60 meet at 180).
    double lambda = normalisedLongitude(longitude);
    // Longitude 179 in zone 1 lies 356 degrees from -177, so it becomes -181, 4 degrees away. One
    // shift is enough because the difference stays below 360. Without it the series would be
    // evaluated far outside the narrow strip it suits.
    const double lambda0 = centralMeridian(zoneNumber);
    if (lambda - lambda0 > 180.0) lambda -= 360.0;
    if (lambda - lambda0 < -180.0) lambda += 360.0;
    return forward(ellipsoid, latitude, lambda, zoneNumber);
}

ZoneText parseZoneText(std::string_view zone) {
    // back() on an empty view is undefined, so an empty text gets a null character, which then
    // fails the letter test.
    const char band = zone.empty() ? '\0' : zone.back();
    const bool letter = (band >= 'A' && band <= 'Z') || (band >= 'a' && band <= 'z');
    // A trailing digit would otherwise be taken for a southern band letter.
    if (!letter) throw UtmError("Not a Valid UTM Zone: \"" + std::string(zone) + "\"");
    const double number = leadingNumber(zone.substr(0, zone.find(band)));
    // The range test is negated so that NaN is rejected too; the floor test rejects fractions such
    // as 11.5.
    if (!(number >= 1 && number <= 60) || number != std::floor(number))
        throw UtmError(std::string(InvalidZoneNumberMessage));
    return {static_cast<int>(number), band, band < 'N'};
}

// Northing comes before easting in the arguments. A point with easting 500000 returns the zone's
// central meridian as longitude and the footpoint latitude as latitude.
LatLong UTMToLatLong(int datum, double northing, double easting, std::string_view zone) {
    const Ellipsoid& ellipsoid = ellipsoidForDatum(datum);
    const ZoneText zoneText = parseZoneText(zone);
    if (!std::isfinite(northing) || !std::isfinite(easting)) throw UtmError("Not a Valid UTM Coordinate");

    const double a = ellipsoid.radius;
    const double e2 = ellipsoid.eccentricitySquared;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double rootE = std::sqrt(1 - e2);
    const double e1 = (1 - rootE) / (1 + rootE);

    const double x = easting - FalseEasting;
    double y = northing;
    if (zoneText.southern) y -= FalseNorthingSouth;
    const double lambda0 = centralMeridian(zoneText.number);
    const double ep2 = e2 / (1 - e2);

    const double m = y / ScaleFactor;
    // Divides the arc by the factor that multiplies phi in forward()'s arc series; the sine terms
    // below then turn mu into the footpoint latitude, whose meridian arc is m.
    const double mu = m / (a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
    const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu)
                        + (21 * e1 * e1 / 16 - 55 * e1 * e1 * e1 * e1 / 32) * std::sin(4 * mu)
                        + (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);

    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double w = 1 - e2 * sinPhi1 * sinPhi1;
    const double n1 = a / std::sqrt(w);
    const double t1 = tanPhi1 * tanPhi1;
    const double c1 = ep2 * cosPhi1 * cosPhi1;
    const double r1 = a * (1 - e2) / std::pow(w, 1.5);
    // Distance from the central meridian in units of the local curvature radius; the corrections
    // below are powers of it and vanish when it is 0.
    const double d = x / (n1 * ScaleFactor);
    const double d2 = d * d;
    const double d3 = d2 * d;
    const double d4 = d3 * d;
    const double d5 = d4 * d;
    const double d6 = d5 * d;

    LatLong out;
    out.latitude = (phi1 - (n1 * tanPhi1 / r1)
                               * (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24
                                  + (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d6 / 720))
                   * RadiansToDegrees;
    // lambda0 is already in degrees, so only the series part is converted. The sum is not
    // normalised: longitude 179 converted in zone 1 comes back as about -181.
    out.longitude = lambda0
                    + ((d - (1 + 2 * t1 + c1) * d3 / 6
                        + (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d5 / 120)
                       / cosPhi1)
                          * RadiansToDegrees;
    // Finite input can still overflow in the powers of d, as an easting of 1e80 does in d6, so the
    // results are checked as well.
    if (!std::isfinite(out.latitude) || !std::isfinite(out.longitude))
        throw UtmError("Not a Valid UTM Coordinate");
    return out;
}

std::optional<int> parseZoneNumberAnswer(std::string_view answer) {
    // The whole text must be a number before its leading number is used; after that 61 fails the
    // range and 12.5 the floor test.
    if (!isNumber(answer)) return std::nullopt;
    const double value = leadingNumber(answer);
    if (value < 1 || value > 60 || value != std::floor(value)) return std::nullopt;
    return static_cast<int>(value);
}

// The S is a band letter, not a sign for south: parseZoneText reads "11S" as zone 11, northern,
// because S is not below N. The number is not checked here.
std::string northernZoneText(int zoneNumber) { return std::to_string(zoneNumber) + "S"; }

}  // namespace vorda
