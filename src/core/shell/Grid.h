#pragma once
// A raster held in memory: ncols x nrows cells in one contiguous vector.
// Cells are addressed (column, row) from 1, as the grid files count them: row 1 is the first (northern)
// data row, column 1 its western cell. Rows are stored one after the other, each west to east, which is
// the order of the cells in a grid file.
#include <cassert>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

namespace vorda {

// Grid files state ncols and nrows as 16-bit numbers.
inline constexpr int kMaxGridDimension = 32767;

template <typename T>
class Grid {
public:
    Grid() = default;
    Grid(int ncols, int nrows, T fill = T{}) { assign(ncols, nrows, fill); }

    void assign(int ncols, int nrows, T fill = T{}) {
        if (ncols < 0 || nrows < 0) throw std::length_error("negative grid size");
        cells_.assign(static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows), fill);
        ncols_ = ncols;
        nrows_ = nrows;
    }

    int ncols() const noexcept { return ncols_; }
    int nrows() const noexcept { return nrows_; }
    bool empty() const noexcept { return cells_.empty(); }

    T& at(int c, int r) noexcept { return cells_[index(c, r)]; }
    const T& at(int c, int r) const noexcept { return cells_[index(c, r)]; }

    // Row r (from 1), cells west to east.
    std::span<T> row(int r) noexcept { return {cells_.data() + index(1, r), static_cast<std::size_t>(ncols_)}; }
    std::span<const T> row(int r) const noexcept {
        return {cells_.data() + index(1, r), static_cast<std::size_t>(ncols_)};
    }

    // All cells in file order.
    std::vector<T>& cells() noexcept { return cells_; }
    const std::vector<T>& cells() const noexcept { return cells_; }

private:
    std::size_t index(int c, int r) const noexcept {
        assert(c >= 1 && c <= ncols_ && r >= 1 && r <= nrows_);
        return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols_) + static_cast<std::size_t>(c - 1);
    }

    int ncols_ = 0;
    int nrows_ = 0;
    std::vector<T> cells_;
};

}  // namespace vorda
