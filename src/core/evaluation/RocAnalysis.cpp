#include "core/evaluation/RocAnalysis.h"

#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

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

// Work on fewer cells than this stays on the calling thread.
constexpr std::size_t kParallelCells = std::size_t{1} << 16;
unsigned workThreads(std::size_t cells) { return cells < kParallelCells ? 1 : allCores(); }

using Part = std::pair<std::int64_t, std::int64_t>;  // first and last position, inclusive

// The descending quicksort, without recursion: each partition is the classic one, and the two parts
// are sorted on independently, so neither the order of visiting them nor the thread doing it changes
// anything. A part lying inside one bin is left as it is: sorting it further would only reorder cells
// within that bin.
class ValueRanker {
public:
    ValueRanker(std::vector<RankedCell>& a, const std::vector<std::size_t>& binStarts) : a_(a), binStarts_(binStarts) {}

    // Splits the part with the classic partition; returns the parts still to be sorted.
    std::vector<Part> partition(Part part) const {
        const auto [lo0, hi0] = part;
        if (lo0 >= hi0 || binOf(lo0) == binOf(hi0)) return {};
        std::int64_t lo = lo0, hi = hi0;
        const float pivot = a_[static_cast<std::size_t>((lo + hi) / 2)].value;
        swapInBlocks(lo, hi, pivot);
        while (hi >= lo) {
            while (a_[static_cast<std::size_t>(lo)].value > pivot) ++lo;
            while (a_[static_cast<std::size_t>(hi)].value < pivot) --hi;
            if (lo <= hi) {
                std::swap(a_[static_cast<std::size_t>(lo)], a_[static_cast<std::size_t>(hi)]);
                ++lo;
                --hi;
            }
        }
        // The smaller part is taken first (it comes last), which keeps a list of parts short.
        Part left{lo0, hi}, right{lo, hi0};
        if (hi - lo0 < hi0 - lo) std::swap(left, right);
        std::vector<Part> parts;
        if (left.first < left.second) parts.push_back(left);
        if (right.first < right.second) parts.push_back(right);
        return parts;
    }

    // Sorts the part to the end.
    void sort(Part part) const {
        std::vector<Part> parts{part};
        while (!parts.empty()) {
            const Part next = parts.back();
            parts.pop_back();
            for (const Part& p : partition(next)) parts.push_back(p);
        }
    }

private:
    // The first swaps of the classic partition, found a block at a time without a branch per cell: the
    // k-th swap exchanges the k-th cell from the left that is not above the pivot with the k-th cell from
    // the right that is not below it, as long as the two scans have not met; a block scanned ahead holds
    // cells not yet touched, so its stoppers are those the classic scans meet. Stops while the unscanned
    // middle is shorter than a block and leaves lo and hi as the classic loop has them after the same
    // swaps (one past the last cells swapped), so that loop finishes the partition exactly.
    void swapInBlocks(std::int64_t& lo, std::int64_t& hi, float pivot) const {
        constexpr int kBlock = 256;
        std::int64_t leftOffsets[kBlock], rightOffsets[kBlock];
        int leftCount = 0, leftUsed = 0, rightCount = 0, rightUsed = 0;
        std::int64_t leftNext = lo, rightNext = hi;  // the next cell each side would scan
        RankedCell* cells = a_.data();
        for (;;) {
            if (leftUsed == leftCount && rightNext - leftNext + 1 >= kBlock) {
                leftCount = leftUsed = 0;
                for (int j = 0; j < kBlock; ++j) {
                    leftOffsets[leftCount] = leftNext + j;
                    leftCount += !(cells[leftNext + j].value > pivot) ? 1 : 0;
                }
                leftNext += kBlock;
            }
            if (rightUsed == rightCount && rightNext - leftNext + 1 >= kBlock) {
                rightCount = rightUsed = 0;
                for (int j = 0; j < kBlock; ++j) {
                    rightOffsets[rightCount] = rightNext - j;
                    rightCount += !(cells[rightNext - j].value < pivot) ? 1 : 0;
                }
                rightNext -= kBlock;
            }
            if (leftUsed == leftCount || rightUsed == rightCount) return;
            while (leftUsed < leftCount && rightUsed < rightCount) {
                const std::int64_t i = leftOffsets[leftUsed++], j = rightOffsets[rightUsed++];
                std::swap(cells[i], cells[j]);
                lo = i + 1;
                hi = j - 1;
            }
        }
    }

    std::ptrdiff_t binOf(std::int64_t pos) const {
        return std::upper_bound(binStarts_.begin(), binStarts_.end(), static_cast<std::size_t>(pos)) - binStarts_.begin();
    }

    std::vector<RankedCell>& a_;
    const std::vector<std::size_t>& binStarts_;
};

// Large rankings are spread over the cores: the first levels of partitions are split side by side,
// level by level, until there are parts enough to keep every thread busy; then each part is sorted to
// the end by one thread. The cells end where the sort on one thread puts them.
void rankByValue(std::vector<RankedCell>& a, const std::vector<std::size_t>& binStarts) {
    if (a.size() < 2) return;
    const ValueRanker ranker(a, binStarts);
    const unsigned threads = workThreads(a.size());
    std::vector<Part> level{{0, static_cast<std::int64_t>(a.size()) - 1}};
    while (threads > 1 && !level.empty() && level.size() < 4 * std::size_t{threads}) {
        std::vector<std::vector<Part>> split(level.size());
        parallelFor(level.size(), threads, [&](std::size_t i) { split[i] = ranker.partition(level[i]); });
        level.clear();
        for (const std::vector<Part>& parts : split) level.insert(level.end(), parts.begin(), parts.end());
    }
    // The largest parts first, so that the last ones to finish are short.
    std::sort(level.begin(), level.end(),
              [](const Part& x, const Part& y) { return x.second - x.first > y.second - y.first; });
    parallelFor(level.size(), threads, [&](std::size_t i) { ranker.sort(level[i]); });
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
    // The cells are gathered block by block on several threads, each block into its own place, so they
    // stand in file order as on one thread.
    const unsigned threads = workThreads(v.size());
    const std::size_t blocks = threads == 1 ? 1 : std::size_t{threads} * 4;
    auto blockFirst = [&](std::size_t b) { return v.size() * b / blocks; };
    std::vector<std::size_t> blockStart(blocks + 1, 0);
    parallelFor(blocks, threads, [&](std::size_t b) {
        std::size_t count = blockFirst(b + 1) - blockFirst(b);
        if (noData || m) {
            count = 0;
            for (std::size_t i = blockFirst(b); i < blockFirst(b + 1); ++i) count += considered(i) ? 1 : 0;
        }
        blockStart[b + 1] = count;
    });
    for (std::size_t b = 0; b < blocks; ++b) blockStart[b + 1] += blockStart[b];
    const std::size_t n = blockStart[blocks];
    RocRanking ranking;
    ranking.cells.resize(n);
    adviseLargePages(ranking.cells.data(), n * sizeof(RankedCell));
    parallelFor(blocks, threads, [&](std::size_t b) {
        RankedCell* out = ranking.cells.data() + blockStart[b];
        for (std::size_t i = blockFirst(b); i < blockFirst(b + 1); ++i)
            if (considered(i)) *out++ = {v[i], static_cast<std::uint32_t>(i)};
    });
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
    // Runs of bins side by side; each bin is summed by one thread into its own slot.
    const unsigned threads = workThreads(ranking.cells.size());
    const std::size_t runs = std::min(events.size(), threads == 1 ? std::size_t{1} : std::size_t{threads} * 4);
    parallelFor(runs, threads, [&](std::size_t run) {
        for (std::size_t k = events.size() * run / runs; k < events.size() * (run + 1) / runs; ++k) {
            std::int64_t e = 0;
            for (std::size_t p = ranking.binStarts[k]; p < ranking.binStarts[k + 1]; ++p) {
                const std::uint32_t cell = ranking.cells[p].cell;
                if (cell >= c.size()) throw std::invalid_argument("rocBinEvents: counts of another size");
                e += c[cell];
            }
            events[k] = e;
        }
    });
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
