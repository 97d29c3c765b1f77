#pragma once
// Large working buffers (tens of megabytes and more, filled once and then used) can ask to be backed by
// the system's large pages, so that first touching them costs one fault per 2 MB instead of one per
// 4 KB. Only the time to fill them changes; where the system offers no such pages nothing happens.
#include "core/shell/Grid.h"

#include <cstddef>

namespace vorda {

// Call before the buffer is first written. Buffers under a few megabytes are left as they are.
void adviseLargePages(void* data, std::size_t bytes) noexcept;

// Sizes grid to ncols x nrows cells of fill, its memory asked for in large pages before it is filled.
template <typename T>
void assignInLargePages(Grid<T>& grid, int ncols, int nrows, T fill = T{}) {
    if (ncols > 0 && nrows > 0) {
        std::vector<T>& cells = grid.cells();
        cells.reserve(static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows));
        adviseLargePages(cells.data(), cells.capacity() * sizeof(T));
    }
    grid.assign(ncols, nrows, fill);
}

}  // namespace vorda
