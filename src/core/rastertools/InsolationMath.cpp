#include "core/rastertools/InsolationMath.h"

#include "core/shell/NumberText.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace vorda {

namespace {

using insolation_detail::kLeastRoom;
using insolation_detail::kLowSunRadians;
using insolation_detail::kPi;
constexpr double kE = 2.71828182846;

double clampRatio(double x) { return x < -1 ? -1 : (x > 1 ? 1 : x); }

// Bearing difference around the circle.
float circleDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

int dayOfYear(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    const sys_days first{std::chrono::year{year} / January / 1};
    return static_cast<int>((date - first).count()) + 1;
}

}  // namespace

double sin2(double degrees) { return std::sin(degrees * kPi / 180); }
double cos511(double degrees) { return std::cos(degrees * kPi / 180); }
double tan2(double degrees) { return std::tan(degrees * kPi / 180); }

double arcsin2(double ratio) {
    const double x = clampRatio(ratio);
    if (x == 1) return 90;
    if (x == -1) return -90;
    return std::atan(x / std::sqrt(1 - x * x)) * 180 / kPi;
}

double arccos511(double degrees) {
    const double y = clampRatio(degrees * kPi / 180);
    if (y == 1) return 0;
    if (y == -1) return kPi;
    return std::atan(-y / std::sqrt(1 - y * y)) + 2 * std::atan(1.0);
}

double arccos(double ratio) {
    const double x = clampRatio(ratio);
    if (x == 1) return 0;
    if (x == -1) return kPi;
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

float NormalizeDegrees(float& angle) {
    auto reduce = [](double a) { return (a / 360 - std::floor(a / 360)) * 360; };
    const double a = angle;
    angle = static_cast<float>(a >= 0 ? reduce(a) : 360 - reduce(-a));
    return angle;
}

void ResolveFirstAzimuth(float& azimuth, double latitude, float hour) {
    const float a = azimuth;
    bool turn = false;
    if (hour < 11)
        turn = a > 180 && a < 350;
    else if (hour > 13)
        turn = a > 10 && a < 170;
    else if (latitude > 30)
        turn = a < 100 || a > 200;
    else if (latitude < -30)
        turn = a > 100 && a < 270;
    if (!turn) return;
    azimuth = a + 180;
    NormalizeDegrees(azimuth);
}

float ResolveAzimuth(float rawAzimuth, float& previousAzimuth, double latitude, float hour) {
    float a = rawAzimuth;
    const float p = previousAzimuth;
    if (p != 0) {
        const float d = std::fabs(p - a);
        if (!(d < 60 || d > 300)) {
            float turned = a + 180;
            if (std::fabs(p - turned) < 60) {
                NormalizeDegrees(turned);
                a = turned;
            } else {
                NormalizeDegrees(turned);
                const float dt = std::fabs(p - turned);
                // Neither within 60 degrees: keep the bearing nearer the previous one.
                if (dt < 60 || dt > 300 || circleDistance(p, turned) < circleDistance(p, a)) a = turned;
            }
        }
    } else {
        ResolveFirstAzimuth(a, latitude, hour);
    }
    previousAzimuth = a;
    return a;
}

InsolationConstants insolationConstants(double latitude, double longitude, float transmittivity, double diffusion,
                                        double solarConstant, float intervalsPerHour, int decimals) {
    InsolationConstants k;
    k.latitude = latitude;
    k.longitude = longitude;
    k.standardMeridian = static_cast<int>(15 * roundToInteger(longitude / 15));
    k.transmittivity = transmittivity;
    k.diffusion = diffusion;
    k.solarConstant = solarConstant;
    k.intervalsPerHour = intervalsPerHour;
    k.decimals = decimals;
    return k;
}

SolarInstant solarInstant(const InsolationConstants& k, int year, int month, int day, float hour,
                          float& previousAzimuth) {
    SolarInstant s;
    s.dayNumber = dayOfYear(year, month, day);
    const double n = s.dayNumber;
    const double gamma = n * 6.28318530717958 / 365;
    s.irradiance = k.solarConstant * (1.00011 + 0.034221 * std::cos(gamma) + 0.00128 * std::sin(gamma) +
                                      0.000719 * std::cos(2 * gamma) + 0.000077 * std::sin(2 * gamma));
    s.b = static_cast<float>((n - 81) * 360 / 364);
    s.equationOfTime = static_cast<float>(9.87 * sin2(2.0 * s.b) - 7.53 * cos511(s.b) - 1.5 * sin2(s.b));
    s.solarTime = static_cast<float>((k.longitude - k.standardMeridian) * 4 + double(hour) * 60 + s.equationOfTime);
    s.hourAngle = static_cast<float>((720 - double(s.solarTime)) * 0.25);
    NormalizeDegrees(s.hourAngle);
    s.declination = static_cast<float>(23.45 * sin2((n + 284) * 360 / 365));
    const double phi = k.latitude, delta = s.declination, omega = s.hourAngle;
    s.altitude = static_cast<float>(arcsin2(sin2(phi) * sin2(delta) + cos511(phi) * cos511(delta) * cos511(omega)));
    s.zenith = static_cast<float>(90 - double(s.altitude));

    const double across = cos511(delta) * sin2(omega);
    const double along = sin2(delta) * cos511(phi) - cos511(omega) * sin2(phi) * cos511(delta);
    // Both terms 0 (the sun in the zenith or the nadir): no bearing to speak of.
    s.rawAzimuth = (across == 0 && along == 0) ? 0.0f : static_cast<float>((180 / kPi) * std::atan(across / along));
    NormalizeDegrees(s.rawAzimuth);

    s.azimuth = ResolveAzimuth(s.rawAzimuth, previousAzimuth, k.latitude, hour);
    return s;
}

InsolationCell insolationCell(float elevation, float slope, float aspect, float slopeNoData, float aspectNoData,
                              const std::array<float, 8>& horizons, float skyView) {
    InsolationCell c;
    const double z = elevation;
    c.airMassFactor = std::pow(kE, -0.000118 * z - 1.638e-9 * z * z);
    c.level = slope == slopeNoData || aspect == aspectNoData || aspect < 0;
    if (!c.level) {
        c.sinSlope = sin2(slope);
        c.cosSlope = cos511(slope);
        c.cosAspect = cos511(aspect);
        c.sinAspect = sin2(aspect);
    }
    c.horizons = horizons;
    c.skyView = skyView;
    return c;
}

SunTerms sunTerms(const SolarInstant& sun, const InsolationConstants& k) {
    SunTerms t;
    t.zenith = sun.zenith;
    t.aboveLimit = sun.zenith > 95;
    t.altitude90 = static_cast<float>(90 - double(sun.zenith));
    const float a = sun.azimuth;
    int upper = 1;
    while (upper < 8 && a > 45.0f * upper) ++upper;
    t.upper = upper;
    t.r = 45.0 * upper - double(a);
    t.left = static_cast<std::size_t>(upper - 1);
    t.right = static_cast<std::size_t>(upper % 8);
    t.rightWeight = 45 - t.r;
    // A quotient by 45 (rounded) grows with what is divided, so the products whose quotient is below
    // the altitude are those up to one; from the altitude times 45, steps of one unit in the last place
    // find it.
    const double altitude = t.altitude90;
    if (std::isfinite(altitude)) {
        constexpr double kUp = std::numeric_limits<double>::infinity();
        double y = altitude * 45;
        while (y / 45 < altitude) y = std::nextafter(y, kUp);
        while (!(y / 45 < altitude)) y = std::nextafter(y, -kUp);
        t.highestSeen = y;
        t.highestSeenFound = true;
    }
    const double z = sun.zenith, azimuth = a;
    t.sinZenithCosAzimuth = sin2(z) * cos511(azimuth);
    t.sinZenithSinAzimuth = sin2(z) * sin2(azimuth);
    t.cosZenith = cos511(z);
    t.irradiance = sun.irradiance;
    t.transmittivity = k.transmittivity;
    t.logTransmittivity = std::log(double(k.transmittivity));
    return t;
}

double horizonTowards(const std::array<float, 8>& horizons, const SunTerms& sun) {
    // Sector (U - 45, U]: L the horizon of bearing U - 45, R that of U (bearing 360 is north).
    const double left = horizons[sun.left];
    const double right = horizons[sun.right];
    return (sun.r * left + sun.rightWeight * right) * (180 / kPi) / 45;
}

bool sunVisible(const SunTerms& sun, const InsolationCell& cell) {
    if (sun.aboveLimit) return false;
    // horizonTowards before its division by 45.
    const double degrees45 = (sun.r * double(cell.horizons[sun.left]) + sun.rightWeight * double(cell.horizons[sun.right])) *
                             (180 / kPi);
    if (sun.highestSeenFound) return degrees45 <= sun.highestSeen;
    return double(sun.altitude90) > degrees45 / 45;
}

bool noRadiation(const SunTerms& sun, const InsolationCell& cell) { return !(sun.zenith < 90) && !sunVisible(sun, cell); }

bool noRadiationAnywhere(const SunTerms& sun) { return sun.aboveLimit && !(sun.zenith < 90); }

namespace {

// The angle of incidence of a cosine, in degrees as 32 bits, as the cell step stores it.
float incidenceDegrees(double cosIncidence) { return static_cast<float>(arccos(cosIncidence) * 180 / kPi); }

}  // namespace

std::optional<double> insolation_detail::roundedSlopeDirect(double beam, double spread, double cosIncidence, double per,
                                                            int decimals) {
    const double cosine = cos511(incidenceDegrees(cosIncidence));
    const double direct = per != 1 ? beam * cosine / per : beam * cosine;
    return roundHalfEvenWithin(direct, std::fabs(direct) * spread + kLeastRoom, decimals);
}

namespace {

// The cell step; with angles false, the angle of incidence is worked out only where the direct beam
// needs it, and the incidence and air mass of the result are left 0.
template <bool angles>
CellRadiation radiation(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell,
                        RadiationForm form) {
    const bool visible = sunVisible(sun, cell);
    const double cosIncidence = cell.level ? sun.cosZenith
                                           : sun.sinZenithCosAzimuth * cell.sinSlope * cell.cosAspect +
                                                 sun.sinZenithSinAzimuth * cell.sinSlope * cell.sinAspect +
                                                 sun.cosZenith * cell.cosSlope;
    auto incidenceAngle = [&] { return cell.level ? sun.zenith : incidenceDegrees(cosIncidence); };
    float m = static_cast<float>(cell.airMassFactor / sun.cosZenith);
    if (m < 0) m = static_cast<float>(cell.airMassFactor / std::cos(kLowSunRadians));
    const double beam = std::pow(double(k.transmittivity), double(m)) * sun.irradiance;
    const double per = form == RadiationForm::Energy ? double(k.intervalsPerHour) : 1.0;
    const double scale = form == RadiationForm::Energy ? 3600.0 : 1.0;
    auto perInterval = [&](double amount) { return form == RadiationForm::Energy ? amount / per : amount; };

    CellRadiation out;
    if (angles) {
        out.incidence = incidenceAngle();
        out.airMass = m;
    }
    out.visible = visible;
    if (visible) {
        // On level ground the incidence is the zenith angle, whose cosine the sun's terms hold. On a
        // slope, the cosine of the angle as stored (32 bits) differs from the cosine it came from by at
        // most the angle's rounding, 180 degrees x 2^-24 (1.9e-7 in radians; 2.1e-7 leaves room for the
        // roundings of the products); only where that could move the rounded amount is the angle worked
        // out.
        std::optional<double> rounded;
        if (cell.level)
            rounded = roundHalfEven(perInterval(beam * sun.cosZenith), k.decimals);
        else if (!angles)
            rounded = roundHalfEvenWithin(perInterval(beam * clampRatio(cosIncidence)),
                                          std::fabs(perInterval(beam)) * 2.1e-7, k.decimals);
        if (!rounded) rounded = roundHalfEven(perInterval(beam * cos511(angles ? out.incidence : incidenceAngle())), k.decimals);
        out.direct = scale * *rounded;
        if (out.direct < 0) out.direct = 0;
    }
    if (sun.zenith < 90) {
        const double diffuse = form == RadiationForm::Energy
                                   ? k.diffusion * cell.skyView * beam / ((1 - k.diffusion) * per)
                                   : k.diffusion * cell.skyView * beam / (1 - k.diffusion);
        out.diffuse = scale * roundHalfEven(diffuse, k.decimals);
    }
    out.total = out.direct + out.diffuse;
    return out;
}

}  // namespace

CellRadiation cellRadiation(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell,
                            RadiationForm form) {
    return radiation<true>(k, sun, cell, form);
}

namespace {

// The amounts with the beam as e^(m ln t) in place of t^m, which differ by at most (|m ln t| + 4) x 4e-16
// of the beam (the error of log, exp and pow, and the roundings of the product and the exponent), and
// the direct term from the cosine of the incidence (on a slope, where the angle's rounding leaves room,
// from the angle: roundedSlopeDirect); false where that could move a rounded amount.
// visible is sunVisible(sun, cell). A division by one interval an hour is the amount itself, so such a
// run goes without it.
template <RadiationForm form>
inline bool quickAmounts(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell, bool visible,
                         CellRadiation& out) {
    if (sun.transmittivity != k.transmittivity) return false;
    float m = static_cast<float>(cell.airMassFactor / sun.cosZenith);
    if (m < 0) m = static_cast<float>(cell.airMassFactor / std::cos(kLowSunRadians));
    const double exponent = double(m) * sun.logTransmittivity;
    const double beam = std::exp(exponent) * sun.irradiance;
    // Twice the beam's spread, for the roundings of what is made of it.
    const double spread = (std::fabs(exponent) + 4) * 8e-16;
    const double per = form == RadiationForm::Energy ? double(k.intervalsPerHour) : 1.0;
    constexpr double scale = form == RadiationForm::Energy ? 3600.0 : 1.0;
    auto perInterval = [&](double amount) { return form == RadiationForm::Energy && per != 1 ? amount / per : amount; };

    out = CellRadiation{};
    out.visible = visible;
    if (visible) {
        std::optional<double> rounded;
        if (cell.level) {
            const double direct = perInterval(beam * sun.cosZenith);
            rounded = roundHalfEvenWithin(direct, std::fabs(direct) * spread + kLeastRoom, k.decimals);
        } else {
            const double cosIncidence = sun.sinZenithCosAzimuth * cell.sinSlope * cell.cosAspect +
                                        sun.sinZenithSinAzimuth * cell.sinSlope * cell.sinAspect +
                                        sun.cosZenith * cell.cosSlope;
            rounded = roundHalfEvenWithin(perInterval(beam * clampRatio(cosIncidence)),
                                          std::fabs(perInterval(beam)) * (2.1e-7 + spread) + kLeastRoom, k.decimals);
            // Where the angle's rounding leaves room, the angle as the cell step rounds it.
            if (!rounded) rounded = insolation_detail::roundedSlopeDirect(beam, spread, cosIncidence, per, k.decimals);
        }
        if (!rounded) return false;
        out.direct = scale * *rounded;
        if (out.direct < 0) out.direct = 0;
    }
    if (sun.zenith < 90) {
        const double diffuse = form == RadiationForm::Energy
                                   ? k.diffusion * cell.skyView * beam / ((1 - k.diffusion) * per)
                                   : k.diffusion * cell.skyView * beam / (1 - k.diffusion);
        const std::optional<double> rounded = roundHalfEvenWithin(diffuse, std::fabs(diffuse) * spread + kLeastRoom, k.decimals);
        if (!rounded) return false;
        out.diffuse = scale * *rounded;
    }
    out.total = out.direct + out.diffuse;
    return true;
}

}  // namespace

CellRadiation cellAmounts(const InsolationConstants& k, const SunTerms& sun, const InsolationCell& cell,
                          RadiationForm form) {
    CellRadiation out;
    const bool visible = sunVisible(sun, cell);
    if (form == RadiationForm::Energy ? quickAmounts<RadiationForm::Energy>(k, sun, cell, visible, out)
                                      : quickAmounts<RadiationForm::Rate>(k, sun, cell, visible, out))
        return out;
    return radiation<false>(k, sun, cell, form);
}

void addEnergy(const InsolationConstants& k, std::span<const SunTerms> instants, const InsolationCell& cell,
               std::array<float, 3>& sums) {
    float direct = sums[0], diffuse = sums[1], total = sums[2];
    for (const SunTerms& sun : instants) {
        const bool visible = sunVisible(sun, cell);
        // Adding nothing leaves the sums as they are (noRadiation).
        if (!(sun.zenith < 90) && !visible) continue;
        CellRadiation v;
        if (!quickAmounts<RadiationForm::Energy>(k, sun, cell, visible, v))
            v = radiation<false>(k, sun, cell, RadiationForm::Energy);
        direct = static_cast<float>(direct + v.direct);
        diffuse = static_cast<float>(diffuse + v.diffuse);
        total = static_cast<float>(total + (v.direct + v.diffuse));
    }
    sums = {direct, diffuse, total};
}

}  // namespace vorda
