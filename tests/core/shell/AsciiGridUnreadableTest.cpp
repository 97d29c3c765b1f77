/*
 * Checks the option that turns unreadable cells into NaN, together with strict number checking. A
 * cell whose text is not a number or does not fit a double becomes NaN and reading goes on, while
 * a cell that is absent remains an error.
 */
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

class AsciiGridUnreadableTest : public ScratchDirTest {};

TEST_F(AsciiGridUnreadableTest, UnreadableCellsReadAsNaNWhenAsked) {
    // 2x and 1.2.3 are not whole numbers as written, and 1e999 overflows a double. The readable
    // cells around them must keep their places.
    const std::string g = file("g.asc", "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n"
                                        " 1 2x 1e999 4\r\n 5 6 7 1.2.3\r\n");
    GridReadOptions options;
    options.strictNumbers = true;
    options.unreadableAsNaN = true;
    AsciiGridReader reader(g, options);
    std::vector<double> row(4);
    ASSERT_TRUE(reader.readRow(std::span<double>(row)));
    EXPECT_EQ(row[0], 1);
    EXPECT_TRUE(std::isnan(row[1]));
    EXPECT_TRUE(std::isnan(row[2]));
    EXPECT_EQ(row[3], 4);
    ASSERT_TRUE(reader.readRow(std::span<double>(row)));
    EXPECT_EQ(row[2], 7);
    EXPECT_TRUE(std::isnan(row[3]));
    EXPECT_FALSE(reader.readRow(std::span<double>(row)));

    // With strict checking alone, the same first row throws at 2x.
    options.unreadableAsNaN = false;
    AsciiGridReader strict(g, options);
    EXPECT_THROW(strict.readRow(std::span<double>(row)), FileReadError);
}

TEST_F(AsciiGridUnreadableTest, AShortGridIsStillAnError) {
    const std::string g = file("g.asc", "ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2x\r\n 3\r\n");
    GridReadOptions options;
    options.strictNumbers = true;
    options.unreadableAsNaN = true;
    AsciiGridReader reader(g, options);
    std::vector<double> row(2);
    ASSERT_TRUE(reader.readRow(std::span<double>(row)));
    // The second row has one cell of two. NaN stands in for bad text only, never for missing
    // cells.
    EXPECT_THROW(reader.readRow(std::span<double>(row)), FileReadError);
}

}  // namespace
}  // namespace vorda
