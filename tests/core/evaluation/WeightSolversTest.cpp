/*
 * Checks two least-squares solvers that fit factor maps to a target map, one through the normal
 * equations and one by Gram-Schmidt. The wrappers normal and gramSchmidt turn plain lists of cells
 * into FactorValues and share one signature, so expectFits can run a table of cases through
 * either. The solvers part ways on a factor that adds nothing new: the normal solver leaves it at
 * weight 1 and fits the others to what remains, Gram-Schmidt gives it 0, and both list its 1-based
 * number in unresolved. Later tests call the solvers directly to see what they do to their
 * arguments, to progress and to the order of summation.
 */
#include "core/evaluation/WeightSolvers.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace vorda {
namespace {

// Factors given as lists of cells (one row of that many columns).
FactorValues factors(const std::vector<std::vector<double>>& maps) {
    // The first map sets the column count, so the list must not be empty and no map may be longer
    // than the first. Factor numbers start at 1, hence the + 1 in the copy below.
    FactorValues F(static_cast<int>(maps.size()), static_cast<int>(maps.front().size()), 1);
    for (std::size_t f = 0; f < maps.size(); ++f) std::ranges::copy(maps[f], F.factor(static_cast<int>(f) + 1).begin());
    return F;
}

// Runs over the length of a, so b must be at least as long. The expected weights below are ratios
// of these sums.
double sumProducts(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (std::size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
    return s;
}

WeightFit normal(const std::vector<std::vector<double>>& maps, const std::vector<double>& t) {
    return SolveWeightsNormal(factors(maps), t);
}

// The solver overwrites the factor maps with orthonormal ones, so it works on a local copy and the
// caller's lists stay usable for the next case.
WeightFit gramSchmidt(const std::vector<std::vector<double>>& maps, const std::vector<double>& t) {
    FactorValues F = factors(maps);
    return SolveWeightsGramSchmidt(F, t);
}

const std::vector<double> kF1{3, 1, 4, 1, 5, 9, 2, 6};
const std::vector<double> kF2{2, 7, 1, 8, 2, 8, 1, 8};
const std::vector<double> kT{10, 20, 5, 0, 7, 30, 1, 12};
const std::vector<double> kZero(8, 0.0);

// With one factor the least-squares weight is sum(F t) / sum(F F), here 449 / 173, about 2.595.
TEST(WeightSolvers, OneFactorIsTheRatioOfItsSums) {
    const WeightFit fit = normal({kF1}, kT);
    ASSERT_EQ(fit.weights.size(), 1u);
    EXPECT_DOUBLE_EQ(fit.weights[0], sumProducts(kF1, kT) / sumProducts(kF1, kF1));
    EXPECT_TRUE(fit.unresolved.empty());
    EXPECT_NEAR(gramSchmidt({kF1}, kT).weights[0], fit.weights[0], 1e-12);
}

// Expected weights and unresolved factors of one solver over a table of factor sets.
struct SolverCase {
    const char* name;
    std::vector<std::vector<double>> maps;
    std::vector<double> weights;
    // 1-based factor numbers in the order the solver reports them, compared as a whole list.
    std::vector<int> unresolved;
};

void expectFits(WeightFit (*solve)(const std::vector<std::vector<double>>&, const std::vector<double>&),
                const std::vector<SolverCase>& cases) {
    for (const SolverCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WeightFit fit = solve(c.maps, kT);
        // A wrong count ends expectFits here, before the loop below could index past the end of
        // fit.weights; the remaining cases are then not run.
        ASSERT_EQ(fit.weights.size(), c.weights.size());
        for (std::size_t i = 0; i < c.weights.size(); ++i) EXPECT_NEAR(fit.weights[i], c.weights[i], 1e-12) << i;
        EXPECT_EQ(fit.unresolved, c.unresolved);
    }
}

// A factor left at weight 1 still takes part in the fitted map, so the others fit t minus that
// factor. For two copies of kF1 the first weight is 449 / 173 - 1, about 1.595, and the two add up
// to the single-factor ratio. An all-zero map takes nothing from t, so the other factor keeps its
// plain ratio.
TEST(WeightSolvers, FactorsWithoutAPivotKeepWeightOneAndAreNamed) {
    const double a = sumProducts(kF1, kF1);
    const double b = sumProducts(kF1, kT);
    const double a2 = sumProducts(kF2, kF2);
    const double b2 = sumProducts(kF2, kT);
    expectFits(normal, {
                           {"AllZero", {kZero}, {1}, {1}},
                           {"TwoIdentical", {kF1, kF1}, {b / a - 1, 1}, {2}},
                           {"ZeroBeforeAnother", {kZero, kF2}, {1, b2 / a2}, {1}},
                           {"ZeroAfterAnother", {kF2, kZero}, {b2 / a2, 1}, {2}},
                       });
}

// Here the left-out factor has weight 0, so the first copy of kF1 carries the whole ratio b / a
// instead of b / a - 1.
TEST(WeightSolvers, GramSchmidtLeavesOutAFactorWithoutNorm) {
    const double a = sumProducts(kF1, kF1);
    const double b = sumProducts(kF1, kT);
    expectFits(gramSchmidt, {
                                {"AllZero", {kZero}, {0}, {1}},
                                {"TwoIdentical", {kF1, kF1}, {b / a, 0}, {2}},
                                {"ZeroBeforeAnother", {kZero, kF1}, {0, b / a}, {1}},
                            });
}

// t = 2 F1 + 3 F2 exactly, at the scale of the data: small values must not lose digits.
TEST(WeightSolvers, ExactCombinationGivesItsWeightsAtAnyScale) {
    // Sums of products grow with the square of the scale: sum(kF1 kF1) = 173 becomes 1.73e-6 at
    // 1e-4, and must still count as a usable pivot.
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        std::vector<double> f1, f2, t;
        for (std::size_t k = 0; k < kF1.size(); ++k) {
            f1.push_back(kF1[k] * scale);
            f2.push_back(kF2[k] * scale);
            t.push_back(2 * f1.back() + 3 * f2.back());
        }
        for (const WeightFit& fit : {normal({f1, f2}, t), gramSchmidt({f1, f2}, t)}) {
            EXPECT_NEAR(fit.weights[0], 2, 1e-10);
            EXPECT_NEAR(fit.weights[1], 3, 1e-10);
            EXPECT_TRUE(fit.unresolved.empty());
        }
    }
}

// F2 = 1.1 x F1 over 20,000 cells of 0 to 255: the leftover pivot is noise, whatever the data.
TEST(WeightSolvers, ProportionalFactorKeepsWeightOneAndTheOtherFitsTheRest) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> value(0, 255);
        std::vector<double> f1(20000), f2(20000), t(20000), rest(20000);
        for (std::size_t k = 0; k < f1.size(); ++k) {
            f1[k] = value(gen);
            f2[k] = 1.1 * f1[k];
            t[k] = value(gen);
            // What is left for the first factor once the second is held at weight 1.
            rest[k] = t[k] - f2[k];
        }
        const WeightFit fit = normal({f1, f2}, t);
        EXPECT_EQ(fit.weights[1], 1.0);
        EXPECT_NEAR(fit.weights[0], sumProducts(f1, rest) / sumProducts(f1, f1), 1e-9);
        EXPECT_EQ(fit.unresolved, std::vector<int>{2});
        // Both give the same fitted map, the best there is.
        const WeightFit gs = gramSchmidt({f1, f2}, t);
        EXPECT_EQ(gs.unresolved, std::vector<int>{2});
        // Gram-Schmidt drops the second factor, so its first weight must take over the 1.1 x F1
        // that the normal solver leaves to F2 at weight 1.
        EXPECT_NEAR(gs.weights[0], fit.weights[0] + 1.1 * fit.weights[1], 1e-9);
    }
}

// Weights of numpy.linalg.lstsq on the same data.
TEST(WeightSolvers, FullRankFourFactorsMatchALeastSquaresLibrary) {
    const std::vector<std::vector<double>> maps{
        {241, 160, 175, 229, 148, 198, 213, 57, 14, 76, 72, 223, 233, 1, 127, 210, 33, 204, 30, 119},
        {209, 77, 87, 71, 184, 65, 253, 113, 122, 129, 149, 141, 130, 254, 206, 202, 179, 159, 87, 253},
        {119, 55, 216, 41, 219, 156, 29, 11, 113, 9, 36, 131, 248, 119, 206, 234, 210, 161, 112, 131},
        {68, 127, 97, 63, 254, 3, 24, 49, 248, 177, 225, 51, 184, 94, 125, 0, 158, 212, 169, 39}};
    const std::vector<double> t{105, 96, 439, 130, 294, 330, -131, -72, 114, -82,
                                -75, 212, 467, -87, 220, 322, 238, 246, 152, 24};
    const std::vector<double> expected{0.5367478236671392, -1.2426521645972093, 1.9899536517039642,
                                       0.0719381416749752};
    for (const WeightFit& fit : {normal(maps, t), gramSchmidt(maps, t)}) {
        // Stops before the fixed loop over four weights could read past a shorter result.
        ASSERT_EQ(fit.weights.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(fit.weights[i], expected[i], 1e-9) << i;
        EXPECT_TRUE(fit.unresolved.empty());
    }
}

TEST(WeightSolvers, GramSchmidtLeavesOrthonormalMapsAndTheTargetAlone) {
    FactorValues F(3, 4, 2);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> value(0, 255);
    for (int f = 1; f <= 3; ++f)
        for (double& v : F.factor(f)) v = value(gen);
    std::vector<double> t(8);
    for (double& v : t) v = value(gen);
    const std::vector<double> t0 = t;
    SolveWeightsGramSchmidt(F, t);
    // The product of two maps is the same either way round, so j up to i covers every pair: 1 on
    // the diagonal for unit length, 0 elsewhere for right angles.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= i; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < 8; ++k) s += F.factor(i)[k] * F.factor(j)[k];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    EXPECT_EQ(t, t0);
}

TEST(WeightSolvers, NormalSolverKeepsItsInputsAndEndsProgressAt100) {
    FactorValues F(2, 3, 50);
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> value(0, 255);
    for (int f = 1; f <= 2; ++f)
        for (double& v : F.factor(f)) v = value(gen);
    std::vector<double> t(150);
    for (double& v : t) v = value(gen);
    // Copies taken before the solve; the spans of F would show any change the solver makes and so
    // could not serve as the reference.
    const std::vector<double> f1(F.factor(1).begin(), F.factor(1).end());
    const std::vector<double> f2(F.factor(2).begin(), F.factor(2).end());
    const std::vector<double> t0 = t;
    std::vector<int> percents;
    SolveWeightsNormal(F, t, [&](int p) { percents.push_back(p); });
    EXPECT_TRUE(std::ranges::equal(F.factor(1), f1));
    EXPECT_TRUE(std::ranges::equal(F.factor(2), f2));
    EXPECT_EQ(t, t0);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // Percentages may repeat but not fall, so a caller can show them as they come.
    EXPECT_TRUE(std::ranges::is_sorted(percents));
}

// The fused pass gives each sum exactly as a pass of its own would (rows outer, columns inner).
TEST(WeightSolvers, FusedSumsEqualSeparatePassesBitForBit) {
    const int n = 5, ncols = 300, nrows = 7;  // rows longer than one block of the pass
    FactorValues F(n, ncols, nrows);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> mantissa(0, 1);
    std::uniform_int_distribution<int> exponent(-20, 20);
    // Magnitudes spread over some 40 powers of two make the rounding of a sum depend on the order
    // of its additions, so a pass that adds in another order is likely to show up in the exact
    // comparisons below.
    auto value = [&] { return std::ldexp(mantissa(gen), exponent(gen)); };
    for (int f = 1; f <= n; ++f)
        for (double& v : F.factor(f)) v = value();
    std::vector<double> t(F.cellCount());
    for (double& v : t) v = value();
    const NormalEquations eq = SumNormalEquations(F, t);
    for (int i = 1; i <= n; ++i) {
        // The reference sum adds one cell at a time into a single double. Splitting it into
        // partial sums could change its last bits.
        double st = 0;
        for (int r = 1; r <= nrows; ++r)
            for (int c = 0; c < ncols; ++c) st += t[static_cast<std::size_t>((r - 1) * ncols + c)] * F.row(i, r)[c];
        EXPECT_EQ(eq.target[static_cast<std::size_t>(i - 1)], st) << i;
        for (int j = 1; j <= i; ++j) {
            double s = 0;
            for (int r = 1; r <= nrows; ++r)
                for (int c = 0; c < ncols; ++c) s += F.row(i, r)[c] * F.row(j, r)[c];
            // cross is an n x n matrix stored row by row, with both halves filled. For i = 3, j =
            // 2 and n = 5 the same sum stands at 2 x 5 + 1 = 11 and at 1 x 5 + 2 = 7.
            EXPECT_EQ(eq.cross[static_cast<std::size_t>((i - 1) * n + (j - 1))], s) << i << "," << j;
            EXPECT_EQ(eq.cross[static_cast<std::size_t>((j - 1) * n + (i - 1))], s) << i << "," << j;
        }
    }
}

}  // namespace
}  // namespace vorda
