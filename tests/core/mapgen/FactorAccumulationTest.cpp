/*
 * Runs factor grids through accumulateLinear and accumulateNonLinear and checks the composite map
 * they build. Most tests write small ASCII grids, pass their paths with a weight or a 256-entry
 * table and a constraint mask, then compare the sums, the range, the counts per factor and the
 * messages. A cell gains nothing from a factor where it is masked, no-data or outside 0 to 255,
 * and only the last of these raises the warning. Other tests cover the helpers WeightAt,
 * classifyFactorValue and factorPaletteIndex, the callbacks and their order, and the exceptions
 * that end a run. Cells are addressed as at(column, row), both from 1.
 */
#include "MapgenTestSupport.h"

#include "core/mapgen/FactorAccumulation.h"
#include "core/shell/FileReadError.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorda {
namespace {

using namespace mapgen_test;

class FactorAccumulationTest : public ScratchTest {};

// One cell, one factor of weight 10: what the cell gains, and whether the warning is due.
struct CellCase {
    // Also names the grid file, so each case writes its own.
    const char* name;
    std::string cell;
    bool high;
    float gain;
    bool outOfRange;
};

// With high values good a cell gains weight x value, 10 x 200 = 2000; with low values good it
// gains weight x (255 - value), 10 x (255 - 200) = 550. Both ends of 0 to 255 are valid.
TEST_F(FactorAccumulationTest, OneCellContributions) {
    const std::vector<CellCase> cases{
        {"LowValuesGood", "200", false, 550, false},
        {"HighValuesGood", "200", true, 2000, false},
        {"NoDataHigh", "-9999", true, 0, false},
        {"NoDataLow", "-9999", false, 0, false},  // not 10 x (255 + 9999)
        {"Zero", "0", false, 2550, false},
        {"Top", "255", true, 2550, false},
        {"AboveTop", "255.5", true, 0, true},
        {"BelowZero", "-0.1", false, 0, true},
        {"NumberWithTail", "12x", true, 0, true},  // not read as 12
        {"TwoPoints", "1.2.3", false, 0, true},    // not read as 1.2, which would gain 2538
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string g = grid(std::string(c.name) + ".asc", 1, {c.cell}, "-9999");
        const std::vector<LinearFactor> factors{{g, 10, c.high}};
        const AccumulationResult acc = accumulateLinear(openMask(1, 1), factors);
        EXPECT_EQ(acc.composite.at(1, 1), c.gain);
        EXPECT_EQ(acc.outOfRangeFound, c.outOfRange);
        EXPECT_EQ(acc.warning(), c.outOfRange ? kOutOfRangeWarning : "");
    }
}

TEST_F(FactorAccumulationTest, OutOfRangeValuesWarnOnceWhereverTheyStand) {
    // 255.5 first cell of the first factor, -0.1 last cell of the second.
    const std::string a = grid("a.asc", 2, {"255.5 10", "20 30"});
    const std::string b = grid("b.asc", 2, {"1 2", "3 -0.1"});
    const std::vector<LinearFactor> factors{{a, 1, true}, {b, 1, true}};
    const AccumulationResult acc = accumulateLinear(openMask(2, 2), factors);
    EXPECT_TRUE(acc.outOfRangeFound);
    EXPECT_EQ(acc.warning(), kOutOfRangeWarning);
    // Counts are kept per factor, in the order the factors were passed, while the flag and the
    // warning speak for the whole run.
    EXPECT_EQ(acc.factors[0].outOfRangeCells, 1u);
    EXPECT_EQ(acc.factors[1].outOfRangeCells, 1u);
    // An out-of-range value drops only its own factor's share; the cell still collects what the
    // other factors give it.
    EXPECT_EQ(acc.composite.at(1, 1), 1.0f);   // only b's 1
    EXPECT_EQ(acc.composite.at(2, 2), 30.0f);  // only a's 30
}

TEST_F(FactorAccumulationTest, NoDataValueOfZeroMakesZeroCellsNoData) {
    const std::string g = grid("z.asc", 3, {"0 1 300"}, "0");
    const std::vector<LinearFactor> factors{{g, 2, false}};
    const AccumulationResult acc = accumulateLinear(openMask(3, 1), factors);
    EXPECT_EQ(acc.composite.at(1, 1), 0.0f);  // no-data, not 2 x 255
    // 2 x (255 - 1) = 508, so only the cell equal to the no-data value is left out. The 300 beside
    // it is what sets the out-of-range flag.
    EXPECT_EQ(acc.composite.at(2, 1), 508.0f);
    EXPECT_EQ(acc.factors[0].noDataCells, 1u);
    EXPECT_TRUE(acc.outOfRangeFound);
}

TEST_F(FactorAccumulationTest, WithoutSixthHeaderLineEveryValueCounts) {
    // -9999 is then an ordinary out-of-range value, and 0 a valid one.
    const std::string g = grid("five.asc", 2, {"0 -9999"});
    const std::vector<LinearFactor> factors{{g, 1, false}};
    const AccumulationResult acc = accumulateLinear(openMask(2, 1), factors);
    EXPECT_EQ(acc.composite.at(1, 1), 255.0f);
    // Without a declared no-data value nothing can be counted as no-data, so the -9999 raises the
    // warning instead.
    EXPECT_EQ(acc.factors[0].noDataCells, 0u);
    EXPECT_TRUE(acc.outOfRangeFound);
}

TEST_F(FactorAccumulationTest, MaskedCellsAreNeverLookedAt) {
    const std::string g = grid("m.asc", 2, {"999 100"});
    ConstraintMask mask = openMask(2, 1);
    // 0 closes a cell, and here it hides the 999 that would otherwise raise the warning.
    mask.at(1, 1) = 0;
    const std::vector<LinearFactor> factors{{g, 3, true}};
    const AccumulationResult acc = accumulateLinear(mask, factors);
    EXPECT_FALSE(acc.outOfRangeFound);
    EXPECT_EQ(acc.composite.at(1, 1), 0.0f);
    // Both ends are 3 x 100, from the one open cell. Counting the masked 0 would stretch the range
    // and shift the scaling of every open cell.
    EXPECT_EQ(acc.range.min, 300);  // the masked cell's 0 is not part of the range
    EXPECT_EQ(acc.range.max, 300);
}

TEST_F(FactorAccumulationTest, RangeIsThatOfTheFinalSums) {
    // Weights 10 and -5, both "High Values Good": after the first pass the sums are 2000 and 1000,
    // at the end 1000 and 500. The best cell must scale to 255, so the maximum is 1000, not 2000.
    const std::string a = grid("a.asc", 2, {"200 100"});
    const std::vector<LinearFactor> factors{{a, 10, true}, {a, -5, true}};
    const AccumulationResult acc = accumulateLinear(openMask(2, 1), factors);
    EXPECT_EQ(acc.range.max, 1000);
    EXPECT_EQ(acc.range.min, 500);
}

// The table replaces weight and direction: a value v gains entry v, here v x v, and a fraction
// gains a mix of its two neighbours. For 12.5 that is 0.5 x 144 + 0.5 x 169 = 156.5.
TEST_F(FactorAccumulationTest, NonLinearWeighting) {
    std::vector<double> table(256);
    for (int v = 0; v <= 255; ++v) table[static_cast<std::size_t>(v)] = v * v;
    // 12.5 gains the mean of entries 12 and 13; -5 is out of range; "abc" reads as 0 (an item that does
    // not start like a number runs to the end of its line).
    const std::string g = grid("nl.asc", 5, {"12.5 12 255 -5 abc"}, "-9999");
    const std::vector<NonLinearFactor> factors{{g, table}};
    const AccumulationResult acc = accumulateNonLinear(openMask(5, 1), factors);
    EXPECT_EQ(acc.composite.at(1, 1), 0.5f * 144 + 0.5f * 169);
    EXPECT_EQ(acc.composite.at(2, 1), 144.0f);
    EXPECT_EQ(acc.composite.at(3, 1), 65025.0f);
    EXPECT_EQ(acc.composite.at(4, 1), 0.0f);
    EXPECT_EQ(acc.composite.at(5, 1), 0.0f);
    EXPECT_TRUE(acc.outOfRangeFound);
    // The smallest gain is entry 0, reached by the cell that reads as 0; the largest is 255 x 255
    // = 65025.
    EXPECT_EQ(acc.factors[0].weightedMin, 0);
    EXPECT_EQ(acc.factors[0].weightedMax, 65025);
}

TEST(WeightAt, InterpolatesBetweenEntriesAndRefusesValuesOutsideTheTable) {
    std::vector<double> table(256);
    // A falling straight line, so interpolation must land on 1000 - 2v for fractions too: 12.25
    // lies a quarter of the way from 976 to 974, which is 975.5.
    for (int v = 0; v <= 255; ++v) table[static_cast<std::size_t>(v)] = 1000 - 2 * v;
    EXPECT_EQ(WeightAt(table, 12), 976);
    EXPECT_EQ(WeightAt(table, 12.5), 975);
    EXPECT_EQ(WeightAt(table, 12.25), 975.5);
    EXPECT_EQ(WeightAt(table, 254.5), 491);
    // The top value has no entry above it to mix with, and must give the last entry without
    // reading past the table.
    EXPECT_EQ(WeightAt(table, 255), 490);
    EXPECT_EQ(WeightAt(table, 0), 1000);
    EXPECT_TRUE(std::isnan(WeightAt(table, -9999)));
    EXPECT_TRUE(std::isnan(WeightAt(table, 255.01)));
    EXPECT_TRUE(std::isnan(WeightAt(table, std::nan(""))));
    // 3 lies inside these 10 entries, but a table that does not cover 0 to 255 is refused as a
    // whole.
    EXPECT_TRUE(std::isnan(WeightAt(std::vector<double>(10, 1.0), 3)));
}

// The kind is settled on the unrounded value, before any rounding: 255.2 would round to a valid
// 255 but is out of range and paints entry 0. Halves go to the even neighbour, so 126.5 gives 126
// and 127.5 gives 128.
TEST(FactorPalette, ValidValuesRoundHalvesToEvenOthersPaintEntryZero) {
    const std::optional<double> nodata = 200.0;
    EXPECT_EQ(factorPaletteIndex(127.5, classifyFactorValue(127.5, nodata)), 128);
    EXPECT_EQ(factorPaletteIndex(126.5, classifyFactorValue(126.5, nodata)), 126);
    EXPECT_EQ(factorPaletteIndex(200, classifyFactorValue(200, nodata)), 0);
    EXPECT_EQ(factorPaletteIndex(255.2, classifyFactorValue(255.2, nodata)), 0);
    EXPECT_EQ(factorPaletteIndex(-0.4, classifyFactorValue(-0.4, std::nullopt)), 0);
    // Comparisons with NaN are false, so a test written only as "below 0 or above 255" would let
    // it through as valid.
    EXPECT_EQ(classifyFactorValue(std::nan(""), std::nullopt), FactorValueKind::OutOfRange);
}

TEST_F(FactorAccumulationTest, SingleValuedNonLinearFactorsAreReported) {
    std::vector<double> flat(256, 5.0);
    std::vector<double> rising(256);
    for (int v = 0; v <= 255; ++v) rising[static_cast<std::size_t>(v)] = v;
    const std::string g = grid("g.asc", 2, {"10 20"});
    // A mask filled with 0 closes every cell.
    ConstraintMask allMasked(2, 1, 0);
    const std::vector<NonLinearFactor> factors{{g, flat}, {g, rising}};

    const AccumulationResult open = accumulateNonLinear(openMask(2, 1), factors);
    // What counts is the weighted result, not the grid: the cells 10 and 20 differ, but the flat
    // table turns both into 5.
    EXPECT_EQ(open.factors[0].message, g + " has only one value!");
    EXPECT_EQ(open.factors[1].message, "");

    // Wholly under the mask: no valid cell, no range.
    const AccumulationResult masked = accumulateNonLinear(allMasked, factors);
    EXPECT_EQ(masked.factors[1].message, g + " has only one value!");
    // With no open cell the minimum stays unset rather than 0, and the range is marked empty so
    // that it cannot be mistaken for a real range of 0 to 0.
    EXPECT_FALSE(masked.factors[1].weightedMin.has_value());
    EXPECT_TRUE(masked.range.empty);
}

TEST_F(FactorAccumulationTest, CallbacksSeeEveryRowProgressEveryFifthRowAndEachFactor) {
    std::vector<std::string> rows;
    // Index 3 is row 4 of the grid. Its first cell is no-data and its second is masked below, so
    // one row shows both kinds of skipped cell.
    for (int r = 0; r < 12; ++r) rows.push_back(r == 3 ? "-9999 1" : "1 2");
    const std::string g = grid("g.asc", 2, rows, "-9999");
    std::vector<double> table(256, 3.0);
    table[2] = 4.0;
    ConstraintMask mask = openMask(2, 12);
    mask.at(2, 4) = 0;

    std::vector<std::pair<int, int>> seenRows;
    std::vector<int> progressRows;
    std::vector<int> done;
    AccumulationCallbacks cb;
    cb.row = [&](const FactorRow& row) {
        seenRows.emplace_back(row.factor, row.row);
        // A failed ASSERT leaves only this callback, not the test; it keeps the element reads
        // below within bounds.
        ASSERT_EQ(row.values.size(), 2u);
        ASSERT_EQ(row.weighted.size(), 2u);
        EXPECT_EQ(row.nodata, -9999.0);
        if (row.row == 4) {
            EXPECT_EQ(row.values[0], -9999);
            // NaN keeps no-data apart from a masked cell, which reports 0. Code that uses the
            // weighted row has to expect NaN in it.
            EXPECT_TRUE(std::isnan(row.weighted[0]));  // no-data
            EXPECT_EQ(row.weighted[1], 0);             // masked
        } else {
            EXPECT_EQ(row.weighted[0], 3);
            EXPECT_EQ(row.weighted[1], 4);
        }
    };
    cb.progress = [&](const AccumulationProgress& p) {
        EXPECT_EQ(p.factorCount, 2);
        EXPECT_EQ(p.nrows, 12);
        // Packs factor and row into one number: 105 is factor 1, row 5.
        progressRows.push_back(p.factor * 100 + p.row);
    };
    cb.factorDone = [&](const FactorPass& pass) {
        done.push_back(pass.factor);
        EXPECT_EQ(pass.noDataCells, 1u);
    };
    const std::vector<NonLinearFactor> factors{{g, table}, {g, table}};
    accumulateNonLinear(mask, factors, cb);
    // 2 factors x 12 rows, one call per row, with the whole first factor before the second.
    EXPECT_EQ(seenRows.size(), 24u);
    EXPECT_EQ(seenRows.front(), std::make_pair(1, 1));
    EXPECT_EQ(seenRows.back(), std::make_pair(2, 12));
    // Reports come at rows 5 and 10 only; the end of a 12-row factor brings none, so factorDone is
    // the sign that a factor is complete.
    EXPECT_EQ(progressRows, (std::vector<int>{105, 110, 205, 210}));
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

// The header decides how many rows are read: with nrows 1 the line "7 8" is ignored and raises no
// error.
TEST_F(FactorAccumulationTest, AGridWithAnExtraRowIsReadToItsHeadersLastRow) {
    const std::string g = file("extra.asc", "ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n 7 8\r\n");
    const std::vector<LinearFactor> factors{{g, 1, true}};
    const AccumulationResult acc = accumulateLinear(openMask(2, 1), factors);
    EXPECT_EQ(acc.composite.at(2, 1), 2.0f);
}

TEST_F(FactorAccumulationTest, UnusableFactorGridsStopTheRunWithTheirMessage) {
    const std::string shortGrid =
        file("short.asc", "ncols 2\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n 3 4\r\n 5\r\n");
    const std::string wide = grid("wide.asc", 3, {"1 2 3", "4 5 6", "7 8 9"});
    const std::string good = grid("good.asc", 2, {"1 2", "3 4", "5 6"});
    struct Case {
        const char* name;
        std::string path;
        // Empty where only the type of the exception is checked and its wording is left open.
        std::string message;
    };
    const std::vector<Case> cases{
        {"Short", shortGrid, "The grid \"" + shortGrid + "\" ends after 5 of its 6 cells."},
        {"OtherSize", wide,
         "The grid \"" + wide + "\" has 3 columns and 3 rows; the model's grids have 2 columns and 3 rows."},
        {"Missing", path("gone.asc"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unusable grid comes second, so the error must also get out after a good factor has
        // been added.
        const std::vector<LinearFactor> linear{{good, 1, true}, {c.path, 1, true}};
        try {
            accumulateLinear(openMask(2, 3), linear);
            ADD_FAILURE() << "no error";
        } catch (const FileReadError& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
        // Here the grid is the only factor, so the expected size of 2 x 3 can come only from the
        // mask.
        const std::vector<NonLinearFactor> nonLinear{{c.path, std::vector<double>(256, 1.0)}};
        EXPECT_THROW(accumulateNonLinear(openMask(2, 3), nonLinear), FileReadError);
    }
}

TEST_F(FactorAccumulationTest, RowsBeforeAFaultyRowAreShownBeforeTheError) {
    const std::string good = grid("good.asc", 2, {"1 2", "3 4", "5 6"});
    const std::string shortGrid =
        file("short.asc", "ncols 2\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n 3 4\r\n 5\r\n");
    for (const bool nonLinear : {false, true}) {
        SCOPED_TRACE(nonLinear ? "non-linear" : "linear");
        std::vector<std::pair<int, int>> seen;
        AccumulationCallbacks cb;
        cb.row = [&](const FactorRow& row) { seen.emplace_back(row.factor, row.row); };
        if (nonLinear) {
            const std::vector<NonLinearFactor> factors{{good, std::vector<double>(256, 1.0)},
                                                       {shortGrid, std::vector<double>(256, 1.0)}};
            EXPECT_THROW(accumulateNonLinear(openMask(2, 3), factors, cb), FileReadError);
        } else {
            const std::vector<LinearFactor> factors{{good, 1, true}, {shortGrid, 1, true}};
            EXPECT_THROW(accumulateLinear(openMask(2, 3), factors, cb), FileReadError);
        }
        // The second grid holds 5 of its 6 cells, so its row 3 is incomplete: rows 1 and 2 are
        // reported, row 3 is not, and then the exception follows. A row callback must therefore
        // cope with a run that ends halfway.
        EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}));
    }
}

TEST_F(FactorAccumulationTest, EachCellSumsItsFactorsInModelOrder) {
    // Rows are added side by side: every row must land on its own cells, and each cell's float sum must
    // take the factors one after another, as a cell-by-cell loop does.
    const int ncols = 150, nrows = 90;
    // Only weights and directions; the paths are filled in once the grids are written. The weight
    // 32767 lifts sums to about 32767 x 255 = 8355585, where neighbouring floats lie 0.5 apart, so
    // the order of the additions can change the result.
    const std::vector<LinearFactor> weights{{"", 7, true}, {"", -3, false}, {"", 32767, true}};
    std::vector<LinearFactor> factors;
    std::vector<std::vector<std::string>> cells(weights.size());
    // A fixed start gives the same grids on every run. The generator works modulo 2^64, whose low
    // bits repeat quickly, so next() returns the high ones.
    std::uint64_t state = 11;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    };
    for (std::size_t f = 0; f < weights.size(); ++f) {
        std::vector<std::string> rows;
        for (int r = 0; r < nrows; ++r) {
            std::string row;
            for (int c = 0; c < ncols; ++c) {
                const unsigned k = next() % 1000;
                // About one cell in a hundred is no-data and as many are 300. The rest look like
                // 231.5 for k = 999; k = 255 gives 255.3, which is out of range too, while k = 511
                // gives 255.0 and is valid.
                std::string v = k < 10 ? "-9999" : k < 20 ? "300" : std::to_string(k % 256) + "." + std::to_string(k % 7);
                cells[f].push_back(v);
                row += (c ? " " : "") + v;
            }
            rows.push_back(row);
        }
        factors.push_back({grid("f" + std::to_string(f) + ".asc", ncols, rows, "-9999"), weights[f].weight, weights[f].highValuesGood});
    }
    ConstraintMask mask(ncols, nrows, 1);
    for (int r = 1; r <= nrows; ++r)
        for (int c = 1; c <= ncols; ++c) mask.at(c, r) = (r * 31 + c * 17) % 9 != 0;

    const AccumulationResult acc = accumulateLinear(mask, factors);
    std::vector<std::size_t> noData(factors.size()), outOfRange(factors.size());
    for (std::size_t k = 0; k < mask.cells().size(); ++k) {
        // The reference takes one cell through all factors in order; cells[f] and mask.cells() are
        // both row by row, so k names the same cell in each.
        float sum = 0;
        for (std::size_t f = 0; f < factors.size(); ++f) {
            if (!mask.cells()[k]) continue;
            const double v = std::stod(cells[f][k]);
            if (v == -9999) {
                ++noData[f];
            } else if (v > 255) {
                ++outOfRange[f];
            } else {
                // Added in double and rounded to float after every factor. Rounding once at the
                // end could give another last digit and break the exact comparison.
                sum = static_cast<float>(static_cast<double>(sum) + linearContribution(factors[f], v));
            }
        }
        ASSERT_EQ(acc.composite.cells()[k], sum) << "cell " << k;
    }
    for (std::size_t f = 0; f < factors.size(); ++f) {
        EXPECT_EQ(acc.factors[f].noDataCells, noData[f]);
        EXPECT_EQ(acc.factors[f].outOfRangeCells, outOfRange[f]);
    }
}

TEST(FactorAccumulation, WeightTablesMustHoldEveryValue) {
    // 255 entries stop at value 254, one short. The grid is never written here, so the table has
    // to be refused with invalid_argument before a read error can arise.
    const std::vector<NonLinearFactor> factors{{"unused.asc", std::vector<double>(255, 1.0)}};
    EXPECT_THROW(accumulateNonLinear(ConstraintMask(1, 1, 1), factors), std::invalid_argument);
}

// The open cells hold a real sum of 0, so the range is 0 to 0 and not empty, unlike a map that is
// wholly masked.
TEST(FactorAccumulation, NoFactorsLeaveAnEmptyComposite) {
    const AccumulationResult acc = accumulateLinear(ConstraintMask(2, 2, 1), std::span<const LinearFactor>{});
    EXPECT_EQ(acc.composite.ncols(), 2);
    EXPECT_EQ(acc.range.min, 0);
    EXPECT_EQ(acc.range.max, 0);
    EXPECT_FALSE(acc.range.empty);
}

}  // namespace
}  // namespace vorda
