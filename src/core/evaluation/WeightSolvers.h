#pragma once
// Least-squares weights without intercept: for factor maps F1 .. Fn and a target map t of one grid, the
// weights w that minimise the sum over all cells of (w1 F1 + ... + wn Fn - t)^2.
//
// Two solvers of the same problem:
// - SolveWeightsNormal builds the normal equations (one fused pass over the cells) and eliminates them in
//   factor order on the diagonal. A factor whose remaining diagonal is negligible (all zero, or a
//   combination of the factors before it) gets no pivot and the weight 1; the others then absorb it, which
//   is still a least-squares solution.
// - SolveWeightsGramSchmidt orthonormalises the factor maps in place by modified Gram-Schmidt and reads
//   the weights from the transformation. A factor left without norm by the same test is left out
//   (weight 0).
// Either names such factors in WeightFit::unresolved, so the window can say which ones the data cannot
// tell apart.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace vorda {

// The factor grids of a fit, factor by factor, each one's cells row by row from the northern row, each
// row west to east, in one contiguous block. Factors and rows count from 1.
class FactorValues {
public:
    FactorValues() = default;
    // count x ncols x nrows zeros. Throws std::length_error for negative sizes.
    FactorValues(int count, int ncols, int nrows);

    int count() const { return count_; }
    int ncols() const { return ncols_; }
    int nrows() const { return nrows_; }
    std::size_t cellCount() const { return static_cast<std::size_t>(ncols_) * static_cast<std::size_t>(nrows_); }

    std::span<double> factor(int f);
    std::span<const double> factor(int f) const;
    std::span<double> row(int f, int r);
    std::span<const double> row(int f, int r) const;

    // Gives the memory back (the window's arrays are released before a new run sizes them again).
    void release();

private:
    std::size_t offset(int f) const;

    int count_ = 0;
    int ncols_ = 0;
    int nrows_ = 0;
    std::vector<double> values_;
};

// A remaining diagonal (or squared norm) at most this share of the factor's own sum of squares counts as
// zero: the factor adds nothing the factors before it do not already give.
inline constexpr double kNoPivotTolerance = 1e-10;

struct WeightFit {
    std::vector<double> weights;  // weights[i - 1] belongs to factor i
    std::vector<int> unresolved;  // factors (from 1) without a pivot or norm of their own, ascending
};

// Percent done, 0 to 100; the window shows it and yields to the message loop.
using FitProgress = std::function<void(int percent)>;

// The normal equations: cross[i * n + j] = sum of Fi * Fj (full symmetric n x n, indices from 0) and
// target[i] = sum of t * Fi. Every sum runs rows outer, columns inner, from 0 in one double, so it equals
// a separate pass over the cells bit for bit.
struct NormalEquations {
    int n = 0;
    std::vector<double> cross;
    std::vector<double> target;
};

// One pass over the cells; progress follows the rows read (each percent once, at most). t holds the
// cells of one grid (F.cellCount() values). F and t are not changed.
NormalEquations SumNormalEquations(const FactorValues& F, std::span<const double> t, const FitProgress& progress = {});

// Eliminates the equations in factor order on the diagonal, in doubles, without row swaps.
WeightFit SolveNormalEquations(const NormalEquations& equations);

// SumNormalEquations, then SolveNormalEquations; ends with progress 100. F and t are not changed.
// Throws std::invalid_argument when there is no factor or t does not match F.
WeightFit SolveWeightsNormal(const FactorValues& F, std::span<const double> t, const FitProgress& progress = {});

// F is replaced by the orthonormalised maps (a left-out factor becomes all zero); t is not changed.
// Throws std::invalid_argument when there is no factor or t does not match F.
WeightFit SolveWeightsGramSchmidt(FactorValues& F, std::span<const double> t);

}  // namespace vorda
