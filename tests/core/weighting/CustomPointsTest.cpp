/*
 * Checks the conversions between a short list of curve points and the sampled values of a curve,
 * in both directions. Point k of p sits at a whole sample index, n * (k - 1) / (p - 1) rounded
 * down, and the interpolation tests compare against a second, plainer calculation of the same
 * polyline. The time step tests spread points over steps, then fit points to the spread weights
 * and expect the first list again. Step weights come out as 32-bit floats, so those checks use
 * float values or a small tolerance.
 */
#include "core/weighting/CustomPoints.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorda {
namespace {

// The (k % 3) term gives neighbouring segments different slopes, so a value taken from the wrong
// segment shows. With scale 1 the list starts 1.25, 2.5, 3 and keeps rising.
std::vector<double> numbered(int count, double scale = 1.0) {
    std::vector<double> v;
    for (int k = 1; k <= count; ++k) v.push_back(k * scale + (k % 3) * 0.25);
    return v;
}

// The polyline stated plainly: a sample on one or more points takes the first of them, every other
// sample interpolates between the nearest points left and right of it.
double polyline(const std::vector<double>& pts, int i, int n) {
    const int p = static_cast<int>(pts.size());
    std::vector<int> pos;
    // Integer division rounds down: with p = 32 and n = 255 the sixth point lands on 255 * 5 / 31
    // = 41. The list needs at least two points, since p - 1 is the divisor.
    for (int k = 1; k <= p; ++k) pos.push_back(n * (k - 1) / (p - 1));
    for (int k = 0; k < p; ++k)
        if (pos[k] == i) return pts[k];
    for (int k = 0; k + 1 < p; ++k)
        if (pos[k] < i && i < pos[k + 1])
            return pts[k] + (pts[k + 1] - pts[k]) * (i - pos[k]) / static_cast<double>(pos[k + 1] - pos[k]);
    // Reached only for i outside 0 to n. An EXPECT_NEAR against NAN fails, so such a call cannot
    // pass unnoticed.
    return NAN;
}

TEST(CustomPoints, PositionsOfTheDefault32Points) {
    const int expected[] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                            131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(pointPosition(k, 32, 255), expected[k - 1]) << k;
}

TEST(CustomPoints, InterpolationIsThePolylineThroughThePoints) {
    // With n = 255, 256 points put exactly one on each sample and 257 force the first shared
    // position, so the counts around 256 cover the change from gaps to overlaps.
    for (int p : {2, 3, 7, 32, 100, 255, 256, 257, 400, 500}) {
        for (int n : {255, 150, 301}) {
            const std::vector<double> pts = numbered(p, 1.5);
            std::vector<double> s = interpolatePoints(pts, n);
            ASSERT_EQ(s.size(), static_cast<size_t>(n + 1));
            for (int i = 0; i <= n; ++i) EXPECT_NEAR(s[i], polyline(pts, i, n), 1e-9) << p << " " << n << " " << i;
        }
    }
}

TEST(CustomPoints, WorkedInterpolations) {
    std::vector<double> t = interpolatePoints({0, 255}, 255);
    for (int v = 0; v < 256; ++v) EXPECT_DOUBLE_EQ(t[v], v);
    t = interpolatePoints({1, 2}, 255);
    for (int v = 0; v < 256; ++v) EXPECT_DOUBLE_EQ(t[v], 1 + v / 255.0);

    std::vector<double> p32 = numbered(32);
    t = interpolatePoints(p32, 255);
    EXPECT_EQ(t[8], p32[1]);
    // Points 1 and 2 lie on samples 0 and 8, so sample 4 is halfway: (1.25 + 2.5) / 2 = 1.875.
    EXPECT_DOUBLE_EQ(t[4], (p32[0] + p32[1]) / 2);
    EXPECT_EQ(t[255], p32[31]);

    // Positions are 255 * (k - 1) / 499, so points 3 and 4 give 510 / 499 and 765 / 499, both cut
    // to 1.
    std::vector<double> p500 = numbered(500);
    t = interpolatePoints(p500, 255);
    EXPECT_EQ(t[0], p500[0]);  // points 1 and 2 share position 0
    EXPECT_EQ(t[1], p500[2]);  // points 3 and 4 share position 1
    EXPECT_EQ(t[255], p500[499]);

    std::vector<double> p30 = numbered(30);
    t = interpolatePoints(p30, 150);
    EXPECT_EQ(t[0], p30[0]);
    EXPECT_EQ(t[150], p30[29]);
}

TEST(CustomPoints, DegeneratePointListsGiveAFlatOrEmptyCurve) {
    std::vector<double> one = interpolatePoints({4}, 255);
    ASSERT_EQ(one.size(), 256u);
    EXPECT_EQ(one[100], 4);
    // Without points the interpolation still returns samples that can be indexed, while the other
    // two conversions return an empty list.
    EXPECT_EQ(interpolatePoints({}, 255)[7], 0);
    EXPECT_TRUE(expandStepPoints({}, 5).empty());
    EXPECT_TRUE(resampleValues({}, 5).empty());
    EXPECT_EQ(pointsFromSamples({3, 4, 5}, 1), (std::vector<double>{3}));
}

TEST(CustomPoints, PointsReadOffACurveSitAtTheirOwnPositions) {
    std::vector<double> samples(256);
    for (int i = 0; i < 256; ++i) samples[i] = i * 10.0;
    for (int p = 2; p <= 500; ++p) {
        std::vector<double> pts = pointsFromSamples(samples, p);
        ASSERT_EQ(pts.size(), static_cast<size_t>(p));
        for (int k = 1; k <= p; ++k) ASSERT_EQ(pts[k - 1], pointPosition(k, p, 255) * 10.0) << p << " " << k;
    }
}

TEST(CustomPoints, StepWeightsTakeTheQuotientFirst) {
    std::vector<double> samples(151);
    for (int j = 0; j <= 150; ++j) samples[j] = j;  // sample j (0-based) holds j
    std::vector<float> w = stepWeightsFromSamples(samples, 16);
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[0], 0);
    // The order of operations decides the sample: 150 * 11 / 15 would be exactly 110.
    EXPECT_EQ(w[11], 109);  // step 12: 150 * (11 / 15) comes out just below 110
    EXPECT_EQ(w[15], 150);
    // A single step takes the first sample; steps - 1 would be 0 as a divisor.
    EXPECT_EQ(stepWeightsFromSamples(samples, 1), (std::vector<float>{0}));
}

TEST(CustomPoints, ExpandingPointsOverTheTimeSteps) {
    // Each of the five steps advances half a segment, so step 4 is halfway from 2 to 0.
    EXPECT_EQ(expandStepPoints({1, 2, 0}, 5), (std::vector<float>{1, 1.5f, 2, 1, 0}));
    const std::vector<double> same = {0.25, 3, -1, 7.5};
    EXPECT_EQ(expandStepPoints(same, 4), (std::vector<float>{0.25f, 3, -1, 7.5f}));
    EXPECT_EQ(expandStepPoints({1, 2, 0}, 1), (std::vector<float>{1}));
    // Stored as 32-bit floats.
    EXPECT_EQ(expandStepPoints({0.1, 0.2}, 2), (std::vector<float>{0.1f, 0.2f}));
}

TEST(CustomPoints, FittingPointsToStepWeightsUndoesTheSpread) {
    for (int n : {2, 3, 4, 7, 10, 31, 100, 101, 367}) {
        for (int p : {2, 3, 5, 30, 99, n - 1, n}) {
            // More points than steps would leave the fit without a unique answer, and n - 1 is 1
            // when n is 2.
            if (p < 2 || p > n) continue;
            std::vector<double> points;
            for (int k = 0; k < p; ++k) points.push_back(static_cast<float>(0.5 + (k % 5) * 0.375 - (k % 3) * 0.125));
            const std::vector<float> spread = expandStepPoints(points, n);
            std::vector<double> back = fitStepPoints(std::vector<double>(spread.begin(), spread.end()), p);
            ASSERT_EQ(back.size(), static_cast<size_t>(p));
            for (int k = 0; k < p; ++k) EXPECT_NEAR(back[k], points[k], 1e-5) << "n " << n << " p " << p << " k " << k;
        }
    }
    // As many points as steps: the weights themselves.
    const std::vector<double> w = {0.1, 7, -2.5, 3};
    EXPECT_EQ(fitStepPoints(w, 4), w);
    EXPECT_EQ(fitStepPoints({2.5}, 3), (std::vector<double>{2.5, 2.5, 2.5}));
    EXPECT_TRUE(fitStepPoints({}, 3).empty());
    // Weights of no polyline get the closest one: a step between two flat stretches.
    std::vector<double> step(10, 0.0);
    for (int k = 5; k < 10; ++k) step[k] = 1;
    // This is the least squares line through steps 0 to 9: mean 0.5 at 4.5, slope 12.5 / 82.5 =
    // 0.1515, hence 0.5 - 4.5 * 0.1515 = -0.1818 at the first step.
    std::vector<double> fit = fitStepPoints(step, 2);
    EXPECT_NEAR(fit[0], -0.1818, 1e-4);
    EXPECT_NEAR(fit[1], 1.1818, 1e-4);
}

TEST(CustomPoints, ResamplingAListOntoPoints) {
    std::vector<double> r = resampleValues({2, 6}, 5);
    EXPECT_EQ(r, (std::vector<double>{2, 3, 4, 5, 6}));
    r = resampleValues({7.5}, 4);
    EXPECT_EQ(r, (std::vector<double>{7.5, 7.5, 7.5, 7.5}));
    // Three points over seven values read indexes 0, 3 and 6.
    r = resampleValues({1, 2, 3, 4, 5, 6, 7}, 3);
    EXPECT_EQ(r, (std::vector<double>{1, 4, 7}));
    r = resampleValues({0.1, 0.3}, 2);  // rounded to 32-bit floats
    EXPECT_EQ(r, (std::vector<double>{static_cast<float>(0.1), static_cast<float>(0.3)}));
}

}  // namespace
}  // namespace vorda
