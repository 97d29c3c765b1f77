#pragma once
// The physics of the insolation tool: the sun's position over the map at one instant, and the clear-sky
// direct, diffuse and total radiation of one cell at that instant, with terrain shading from the horizon
// angles (Horizons.h). Angles are compass bearings where they are directions (0 north, 90 east).
//
// The arithmetic keeps the precision of the grids this tool has always written: values marked 32-bit are
// rounded to floats where they are stored and used from there; pi is 3.14159265358979 and e 2.71828182846.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vorda {

// How addEnergyToCells goes through the cells: one at a time, or eight at a time with the processor's
// AVX2 and FMA instructions (as two vectors of four) or its AVX-512 ones (as one vector of eight), the
// cells left over one at a time. The sums are the same to the last bit.
enum class EnergyStep { Cells, Vectors, WideVectors };

namespace insolation_detail {
inline constexpr double kPi = 3.14159265358979;
// 89 degrees in radians, as the air mass takes it when the sun is below the horizon.
inline constexpr double kLowSunRadians = 279.6017461694913 / 180;
// The least room the quick amounts give an amount's rounding: the smallest doubles have no relative
// precision.
inline constexpr double kLeastRoom = 1e-300;
// e^x of each number as a vector step of addEnergyToCells works it out, in place; false, with the
// numbers untouched, for the cell step and where the processor lacks the step's instructions.
bool vectorExponentials(std::span<double> xs, EnergyStep step);
// The direct amount per interval (per intervals an hour; 1 for a rate) on a slope, rounded to decimals:
// from a beam known within spread of itself (relative, as the quick amounts have it) and the angle of
// incidence of the cosine as the cell step stores it (32 bits). Nothing where the spread could move the
// rounded amount.
std::optional<double> roundedSlopeDirect(double beam, double spread, double cosIncidence, double per, int decimals);
}  // namespace insolation_detail

// --- The six trigonometric members ----------------------------------------------------------------
// Arguments of sin2, cos511 and tan2 are degrees. arcsin2 returns degrees, arccos and arccos511 radians.
// The inverse ones clamp their argument into [-1, 1] so that the sun exactly at the zenith or exactly
// perpendicular to a slope gives 90 degrees or 0 instead of failing.
double sin2(double degrees);
double cos511(double degrees);
double tan2(double degrees);
double arcsin2(double ratio);
double arccos511(double degrees);
double arccos(double ratio);

// Reduces an angle into the circle: [0, 360) for angle >= 0, (0, 360] for a negative one (-360 gives
// 360). The result is also written back.
float NormalizeDegrees(float& angle);

// The first-step rule of the azimuth: turns it by 180 degrees (then normalises it) when the sun must lie
// in the other half of the sky for the clock hour and the latitude; leaves it untouched otherwise.
void ResolveFirstAzimuth(float& azimuth, double latitude, float hour);

// Steps 11 and 12 of the instant: chooses the half of the sky of a raw azimuth from the previous one
// (0 at the start of a run: ResolveFirstAzimuth), and makes it the previous one.
float ResolveAzimuth(float rawAzimuth, float& previousAzimuth, double latitude, float hour);

// Read once a run: the position and the atmosphere.
struct InsolationConstants {
    double latitude = 45;         // degrees, north positive
    double longitude = -120;      // degrees, east positive
    int standardMeridian = -120;  // 15 x (longitude / 15 rounded, halves to even)
    float transmittivity = 0.7f;
    double diffusion = 0.2;       // 0 <= k < 1
    double solarConstant = 1367;
    float intervalsPerHour = 4;   // used by the energy form only
    int decimals = 2;
};

// The constants with the standard meridian of the longitude.
InsolationConstants insolationConstants(double latitude, double longitude, float transmittivity, double diffusion,
                                        double solarConstant, float intervalsPerHour, int decimals);

// The sun at one instant.
struct SolarInstant {
    int dayNumber = 0;         // 1 January = 1
    double irradiance = 0;     // extraterrestrial, E0
    float b = 0;               // degrees
    float equationOfTime = 0;  // minutes
    float solarTime = 0;       // minutes after solar midnight
    float hourAngle = 0;       // degrees, normalised
    float declination = 0;     // degrees
    float altitude = 0;        // degrees
    float zenith = 0;          // degrees
    float rawAzimuth = 0;      // before the half of the sky is chosen
    float azimuth = 0;         // compass bearing, 0 to 360
};

// The instant step. previousAzimuth (0 at the start of a run) chooses the half of the sky and takes the
// azimuth chosen. hour is the clock hour (local standard time, 0 to 24).
SolarInstant solarInstant(const InsolationConstants& k, int year, int month, int day, float hour,
                          float& previousAzimuth);

// What the cell step needs of a cell besides the instant: constant over a run, so prepared once.
struct InsolationCell {
    double airMassFactor = 1;  // e^(-0.000118 z - 1.638e-9 z^2)
    bool level = true;         // no slope or aspect: the incidence is the zenith angle
    double sinSlope = 0, cosSlope = 1, cosAspect = 1, sinAspect = 0;
    std::array<float, 8> horizons{};  // radians, bearings 0, 45, ... 315
    float skyView = 1;
};

// slopeNoData and aspectNoData are the grids' no-data values as the 32-bit cells hold them (NaN when a
// grid has none).
InsolationCell insolationCell(float elevation, float slope, float aspect, float slopeNoData, float aspectNoData,
                              const std::array<float, 8>& horizons, float skyView);

struct CellRadiation {
    double direct = 0;
    double diffuse = 0;
    double total = 0;
    float incidence = 0;  // degrees between the sun and the ground's normal
    float airMass = 0;    // relative air mass
    bool visible = false;
};

// Rate: irradiances in the unit of the solar constant. Energy: per interval (rate x 3600 / intervals).
enum class RadiationForm { Rate, Energy };

// What the cell step takes of the instant, worked out once for all cells.
struct SunTerms {
    float zenith = 0;
    bool aboveLimit = false;  // zenith above 95: hidden without looking at the horizons
    float altitude90 = 0;     // 90 - zenith, as a 32-bit float
    int upper = 1;            // the azimuth's sector of 45 degrees: 1 to 8 for upper bounds 45 to 360
    double r = 0;             // upper bound minus azimuth
    // The horizons of the sector's two bounds (bearings upper - 45 and upper) and the weight of the
    // second, 45 - r: the same for every cell of the instant.
    std::size_t left = 0, right = 1;
    double rightWeight = 45;
    // The sun stands above a cell's horizon when the horizon's degrees times 45 are at most this: the
    // largest such product whose quotient by 45 (rounded) is below the altitude, found once an instant,
    // so that the cells go without the division. Not found for an altitude of no number or none.
    bool highestSeenFound = false;
    double highestSeen = 0;
    double sinZenithCosAzimuth = 0, sinZenithSinAzimuth = 0, cosZenith = 1;
    double irradiance = 0;
    // The transmittivity of the run and its natural logarithm, for the beam as e^(m ln t).
    float transmittivity = 0;
    double logTransmittivity = 0;
};
SunTerms sunTerms(const SolarInstant& sun, const InsolationConstants& k);

// The horizon toward the sun, in degrees, interpolated between the two neighbouring directions.
double horizonTowards(const std::array<float, 8>& horizons, const SunTerms& sun);

// The sun stands above the cell's horizon.
bool sunVisible(const SunTerms& sun, const InsolationCell& cell);

// Neither direct nor diffuse radiation reaches the cell: every quantity of cellRadiation is 0, so a run
// that only adds them up can pass the cell over.
bool noRadiation(const SunTerms& sun, const InsolationCell& cell);
// noRadiation for every cell whatever its horizons: the sun is more than 5 degrees below the horizon.
bool noRadiationAnywhere(const SunTerms& sun);

// The cell step.
CellRadiation cellRadiation(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell,
                            RadiationForm form);
// Its direct, diffuse and total alone (the same numbers), for runs that need no more: the angle of
// incidence is left out where the sun is hidden, and incidence and airMass stay 0.
CellRadiation cellAmounts(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell,
                          RadiationForm form);

// A daily run's sums of one cell (direct, diffuse, total, 32-bit) with the energy of each instant in
// turn added as cellAmounts gives it: direct to the first, diffuse to the second, direct + diffuse to the
// third, each rounded to 32 bits; instants that bring the cell nothing (noRadiation) are passed over.
void addEnergy(const InsolationConstants& k, std::span<const SunTerms> instants, const InsolationCell& cell,
               std::array<float, 3>& sums);

// The processor has what the step needs.
bool energyStepAvailable(EnergyStep step);
// The fastest step available.
EnergyStep fastestEnergyStep();

// addEnergy for each cell i where counted[i] is not 0, with the sums sums[0][i] (direct), sums[1][i]
// (diffuse) and sums[2][i] (total); the sums of the other cells are left as they are. counted has the
// cells' size, and so have the three sums.
void addEnergyToCells(const InsolationConstants& k, std::span<const SunTerms> instants,
                      std::span<const InsolationCell> cells, std::span<const unsigned char> counted,
                      const std::array<float*, 3>& sums, EnergyStep step = fastestEnergyStep());

}  // namespace vorda
