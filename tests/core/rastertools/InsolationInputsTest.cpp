/*
 * Checks that readInsolationGridSpec returns ncols, nrows, both corners and the cell size in that
 * order, and an empty optional instead of an exception when the header is too short or the file is
 * absent.
 */
#include "core/rastertools/InsolationInputs.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

class InsolationGridSpecTest : public ScratchDirTest {};

// The five header values by line position, read as every grid header of the program is read.
TEST_F(InsolationGridSpecTest, HeaderValuesOrNoneForWhatIsNoGrid) {
    // Labels may be followed by tabs and lines may end in CR alone, yet the second case must give
    // the same five numbers as the first.
    const struct {
        const char* name;
        std::string content;
        std::optional<std::array<double, 5>> spec;
    } cases[] = {
        {"plain", "ncols 3\r\nnrows 2\r\nxllcorner 500\r\nyllcorner 4100\r\ncellsize 30\r\n1 2 3\r\n4 5 6\r\n",
         std::array<double, 5>{3, 2, 500, 4100, 30}},
        {"tabs, trailing blanks and lone CR", "ncols\t3\rnrows 2 \rxllcorner 500\ryllcorner 4100\rcellsize\t30 \r1 2 3\r",
         std::array<double, 5>{3, 2, 500, 4100, 30}},
        {"fewer than five lines", "ncols 3\nnrows 2\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        file("grid.asc", c.content);
        EXPECT_EQ(readInsolationGridSpec(path("grid.asc")), c.spec) << c.name;
    }
    // No case writes this name, so the file does not exist when it is read.
    EXPECT_EQ(readInsolationGridSpec(path("missing.asc")), std::nullopt);
}

}  // namespace
}  // namespace vorda
