#include "core/evaluation/RocAnalysis.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace vorda {

std::optional<int> rocBinCount(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    const double v = leadingNumber(text);
    if (v != std::floor(v) || v < 1 || v > kMaxRocBins) return std::nullopt;
    return static_cast<int>(v);
}

std::vector<std::size_t> rocBinSizes(std::size_t n, int nBins) {
    if (nBins < 1) throw std::invalid_argument("rocBinSizes: no bins");
    std::vector<std::size_t> sizes(static_cast<std::size_t>(nBins));
    std::size_t pos = 0;
    auto share = [](std::size_t cells, int bins) {
        return static_cast<std::size_t>(roundToInteger(static_cast<double>(cells) / static_cast<double>(bins)));
    };
    std::size_t s = share(n, nBins);
    for (int k = 1; k <= nBins; ++k) {
        sizes[static_cast<std::size_t>(k - 1)] = s;
        pos += s;
        if (k < nBins) s = share(n - pos, nBins - k);
    }
    return sizes;
}

namespace {

// The descending quicksort, without recursion: each partition is the classic one, and the two parts
// are sorted on independently, so the order of visiting them changes nothing. A part lying inside one
// bin is left as it is: sorting it further would only reorder cells within that bin.
void rankByValue(std::vector<RankedCell>& a, const std::vector<std::size_t>& binStarts) {
    if (a.size() < 2) return;
    auto binOf = [&](std::int64_t pos) {
        return std::upper_bound(binStarts.begin(), binStarts.end(), static_cast<std::size_t>(pos)) - binStarts.begin();
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> parts;
    parts.emplace_back(0, static_cast<std::int64_t>(a.size()) - 1);
    while (!parts.empty()) {
        const auto [lo0, hi0] = parts.back();
        parts.pop_back();
        if (lo0 >= hi0 || binOf(lo0) == binOf(hi0)) continue;
        std::int64_t lo = lo0, hi = hi0;
        const float pivot = a[static_cast<std::size_t>((lo + hi) / 2)].value;
        while (hi >= lo) {
            while (a[static_cast<std::size_t>(lo)].value > pivot) ++lo;
            while (a[static_cast<std::size_t>(hi)].value < pivot) --hi;
            if (lo <= hi) {
                std::swap(a[static_cast<std::size_t>(lo)], a[static_cast<std::size_t>(hi)]);
                ++lo;
                --hi;
            }
        }
        // The smaller part is taken first, which keeps the list of parts short.
        std::pair<std::int64_t, std::int64_t> left{lo0, hi}, right{lo, hi0};
        if (hi - lo0 < hi0 - lo) std::swap(left, right);
        if (left.first < left.second) parts.push_back(left);
        if (right.first < right.second) parts.push_back(right);
    }
}

}  // namespace

RocRanking rankRocCells(const Grid<float>& values, std::optional<double> noData, const ConstraintMask* mask,
                        int nBins) {
    if (nBins < 1 || nBins > kMaxRocBins) throw std::invalid_argument("rankRocCells: bin count out of range");
    if (mask && (mask->ncols() != values.ncols() || mask->nrows() != values.nrows()))
        throw std::invalid_argument("rankRocCells: a mask of another size");
    const std::vector<float>& v = values.cells();
    const std::vector<std::uint8_t>* m = mask ? &mask->cells() : nullptr;
    auto considered = [&](std::size_t i) {
        return (!noData || static_cast<double>(v[i]) != *noData) && (!m || (*m)[i] == 1);
    };
    std::size_t n = v.size();
    if (noData || m) {
        n = 0;
        for (std::size_t i = 0; i < v.size(); ++i) n += considered(i) ? 1 : 0;
    }
    RocRanking ranking;
    ranking.cells.reserve(n);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (considered(i)) ranking.cells.push_back({v[i], static_cast<std::uint32_t>(i)});
    const std::vector<std::size_t> sizes = rocBinSizes(n, nBins);
    ranking.binStarts.reserve(sizes.size() + 1);
    std::size_t pos = 0;
    for (std::size_t s : sizes) {
        ranking.binStarts.push_back(pos);
        pos += s;
    }
    ranking.binStarts.push_back(pos);
    rankByValue(ranking.cells, ranking.binStarts);
    return ranking;
}

std::vector<std::int64_t> rocBinEvents(const RocRanking& ranking, const Grid<std::int16_t>& counts) {
    const std::vector<std::int16_t>& c = counts.cells();
    std::vector<std::int64_t> events(static_cast<std::size_t>(ranking.bins()), 0);
    for (std::size_t k = 0; k < events.size(); ++k) {
        std::int64_t e = 0;
        for (std::size_t p = ranking.binStarts[k]; p < ranking.binStarts[k + 1]; ++p) {
            const std::uint32_t cell = ranking.cells[p].cell;
            if (cell >= c.size()) throw std::invalid_argument("rocBinEvents: counts of another size");
            e += c[cell];
        }
        events[k] = e;
    }
    return events;
}

RocCurve rocCurve(const std::vector<std::int64_t>& binEvents) {
    RocCurve curve;
    for (std::int64_t e : binEvents) curve.total += e;
    if (curve.total == 0) throw std::invalid_argument("rocCurve: no events");
    const double t = static_cast<double>(curve.total);
    const double nBins = static_cast<double>(binEvents.size());
    curve.cumulative.reserve(binEvents.size());
    double running = 0;
    for (std::int64_t e : binEvents) {
        running = static_cast<double>(e) / t + running;
        curve.cumulative.push_back(running);
        curve.area += running / nBins;
    }
    return curve;
}

std::vector<std::string> rocListLines(const std::vector<std::int64_t>& binEvents) {
    std::vector<std::string> lines;
    lines.reserve(binEvents.size());
    const std::size_t n = binEvents.size();
    for (std::size_t k = 0; k < n; ++k) lines.push_back(std::to_string(n - k) + ": " + std::to_string(binEvents[k]));
    return lines;
}

std::string rocTableCsv(const std::vector<std::int64_t>& binEvents) {
    std::int64_t total = 0;
    for (std::int64_t e : binEvents) total += e;
    if (total == 0) throw std::invalid_argument("rocTableCsv: no events");
    const float s = static_cast<float>(total);
    std::string text = kRocTableHeader;
    text.reserve(text.size() + binEvents.size() * 48);
    const std::size_t n = binEvents.size();
    double c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float r = static_cast<float>(binEvents[i]) / s;
        const double cumulative = c + static_cast<double>(r);
        text += "\r\n";
        text += std::to_string(n - i);
        text += ',';
        text += std::to_string(binEvents[i]);
        text += ',';
        text += shortestText(r);
        text += ',';
        text += shortestText(cumulative);
        c = cumulative;
    }
    return text;
}

}  // namespace vorda
