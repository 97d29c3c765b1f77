#include "core/rastertools/Horizons.h"

#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorda {

namespace {

// Steps (change of column, change of row) of the directions in kHorizonBearings order.
constexpr int kDc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDr[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The order in which the sines are added up: north-east, south-west, south, north, south-east,
// north-west, east, west.
constexpr int kSumOrder[8] = {1, 5, 4, 0, 3, 7, 2, 6};

}  // namespace

HorizonGrids ComputeHorizons(const Grid<float>& dem, double cellsize, WorkerPool& pool, std::atomic<double>* progress) {
    HorizonGrids h;
    h.ncols = dem.ncols();
    h.nrows = dem.nrows();
    const auto cells = static_cast<std::size_t>(h.ncols) * static_cast<std::size_t>(h.nrows);
    h.angles.assign(cells, {});
    h.skyView.assign(cells, 1.0f);
    if (progress) *progress = 0;
    // The distances (times the cellsize) of step k along a side and along a diagonal.
    const int longest = std::max(h.ncols, h.nrows);
    std::vector<double> along(static_cast<std::size_t>(longest) + 1), diagonal(along.size());
    for (int k = 1; k <= longest; ++k) {
        along[static_cast<std::size_t>(k)] = double(k) * cellsize;
        diagonal[static_cast<std::size_t>(k)] = std::sqrt(2.0 * k * k) * cellsize;
    }
    // The highest cell bounds every rise: once it would look no steeper than the steepest rise found,
    // no cell further along can be steeper either (the rounded rise, ratio and distance keep their
    // order), and the walk stops.
    float highest = -std::numeric_limits<float>::infinity();
    for (const float z : dem.cells()) highest = std::max(highest, z);
    std::atomic<int> rowsDone{0};
    pool.parallelFor(static_cast<std::size_t>(h.nrows), [&](std::size_t i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 1; c <= h.ncols; ++c) {
            const float z = dem.at(c, r);
            std::array<double, 8> steepest{};
            const double highestRise = double(highest - z);
            const bool bounded = cellsize > 0 && highestRise >= 0;
            for (int d = 0; d < 8; ++d) {
                double m = 0;
                if (cellsize != 0) {
                    const double* distance = (kDc[d] != 0 && kDr[d] != 0 ? diagonal : along).data();
                    for (int k = 1;; ++k) {
                        const int cc = c + k * kDc[d], rr = r + k * kDr[d];
                        if (cc < 1 || cc > h.ncols || rr < 1 || rr > h.nrows) break;
                        const float rise = dem.at(cc, rr) - z;
                        // A fall or level ground is never steeper than the 0 the walk starts from.
                        if (rise > 0 || cellsize < 0) {
                            const double ratio = double(rise) / distance[k];
                            if (ratio > m) m = ratio;
                        }
                        if (bounded && k % 4 == 0 && highestRise / distance[k] <= m) break;
                    }
                }
                steepest[static_cast<std::size_t>(d)] = m;
            }
            auto& angles = h.angles[h.index(c, r)];
            double sum = 0;
            for (int d : kSumOrder) {
                const double angle = std::atan(steepest[static_cast<std::size_t>(d)]);
                angles[static_cast<std::size_t>(d)] = static_cast<float>(angle);
                sum += std::sin(angle);
            }
            h.skyView[h.index(c, r)] = static_cast<float>(1 - sum / 8);
        }
        const int done = ++rowsDone;
        if (progress && (done % 5 == 0 || done == h.nrows)) *progress = 100.0 * done / h.nrows;
    });
    if (progress) *progress = 100;
    return h;
}

}  // namespace vorda
