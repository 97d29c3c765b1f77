/*
 * Covers the ranking of map cells by value, highest first, the cutting of that ranking into bins,
 * and the curve made from the events in them. Data runs from rankRocCells through rocBinEvents,
 * which adds up the counts by cell index, to rocCurve and the text forms. Since equal values may
 * straddle a bin border, a plain recursive quicksort serves as the yardstick for which tied cell
 * goes where. That comparison uses the set of cells in a bin, as the order inside a bin does not
 * affect its sum.
 */
#include "core/evaluation/RocAnalysis.h"
#include "core/shell/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vorda;

namespace {

// Cells are listed row by row from the north; the list must hold ncols * nrows entries, as it
// replaces the grid's storage outright.
Grid<float> grid(int ncols, int nrows, std::vector<float> cells) {
    Grid<float> g(ncols, nrows);
    g.cells() = std::move(cells);
    return g;
}

Grid<std::int16_t> counts(int ncols, int nrows, std::vector<std::int16_t> cells) {
    Grid<std::int16_t> g(ncols, nrows);
    g.cells() = std::move(cells);
    return g;
}

// The quicksort as written, recursive and sorting every part, for comparison.
void referenceSort(std::vector<RankedCell>& a, long lo, long hi) {
    // lo and hi move during partitioning, so the original bounds are kept for the two recursive
    // calls. The part must hold at least one cell, because the pivot is read before any bounds
    // test.
    const long lo0 = lo, hi0 = hi;
    // The pivot is copied, since the swaps below may move the cell it came from.
    const float pivot = a[static_cast<std::size_t>((lo + hi) / 2)].value;
    while (hi >= lo) {
        while (a[static_cast<std::size_t>(lo)].value > pivot) ++lo;
        while (a[static_cast<std::size_t>(hi)].value < pivot) --hi;
        if (lo <= hi) {
            // Cells equal to the pivot stop both scans and are swapped too, which is what moves
            // tied cells around; skipping them would split ties differently.
            std::swap(a[static_cast<std::size_t>(lo)], a[static_cast<std::size_t>(hi)]);
            ++lo;
            --hi;
        }
    }
    // Here hi < lo: lo0..hi holds values not below the pivot, lo..hi0 values not above it, and a
    // cell left between them is already in place.
    if (lo0 < hi) referenceSort(a, lo0, hi);
    if (lo < hi0) referenceSort(a, lo, hi0);
}

std::vector<std::set<std::uint32_t>> binsOf(const RocRanking& r) {
    std::vector<std::set<std::uint32_t>> bins;
    for (int k = 0; k < r.bins(); ++k) {
        std::set<std::uint32_t> cells;
        for (std::size_t p = r.binStarts[static_cast<std::size_t>(k)]; p < r.binStarts[static_cast<std::size_t>(k) + 1]; ++p)
            cells.insert(r.cells[p].cell);
        bins.push_back(cells);
    }
    return bins;
}

}  // namespace

// A bin takes the cells left divided by the bins left. For 10 in 4: 10/4 = 2.5 gives 2, 8/3 gives
// 3, 5/2 = 2.5 gives 2, and 3 remain. For 3 in 4 the third bin gets 1/2, rounded to 0.
TEST(RocAnalysis, BinSizesRoundHalvesToEvenOverTheCellsLeft) {
    const struct {
        std::size_t n;
        int bins;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {10, 4, {2, 3, 2, 3}},
        {3, 4, {1, 1, 0, 1}},
        {0, 3, {0, 0, 0}},
        {7, 1, {7}},
        {5, 2, {2, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(rocBinSizes(c.n, c.bins), c.sizes) << c.n << " in " << c.bins;
}

TEST(RocAnalysis, ThreeBinsOfOneEvent) {
    const Grid<float> values = grid(3, 1, {1, 3, 2});
    const auto ranking = rankRocCells(values, std::nullopt, nullptr, 3);
    const auto events = rocBinEvents(ranking, counts(3, 1, {1, 1, 1}));
    EXPECT_EQ(events, (std::vector<std::int64_t>{1, 1, 1}));
    const RocCurve curve = rocCurve(events);
    EXPECT_EQ(curve.total, 3);
    ASSERT_EQ(curve.cumulative.size(), 3u);
    EXPECT_DOUBLE_EQ(curve.cumulative[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(curve.cumulative[1], 2.0 / 3);
    EXPECT_DOUBLE_EQ(curve.cumulative[2], 1.0);
    // The area is the mean of the cumulative shares: (1/3 + 2/3 + 1) / 3 = 2/3.
    EXPECT_EQ(shortestText(curve.area), "0.666666666666667");
    EXPECT_EQ(rocListLines(events), (std::vector<std::string>{"3: 1", "2: 1", "1: 1"}));
    // The ratio is a 32-bit value, while the running sum is 64-bit: three times 0.333333343267441
    // ends at 1.00000002980232 and not at 1.
    EXPECT_EQ(rocTableCsv(events),
              "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
              "3,1,0.3333333,0.333333343267441\r\n"
              "2,1,0.3333333,0.666666686534882\r\n"
              "1,1,0.3333333,1.00000002980232");
}

TEST(RocAnalysis, BinsFollowTheValuesHighestFirst) {
    // Ten cells 0..9 (cell i holds value i); events 1 in every cell i, so a bin's events name its cells.
    std::vector<float> v(10);
    std::vector<std::int16_t> c(10);
    for (int i = 0; i < 10; ++i) {
        v[static_cast<std::size_t>(i)] = static_cast<float>(i);
        // Cell i gets 2^i events, so a bin's sum identifies its cells: 768 = 512 + 256 can only be
        // cells 9 and 8. The largest, 512, fits 16 bits.
        c[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1 << i % 10);
    }
    const auto events = rocBinEvents(rankRocCells(grid(10, 1, v), std::nullopt, nullptr, 4), counts(10, 1, c));
    // Sizes 2, 3, 2, 3: {9, 8}, {7, 6, 5}, {4, 3}, {2, 1, 0}.
    EXPECT_EQ(events, (std::vector<std::int64_t>{512 + 256, 128 + 64 + 32, 16 + 8, 4 + 2 + 1}));

    // Three cells in four bins: the empty bin repeats the cumulative share before it.
    const auto few = rocBinEvents(rankRocCells(grid(3, 1, {5, 6, 7}), std::nullopt, nullptr, 4), counts(3, 1, {1, 2, 4}));
    EXPECT_EQ(few, (std::vector<std::int64_t>{4, 2, 0, 1}));
    const RocCurve curve = rocCurve(few);
    EXPECT_EQ(curve.cumulative[2], curve.cumulative[1]);
    EXPECT_EQ(rocListLines(few)[2], "2: 0");
}

TEST(RocAnalysis, AllEventsInTheFirstBinGiveAreaOne) {
    std::vector<float> v(512);
    std::vector<std::int16_t> c(512, 0);
    for (int i = 0; i < 512; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i % 256) + (i < 256 ? 0.5f : 0.0f);
    c[255] = 7;  // the two highest cells: 255.5 and 255
    c[511] = 3;
    const auto events = rocBinEvents(rankRocCells(grid(32, 16, v), std::nullopt, nullptr, 256), counts(32, 16, c));
    // Two cells go to a bin, so 255.5 and 255 share the first: 7 + 3 = 10. The cumulative share is
    // then 1 from the start, and so is its mean.
    EXPECT_EQ(events.front(), 10);
    EXPECT_EQ(shortestText(rocCurve(events).area), "1");
}

TEST(RocAnalysis, TiesAreSplitAsTheQuicksortSplitsThem) {
    // Four equal cells, the event in the north-western one: the sort reverses them, so that cell falls
    // into the second bin (a stable sort would keep it in the first, giving area 1).
    const auto events =
        rocBinEvents(rankRocCells(grid(2, 2, {5, 5, 5, 5}), std::nullopt, nullptr, 2), counts(2, 2, {1, 0, 0, 0}));
    // The first pass swaps cell 0 with 3 and 1 with 2; later passes stay within the halves. The
    // shares 0 and 1 average to 0.5.
    EXPECT_EQ(rocListLines(events), (std::vector<std::string>{"2: 0", "1: 1"}));
    EXPECT_EQ(rocCurve(events).area, 0.5);
}

TEST(RocAnalysis, BinsEqualThoseOfTheFullSortOnRandomMaps) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int ncols = 1 + static_cast<int>(random() % 40), nrows = 1 + static_cast<int>(random() % 40);
        const int distinct = 1 + static_cast<int>(random() % 12);  // few values: many ties across borders
        std::vector<float> v(static_cast<std::size_t>(ncols * nrows));
        for (float& x : v) x = static_cast<float>(random() % static_cast<unsigned>(distinct));
        const int nBins = 1 + static_cast<int>(random() % 70);
        const Grid<float> values = grid(ncols, nrows, v);
        const RocRanking ranking = rankRocCells(values, std::nullopt, nullptr, nBins);

        RocRanking full = ranking;
        // The reference has to start from map order, because the result among ties depends on the
        // order before sorting. The copy of ranking supplies the bin borders.
        for (std::size_t i = 0; i < v.size(); ++i) full.cells[i] = {v[i], static_cast<std::uint32_t>(i)};
        referenceSort(full.cells, 0, static_cast<long>(full.cells.size()) - 1);
        EXPECT_EQ(binsOf(ranking), binsOf(full)) << "round " << round;
    }
}

TEST(RocAnalysis, LargeMapsRankedOnSeveralThreadsBinAsTheFullSort) {
    // Past the size from which the ranking and the bin sums are spread over threads; no-data cells left
    // out, few values, so that ties straddle the bin borders.
    std::mt19937 random(11);
    const int side = 320;
    std::vector<float> v(static_cast<std::size_t>(side * side));
    for (float& x : v) x = random() % 23 == 0 ? -9999.0F : static_cast<float>(random() % 7);
    std::vector<std::int16_t> c(v.size());
    for (std::int16_t& n : c) n = static_cast<std::int16_t>(random() % 3);
    for (const int nBins : {37, 1000}) {
        const RocRanking ranking = rankRocCells(grid(side, side, v), -9999.0, nullptr, nBins);
        RocRanking full = ranking;
        full.cells.clear();
        // No-data cells are dropped before sorting, not after: their presence would change the
        // pivots and so the split of ties.
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] != -9999.0F) full.cells.emplace_back(v[i], static_cast<std::uint32_t>(i));
        ASSERT_EQ(full.cells.size(), ranking.cells.size());
        referenceSort(full.cells, 0, static_cast<long>(full.cells.size()) - 1);
        const std::vector<std::set<std::uint32_t>> bins = binsOf(full);
        EXPECT_EQ(binsOf(ranking), bins) << nBins << " bins";
        std::vector<std::int64_t> expected;
        for (const std::set<std::uint32_t>& bin : bins) {
            std::int64_t e = 0;
            for (std::uint32_t cell : bin) e += c[cell];
            expected.push_back(e);
        }
        EXPECT_EQ(rocBinEvents(ranking, counts(side, side, c)), expected) << nBins << " bins";
    }
}

TEST(RocAnalysis, ConsideredCells) {
    // 3 x 2: a no-data cell (-9999) with events, a constrained cell with events.
    const Grid<float> values = grid(3, 2, {10, -9999, 30, 40, 50, 60});
    const Grid<std::int16_t> c = counts(3, 2, {1, 100, 1, 1, 1, 1000});
    ConstraintMask mask(3, 2, 1);
    mask.at(3, 2) = 0;

    // Gives the number of ranked cells and the events in them, so a cell left out shows in both:
    // the no-data cell costs 100 events, the masked one 1000.
    auto total = [&](std::optional<double> noData, const ConstraintMask* m) {
        const RocRanking r = rankRocCells(values, noData, m, 2);
        return std::make_pair(r.cells.size(), rocCurve(rocBinEvents(r, c)).total);
    };
    EXPECT_EQ(total(std::nullopt, nullptr), std::make_pair(std::size_t{6}, std::int64_t{1104}));  // no sixth line
    EXPECT_EQ(total(-9999.0, nullptr), std::make_pair(std::size_t{5}, std::int64_t{1004}));
    EXPECT_EQ(total(-9999.0, &mask), std::make_pair(std::size_t{4}, std::int64_t{4}));

    // T past 32767: the sums are 64-bit.
    const Grid<std::int16_t> many = counts(3, 2, {32767, 32767, 32767, 32767, 32767, 32767});
    EXPECT_EQ(rocCurve(rocBinEvents(rankRocCells(values, std::nullopt, nullptr, 4), many)).total, 6 * 32767);

    // Without events there is no total to divide by, so the curve is refused.
    EXPECT_THROW(rocCurve({0, 0}), std::invalid_argument);
    EXPECT_THROW(rankRocCells(values, std::nullopt, nullptr, 0), std::invalid_argument);
    EXPECT_THROW(rankRocCells(values, std::nullopt, nullptr, kMaxRocBins + 1), std::invalid_argument);
}

// Blanks around the number are accepted, but trailing text and fractions are not; unlike the
// subset answer, 2.5 is not rounded.
TEST(RocAnalysis, BinCountIsAWholeNumberFromOneTo30000) {
    const struct {
        const char* text;
        std::optional<int> bins;
    } cases[] = {{"256", 256}, {"9999", 9999}, {"1", 1}, {"30000", 30000}, {" 12 ", 12}, {"0", std::nullopt},
                 {"-3", std::nullopt}, {"abc", std::nullopt}, {"2.5", std::nullopt}, {"30001", std::nullopt},
                 {"", std::nullopt}, {"12x", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(rocBinCount(c.text), c.bins) << c.text;
}
