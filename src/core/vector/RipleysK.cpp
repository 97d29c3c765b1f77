/*
 * Counts point pairs by distance and turns the counts into Ripley's K tables. The distance list
 * comes first, because the counts, the transformed values and the table rows are all matched to it
 * by index. The fast count sorts the points into square cells, compares only neighbouring cells,
 * credits each pair to the first distance that reaches it, and sums the bands at the end. The
 * brute-force count gives the same result straight from the definition.
 */
#include "core/vector/RipleysK.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"

namespace vorda {

std::vector<double> ripleyDistances(double min, double max, double inc) {
    if (!(inc > 0)) throw std::invalid_argument("the distance increment must be above 0");
    if (!(max >= min)) throw std::invalid_argument("the maximum distance is below the minimum");
    // For min 0, max 100 and inc 30 this is 4 steps, so the maximum becomes 120 and the bands are
    // 0, 30, 60, 90 and 120.
    const double steps = Ceiling((max - min) / inc);
    const auto tooMany = [] {
        return UserError("Too Many Distances! The Increment Allows at Most " + std::to_string(MaxRipleyBands) +
                         " Distances from the Minimum to the Maximum.");
    };
    // Compared as doubles, before any conversion to an integer or allocation; the negated form
    // also refuses a step count that is NaN.
    if (!(steps + 1 <= static_cast<double>(MaxRipleyBands))) throw tooMany();
    const double effectiveMax = min + inc * steps;
    const long long bands = 1 + roundToInteger((effectiveMax - min) / inc);
    if (bands < 1 || bands > MaxRipleyBands) throw tooMany();
    std::vector<double> t(static_cast<std::size_t>(bands));
    // Each distance is computed from the minimum, not from the one before, so rounding errors do
    // not add up along the list.
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = min + static_cast<double>(b) * inc;
    return t;
}

namespace {

// Both counting methods take their distances from here, so a pair that sits exactly on a band
// limit falls the same way in each.
double pairDistance(const PlanePoint& a, const PlanePoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Sums per-band pair counts into K: a pair that first fits band b fits every later one too.
std::vector<std::uint64_t> cumulate(std::vector<std::uint64_t> firstBand) {
    // First-band counts of 2, 0, 4 become 2, 2, 6.
    std::uint64_t running = 0;
    for (auto& k : firstBand) {
        running += k;
        k = running;
    }
    return firstBand;
}

// An occupied grid cell and its points, which are the half-open range begin to end of the sorted
// array. Empty cells are not stored.
struct Cell {
    std::int64_t cx = 0, cy = 0;
    std::size_t begin = 0, end = 0;
};

// The same order as the sort of the cell numbers, column first and then row; the binary search for
// neighbours depends on that.
bool cellBefore(const Cell& c, std::int64_t cx, std::int64_t cy) { return c.cx < cx || (c.cx == cx && c.cy < cy); }

}  // namespace

std::vector<std::uint64_t> countRipleyPairs(std::span<const PlanePoint> points, std::span<const double> distances,
                                            const RipleyProgress& progress) {
    const std::size_t bands = distances.size();
    std::vector<std::uint64_t> firstBand(bands, 0);
    if (bands == 0 || points.size() < 2) return firstBand;
    // The distances never decrease (min + b x inc), so the bands a pair reaches are those from the
    // first t(b) >= d on, and the largest distance is the last.
    const double reach = distances.back();
    // With a negative largest distance no pair can count, not even identical points.
    if (!(reach >= 0)) return firstBand;

    double xMin = points[0].x, xMax = xMin, yMin = points[0].y, yMax = yMin;
    for (const PlanePoint& p : points) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    // The grid works on halved coordinates: their differences stay finite even when the points lie
    // further apart than a double can hold (such pairs reach no distance).
    const double extent = std::max(xMax / 2 - xMin / 2, yMax / 2 - yMin / 2);
    if (!std::isfinite(extent)) throw std::invalid_argument("point coordinates must be finite");
    // A little wider than the (halved) reach, so that rounding of a cell number never parts two points
    // within it; never so narrow that cell numbers overflow (wider cells only test more pairs).
    double cellSize = std::max(reach / 2 * (1 + 1e-6), extent / 1099511627776.0);
    // Reached when all points coincide and the largest distance is 0; any positive width then puts
    // them in one cell and avoids a division by zero.
    if (!(cellSize > 0)) cellSize = 1;

    const std::size_t n = points.size();
    std::vector<std::pair<std::int64_t, std::int64_t>> cellOf(n);
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With a reach of 100 the cells are just over 50 wide in halved units, so a point 250 east
        // of the minimum has 125 / 50.00005 and falls in column 2.
        cellOf[i] = {static_cast<std::int64_t>(std::floor((points[i].x / 2 - xMin / 2) / cellSize)),
                     static_cast<std::int64_t>(std::floor((points[i].y / 2 - yMin / 2) / cellSize))};
        order[i] = static_cast<std::uint32_t>(i);
    }
    // Only indices are sorted. The order within a cell does not matter, since every pair inside it
    // is tested.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return cellOf[a] < cellOf[b]; });
    std::vector<PlanePoint> sorted(n);
    std::vector<Cell> cells;
    for (std::size_t k = 0; k < n; ++k) {
        sorted[k] = points[order[k]];
        const auto [cx, cy] = cellOf[order[k]];
        // Sorting made the points of a cell adjacent, so a change of cell number starts a new cell
        // and each point moves the end of the current one.
        if (cells.empty() || cells.back().cx != cx || cells.back().cy != cy) cells.push_back({cx, cy, k, k});
        cells.back().end = k + 1;
    }
    cellOf = {};
    order = {};

    // The squared test spares distant pairs the square root and the search. Its small margin keeps
    // pairs at the very edge, which the exact distance then decides.
    const double reachSquared = reach * reach * (1 + 1e-9);
    const auto tally = [&](const PlanePoint& a, const PlanePoint& b) {
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        if (dx * dx + dy * dy > reachSquared) return;
        const double d = pairDistance(a, b);
        // The first distance not below d, so the limit itself is included: with 0, 10, 20 a pair
        // at 10 goes to band 1 and a pair at 12 to band 2. The 2 stands for both orders of the
        // pair.
        const auto band = std::lower_bound(distances.begin(), distances.end(), d);
        if (band != distances.end()) firstBand[static_cast<std::size_t>(band - distances.begin())] += 2;
    };
    const auto pairAcross = [&](const Cell& a, const Cell& b) {
        for (std::size_t i = a.begin; i < a.end; ++i)
            for (std::size_t j = b.begin; j < b.end; ++j) tally(sorted[i], sorted[j]);
    };

    // Each unordered pair once: inside a cell, then with the cells after it among its eight neighbours.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        for (std::size_t i = cell.begin; i < cell.end; ++i)
            for (std::size_t j = i + 1; j < cell.end; ++j) tally(sorted[i], sorted[j]);
        // In this order the cell one row up in the same column, if occupied, comes directly after
        // this one.
        if (c + 1 < cells.size() && cells[c + 1].cx == cell.cx && cells[c + 1].cy == cell.cy + 1)
            pairAcross(cell, cells[c + 1]);
        // Finds the first occupied cell of the next column from one row below; the loop then takes
        // at most three. The other four neighbours come earlier in the order and have already met
        // this cell.
        auto next = std::lower_bound(cells.begin() + static_cast<std::ptrdiff_t>(c) + 1, cells.end(), cell,
                                     [](const Cell& x, const Cell& key) { return cellBefore(x, key.cx + 1, key.cy - 1); });
        for (; next != cells.end() && next->cx == cell.cx + 1 && next->cy <= cell.cy + 1; ++next)
            pairAcross(cell, *next);
        // The share is measured in points, not cells, because cells can hold very different
        // numbers of them.
        if (progress && (c % 256 == 255)) progress(static_cast<double>(cell.end) / static_cast<double>(n));
    }
    if (progress) progress(1.0);
    return cumulate(std::move(firstBand));
}

std::vector<std::uint64_t> countRipleyPairsBruteForce(std::span<const PlanePoint> points,
                                                      std::span<const double> distances) {
    std::vector<std::uint64_t> counts(distances.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double d = pairDistance(points[i], points[j]);
            for (std::size_t b = 0; b < distances.size(); ++b)
                if (distances[b] >= d) counts[b] += 2;
        }
    return counts;
}

// With n = 10, area / pi = 100 and a count of 16 at distance 5, the root of 16 x 100 / 100 is 4
// and the value -1: fewer pairs than the 25 that a random scatter would lead one to expect.
std::vector<double> ripleyTransform(std::span<const std::uint64_t> counts, std::span<const double> distances,
                                    std::size_t n, double area) {
    if (n == 0) throw std::invalid_argument("Ripley's K of no points");
    if (counts.size() != distances.size()) throw std::invalid_argument("one count per distance");
    // Converted before multiplying, so the square cannot wrap around as an integer.
    const double nn = static_cast<double>(n) * static_cast<double>(n);
    std::vector<double> values(counts.size());
    for (std::size_t b = 0; b < counts.size(); ++b)
        values[b] = std::sqrt(static_cast<double>(counts[b]) * (area / RipleyPi) / nn) - distances[b];
    return values;
}

std::string noRipleyPointsMessage(const std::string& path) {
    if (path.empty()) return "No Points to Analyze!";
    return "No Points to Analyze in " + path + "!";
}

// The caller must pass at least one value per distance; the lengths are not checked here.
std::string ripleyKTable(std::span<const double> distances, std::span<const double> values) {
    std::string out = "Distance (m),Ripley's K Function\r\n";
    for (std::size_t b = 0; b < distances.size(); ++b) {
        out += shortestText(distances[b]);
        out += ',';
        out += shortestText(values[b]);
        out += "\r\n";
    }
    return out;
}

// The pooled values and every overlay's column need an entry for each distance, and the columns
// must come in the order of the paths, which alone ties a heading to its numbers.
std::string cumulativeKTable(std::span<const double> distances, std::span<const double> pooled,
                             std::span<const std::string> paths, std::span<const std::vector<double>> values) {
    std::string out = "Distance (m),Cumulative K Function";
    for (const std::string& path : paths) out += "," + path;
    out += "\r\n";
    for (std::size_t b = 0; b < distances.size(); ++b) {
        out += shortestText(distances[b]);
        out += ',';
        out += shortestText(pooled[b]);
        for (const auto& column : values) {
            out += ',';
            out += shortestText(column[b]);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace vorda
