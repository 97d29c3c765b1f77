/*
 * Checks how composite sums become a suitability map: scaled to 0 to 255, set to 0 where
 * constrained, rounded, and written under a five-line header. compositeRange finds the span of the
 * sums under a mask, scaleRange keeps that span from being empty or zero wide, and
 * rescaleComposite applies it in memory. writeSuitabilityMap gives the same values while it also
 * writes the file and calls the row and progress callbacks. The range is handed over separately,
 * so it has to be computed from the same sums and mask before either call.
 */
#include "MapgenTestSupport.h"

#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/FileWriter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <type_traits>

namespace vorda {
namespace {

using namespace mapgen_test;

CompositeGrid row(std::vector<float> sums) {
    // The column count is read before the vector is moved away, so the cells that replace the
    // grid's own fit its one-row shape.
    CompositeGrid g(static_cast<int>(sums.size()), 1);
    g.cells() = std::move(sums);
    return g;
}

std::vector<float> values(const Grid<float>& g) { return g.cells(); }

GridHeader smallHeader(int ncols, int nrows) {
    return gridHeaderOfValues(std::to_string(ncols), std::to_string(nrows), "0", "0", "1");
}

class SuitabilityMapTest : public ScratchTest {};

TEST(SuitabilityMapHeader, KeysArePaddedToFourteenAndCornersWrittenAsNumbers) {
    // Only the corners pass through a number: 100.50 becomes 100.5 and -2.0E+3 becomes -2000,
    // while the cell size keeps its text, 30.0. ncols gets 9 blanks to reach 14 characters,
    // NODATA_value 2.
    const GridHeader h = gridHeaderOfValues("120", "80", "100.50", "-2.0E+3", "30.0");
    EXPECT_EQ(suitabilityMapHeaderLines(h),
              (std::vector<std::string>{"ncols         120", "nrows         80", "xllcorner     100.5",
                                        "yllcorner     -2000", "cellsize      30.0"}));
    EXPECT_EQ(headerKeyLine("NODATA_value", "-9999"), "NODATA_value  -9999");
}

TEST(SuitabilityMapHeader, AnOpenedGridsHeaderGivesTheModelsHeaderInPlace) {
    // Header values held in arrays counted from 0 in one place and from 1 in another were handed over as
    // they were: the map was written with the nrows value as ncols, xllcorner as nrows and so on, without
    // an error. Only a grid's header is taken.
    EXPECT_FALSE((std::is_invocable_v<decltype(&suitabilityMapHeaderLines), const std::array<std::string, 6>&>));
    // Such calls must not compile, so they can only be tested through a type trait. The extra
    // parentheses keep the preprocessor from splitting the macro's argument at the commas between
    // the template arguments.
    EXPECT_FALSE((std::is_invocable_v<decltype(&suitabilityMapHeaderLines), const std::array<std::string, 5>&>));
    EXPECT_FALSE((std::is_invocable_v<decltype(&suitabilityMapHeaderLines), const std::vector<std::string>&>));

    MemoryFiles files;
    files.add("/g.asc", "ncols 3\r\nnrows 4\r\nxllcorner 100.50\r\nyllcorner 200\r\ncellsize 30\r\n"
                        "NODATA_value -9999\r\n1 2 3 4 5 6 7 8 9 10 11 12\r\n");
    // The source's NODATA_value line is not carried over: the map's header has five lines, whether
    // it comes from an opened grid or from single values.
    const std::vector<std::string> expected{"ncols         3", "nrows         4", "xllcorner     100.5",
                                            "yllcorner     200", "cellsize      30"};
    EXPECT_EQ(suitabilityMapHeaderLines(checkGrid("/g.asc")), expected);
    EXPECT_EQ(suitabilityMapHeaderLines(gridHeaderOfValues("3", "4", "100.50", "200", "30")), expected);
}

TEST(ScaleRange, GuardsAnEmptyOrSingleValuedComposite) {
    // An empty range becomes 1 to 2 and a single value v becomes v to v + 1, so the scaling never
    // divides by zero; a real span such as -5 to 5 stays as it is.
    EXPECT_EQ(scaleRange(CompositeRange{}).min, 1);
    EXPECT_EQ(scaleRange(CompositeRange{}).max, 2);
    const ScaleRange one = scaleRange(CompositeRange{false, 1000, 1000});
    EXPECT_EQ(one.min, 1000);
    EXPECT_EQ(one.max, 1001);
    const ScaleRange span = scaleRange(CompositeRange{false, -5, 5});
    EXPECT_EQ(span.min, -5);
    EXPECT_EQ(span.max, 5);
}

TEST(RescaleComposite, RoundsToTheDecimalPlacesWithHalvesToEven) {
    // Over 0 to 510 a cell is half its sum.
    const CompositeGrid sums = row({0, 1, 3, 5, 127.5f, 510});
    const ConstraintMask mask(6, 1, 1);
    // The factor is 255 / 510. Sums 1, 3 and 5 give 0.5, 1.5 and 2.5, which without decimals go to
    // 0, 2 and 2; 127.5 gives 63.75, which becomes 64, 63.8 or 63.75 by the number of places.
    const CompositeRange range{false, 0, 510};
    EXPECT_EQ(values(rescaleComposite(sums, mask, range, 0)), (std::vector<float>{0, 0, 2, 2, 64, 255}));
    EXPECT_EQ(values(rescaleComposite(sums, mask, range, 1)), (std::vector<float>{0, 0.5f, 1.5f, 2.5f, 63.8f, 255}));
    EXPECT_EQ(values(rescaleComposite(sums, mask, range, 2)),
              (std::vector<float>{0, 0.5f, 1.5f, 2.5f, 63.75f, 255}));
}

TEST(RescaleComposite, ConstrainedCellsAreZeroAndSingleValuesScaleToZero) {
    ConstraintMask mask(3, 1, 1);
    mask.at(2, 1) = 0;
    // Both kept cells hold 7, the low end of the range, and so scale to 0; the 99 is 0 because of
    // the mask.
    const CompositeGrid sums = row({7, 99, 7});
    const CompositeRange range = compositeRange(sums, mask);
    EXPECT_EQ(values(rescaleComposite(sums, mask, range, 2)), (std::vector<float>{0, 0, 0}));

    // With every cell constrained there is no smallest or largest sum, which the range reports as
    // empty.
    const ConstraintMask none(3, 1, 0);
    const CompositeRange empty = compositeRange(sums, none);
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(values(rescaleComposite(sums, none, empty, 2)), (std::vector<float>{0, 0, 0}));
}

TEST(RescaleComposite, RefusesSumsTooLargeToScale) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite sum, and the sum of weights beyond -inf and +inf (no number at all), which the range
    // cannot see but which would be written as a text no grid reader takes.
    for (const std::vector<float>& cells :
         {std::vector<float>{0, inf}, std::vector<float>{0, std::numeric_limits<float>::quiet_NaN(), 10},
          std::vector<float>{-inf}}) {
        const CompositeGrid sums = row(cells);
        const ConstraintMask mask(static_cast<int>(cells.size()), 1, 1);
        // The three cases have 2, 3 and 1 cells, so the size printed on a failure tells which one
        // it was.
        EXPECT_THROW(rescaleComposite(sums, mask, compositeRange(sums, mask), 2), std::range_error) << cells.size();
    }
}

TEST_F(SuitabilityMapTest, WrittenFileHasTheHeaderAndOneLinePerRow) {
    CompositeGrid sums(3, 2);
    // The kept sums run from 0 to 255, so the scaling changes nothing and the 20 that turns into 0
    // shows the mask alone.
    sums.cells() = {0, 127.5f, 255, 63.75f, 10, 20};
    ConstraintMask mask(3, 2, 1);
    mask.at(3, 2) = 0;
    const std::string map = path("out.asc");
    const Grid<float> kept = writeSuitabilityMap(map, smallHeader(3, 2), sums, mask, compositeRange(sums, mask), 2);
    EXPECT_EQ(slurp(map),
              "ncols         3\r\nnrows         2\r\nxllcorner     0\r\nyllcorner     0\r\ncellsize      1\r\n"
              " 0 127.5 255\r\n 63.75 10 0\r\n");
    EXPECT_EQ(kept.cells(), (std::vector<float>{0, 127.5f, 255, 63.75f, 10, 0}));
    // The kept values are those of a run without a file.
    EXPECT_EQ(kept.cells(), rescaleComposite(sums, mask, compositeRange(sums, mask), 2).cells());
}

TEST_F(SuitabilityMapTest, ManyDecimalsAreWrittenFromTheUnroundedValue) {
    // A 32-bit float cannot carry 9 decimals; the text must come from the unrounded double.
    const ConstraintMask mask(3, 1, 1);
    const std::string map = path("nine.asc");
    const CompositeGrid thirds = row({0, 1, 7});  // 255 / 7 = 36.428571428571...
    writeSuitabilityMap(map, smallHeader(3, 1), thirds, mask, compositeRange(thirds, mask), 9);
    const std::string text = slurp(map);
    // Near 36 neighbouring 32-bit floats lie about 0.0000038 apart, so text made from the kept
    // float would differ well before the ninth decimal.
    EXPECT_NE(text.find(" 0 36.428571429 255\r\n"), std::string::npos) << text;
}

TEST_F(SuitabilityMapTest, CallbacksGetEveryRowAndProgressEveryFifthRow) {
    CompositeGrid sums(2, 11, 1.0f);
    // The sums now run from 1 to 3, so this cell scales to 255. The row callback must therefore
    // get scaled values, not the sums.
    sums.at(1, 1) = 3;
    const ConstraintMask mask(2, 11, 1);
    std::vector<int> rows, progress;
    RescaleCallbacks cb;
    cb.row = [&](int r, std::span<const float> v) {
        rows.push_back(r);
        // A failed ASSERT returns from the function it stands in. That is this lambda, which must
        // therefore return void, and the run goes on with the next row.
        ASSERT_EQ(v.size(), 2u);
        if (r == 1) {
            EXPECT_EQ(v[0], 255.0f);
        }
    };
    cb.progress = [&](int r, int nrows) {
        EXPECT_EQ(nrows, 11);
        progress.push_back(r);
    };
    writeSuitabilityMap(path("p.asc"), smallHeader(2, 11), sums, mask, compositeRange(sums, mask), 0, cb);
    EXPECT_EQ(rows.size(), 11u);
    // Eleven rows give reports at 5 and 10 only; the last row brings no closing report.
    EXPECT_EQ(progress, (std::vector<int>{5, 10}));
}

TEST_F(SuitabilityMapTest, ALargeMapHasEveryRowInItsPlace) {
    // Rows are formatted side by side in blocks of rows; each must be written and reported in its place.
    const int ncols = 700, nrows = 1500;
    CompositeGrid sums(ncols, nrows);
    ConstraintMask mask(ncols, nrows, 1);
    for (int r = 1; r <= nrows; ++r)
        for (int c = 1; c <= ncols; ++c) {
            // Quarters from 0 to 249.75 are exact as floats. Neighbouring rows differ in every
            // sum, and when the sums repeat after 1000 rows the mask's pattern of 13 has shifted,
            // so a misplaced row does not go unnoticed.
            sums.at(c, r) = static_cast<float>((r * 131 + c * 7) % 1000) / 4;
            mask.at(c, r) = (r + c) % 13 != 0;
        }
    std::vector<int> rows, progress;
    RescaleCallbacks cb;
    cb.row = [&](int r, std::span<const float> v) {
        rows.push_back(r);
        ASSERT_EQ(v.size(), static_cast<std::size_t>(ncols));
    };
    cb.progress = [&](int r, int) { progress.push_back(r); };
    const std::string map = path("large.asc");
    const Grid<float> kept = writeSuitabilityMap(map, smallHeader(ncols, nrows), sums, mask, compositeRange(sums, mask), 2, cb);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(nrows));
    // Rows are reported from 1 but stored from 0. ASSERT stops at the first wrong row instead of
    // listing up to 1500 failures.
    for (int r = 1; r <= nrows; ++r) ASSERT_EQ(rows[static_cast<std::size_t>(r - 1)], r);
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(nrows / 5));
    for (std::size_t i = 0; i < progress.size(); ++i) ASSERT_EQ(progress[i], static_cast<int>(i + 1) * 5);
    // Reading the file back ties the text on disk to the kept values; the next check ties those to
    // the run without a file.
    EXPECT_EQ(kept.cells(), readAsciiGrid<float>(map).cells.cells());
    EXPECT_EQ(kept.cells(), rescaleComposite(sums, mask, compositeRange(sums, mask), 2).cells());
}

TEST_F(SuitabilityMapTest, AFailedWriteLeavesTheOldFileAsItWas) {
    // These sums scale without trouble, so the first failure can only come from the folder that
    // does not exist.
    const CompositeGrid sums = row({1, 2});
    const ConstraintMask mask(2, 1, 1);
    EXPECT_THROW(writeSuitabilityMap(path("no/such/folder/map.asc"), smallHeader(2, 1), sums, mask,
                                     compositeRange(sums, mask), 2),
                 FileWriteError);
    // A range that cannot be scaled is refused before the old map is touched.
    const std::string old = file("old.asc", "old map");
    const CompositeGrid huge = row({0, std::numeric_limits<float>::infinity()});
    EXPECT_THROW(writeSuitabilityMap(old, smallHeader(2, 1), huge, mask, compositeRange(huge, mask), 2),
                 std::range_error);
    EXPECT_EQ(slurp(old), "old map");
}

}  // namespace
}  // namespace vorda
