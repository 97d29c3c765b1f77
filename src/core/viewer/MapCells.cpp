/*
 * Holds equally sized layers of map values in memory and reads a grid's cells into a caller's
 * buffer. Each layer is one flat vector in file order, and the shared column and row counts turn
 * 1-based positions into indices, so every layer must keep exactly that many values. readMapCells
 * fills the same row order, so the span of a layer can serve as its target.
 */
#include "core/viewer/MapCells.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorda {

void CellLayers::clear() {
    ncols_ = 0;
    nrows_ = 0;
    layers_.clear();
}

void CellLayers::reset(int ncols, int nrows, int layers) {
    // Old layers must go before the size changes, since ensureLayers keeps existing ones at their
    // old length.
    clear();
    ncols_ = std::max(ncols, 0);
    nrows_ = std::max(nrows, 0);
    ensureLayers(layers);
}

void CellLayers::ensureLayers(int layers) {
    const std::size_t size = static_cast<std::size_t>(ncols_) * static_cast<std::size_t>(nrows_);
    while (this->layers() < layers) layers_.emplace_back(size, 0.0);
}

void CellLayers::truncate(int layers) {
    if (layers >= 0 && layers < this->layers()) layers_.resize(static_cast<std::size_t>(layers));
}

void CellLayers::moveLayer(int from, int to) {
    if (!hasLayer(from) || !hasLayer(to) || from == to) return;
    auto& source = layers_[static_cast<std::size_t>(from - 1)];
    layers_[static_cast<std::size_t>(to - 1)] = std::move(source);
    // The move takes the source's storage away; it is refilled to full size because value() and
    // row() index it without checking its length.
    source.assign(static_cast<std::size_t>(ncols_) * static_cast<std::size_t>(nrows_), 0.0);
}

std::optional<double> CellLayers::value(long long c, long long r, int k) const {
    if (!hasLayer(k) || c < 0 || r < 0 || c > ncols_ || r > nrows_) return std::nullopt;
    // Answered before indexing, as c - 1 would wrap around. With 4 columns, column 3 of row 2 is
    // index 1 * 4 + 2 = 6.
    if (c == 0 || r == 0) return 0.0;
    return layers_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols_) +
                                                    static_cast<std::size_t>(c - 1)];
}

std::span<double> CellLayers::layer(int k) {
    if (!hasLayer(k)) return {};
    return layers_[static_cast<std::size_t>(k - 1)];
}

std::span<const double> CellLayers::layer(int k) const {
    if (!hasLayer(k)) return {};
    return layers_[static_cast<std::size_t>(k - 1)];
}

std::span<const double> CellLayers::row(int k, int r) const {
    if (!hasLayer(k) || r < 1 || r > nrows_) return {};
    return layer(k).subspan(static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols_),
                            static_cast<std::size_t>(ncols_));
}

std::uint64_t mapMemoryBytes(int ncols, int nrows) {
    // Widened before multiplying, so large maps do not overflow int.
    const std::uint64_t cells =
        static_cast<std::uint64_t>(std::max(ncols, 0)) * static_cast<std::uint64_t>(std::max(nrows, 0));
    return cells * (sizeof(double) + sizeof(std::uint32_t));
}

std::size_t readMapCells(AsciiGridReader& grid, int ncols, int nrows, std::span<double> out,
                         const std::function<void(int row, int count)>& afterRow) {
    const std::size_t width = static_cast<std::size_t>(std::max(ncols, 0));
    std::size_t total = 0;
    for (int r = 1; r <= nrows; ++r) {
        const std::size_t offset = static_cast<std::size_t>(r - 1) * width;
        // A row that does not fit whole into out is not started.
        if (offset + width > out.size()) break;
        const std::size_t count = grid.readValues(out.subspan(offset, width));
        total += count;
        // Called before the short-row exit, so a partial row is reported too: 10 values at width 4
        // give counts 4, 4 and 2, and the return value 10.
        if (count > 0 && afterRow) afterRow(r, static_cast<int>(count));
        if (count < width) break;
    }
    return total;
}

}  // namespace vorda
