#pragma once
// How high the terrain rises around every cell of a DEM toward the eight compass directions, and the
// share of the sky each cell sees.
#include "core/shell/Grid.h"

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace vorda {

class WorkerPool;

// Bearings of the eight directions, in the order the angles of a cell are held.
inline constexpr std::array<int, 8> kHorizonBearings = {0, 45, 90, 135, 180, 225, 270, 315};

struct HorizonGrids {
    int ncols = 0;
    int nrows = 0;
    std::vector<std::array<float, 8>> angles;  // per cell in file order: radians, bearings as above
    std::vector<float> skyView;                // per cell: 1 - (sum of the sines of the angles) / 8

    // Cell (c, r) from 1; direction 0 to 7 as kHorizonBearings.
    float horizon(int direction, int c, int r) const { return angles[index(c, r)][static_cast<std::size_t>(direction)]; }
    float skyViewFactor(int c, int r) const { return skyView[index(c, r)]; }
    std::size_t index(int c, int r) const {
        return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols) + static_cast<std::size_t>(c - 1);
    }
};

// For every cell and direction, m is the steepest rise (z(other) - z(cell)) / (distance x cellsize) over
// every cell up to the grid's edge (0 when nothing rises); the angle is arctan m. Rises are formed in
// 32-bit precision, everything after in 64 bits, stored values rounded to 32 bits. A cellsize of 0 gives
// open horizons. No-data cells take part with their stored value. Rows are shared out over pool's
// threads; progress (percent) moves as rows are finished. The results do not depend on the threads.
// alongside, when given, is work of the caller's own done on its thread while the pool's helpers take
// the rows (WorkerPool::parallelFor). storage, when given, is the grids of an earlier call whose memory
// the result takes (a caller that runs often keeps it: new memory costs a page fault a page).
HorizonGrids ComputeHorizons(const Grid<float>& dem, double cellsize, WorkerPool& pool,
                             std::atomic<double>* progress = nullptr, const std::function<void()>& alongside = nullptr,
                             HorizonGrids storage = {});

}  // namespace vorda
