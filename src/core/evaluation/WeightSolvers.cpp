#include "core/evaluation/WeightSolvers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorda {

// --- FactorValues ------------------------------------------------------------------------------------

FactorValues::FactorValues(int count, int ncols, int nrows) {
    if (count < 0 || ncols < 0 || nrows < 0) throw std::length_error("negative factor grid size");
    count_ = count;
    ncols_ = ncols;
    nrows_ = nrows;
    values_.assign(static_cast<std::size_t>(count) * cellCount(), 0.0);
}

std::size_t FactorValues::offset(int f) const { return static_cast<std::size_t>(f - 1) * cellCount(); }

std::span<double> FactorValues::factor(int f) { return {values_.data() + offset(f), cellCount()}; }
std::span<const double> FactorValues::factor(int f) const { return {values_.data() + offset(f), cellCount()}; }

std::span<double> FactorValues::row(int f, int r) {
    return {values_.data() + offset(f) + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols_),
            static_cast<std::size_t>(ncols_)};
}
std::span<const double> FactorValues::row(int f, int r) const {
    return {values_.data() + offset(f) + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols_),
            static_cast<std::size_t>(ncols_)};
}

void FactorValues::release() {
    std::vector<double>().swap(values_);
    count_ = ncols_ = nrows_ = 0;
}

namespace {

void checkShapes(const FactorValues& F, std::span<const double> t) {
    if (F.count() < 1) throw std::invalid_argument("a fit needs at least one factor");
    if (t.size() != F.cellCount()) throw std::invalid_argument("the target does not match the factor grids");
}

// Sums over all cells in cell order, one double from 0.
double dot(std::span<const double> a, std::span<const double> b) {
    double s = 0;
    for (std::size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
    return s;
}

}  // namespace

// --- Normal equations --------------------------------------------------------------------------------

NormalEquations SumNormalEquations(const FactorValues& F, std::span<const double> t, const FitProgress& progress) {
    checkShapes(F, t);
    const auto n = static_cast<std::size_t>(F.count());
    const auto ncols = static_cast<std::size_t>(F.ncols());
    NormalEquations eq;
    eq.n = F.count();
    // Only the lower triangle (j <= i) is summed; every sum has its own accumulator and sees the cells in
    // file order, so interleaving the sums in one pass keeps each sum's rounding.
    std::vector<double> lower(n * n, 0.0);
    std::vector<double> target(n, 0.0);
    // A block of cells is gathered cell by cell (its factor values side by side), so each cell's products
    // run over contiguous memory.
    constexpr std::size_t kBlock = 256;
    std::vector<double> block(kBlock * n);
    std::vector<const double*> rows(n);
    int lastPercent = -1;
    for (int r = 1; r <= F.nrows(); ++r) {
        for (std::size_t i = 0; i < n; ++i) rows[i] = F.row(static_cast<int>(i) + 1, r).data();
        const double* tr = t.data() + static_cast<std::size_t>(r - 1) * ncols;
        for (std::size_t c0 = 0; c0 < ncols; c0 += kBlock) {
            const std::size_t m = std::min(kBlock, ncols - c0);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t c = 0; c < m; ++c) block[c * n + i] = rows[i][c0 + c];
            for (std::size_t c = 0; c < m; ++c) {
                const double* x = block.data() + c * n;
                const double tv = tr[c0 + c];
                for (std::size_t i = 0; i < n; ++i) {
                    const double xi = x[i];
                    double* a = lower.data() + i * n;
                    for (std::size_t j = 0; j <= i; ++j) a[j] += xi * x[j];
                    target[i] += tv * xi;
                }
            }
        }
        if (progress) {
            const int percent = static_cast<int>(100LL * r / F.nrows());
            if (percent != lastPercent) progress(percent);
            lastPercent = percent;
        }
    }
    eq.cross.assign(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= i; ++j) eq.cross[i * n + j] = eq.cross[j * n + i] = lower[i * n + j];
    eq.target = std::move(target);
    return eq;
}

WeightFit SolveNormalEquations(const NormalEquations& equations) {
    const auto n = static_cast<std::size_t>(equations.n);
    const std::size_t w = n + 1;  // the augmented row: n coefficients, then the right side
    std::vector<double> A(n * w);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) A[i * w + j] = equations.cross[i * n + j];
        A[i * w + n] = equations.target[i];
    }
    WeightFit fit;
    std::vector<bool> fixed(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        const double d = A[k * w + k];
        const double own = equations.cross[k * n + k];
        if (!(d > kNoPivotTolerance * own)) {
            // The factor adds nothing of its own: its weight stays 1 and its column moves to the right
            // side of every equation, so the others absorb it.
            fixed[k] = true;
            fit.unresolved.push_back(static_cast<int>(k) + 1);
            for (std::size_t i = 0; i < n; ++i) {
                A[i * w + n] -= A[i * w + k];
                A[i * w + k] = 0;
            }
            continue;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            const double m = A[i * w + k] / d;
            if (m == 0) continue;
            for (std::size_t j = k; j <= n; ++j) A[i * w + j] -= m * A[k * w + j];
        }
    }
    fit.weights.assign(n, 1.0);
    for (std::size_t k = n; k-- > 0;) {
        if (fixed[k]) continue;
        double s = A[k * w + n];
        for (std::size_t j = k + 1; j < n; ++j) s -= A[k * w + j] * fit.weights[j];
        fit.weights[k] = s / A[k * w + k];
    }
    return fit;
}

WeightFit SolveWeightsNormal(const FactorValues& F, std::span<const double> t, const FitProgress& progress) {
    WeightFit fit = SolveNormalEquations(SumNormalEquations(F, t, progress));
    if (progress) progress(100);
    return fit;
}

// --- Modified Gram-Schmidt ---------------------------------------------------------------------------

WeightFit SolveWeightsGramSchmidt(FactorValues& F, std::span<const double> t) {
    checkShapes(F, t);
    const int n = F.count();
    const auto N = static_cast<std::size_t>(n);
    // T(k, i) at T[(k - 1) * n + (i - 1)]; column i tracks F_i as a combination of the factors passed in.
    std::vector<double> T(N * N, 0.0);
    auto Tat = [&](int k, int i) -> double& { return T[static_cast<std::size_t>(k - 1) * N + static_cast<std::size_t>(i - 1)]; };
    for (int i = 1; i <= n; ++i) Tat(i, i) = 1;
    auto addScaledFactor = [&](int a, int b, double m) {  // F_b <- F_b + F_a * m
        std::span<const double> fa = F.factor(a);
        std::span<double> fb = F.factor(b);
        for (std::size_t k = 0; k < fb.size(); ++k) fb[k] = fb[k] + fa[k] * m;
    };
    auto addScaledColumn = [&](int a, int b, double m) {
        for (int k = 1; k <= n; ++k) Tat(k, b) = Tat(k, b) + Tat(k, a) * m;
    };

    WeightFit fit;
    std::vector<bool> leftOut(N, false);
    for (int i = 1; i <= n; ++i) {
        const double own = dot(F.factor(i), F.factor(i));
        for (int j = 1; j < i; ++j) {
            if (leftOut[static_cast<std::size_t>(j - 1)]) continue;  // all zero: nothing to take away
            const double c = dot(F.factor(i), F.factor(j));
            addScaledFactor(j, i, -c);
            addScaledColumn(j, i, -c);
        }
        const double squared = dot(F.factor(i), F.factor(i));
        if (!(squared > kNoPivotTolerance * own)) {
            // Nothing of its own is left to normalise: the factor is left out with weight 0.
            leftOut[static_cast<std::size_t>(i - 1)] = true;
            fit.unresolved.push_back(i);
            std::ranges::fill(F.factor(i), 0.0);
            for (int k = 1; k <= n; ++k) Tat(k, i) = 0;
            continue;
        }
        // Scaled by 1 / norm directly: as v + v * (1 / norm - 1) the sum cancels nearly all of v and keeps
        // only about 16 - log10(norm) digits, some 1e-10 off for grids of a million cells.
        const double scale = 1 / std::sqrt(squared);
        for (double& v : F.factor(i)) v *= scale;
        for (int k = 1; k <= n; ++k) Tat(k, i) *= scale;
    }
    fit.weights.assign(N, 0.0);
    for (int i = 1; i <= n; ++i) {
        if (leftOut[static_cast<std::size_t>(i - 1)]) continue;
        const double d = dot(t, F.factor(i));
        for (int k = 1; k <= n; ++k) fit.weights[static_cast<std::size_t>(k - 1)] += Tat(k, i) * d;
    }
    return fit;
}

}  // namespace vorda
