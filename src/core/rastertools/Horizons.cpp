#include "core/rastertools/Horizons.h"

#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace vorda {

namespace {

// Steps (change of column, change of row) of the directions in kHorizonBearings order.
constexpr int kDc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDr[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The order in which the sines are added up: north-east, south-west, south, north, south-east,
// north-west, east, west.
constexpr int kSumOrder[8] = {1, 5, 4, 0, 3, 7, 2, 6};

// The larger of a cell and what lies beyond it; a NaN cell never counts.
float higher(float z, float beyond) { return z > beyond ? z : beyond; }

// A DEM of at most this many cells has its highest-ahead grids kept by the thread for the next one:
// memory the program has not touched yet costs a page fault a page, about as much as filling it.
constexpr std::size_t kMostCellsKept = std::size_t{1} << 16;
thread_local std::array<Grid<float>, 8> spareAhead;

// For every cell, the highest cell of the line from it (itself included) to the grid's edge in steps of
// (dc, dr), into ahead; -infinity where every one is NaN. Each cell takes its neighbour's value, so the
// rows and columns go from the edge the steps lead to.
void highestAhead(const Grid<float>& dem, int dc, int dr, Grid<float>& ahead) {
    const int ncols = dem.ncols(), nrows = dem.nrows();
    ahead.assign(ncols, nrows);
    const float none = -std::numeric_limits<float>::infinity();
    for (int n = 0; n < nrows; ++n) {
        const int r = dr > 0 ? nrows - n : n + 1;
        for (int m = 0; m < ncols; ++m) {
            const int c = dc > 0 ? ncols - m : m + 1;
            const int nc = c + dc, nr = r + dr;
            const bool inside = nc >= 1 && nc <= ncols && nr >= 1 && nr <= nrows;
            ahead.at(c, r) = higher(dem.at(c, r), inside ? ahead.at(nc, nr) : none);
        }
    }
}

}  // namespace

HorizonGrids ComputeHorizons(const Grid<float>& dem, double cellsize, WorkerPool& pool, std::atomic<double>* progress,
                             const std::function<void()>& alongside, HorizonGrids storage) {
    HorizonGrids h = std::move(storage);
    h.ncols = dem.ncols();
    h.nrows = dem.nrows();
    const auto cells = static_cast<std::size_t>(h.ncols) * static_cast<std::size_t>(h.nrows);
    // Every cell's angles and sky view are set below: storage given keeps its old values until then.
    h.angles.resize(cells);
    h.skyView.resize(cells);
    if (progress) *progress = 0;
    // The distances (times the cellsize) of step k along a side and along a diagonal.
    const int longest = std::max(h.ncols, h.nrows);
    std::vector<double> along(static_cast<std::size_t>(longest) + 1), diagonal(along.size());
    for (int k = 1; k <= longest; ++k) {
        along[static_cast<std::size_t>(k)] = double(k) * cellsize;
        diagonal[static_cast<std::size_t>(k)] = std::sqrt(2.0 * k * k) * cellsize;
    }
    // The same distances a little short (by 2^-50 of them), for telling without a division that no rise
    // ahead is steeper than m: a rise <= m x short distance (rounded) is below m x distance x (1 - 2^-51),
    // so its rounded ratio cannot exceed m. Past the end of the doubles the product is infinite and the
    // rule still holds; where it is too small to hold a float's rise, no positive rise passes it.
    std::vector<double> alongShort(along.size()), diagonalShort(along.size());
    for (std::size_t k = 1; k < along.size(); ++k) {
        alongShort[k] = along[k] * (1 - 0x1p-50);
        diagonalShort[k] = diagonal[k] * (1 - 0x1p-50);
    }
    // For each direction, the highest cell from every cell on to the edge (NaN cells left out): once the
    // highest cell still ahead of a walk would look no steeper than the steepest rise found, no cell
    // ahead can be steeper either (the rounded rise, ratio and distance keep their order), and the walk
    // stops. One high peak no longer sends every walk of the grid to its edge, as a bound by the
    // grid's highest cell did. A cellsize of 0 or below walks to the edge.
    const bool bounded = cellsize > 0;
    const bool keep = cells <= kMostCellsKept;
    std::array<Grid<float>, 8> ahead;
    if (keep) ahead = std::move(spareAhead);
    if (bounded)
        pool.parallelFor(8, [&](std::size_t d) { highestAhead(dem, kDc[d], kDr[d], ahead[d]); });
    std::atomic<int> rowsDone{0};
    pool.parallelFor(static_cast<std::size_t>(h.nrows), [&](std::size_t i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 1; c <= h.ncols; ++c) {
            const float z = dem.at(c, r);
            std::array<double, 8> steepest{};
            for (int d = 0; d < 8; ++d) {
                double m = 0;
                if (cellsize != 0) {
                    const bool diagonalStep = kDc[d] != 0 && kDr[d] != 0;
                    const double* distance = (diagonalStep ? diagonal : along).data();
                    const double* shortDistance = (diagonalStep ? diagonalShort : alongShort).data();
                    const Grid<float>& highest = ahead[static_cast<std::size_t>(d)];
                    // Steps to the edge, and the walk as a pointer moved by one step's stride.
                    const int toEdgeC = kDc[d] > 0 ? h.ncols - c : kDc[d] < 0 ? c - 1 : longest;
                    const int toEdgeR = kDr[d] > 0 ? h.nrows - r : kDr[d] < 0 ? r - 1 : longest;
                    const int steps = std::min(toEdgeC, toEdgeR);
                    const std::ptrdiff_t stride = std::ptrdiff_t{kDr[d]} * h.ncols + kDc[d];
                    const float* cell = &dem.at(c, r);
                    const float* top = bounded ? &highest.at(c, r) : nullptr;
                    for (int k = 1; k <= steps; ++k) {
                        const float rise = cell[k * stride] - z;
                        // A fall or level ground is never steeper than the 0 the walk starts from.
                        if (rise > 0 || cellsize < 0) {
                            const double ratio = double(rise) / distance[k];
                            if (ratio > m) m = ratio;
                        }
                        // Looked at every fourth step: the look costs more than a step.
                        if (bounded && k % 4 == 0 && k < steps) {
                            const float most = top[(k + 1) * stride] - z;
                            if (!(most > 0) || double(most) <= m * shortDistance[k + 1]) break;
                        }
                    }
                }
                steepest[static_cast<std::size_t>(d)] = m;
            }
            auto& angles = h.angles[h.index(c, r)];
            double sum = 0;
            for (int d : kSumOrder) {
                // Open horizons (the most common) without the calls: atan and sin of 0 are 0.
                const double m = steepest[static_cast<std::size_t>(d)];
                const double angle = m == 0 ? 0.0 : std::atan(m);
                angles[static_cast<std::size_t>(d)] = static_cast<float>(angle);
                if (angle != 0) sum += std::sin(angle);
            }
            h.skyView[h.index(c, r)] = static_cast<float>(1 - sum / 8);
        }
        const int done = ++rowsDone;
        if (progress && (done % 5 == 0 || done == h.nrows)) *progress = 100.0 * done / h.nrows;
    }, alongside);
    if (keep) spareAhead = std::move(ahead);
    if (progress) *progress = 100;
    return h;
}

}  // namespace vorda
