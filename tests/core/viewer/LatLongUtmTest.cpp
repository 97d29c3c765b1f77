/*
 * Checks conversion between latitude/longitude and UTM for the 23 ellipsoids, picked by a datum
 * number starting at 1. LatLongToUTM chooses a zone and returns easting, northing and a zone text
 * such as 11T; UTMToLatLong needs that text back, because the number fixes the central meridian
 * and the letter the hemisphere. Bad input raises UtmError, except in parseZoneNumberAnswer, which
 * returns an empty optional. The round trips at the end tie both directions together, with looser
 * limits where the series are less exact.
 */
#include "core/viewer/LatLongUtm.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vorda {
namespace {

constexpr int WGS84 = WGS84DatumNumber;

// The position in the table is the datum number, so inserting or reordering entries would change
// the meaning of every number after them.
TEST(EllipsoidTable, ChoiceListNamesAndParameters) {
    ASSERT_EQ(EllipsoidTable.size(), 23u);
    EXPECT_EQ(ellipsoidForDatum(1).name, "Airy");
    // The space at the end belongs to the name; the comparison is exact, so trimming it fails
    // here.
    EXPECT_EQ(ellipsoidForDatum(4).name, "Bessel 1841 (Nambia) ");
    EXPECT_EQ(ellipsoidForDatum(8).name, "Fischer 1960 (Mercury) ");
    EXPECT_EQ(ellipsoidForDatum(14).name, "International");
    EXPECT_EQ(ellipsoidForDatum(22).name, "WGS-72");
    EXPECT_EQ(ellipsoidForDatum(WGS84).name, "WGS-84");
    // Whole metres, as the choice lists' conversions have always used them.
    EXPECT_EQ(ellipsoidForDatum(5).radius, 6378206);
    EXPECT_EQ(ellipsoidForDatum(WGS84).radius, 6378137);
    EXPECT_EQ(ellipsoidForDatum(WGS84).eccentricitySquared, 0.00669438);
    EXPECT_EQ(ellipsoidForDatum(6).eccentricitySquared, 0.006803511);
}

// 0 and 24 lie just outside the list. The coordinates and zone text are valid, so the datum number
// alone causes the refusal in both directions.
TEST(EllipsoidTable, DatumNumberOutsideTheListIsRefused) {
    for (int datum : {0, -1, 24, 1000}) {
        EXPECT_FALSE(isValidDatumNumber(datum));
        try {
            LatLongToUTM(datum, 45, -120);
            ADD_FAILURE() << datum;
        } catch (const UtmError& e) {
            EXPECT_STREQ(e.what(), "Not a Valid Datum Number (1 to 23)");
        }
        EXPECT_THROW(UTMToLatLong(datum, 4987329.5, 263553.97, "11T"), UtmError);
    }
}

// -120 is the western edge of zone 11, since floor((-120 + 180) / 6) + 1 = 11. The central
// meridian is -117, so the point lies west of it and its easting is below 500000.
TEST(LatLongToUTM, WorkedPointOnWgs84) {
    const UtmCoordinate utm = LatLongToUTM(WGS84, 45, -120);
    EXPECT_EQ(utm.zone, "11T");
    EXPECT_NEAR(utm.easting, 263553.97, 0.005);
    EXPECT_NEAR(utm.northing, 4987329.50, 0.005);
    const LatLong back = UTMToLatLong(WGS84, utm.northing, utm.easting, utm.zone);
    EXPECT_NEAR(back.latitude, 45, 1e-8);
    EXPECT_NEAR(back.longitude, -120, 1e-8);
}

struct ZoneCase {
    double latitude, longitude;
    const char* zone;
};

// Two areas depart from the plain 6-degree zones. From latitude 56 up to 64, zone 32 reaches west
// to 3, so (60, 5) gives 32 where the plain rule gives 31. From 72 north, zones 31, 33, 35 and 37
// meet at 9, 21 and 33, so (78, 21) gives 35 instead of 34. A western edge belongs to its zone,
// and 180 wraps to zone 1.
TEST(LatLongToUTM, ZoneNumbersWithNorwayAndSvalbard) {
    const ZoneCase cases[] = {
        {45, -120, "11T"},     {60, 5, "32V"},        {56, 3, "32V"},       {63.999, 11.999, "32V"},
        {55.999, 5, "31U"},    {64, 5, "31W"},        {60, 2.999, "31V"},   {60, 12, "33V"},
        {78, 15, "33X"},       {72, 0, "31X"},        {83.999, 8.999, "31X"}, {72, 9, "33X"},
        {78, 20.999, "33X"},   {78, 21, "35X"},       {78, 32.999, "35X"},  {78, 33, "37X"},
        {78, 41.999, "37X"},   {78, 42, "38X"},       {72, -0.001, "30X"},  {71.999, 15, "33W"},
        {84, 15, "33X"},       {84.5, 15, "33Z"},     {-80, 15, "33C"},     {-80.5, 15, "33Z"},
        {0, 0, "31N"},         {-0.0001, 0, "31M"},   {10, 180, "1P"},      {10, -180, "1P"},
        {10, 361, "31P"},      {10, 179.999, "60P"},  {10, -540, "1P"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LatLongToUTM(WGS84, c.latitude, c.longitude).zone, c.zone) << c.latitude << ", " << c.longitude;
    }
    // 15 is the central meridian of zone 33, where the easting is exactly the false easting of
    // 500000.
    EXPECT_NEAR(LatLongToUTM(WGS84, 78, 15).easting, 500000, 1e-6);
}

TEST(LatLongToUTM, LongitudeWrapsWhole) {
    const UtmCoordinate a = LatLongToUTM(WGS84, 10, 1);
    const UtmCoordinate b = LatLongToUTM(WGS84, 10, 361);
    EXPECT_EQ(a.zone, b.zone);
    EXPECT_NEAR(a.easting, b.easting, 1e-6);
    EXPECT_NEAR(a.northing, b.northing, 1e-6);
    // Next to a multiple of 360 the wrap must not leave -180..180 (which would give zone 0 or 61).
    for (double lon : {-180.00000000000003, 179.99999999999997, 540 - 1e-13, -540 + 1e-13, 1e12 + 0.5}) {
        const int zone = utmZoneNumber(10, lon);
        EXPECT_GE(zone, 1) << lon;
        EXPECT_LE(zone, 60) << lon;
        // At latitude 10 the edge of a zone is about 329 km from its central meridian. A larger
        // distance would mean that the longitude and the zone were wrapped differently.
        EXPECT_LT(std::abs(LatLongToUTM(WGS84, 10, lon).easting - 500000), 400000) << lon;
    }
}

// The equator counts as north, so its northing is 0 and not 10000000. A step of 0.0001 degrees
// south, about 11.06 m, switches to band M and adds the false northing.
TEST(LatLongToUTM, FalseNorthingOnlySouthOfTheEquator) {
    EXPECT_NEAR(LatLongToUTM(WGS84, 0, 3).northing, 0, 1e-6);
    const UtmCoordinate south = LatLongToUTM(WGS84, -0.0001, 3);
    EXPECT_EQ(south.zone, "31M");
    EXPECT_NEAR(south.northing, 10000000 - 11.06, 0.01);
}

TEST(LatLongToUTM, ImpossibleCoordinatesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(LatLongToUTM(WGS84, nan, 0), UtmError);
    EXPECT_THROW(LatLongToUTM(WGS84, 0, nan), UtmError);
    EXPECT_THROW(LatLongToUTM(WGS84, 0, inf), UtmError);
    EXPECT_THROW(LatLongToUTM(WGS84, 90.5, 0), UtmError);
    EXPECT_THROW(LatLongToUTM(WGS84, -91, 0), UtmError);
    // The poles are valid latitudes although they lie outside the lettered bands: they get the
    // letter Z and must still give finite numbers.
    for (double pole : {90.0, -90.0}) {
        const UtmCoordinate utm = LatLongToUTM(WGS84, pole, 10);
        EXPECT_TRUE(std::isfinite(utm.easting) && std::isfinite(utm.northing)) << pole;
        EXPECT_EQ(utm.zone, "32Z");
    }
}

TEST(LatLongToUTMInZone, KeepsTheGivenZone) {
    const UtmCoordinate own = LatLongToUTM(WGS84, 45, -120);
    const UtmCoordinate same = LatLongToUTMInZone(WGS84, 45, -120, 11);
    EXPECT_EQ(same.zone, own.zone);
    EXPECT_DOUBLE_EQ(same.easting, own.easting);
    EXPECT_DOUBLE_EQ(same.northing, own.northing);

    // Zone 10 has its central meridian at -123, so the same point now lies 3 degrees east of it
    // and the easting passes 500000. The returned text names zone 10, which lets the inverse use
    // the same meridian.
    const UtmCoordinate west = LatLongToUTMInZone(WGS84, 45, -120, 10);
    EXPECT_EQ(west.zone, "10T");
    EXPECT_GT(west.easting, 500000);
    const LatLong back = UTMToLatLong(WGS84, west.northing, west.easting, west.zone);
    EXPECT_NEAR(back.longitude, -120, 1e-6);

    // Zones 60 and 1 meet at 180: a point just across is measured the short way.
    const UtmCoordinate across = LatLongToUTMInZone(WGS84, 0, 179.5, 1);
    // Zone 1 is centred on -177, and 179.5 equals -180.5, so the point is 3.5 degrees west. One
    // degree on the equator is 111319.49 m and 0.9996 is the UTM scale factor. The 1000 m margin
    // covers the stretching away from the central meridian, which this estimate leaves out.
    EXPECT_NEAR(across.easting, 500000 - 3.5 * 111319.49 * 0.9996, 1000);
    EXPECT_THROW(LatLongToUTMInZone(WGS84, 0, 0, 0), UtmError);
    EXPECT_THROW(LatLongToUTMInZone(WGS84, 0, 0, 61), UtmError);
}

TEST(UTMBandLetter, BandsAndTheirBounds) {
    const struct {
        double latitude;
        char band;
    } cases[] = {
        {84, 'X'},  {84.5, 'Z'}, {72, 'X'},   {71.999, 'W'}, {64, 'W'},    {56, 'V'},    {48, 'U'},
        {40, 'T'},  {32, 'S'},   {24, 'R'},   {16, 'Q'},     {8, 'P'},     {7.999, 'N'}, {0, 'N'},
        {-0.0001, 'M'}, {-8, 'M'}, {-8.0001, 'L'}, {-16, 'L'}, {-16.0001, 'K'}, {-24, 'K'}, {-32, 'J'},
        {-40, 'H'}, {-48, 'G'},  {-56, 'F'},  {-64, 'E'},    {-72, 'D'},   {-72.0001, 'C'}, {-80, 'C'},
        {-80.5, 'Z'}, {90, 'Z'},
        {72 - 1.4210854715202004e-14, 'W'},
    };
    // The last case is the closest double below 72; it must stay in W and not be rounded up into
    // X.
    for (const auto& c : cases) EXPECT_EQ(UTMBandLetter(c.latitude), c.band) << c.latitude;
    // NaN fits no band, so it gets the same letter as latitudes outside the grid.
    EXPECT_EQ(UTMBandLetter(std::numeric_limits<double>::quiet_NaN()), 'Z');
}

// The letter decides the hemisphere and nothing more: 33S gives latitude 45 although band S ends
// at 40.
TEST(UTMToLatLong, BandLetterCarriesTheHemisphere) {
    const LatLong north = UTMToLatLong(WGS84, 4987329.5, 263553.97, "33S");
    const LatLong south = UTMToLatLong(WGS84, 4987329.5, 263553.97, "33M");
    EXPECT_NEAR(north.latitude, 45, 1e-6);
    // A southern letter takes 10000000 off the northing, so subtracting it by hand and passing a
    // northern letter must give the same latitude.
    const LatLong shifted = UTMToLatLong(WGS84, 4987329.5 - 10000000, 263553.97, "33N");
    EXPECT_NEAR(south.latitude, shifted.latitude, 1e-9);
    EXPECT_LT(south.latitude, 0);
    // Lower-case letters read as northern.
    EXPECT_NEAR(UTMToLatLong(WGS84, 4987329.5, 263553.97, "33c").latitude, north.latitude, 1e-12);
}

// S is a northern band here, not a sign for south; C to M are the southern ones. Spaces before the
// number and before the letter are skipped, and the letter keeps its case.
TEST(ZoneText, ReadsNumberAndBand) {
    const struct {
        const char* text;
        int number;
        char band;
        bool southern;
    } cases[] = {
        {"10T", 10, 'T', false}, {"32V", 32, 'V', false}, {"1C", 1, 'C', true},  {"60M", 60, 'M', true},
        {"7N", 7, 'N', false},   {"10S", 10, 'S', false}, {"10t", 10, 't', false}, {" 10 S", 10, 'S', false},
    };
    for (const auto& c : cases) {
        const ZoneText z = parseZoneText(c.text);
        EXPECT_EQ(z.number, c.number) << c.text;
        EXPECT_EQ(z.band, c.band) << c.text;
        EXPECT_EQ(z.southern, c.southern) << c.text;
    }
}

TEST(ZoneText, MalformedTextIsRefusedNotMisread) {
    // A trailing digit would read as a southern band, a missing number as zone 0 (central meridian -183).
    for (const char* text : {"", "10", "T", "0S", "61S", "10.5S", "abcS", "-3S", "10 ", "10?"}) {
        EXPECT_THROW(parseZoneText(text), UtmError) << text;
        EXPECT_THROW(UTMToLatLong(WGS84, 4987329.5, 263553.97, text), UtmError) << text;
    }
    // A number outside the range has its own message, the same text that InvalidZoneNumberMessage
    // holds.
    try {
        parseZoneText("61T");
        ADD_FAILURE();
    } catch (const UtmError& e) {
        EXPECT_STREQ(e.what(), "Not a Valid Zone Number (1 to 60)");
    }
}

TEST(UTMToLatLong, NonFiniteCoordinatesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(UTMToLatLong(WGS84, nan, 500000, "10T"), UtmError);
    EXPECT_THROW(UTMToLatLong(WGS84, 0, std::numeric_limits<double>::infinity(), "10T"), UtmError);
}

// Returns the larger of the two errors, in degrees. Longitudes are subtracted without wrapping, so
// a point coming back on the other side of 180 would count as an error of nearly 360; callers must
// keep clear of that meridian.
double roundTripError(int datum, double latitude, double longitude) {
    const UtmCoordinate utm = LatLongToUTM(datum, latitude, longitude);
    const LatLong back = UTMToLatLong(datum, utm.northing, utm.easting, utm.zone);
    return std::max(std::abs(back.latitude - latitude), std::abs(back.longitude - longitude));
}

// The latitudes include 0 and -0.0001 to test both sides of the false northing. -114.0001 is used
// because -114 itself already belongs to zone 12.
TEST(RoundTrip, EveryEllipsoidInOrdinaryZones) {
    for (int datum = FirstDatumNumber; datum <= LastDatumNumber; ++datum) {
        for (double latitude : {-70.0, -45.0, -10.5, -0.0001, 0.0, 0.5, 23.4, 45.0, 55.9, 70.0}) {
            // Across zone 11 (-120 to -114) from edge to edge, and zone 1 next to the antimeridian.
            for (double longitude : {-120.0, -119.2, -117.0, -115.0, -114.0001, -179.99, 179.99}) {
                // 1e-8 degrees is about a millimetre on the ground.
                EXPECT_LE(roundTripError(datum, latitude, longitude), 1e-8)
                    << datum << ": " << latitude << ", " << longitude;
            }
        }
        // The series lose a little accuracy towards the polar edges of the grid.
        for (double latitude : {-79.9, -75.0, 75.0, 83.99})
            EXPECT_LE(roundTripError(datum, latitude, -119.9), 2e-8) << datum << ": " << latitude;
    }
}

TEST(RoundTrip, WidenedZonesUseTheirOwnCentralMeridian) {
    // Up to 6 degrees off the central meridian, so the series are less exact than in a 6-degree zone.
    const struct {
        double latitude, longitude;
    } points[] = {{56, 3}, {63.99, 3}, {60, 11.99}, {72, 0.01}, {83.9, 8.99}, {72, 9}, {83.99, 20.99}, {78, 33}};
    for (int datum = FirstDatumNumber; datum <= LastDatumNumber; ++datum) {
        // The inverse knows the zone from its text alone. (56, 3) is written in zone 32, 6 degrees
        // west of its central meridian 9; if the forward step measured from zone 31's meridian
        // instead, the longitude would come back about 6 degrees off.
        for (const auto& p : points)
            EXPECT_LE(roundTripError(datum, p.latitude, p.longitude), 2e-6)
                << datum << ": " << p.latitude << ", " << p.longitude;
    }
}

// The answer is read as a number and then has to be whole and in range: 10.0 and 1e1 both mean 10,
// while 10.5 is not whole and 1e3 is too large. A zone text with a letter, such as 10S, is
// refused.
TEST(ZoneAnswer, WholeNumbersOneToSixty) {
    for (const char* answer : {"0", "61", "10.5", "abc", "ten", "", " ", "-5", "1e3", "10S"})
        EXPECT_FALSE(parseZoneNumberAnswer(answer).has_value()) << answer;
    const struct {
        const char* answer;
        int zone;
    } accepted[] = {{"60", 60}, {"1", 1}, {"10", 10}, {" 10 ", 10}, {"10.0", 10}, {"1e1", 10}};
    for (const auto& a : accepted) EXPECT_EQ(parseZoneNumberAnswer(a.answer), a.zone) << a.answer;
    // The S added here is a northern band letter, so UTMToLatLong takes the northing as it is.
    EXPECT_EQ(northernZoneText(10), "10S");
    EXPECT_EQ(parseZoneText(northernZoneText(60)).number, 60);
    EXPECT_EQ(InvalidZoneNumberMessage, "Not a Valid Zone Number (1 to 60)");
}

}  // namespace
}  // namespace vorda
