#include "core/rastertools/Horizons.h"
#include "core/rastertools/InsolationMath.h"
#include "core/shell/ParallelFor.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorda {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

TEST(InsolationTrigTest, MembersInDegreesAndTheClampedInverses) {
    EXPECT_NEAR(sin2(30), 0.5, 1e-12);
    EXPECT_NEAR(cos511(60), 0.5, 1e-12);
    EXPECT_NEAR(tan2(45), 1, 1e-12);
    EXPECT_NEAR(arcsin2(0.5), 30, 1e-9);
    EXPECT_NEAR(arccos(0.5), 1.0472, 1e-4);
    EXPECT_NEAR(arccos511(0), 1.5708, 1e-4);
    // Exactly +-1 and just beyond give the ends instead of failing.
    EXPECT_EQ(arcsin2(1), 90);
    EXPECT_EQ(arcsin2(-1.0000001), -90);
    EXPECT_EQ(arccos(1.0000001), 0);
    EXPECT_NEAR(arccos(-1), 3.14159265358979, 1e-14);
}

TEST(InsolationTrigTest, NormalizeDegreesWritesBackIntoTheCircle) {
    const std::pair<float, float> cases[] = {{0, 0}, {360, 0}, {725, 5}, {-360, 360}, {-90, 270}, {-725, 355}, {359.5f, 359.5f}};
    for (auto [in, out] : cases) {
        float a = in;
        EXPECT_NEAR(NormalizeDegrees(a), out, 1e-3) << in;
        EXPECT_NEAR(a, out, 1e-3) << in;
    }
}

TEST(InsolationTrigTest, AzimuthRulesOfTheFirstAndLaterInstants) {
    struct Case {
        float raw, previous;
        double latitude;
        float hour;
        float expected;
    };
    const Case cases[] = {
        {306, 0, 45, 8, 126},       // morning: the sun is east of the meridian
        {100, 0, 45, 8, 100},       // morning, already east
        {60, 0, 45, 15, 240},       // afternoon: west
        {359.1f, 0, 45, 12, 179.1f},  // noon in the north: south
        {2.2f, 0, -45, 12, 2.2f},   // noon in the south: north stays
        {150, 0, -45, 12, 330},     // noon in the south: turned to the north
        {150, 0, 10, 12, 150},      // no noon rule near the equator
        {20, 350, 45, 12, 20},      // within 60 degrees across north
        {200, 10, 45, 12, 20},      // the opposite bearing is within 60
        {170, 100, 45, 12, 170},    // neither within 60: the nearer one
        {200, 100, 45, 12, 20},     // neither within 60: the nearer one is the opposite
    };
    for (const Case& k : cases) {
        float previous = k.previous;
        EXPECT_NEAR(ResolveAzimuth(k.raw, previous, k.latitude, k.hour), k.expected, 1e-3) << k.raw << " after " << k.previous;
        EXPECT_NEAR(previous, k.expected, 1e-3);
    }
}

TEST(InsolationTrigTest, StandardMeridianRoundsHalvesToEven) {
    EXPECT_EQ(insolationConstants(45, -112.5, 0.7f, 0.2, 1367, 4, 2).standardMeridian, -120);
    EXPECT_EQ(insolationConstants(45, -97.5, 0.7f, 0.2, 1367, 4, 2).standardMeridian, -90);
    EXPECT_EQ(insolationConstants(45, -118, 0.7f, 0.2, 1367, 4, 2).standardMeridian, -120);
    float previous = 0;
    const auto k = insolationConstants(45, -118, 0.7f, 0.2, 1367, 4, 2);
    // 8 minutes ahead of the clock before the equation of time.
    const SolarInstant s = solarInstant(k, 2003, 6, 21, 12, previous);
    EXPECT_NEAR(s.solarTime - s.equationOfTime, 728, 1e-3);
}

const std::array<float, 8> kOpen{};

TEST(InsolationCellTest, WorkedExampleAtMidsummerNoon) {
    const auto k = insolationConstants(45, -120, 0.7f, 0.2, 1367, 4, 2);
    float previous = 0;
    const SolarInstant s = solarInstant(k, 2003, 6, 21, 12, previous);
    EXPECT_EQ(s.dayNumber, 172);
    EXPECT_FLOAT_EQ(s.b, 90);
    EXPECT_NEAR(s.equationOfTime, -1.5, 1e-5);
    EXPECT_NEAR(s.solarTime, 718.5, 1e-4);
    EXPECT_NEAR(s.hourAngle, 0.375, 1e-5);
    EXPECT_NEAR(s.declination, 23.45, 0.01);
    EXPECT_NEAR(s.altitude, 68.45, 0.01);
    EXPECT_NEAR(s.irradiance, 1322.33, 0.01);
    EXPECT_NEAR(s.azimuth, 179.1, 0.1);

    const SunTerms sun = sunTerms(s, k);
    const CellRadiation level = cellRadiation(k, sun, insolationCell(0, 0, -1, kNone, kNone, kOpen, 1), RadiationForm::Rate);
    EXPECT_NEAR(level.airMass, 1.0752, 1e-4);
    EXPECT_NEAR(level.direct, 838.14, 0.03);
    EXPECT_NEAR(level.diffuse, 225.29, 0.03);
    EXPECT_NEAR(level.total, 1063.43, 0.05);
    EXPECT_EQ(level.total, level.direct + level.diffuse);
    EXPECT_EQ(level.direct, std::round(level.direct * 100) / 100);

    const CellRadiation south = cellRadiation(k, sun, insolationCell(0, 30, 180, kNone, kNone, kOpen, 1), RadiationForm::Rate);
    EXPECT_NEAR(south.incidence, 8.5, 0.1);
    EXPECT_GT(south.direct, level.direct);
    const CellRadiation north = cellRadiation(k, sun, insolationCell(0, 30, 0, kNone, kNone, kOpen, 1), RadiationForm::Rate);
    EXPECT_NEAR(north.incidence, 51.6, 0.1);
    // No aspect (negative, or the grid's no-data value): level whatever the slope.
    for (const InsolationCell& c : {insolationCell(0, 30, -1, kNone, kNone, kOpen, 1),
                                    insolationCell(0, 30, -9999, kNone, -9999, kOpen, 1),
                                    insolationCell(0, -9999, 90, -9999, kNone, kOpen, 1)})
        EXPECT_EQ(cellRadiation(k, sun, c, RadiationForm::Rate).incidence, s.zenith);

    // The energy form: per interval of a quarter hour, rounded before the 3600.
    const CellRadiation energy = cellRadiation(k, sun, insolationCell(0, 0, -1, kNone, kNone, kOpen, 1), RadiationForm::Energy);
    EXPECT_NEAR(energy.direct, 3600 * 838.14 / 4, 3600 * 0.03 / 4);
    EXPECT_EQ(energy.direct / 3600, std::round(energy.direct / 36) / 100);
}

TEST(InsolationCellTest, WinterMorningAndNoonFirstInstants) {
    const auto north = insolationConstants(45, -120, 0.7f, 0.2, 1367, 4, 2);
    float previous = 0;
    const SolarInstant morning = solarInstant(north, 2003, 1, 1, 8, previous);
    EXPECT_NEAR(morning.irradiance, 1414.9, 0.1);
    EXPECT_NEAR(morning.altitude, 2.3, 0.1);
    EXPECT_NEAR(morning.rawAzimuth, 306, 1);
    EXPECT_NEAR(morning.azimuth, 126, 1);
    previous = 0;
    EXPECT_NEAR(solarInstant(north, 2003, 1, 1, 12, previous).azimuth, 179.1, 0.1);
    previous = 0;
    const auto south = insolationConstants(-45, -120, 0.7f, 0.2, 1367, 4, 2);
    const SolarInstant s = solarInstant(south, 2003, 1, 1, 12, previous);
    EXPECT_NEAR(s.rawAzimuth, 2.2, 0.1);
    EXPECT_EQ(s.azimuth, s.rawAzimuth);
}

TEST(InsolationCellTest, HorizonsHideTheSun) {
    const auto k = insolationConstants(45, -120, 0.7f, 0.2, 1367, 4, 2);
    auto sunAt = [&k](float altitude, float azimuth) {
        SolarInstant s;
        s.altitude = altitude;
        s.zenith = 90 - altitude;
        s.azimuth = azimuth;
        s.irradiance = 1367;
        return sunTerms(s, k);
    };
    std::array<float, 8> pit;
    pit.fill(0.5f);  // about 28.6 degrees all round
    const InsolationCell inPit = insolationCell(0, 0, -1, kNone, kNone, pit, 0.8f);
    EXPECT_FALSE(cellRadiation(k, sunAt(28, 180), inPit, RadiationForm::Rate).visible);
    EXPECT_EQ(cellRadiation(k, sunAt(28, 180), inPit, RadiationForm::Rate).direct, 0);
    EXPECT_TRUE(cellRadiation(k, sunAt(29, 180), inPit, RadiationForm::Rate).visible);
    EXPECT_GT(cellRadiation(k, sunAt(29, 180), inPit, RadiationForm::Rate).direct, 0);
    // Below the horizon: hidden, no diffuse light either, whatever the horizons; more than 5 degrees
    // below, without looking at any cell.
    for (float altitude : {-1.0f, -5.5f}) {
        const CellRadiation v = cellRadiation(k, sunAt(altitude, 180), insolationCell(0, 0, -1, kNone, kNone, kOpen, 1),
                                              RadiationForm::Rate);
        EXPECT_FALSE(v.visible);
        EXPECT_EQ(v.total, 0);
        EXPECT_EQ(noRadiationAnywhere(sunAt(altitude, 180)), altitude < -5);
    }
    EXPECT_FALSE(noRadiationAnywhere(sunAt(0.5f, 180)));
    // The interpolation between neighbouring directions; 0 and 360 both take north alone.
    std::array<float, 8> h{};
    h[2] = 0.9f;  // east
    h[3] = 0.45f;  // south-east
    EXPECT_NEAR(horizonTowards(h, sunAt(10, 100)), (35 * double(0.9f) + 10 * double(0.45f)) * 180 / 3.14159265358979 / 45, 1e-6);
    h.fill(0);
    h[0] = 0.3f;
    EXPECT_NEAR(horizonTowards(h, sunAt(10, 0)), 0.3f * 180 / 3.14159265358979, 1e-6);
    EXPECT_NEAR(horizonTowards(h, sunAt(10, 360)), 0.3f * 180 / 3.14159265358979, 1e-6);
}

// Whether the sun is seen is decided without the division by 45 for every cell, against a bound found
// once an instant: it must be the comparison of the altitude with horizonTowards, also for horizons a
// unit in the last place either side of the altitude, in every sector.
TEST(InsolationCellTest, SeenAsTheAltitudeAboveTheHorizonTowardsTheSun) {
    const auto k = insolationConstants(45, -120, 0.7f, 0.2, 1367, 4, 2);
    long compared = 0, seen = 0;
    for (float altitude = -4.9f; altitude < 89; altitude += 0.37f)
        for (float azimuth : {3.0f, 44.9f, 45.0f, 100.25f, 200.5f, 315.0f, 359.75f}) {
            SolarInstant s;
            s.altitude = altitude;
            s.zenith = 90 - altitude;
            s.azimuth = azimuth;
            const SunTerms sun = sunTerms(s, k);
            // The largest product whose quotient by 45 is below the altitude: the next one's is not.
            const double altitude90 = sun.altitude90;
            ASSERT_TRUE(sun.highestSeenFound);
            EXPECT_LT(sun.highestSeen / 45, altitude90);
            EXPECT_GE(std::nextafter(sun.highestSeen, 1e9) / 45, altitude90);
            // The horizon as radians, equal all round, and its neighbouring floats.
            const auto level = static_cast<float>(double(sun.altitude90) * 3.14159265358979 / 180);
            float h = level;
            for (int step = 0; step < 6; ++step) h = std::nextafter(h, 0.0f);
            for (int step = 0; step < 12; ++step, h = std::nextafter(h, 2.0f)) {
                std::array<float, 8> horizons;
                horizons.fill(h);
                horizons[static_cast<std::size_t>(step % 8)] = std::nextafter(h, step % 2 ? 2.0f : 0.0f);
                const InsolationCell cell = insolationCell(0, 0, -1, kNone, kNone, horizons, 1);
                const bool expected = !sun.aboveLimit && double(sun.altitude90) > horizonTowards(horizons, sun);
                ASSERT_EQ(sunVisible(sun, cell), expected) << altitude << " " << azimuth << " " << step;
                ++compared;
                seen += expected;
            }
        }
    EXPECT_GT(seen, 100);
    EXPECT_LT(seen, compared - 100);
}

// The runs take the amounts alone, which leave the angle of incidence out where they can: they must be
// the amounts of the full cell step, to the last bit, for every slope, rounding and form.
TEST(InsolationCellTest, AmountsAloneAreTheCellStepsAmounts) {
    std::uint64_t state = 5;
    auto uniform = [&state](double low, double high) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    std::vector<InsolationCell> cells;
    for (int i = 0; i < 300; ++i) {
        std::array<float, 8> horizons;
        for (float& h : horizons) h = static_cast<float>(uniform(0, 0.3));
        // Every fifth cell level; some slopes steep enough to face away from the sun.
        const float slope = i % 5 == 0 ? 0.0f : static_cast<float>(uniform(0, 89));
        const float aspect = i % 5 == 0 ? -1.0f : static_cast<float>(uniform(0, 360));
        cells.push_back(insolationCell(static_cast<float>(uniform(-50, 4000)), slope, aspect, kNone, kNone, horizons,
                                       static_cast<float>(uniform(0.5, 1))));
    }
    long compared = 0;
    for (int decimals : {0, 1, 2, 4, 6}) {
        for (float transmittivity : {0.7f, 0.93f, 0.0f, 1.2f}) {
            const auto k = insolationConstants(uniform(-60, 60), -120, transmittivity, 0.2, 1367, 3, decimals);
            float previous = 0;
            for (int hour = 5; hour <= 19; ++hour) {
                const SunTerms sun = sunTerms(solarInstant(k, 2003, 1 + hour % 12, 1 + hour, static_cast<float>(hour), previous), k);
                for (const InsolationCell& cell : cells)
                    for (RadiationForm form : {RadiationForm::Rate, RadiationForm::Energy}) {
                        const CellRadiation all = cellRadiation(k, sun, cell, form), alone = cellAmounts(k, sun, cell, form);
                        ASSERT_EQ(alone.direct, all.direct) << decimals << " decimals, hour " << hour;
                        ASSERT_EQ(alone.diffuse, all.diffuse);
                        ASSERT_EQ(alone.total, all.total);
                        ASSERT_EQ(alone.visible, all.visible);
                        compared += all.direct > 0;
                    }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// A daily run adds each cell's energy over the instants of a day in one call: the sums must be those of
// the cell step's amounts added one instant at a time, to the last bit, with every interval and rounding.
TEST(InsolationCellTest, AddedEnergyIsTheCellStepsAddedUp) {
    std::vector<InsolationCell> cells;
    for (int i = 0; i < 60; ++i) {
        std::array<float, 8> horizons;
        for (int d = 0; d < 8; ++d) horizons[static_cast<std::size_t>(d)] = static_cast<float>(((i * 7 + d * 3) % 10) * 0.06);
        const bool level = i % 4 == 0;
        cells.push_back(insolationCell(static_cast<float>(i * 61 % 3000), level ? 0.0f : static_cast<float>(i * 13 % 80),
                                       level ? -1.0f : static_cast<float>(i * 47 % 360), kNone, kNone, horizons,
                                       static_cast<float>(0.6 + (i % 5) * 0.1)));
    }
    for (float intervals : {1.0f, 4.0f}) {
        for (int decimals : {0, 2, 5}) {
            for (float transmittivity : {0.7f, 0.0f}) {
                SCOPED_TRACE(std::to_string(intervals) + " intervals, " + std::to_string(decimals) + " decimals, t " +
                             std::to_string(transmittivity));
                const auto k = insolationConstants(38, -120, transmittivity, 0.2, 1367, intervals, decimals);
                std::vector<SunTerms> instants;
                float previous = 0;
                for (int step = 0; step <= 24 * static_cast<int>(intervals); ++step)
                    instants.push_back(sunTerms(solarInstant(k, 2003, 3, 20, static_cast<float>(step / intervals), previous), k));
                for (const InsolationCell& cell : cells) {
                    float direct = 0, diffuse = 0, total = 0;
                    for (const SunTerms& sun : instants) {
                        if (noRadiation(sun, cell)) continue;
                        const CellRadiation v = cellRadiation(k, sun, cell, RadiationForm::Energy);
                        direct = static_cast<float>(direct + v.direct);
                        diffuse = static_cast<float>(diffuse + v.diffuse);
                        total = static_cast<float>(total + (v.direct + v.diffuse));
                    }
                    std::array<float, 3> sums{};
                    addEnergy(k, instants, cell, sums);
                    ASSERT_EQ(sums[0], direct);
                    ASSERT_EQ(sums[1], diffuse);
                    ASSERT_EQ(sums[2], total);
                }
            }
        }
    }
}

// The vector steps, each where the processor has its instructions.
class VectorStepTest : public ::testing::TestWithParam<EnergyStep> {
protected:
    void SetUp() override {
        if (!energyStepAvailable(GetParam()))
            GTEST_SKIP() << "the processor lacks " << (GetParam() == EnergyStep::Vectors ? "AVX2 and FMA" : "AVX-512 (F, DQ and VL)")
                         << ": the daily runs take another step";
    }
};
INSTANTIATE_TEST_SUITE_P(Steps, VectorStepTest, ::testing::Values(EnergyStep::Vectors, EnergyStep::WideVectors),
                         [](const ::testing::TestParamInfo<EnergyStep>& info) {
                             return std::string(info.param == EnergyStep::Vectors ? "Avx2" : "Avx512");
                         });

// The daily runs add their cells up eight at a time where the processor has the instructions: the sums
// must be the cell step's to the last bit, lane by lane, whatever each lane's cell and the instant, and
// cells not counted (no data) keep their sums.
TEST_P(VectorStepTest, GivesTheCellStepsSums) {
    // 77 cells: 9 steps of eight and 5 left over, more than one block of steps. Level and sloped (some
    // facing away from the sun), open and walled in, low and very high or deep, every seventh not counted.
    std::vector<InsolationCell> cells;
    std::vector<unsigned char> counted;
    for (int i = 0; i < 71; ++i) {
        std::array<float, 8> horizons;
        // Every sixth walled in, every eleventh below the level all round: it sees a sun up to 5.7
        // degrees under the horizon, through the largest air mass.
        for (int d = 0; d < 8; ++d)
            horizons[static_cast<std::size_t>(d)] = i % 6 == 1 ? 1.4f
                                                    : i % 11 == 4 ? -0.1f
                                                                  : static_cast<float>(((i * 5 + d * 3) % 11) * 0.03);
        const bool level = i % 4 == 0;
        const float elevation = i % 9 == 2 ? -30000.0f : (i % 9 == 5 ? 9000.0f : static_cast<float>(i * 37 % 3000));
        cells.push_back(insolationCell(elevation, level ? 0.0f : static_cast<float>(i * 13 % 89), level ? -1.0f : static_cast<float>(i * 47 % 360),
                                       kNone, kNone, horizons, static_cast<float>(0.3 + (i % 8) * 0.1)));
        counted.push_back(i % 7 != 3);
    }
    // Horizons all round at the altitude of the sun 60 degrees from the zenith, and a unit in the last
    // place either side: seen or not by the last bit of the interpolated horizon.
    const auto thirty = static_cast<float>(30 * 3.14159265358979 / 180);
    for (float h : {std::nextafter(thirty, 0.0f), thirty, std::nextafter(thirty, 1.0f)})
        for (bool level : {true, false}) {
            std::array<float, 8> horizons;
            horizons.fill(h);
            cells.push_back(insolationCell(100, level ? 0.0f : 20.0f, level ? -1.0f : 135.0f, kNone, kNone, horizons, 1));
            counted.push_back(1);
        }
    // The sun's terms of an instant of the sun's own zenith and azimuth: the edges of the sun's day.
    auto placed = [](const InsolationConstants& k, float zenith, float azimuth) {
        SolarInstant s;
        s.irradiance = 1400;
        s.zenith = zenith;
        s.altitude = 90 - zenith;
        s.azimuth = azimuth;
        return sunTerms(s, k);
    };
    struct Case {
        float transmittivity;
        int decimals;
        float intervals;
        double latitude;
        int month;
    };
    const Case cases[] = {{0.7f, 2, 1, 45, 1},   {0.7f, 2, 4, 38, 6},  {1.0f, 0, 4, -60, 12}, {0.3f, 5, 1, 70, 6},
                          {1e-30f, 6, 1, 45, 3}, {0.0f, 2, 1, 45, 3},  {1.2f, 2, 4, 45, 6},   {0.7f, 6, 4, 70, 3},
                          {0.7f, 15, 1, 45, 6},  {0.7f, 16, 1, 45, 6}, {0.9f, -1, 1, 45, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("transmittivity " + std::to_string(c.transmittivity) + ", " + std::to_string(c.decimals) + " decimals, " +
                     std::to_string(c.intervals) + " intervals, latitude " + std::to_string(c.latitude));
        const auto k = insolationConstants(c.latitude, -120, c.transmittivity, 0.2, 1367, c.intervals, c.decimals);
        std::vector<SunTerms> instants;
        float previous = 0;
        for (int step = 0; step <= 24 * static_cast<int>(c.intervals); ++step)
            instants.push_back(sunTerms(solarInstant(k, 2003, c.month, 20, static_cast<float>(step / c.intervals), previous), k));
        // The zenith just below and above 90 and 95 (a huge air mass), in each sector of the sky, and an
        // instant of another transmittivity, which the quick amounts leave to the cell step.
        for (float zenith : {60.0f, 61.25f, std::nextafter(90.0f, 0.0f), 90.0f, std::nextafter(90.0f, 100.0f), 92.5f,
                             std::nextafter(95.0f, 0.0f), 95.0f, std::nextafter(95.0f, 100.0f)})
            for (float azimuth : {10.0f, 100.0f, 180.0f, 290.0f}) instants.push_back(placed(k, zenith, azimuth));
        instants.push_back(placed(insolationConstants(c.latitude, -120, 0.5f, 0.2, 1367, c.intervals, c.decimals), 40, 200));
        // Instants whose largest horizon seen is exactly some cells' horizon towards the sun, and the
        // double below it: seen and hidden by the last bit of the horizon's arithmetic.
        for (std::size_t i = 0; i < cells.size(); i += 5) {
            SunTerms sun = placed(k, 70, 100.0f + static_cast<float>(i));
            auto seenAt = [&](std::uint64_t bits) {
                sun.highestSeen = std::bit_cast<double>(bits);
                return sunVisible(sun, cells[i]);
            };
            // Between 0 and 10^4 (positive doubles are in the order of their bits).
            std::uint64_t hidden = std::bit_cast<std::uint64_t>(0.0), seen = std::bit_cast<std::uint64_t>(1e4);
            if (seenAt(hidden)) continue;
            while (seen - hidden > 1) (seenAt(hidden + (seen - hidden) / 2) ? seen : hidden) = hidden + (seen - hidden) / 2;
            for (std::uint64_t bits : {hidden, seen}) {
                sun.highestSeen = std::bit_cast<double>(bits);
                instants.push_back(sun);
            }
        }
        // Sums under way (a large grid's runs add to those of the passes before), and marks in the cells
        // not counted.
        std::array<std::vector<float>, 3> bySteps;
        for (std::size_t q = 0; q < 3; ++q)
            for (std::size_t i = 0; i < cells.size(); ++i)
                bySteps[q].push_back(counted[i] ? static_cast<float>(i % 3) * 1000.5f : (i % 2 ? kNone : -9999.0f));
        auto byVectors = bySteps;
        addEnergyToCells(k, instants, cells, counted, {bySteps[0].data(), bySteps[1].data(), bySteps[2].data()}, EnergyStep::Cells);
        addEnergyToCells(k, instants, cells, counted, {byVectors[0].data(), byVectors[1].data(), byVectors[2].data()},
                         GetParam());
        for (std::size_t q = 0; q < 3; ++q)
            for (std::size_t i = 0; i < cells.size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(byVectors[q][i]), std::bit_cast<std::uint32_t>(bySteps[q][i]))
                    << "quantity " << q << ", cell " << i << ": " << byVectors[q][i] << " against " << bySteps[q][i];
    }
}

// The vector step's e^x (the beam's) is within 2.5e-16 of e^x across the range it takes, to the smallest and
// largest results; beyond it, and for no number, it is the library's.
TEST_P(VectorStepTest, ExponentialKeepsItsBound) {
    std::vector<double> xs;
    for (double x = -707; x <= 709; x += 0.0137) xs.push_back(x);
    for (int n = -1020; n <= 1022; ++n)  // halfway between the powers of two: the largest reduced arguments
        for (double d : {-1e-9, 0.0, 1e-9}) xs.push_back((n + 0.5) * 0.6931471805599453 + d);
    std::erase_if(xs, [](double x) { return !(x >= -707 && x <= 709); });
    const std::size_t inRange = xs.size();
    for (double x : {-707.5, 709.5, -745.2, -800.0, 710.0, -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e-300, -0.0})
        xs.push_back(x);
    std::vector<double> es = xs;
    ASSERT_TRUE(insolation_detail::vectorExponentials(es, GetParam()));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i < inRange) {
            const long double exact = std::exp(static_cast<long double>(xs[i]));
            ASSERT_LE(std::fabs(static_cast<double>((es[i] - exact) / exact)), 2.5e-16) << xs[i];
        } else {
            const double library = std::exp(xs[i]);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(es[i]), std::bit_cast<std::uint64_t>(library)) << xs[i];
        }
    }
}

TEST(HorizonsTest, OneCellAndTheCornerExample) {
    WorkerPool one(1);
    const HorizonGrids single = ComputeHorizons(Grid<float>(1, 1, 5.0f), 10, one);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(single.horizon(d, 1, 1), 0);
    EXPECT_EQ(single.skyViewFactor(1, 1), 1);

    Grid<float> dem(3, 3, 0.0f);
    dem.at(1, 1) = 10;
    const HorizonGrids h = ComputeHorizons(dem, 10, one);
    for (int d = 0; d < 8; ++d) EXPECT_NEAR(h.horizon(d, 2, 2), d == 7 ? 0.6155 : 0.0, 1e-4) << d;
    EXPECT_NEAR(h.skyViewFactor(2, 2), 0.92783, 1e-5);
    EXPECT_EQ(h.horizon(2, 3, 2), 0);
    EXPECT_EQ(h.angles.size(), 9u);

    // No cellsize: open horizons everywhere.
    const HorizonGrids flat = ComputeHorizons(dem, 0, one);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(flat.horizon(d, 2, 2), 0);
    EXPECT_EQ(flat.skyViewFactor(2, 2), 1);
}

// Every cell's walk to the grid's edge in each direction, as the angles are defined: the walks of the
// computation stop early, and must find the same steepest rise.
HorizonGrids horizonsWalkingToTheEdge(const Grid<float>& dem, double cellsize) {
    constexpr int dcs[8] = {0, 1, 1, 1, 0, -1, -1, -1}, drs[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    HorizonGrids h;
    h.ncols = dem.ncols();
    h.nrows = dem.nrows();
    for (int r = 1; r <= h.nrows; ++r)
        for (int c = 1; c <= h.ncols; ++c) {
            std::array<double, 8> steepest{};
            for (int d = 0; d < 8; ++d)
                for (int k = 1; cellsize != 0; ++k) {
                    const int cc = c + k * dcs[d], rr = r + k * drs[d];
                    if (cc < 1 || cc > h.ncols || rr < 1 || rr > h.nrows) break;
                    const double distance = (dcs[d] != 0 && drs[d] != 0 ? std::sqrt(2.0 * k * k) : double(k)) * cellsize;
                    const float rise = dem.at(cc, rr) - dem.at(c, r);
                    if ((rise > 0 || cellsize < 0) && double(rise) / distance > steepest[static_cast<std::size_t>(d)])
                        steepest[static_cast<std::size_t>(d)] = double(rise) / distance;
                }
            std::array<float, 8> angles{};
            double sum = 0;
            for (int d : {1, 5, 4, 0, 3, 7, 2, 6}) {
                const double angle = std::atan(steepest[static_cast<std::size_t>(d)]);
                angles[static_cast<std::size_t>(d)] = static_cast<float>(angle);
                sum += std::sin(angle);
            }
            h.angles.push_back(angles);
            h.skyView.push_back(static_cast<float>(1 - sum / 8));
        }
    return h;
}

TEST(HorizonsTest, WalksThatStopEarlyFindTheSteepestRise) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<float(int c, int r)> z;
        double cellsize;
    };
    const Case cases[] = {
        {"hills with noise", [](int c, int r) { return static_cast<float>(500 + 300 * std::sin(c * 0.7) * std::cos(r * 0.5) + (c * 7 + r * 13) % 11); }, 30},
        // The steepest rise is the last cell of every line: a walk must not stop before the edge.
        {"a bowl rising faster and faster", [](int c, int r) { return static_cast<float>((c - 12) * (c - 12) * (r - 9) * (r - 9) / 7.0 + c * c); }, 2},
        {"a plain with one high cell in a corner", [](int c, int r) { return c == 23 && r == 1 ? 900.0f : static_cast<float>((c + r) % 3); }, 30},
        {"NaN and infinite cells", [&](int c, int r) { return (c * r) % 17 == 5 ? nan : (c * r) % 23 == 3 ? inf : (c * r) % 29 == 4 ? -inf : static_cast<float>((c * 31 + r * 17) % 41); }, 10},
        {"a negative cellsize walks to the edge", [](int c, int r) { return static_cast<float>((c * 37 + r * 91) % 53); }, -10},
        {"a tiny cellsize", [](int c, int r) { return static_cast<float>((c * 37 + r * 91) % 53) * 1e-3f; }, 1e-6},
    };
    WorkerPool three(3);
    // Each case is worked out in the storage of the case before, stale values and all (the first in that
    // of a larger grid), and after the highest-ahead grids the thread kept from it.
    HorizonGrids earlier;
    earlier.angles.assign(999, {7, 7, 7, 7, 7, 7, 7, 7});
    earlier.skyView.assign(999, -3.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Grid<float> dem(23, 17);
        for (int r = 1; r <= 17; ++r)
            for (int c = 1; c <= 23; ++c) dem.at(c, r) = k.z(c, r);
        const HorizonGrids walked = horizonsWalkingToTheEdge(dem, k.cellsize);
        HorizonGrids h = ComputeHorizons(dem, k.cellsize, three, nullptr, nullptr, std::move(earlier));
        ASSERT_EQ(h.angles.size(), walked.angles.size());
        ASSERT_EQ(h.skyView.size(), walked.skyView.size());
        for (std::size_t i = 0; i < walked.angles.size(); ++i) {
            ASSERT_EQ(h.angles[i], walked.angles[i]) << "cell " << i;
            ASSERT_EQ(h.skyView[i], walked.skyView[i]) << "cell " << i;
        }
        earlier = std::move(h);
    }
}

TEST(HorizonsTest, ThreadsGiveTheSameAngles) {
    Grid<float> dem(23, 17);
    for (int r = 1; r <= 17; ++r)
        for (int c = 1; c <= 23; ++c) dem.at(c, r) = static_cast<float>((c * 37 + r * 91) % 53) * 1.7f;
    WorkerPool one(1), four(4);
    std::atomic<double> progress{0};
    const HorizonGrids a = ComputeHorizons(dem, 30, one);
    const HorizonGrids b = ComputeHorizons(dem, 30, four, &progress);
    EXPECT_EQ(a.angles, b.angles);
    EXPECT_EQ(a.skyView, b.skyView);
    EXPECT_EQ(progress.load(), 100);
}

}  // namespace
}  // namespace vorda
