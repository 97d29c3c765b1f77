#include "core/pointdata/Gridding.h"

#include "core/pointdata/PointIndex.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/ThrottledProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace vorda {

GriddingStopped::GriddingStopped() : UserError("The interpolation was stopped.") {}

namespace {

// A point at the cell centre weighs 1 / kZeroWeight.
constexpr double kZeroWeight = 1e-7;

// The column numbers 0 .. n-1 of a row, walked in order (a plain counting range, as clang's standard library
// support does not take std::views::iota of this library version).
struct ColumnIndices {
    std::size_t n;
    struct Iterator {
        std::size_t i;
        std::size_t operator*() const { return i; }
        Iterator& operator++() { ++i; return *this; }
        bool operator!=(const Iterator& other) const { return i != other.i; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {n}; }
};

bool isCellMethod(int method) { return method == NearestNeighbour || method == DistanceMap || method == InverseDistance; }

// Stops the run when the caller's progress answers false.
class Progress {
public:
    explicit Progress(const std::function<bool(double)>& report) : throttled_(report) {}
    void operator()(double percent, bool always = false) {
        if (!throttled_(percent, always)) throw GriddingStopped();
    }
    // The grid is written: a stop asked for now is the caller's to see.
    void finish() { throttled_(100, true); }

private:
    ThrottledProgress throttled_;
};

std::size_t pointCount(const GriddingRequest& request) {
    return request.numbers ? request.numbers->x.size() : request.x.size();
}

// The points as numbers: read from the text lists, or the caller's numbers as they are.
struct Points {
    std::vector<double> readX, readY, readV;
    std::span<const double> x, y, v;
    std::size_t size() const { return x.size(); }
};

void readPoints(const GriddingRequest& request, Points& p) {
    if (const GridPoints* numbers = request.numbers) {
        p.x = numbers->x;
        p.y = numbers->y;
        if (request.method != CountHits) p.v = numbers->values;
        return;
    }
    const std::size_t n = request.x.size();
    p.readX.resize(n);
    p.readY.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        p.readX[k] = leadingNumber(request.x[k], BlankRule::Anywhere);
        p.readY[k] = leadingNumber(request.y[k], BlankRule::Anywhere);
    }
    if (request.method != CountHits) {
        p.readV.resize(n);
        for (std::size_t k = 0; k < n; ++k) p.readV[k] = leadingNumber(request.values[k], BlankRule::Anywhere);
    }
    p.x = p.readX;
    p.y = p.readY;
    p.v = p.readV;
}

void check(const GriddingRequest& request) {
    const GridGeometry& g = request.layout;
    checkGridLayout(g, request.nodata);
    if (request.constraint && (request.constraint->ncols() != g.ncols || request.constraint->nrows() != g.nrows))
        throw UserError(kGridConstraintSizeMessage);
    const std::size_t n = pointCount(request);
    const bool sameLength =
        request.numbers
            ? request.numbers->y.size() == n && (request.method == CountHits || request.numbers->values.size() == n)
            : request.y.size() == n && (request.method == CountHits || request.values.size() == n);
    if (!sameLength) throw UserError(kGridListsMessage);
}

// The searches of the cell methods, by walking every point in list order (the definition) or through
// the index (the same answers).
class CellValues {
public:
    CellValues(const GriddingRequest& request, const Points& points, double maxDist)
        : points_(points), method_(request.method), exponent_(request.exponent), maxDist_(maxDist) {
        brute_ = request.search == PointSearch::BruteForce;
        if (!brute_) index_.emplace(points.x, points.y);
    }

    // What a thread keeps from one cell to the next: the points within reach of its block, and the
    // last nearest point, the index's first guess for the next cell.
    struct Scratch {
        PointIndex::Reach reach;
        std::size_t nearest = std::size_t(-1);
    };

    // Cells are computed in square blocks of this many columns and rows: inverse distance weighting
    // within a distance gathers the points in reach once for a block, whose side is a third of the
    // distance or so (the points gathered beyond those of a cell grow with the side, the searches
    // shrink); the other searches go cell by cell.
    std::size_t blockSide(double cellsize) const {
        const double side = std::floor(maxDist_ / (3 * cellsize));
        // A distance of no number finds no point: cell by cell too.
        return byBlock() && side >= 2 ? static_cast<std::size_t>(std::min(side, 32.0)) : 1;
    }

    // Before the cells of a block: its cell centres lie in the box x0 .. x1, y0 .. y1.
    void startBlock(double x0, double y0, double x1, double y1, Scratch& scratch) const {
        if (byBlock()) scratch.reach.gather(*index_, x0, y0, x1, y1, maxDist_);
    }

    double operator()(double cx, double cy, Scratch& scratch) const {
        switch (method_) {
            case NearestNeighbour: return points_.v[nearest(cx, cy, scratch).index];
            case DistanceMap: return nearest(cx, cy, scratch).distance;
            default: return inverseDistance(cx, cy, scratch);
        }
    }

private:
    bool byBlock() const { return !brute_ && method_ == InverseDistance && maxDist_ != -1; }

    PointIndex::Nearest nearest(double cx, double cy, Scratch& scratch) const {
        if (!brute_) {
            const PointIndex::Nearest found = index_->nearest(cx, cy, scratch.nearest);
            scratch.nearest = found.index;
            return found;
        }
        const double* x = points_.x.data();
        const double* y = points_.y.data();
        PointIndex::Nearest best{0, PointDistance(cx, cy, x[0], y[0])};
        // Only a point inside the box of the best distance can be nearer; ties keep the earlier point.
        for (std::size_t k = 0; k < points_.size(); ++k) {
            if (std::fabs(x[k] - cx) < best.distance && std::fabs(y[k] - cy) < best.distance) {
                const double d = PointDistance(cx, cy, x[k], y[k]);
                if (d < best.distance) best = {k, d};
            }
        }
        return best;
    }

    void add(double& sumW, double& sumWV, double d, double value) const {
        double w = Power(d, exponent_);
        if (w == 0) w = kZeroWeight;
        sumW += 1 / w;
        sumWV += value * (1 / w);
    }

    // The natural logarithm of the weight 1 / w of a point at distance d.
    double logWeight(double d) const {
        const double w = Power(d, exponent_);
        if (w == 0) return -std::log(kZeroWeight);
        if (std::isinf(w)) return -std::numeric_limits<double>::infinity();
        return d > 0 ? -exponent_ * std::log(d) : -std::log(w);
    }

    double inverseDistance(double cx, double cy, Scratch& scratch) const {
        const bool unlimited = maxDist_ == -1;
        // Calls use(distance, value) for every point within the limit, in list order.
        const auto each = [&](auto&& use) {
            if (brute_ || unlimited) {
                for (std::size_t k = 0; k < points_.size(); ++k) {
                    const double d = PointDistance(cx, cy, points_.x[k], points_.y[k]);
                    if (unlimited || d <= maxDist_) use(d, points_.v[k]);
                }
            } else {
                scratch.reach.each(cx, cy, [&](std::uint32_t k, double d) { use(d, points_.v[k]); });
            }
        };
        double sumW = 0, sumWV = 0;
        each([&](double d, double value) { add(sumW, sumWV, d, value); });
        if (sumW == 0) return points_.v[nearest(cx, cy, scratch).index];
        const double mean = sumWV / sumW;
        if (std::isfinite(mean)) return mean;
        // A large exponent can make one over a distance below 1 outgrow a double: the same mean with
        // every weight taken relative to the largest one stays within range.
        double top = -std::numeric_limits<double>::infinity();
        each([&](double d, double) { top = std::max(top, logWeight(d)); });
        double sumS = 0, sumSV = 0;
        each([&](double d, double value) {
            const double s = std::exp(logWeight(d) - top);
            sumS += s;
            sumSV += value * s;
        });
        return sumSV / sumS;
    }

    const Points& points_;
    int method_;
    double exponent_;
    double maxDist_;
    bool brute_ = false;
    std::optional<PointIndex> index_;
};

struct Range {
    bool any = false;
    double min = 0, max = 0;
    void add(double v) {
        if (!any || v < min) min = v;
        if (!any || v > max) max = v;
        any = true;
    }
};

}  // namespace

void checkGridLayout(const GridGeometry& g, std::string_view nodata) {
    if (g.ncols < 1 || g.ncols > kMaxGridDimension) throw UserError(kGridColumnsMessage);
    if (g.nrows < 1 || g.nrows > kMaxGridDimension) throw UserError(kGridRowsMessage);
    if (!(g.cellsize > 0) || !std::isfinite(g.cellsize)) throw UserError(kGridCellSizeMessage);
    if (!std::isfinite(g.xllcorner) || !std::isfinite(g.yllcorner)) throw UserError(kGridCornerMessage);
    // The text is written as given into every excluded cell, so it stays short.
    if (!isNumber(nodata) || nodata.size() > 64) throw UserError(kGridNoDataMessage);
}

double griddingMemoryBytes(const GridGeometry& layout, bool constrained) {
    const double cells = static_cast<double>(layout.ncols) * static_cast<double>(layout.nrows);
    return cells * static_cast<double>(sizeof(double) + (constrained ? 1 : 0));
}

std::string gridMemoryMessage(const GridGeometry& layout) {
    return "There is not enough memory for a grid of " + std::to_string(layout.ncols) + " x " +
           std::to_string(layout.nrows) + " cells!";
}

GriddingResult InterpolateToGrid(const GriddingRequest& request) {
    check(request);
    GriddingResult result;
    result.maxDist = request.maxDist == 0 ? -1 : request.maxDist;
    Progress progress(request.progress);
    progress(0, true);
    const std::size_t n = pointCount(request);
    if (n == 0 && !request.writeEmpty) return result;

    const GridGeometry& g = request.layout;
    const auto ncols = static_cast<std::size_t>(g.ncols);
    const auto nrows = static_cast<std::size_t>(g.nrows);
    const ConstraintMask* mask = request.constraint;
    std::vector<double> cells;
    Points points;
    try {
        cells.assign(ncols * nrows, 0.0);
        readPoints(request, points);
    } catch (const std::bad_alloc&) {
        throw UserError(gridMemoryMessage(g));
    }
    const bool cellMethod = isCellMethod(request.method);
    // Cells outside the constraint hold NODATA in the cell methods; the count leaves them empty.
    auto isNoData = [&](std::size_t col, std::size_t row) {
        return cellMethod && mask && mask->at(static_cast<int>(col + 1), static_cast<int>(row + 1)) != 1;
    };

    // Small grids are not worth the threads.
    const unsigned threads = request.threads != 0
                                 ? request.threads
                                 : static_cast<unsigned>(std::clamp<std::size_t>(ncols * nrows / 16384, 1, allCores()));
    LentPool loan(threads);
    WorkerPool& pool = *loan;
    Range range;
    if (request.method == CountHits) {
        range.add(0);  // counts are rescaled as 255 x count / largest count
        const double cs = g.cellsize;
        for (std::size_t k = 0; k < n; ++k) {
            // Points outside the grid count in the nearest border cell.
            const double c = std::clamp(std::floor((points.x[k] - g.xllcorner) / cs) + 1, 1.0, static_cast<double>(g.ncols));
            const double r = std::clamp(static_cast<double>(g.nrows) - std::floor((points.y[k] - g.yllcorner) / cs), 1.0,
                                        static_cast<double>(g.nrows));
            const int col = static_cast<int>(c), row = static_cast<int>(r);
            if (mask && mask->at(col, row) != 1) continue;
            double& count = cells[static_cast<std::size_t>(row - 1) * ncols + static_cast<std::size_t>(col - 1)];
            count += 1;
            range.add(count);
            if (k % 4096 == 0) progress(100.0 * static_cast<double>(k + 1) / static_cast<double>(n));
        }
    } else if (cellMethod && n > 0) {
        const CellValues value(request, points, result.maxDist);
        // The cell centres, worked out once: x by column, y by row.
        std::vector<double> centreX(ncols), centreY(nrows);
        for (std::size_t col = 0; col < ncols; ++col) centreX[col] = g.cellCentre({static_cast<int>(col) + 1, 1}).x;
        for (std::size_t row = 0; row < nrows; ++row) centreY[row] = g.cellCentre({1, static_cast<int>(row) + 1}).y;
        // Bands of rows a block high are computed in rounds of several bands, one band per call, so that
        // the progress (on this thread) comes often enough while every thread has work.
        const std::size_t side = value.blockSide(g.cellsize);
        const std::size_t bands = (nrows + side - 1) / side;
        const bool slow = request.search == PointSearch::BruteForce ||
                          (request.method == InverseDistance && result.maxDist == -1);
        const double costPerBand = static_cast<double>(ncols * side) * (slow ? static_cast<double>(n) : 64.0);
        const std::size_t perRound = std::max<std::size_t>(
            pool.threads(), static_cast<std::size_t>(std::min(1e6, 2e7 * pool.threads() / costPerBand)));
        std::vector<Range> rowRanges(nrows);
        for (std::size_t first = 0; first < bands; first += perRound) {
            const std::size_t count = std::min(perRound, bands - first);
            pool.parallelFor(count, [&](std::size_t i) {
                const std::size_t top = (first + i) * side, bottom = std::min(top + side, nrows);
                CellValues::Scratch scratch;
                // Block by block from the left: each row's cells still come in column order.
                for (std::size_t left = 0; left < ncols; left += side) {
                    const std::size_t right = std::min(left + side, ncols);
                    const auto [x0, x1] = std::minmax_element(centreX.begin() + left, centreX.begin() + right);
                    const auto [y0, y1] = std::minmax_element(centreY.begin() + top, centreY.begin() + bottom);
                    value.startBlock(*x0, *y0, *x1, *y1, scratch);
                    for (std::size_t row = top; row < bottom; ++row) {
                        double* out = cells.data() + row * ncols;
                        Range& rowRange = rowRanges[row];
                        for (std::size_t col = left; col < right; ++col) {
                            if (isNoData(col, row)) continue;
                            out[col] = value(centreX[col], centreY[row], scratch);
                            rowRange.add(out[col]);
                        }
                    }
                }
            });
            progress(std::floor(100.0 * static_cast<double>(std::min((first + count) * side, nrows)) /
                                static_cast<double>(nrows)));
        }
        for (const Range& r : rowRanges)
            if (r.any) {
                range.add(r.min);
                range.add(r.max);
            }
    }

    if (request.scale && range.any && range.max - range.min != 0) {
        const ByteStretch stretch(range.min, range.max);
        for (std::size_t row = 0; row < nrows; ++row)
            for (std::size_t col = 0; col < ncols; ++col)
                if (!isNoData(col, row)) {
                    double& v = cells[row * ncols + col];
                    v = stretch.place(v);
                }
    }

    const bool zeroNoData = leadingNumber(request.nodata) == 0;
    std::vector<std::string> header = {
        "ncols           " + shortestText(static_cast<double>(g.ncols)),
        "nrows           " + shortestText(static_cast<double>(g.nrows)),
        "xllcorner       " + shortestText(g.xllcorner),
        "yllcorner       " + shortestText(g.yllcorner),
        "cellsize        " + shortestText(g.cellsize),
    };
    if (!zeroNoData || mask) header.push_back("nodata          " + request.nodata);
    const std::string noDataCell = zeroNoData ? "0" : request.nodata;

    AsciiGridWriter writer(request.outPath, header);
    const int decimals = request.decimals;
    const std::size_t perRound = std::max<std::size_t>(64, pool.threads() * 16);
    std::vector<std::string> lines(std::min(perRound, nrows));
    for (std::size_t first = 0; first < nrows; first += perRound) {
        const std::size_t count = std::min(perRound, nrows - first);
        pool.parallelFor(count, [&](std::size_t i) {
            const std::size_t row = first + i;
            const double* values = cells.data() + row * ncols;
            lines[i].clear();
            AsciiGridWriter::appendRow(lines[i], ColumnIndices{ncols},
                                       [&](char* out, std::size_t col) {
                                           if (isNoData(col, row)) {
                                               std::copy(noDataCell.begin(), noDataCell.end(), out);
                                               return out + noDataCell.size();
                                           }
                                           return writeRoundedText(out, values[col], decimals);
                                       });
        });
        for (std::size_t i = 0; i < count; ++i) writer.writeLines(lines[i]);
    }
    writer.commit();
    result.written = true;
    progress.finish();
    return result;
}

}  // namespace vorda
