// Sorting a folder's grid files into factors and constraints by their values.
#include "core/builder/ReadAll.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

class ClassifyGridTest : public testing_support::ScratchDirTest {};

const std::string FiveLines = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\n";
const std::string SixLines = FiveLines + "NODATA_value -9999\r\n";

TEST_F(ClassifyGridTest, ValuesDecideFactorOrConstraint) {
    struct Case {
        const char* name;
        std::string content;
        GridClass expected;
    } cases[] = {
        {"zeros and ones", SixLines + " 0 1 1\r\n 1 0 0\r\n", GridClass::Constraint},
        {"no-data among them", SixLines + " 0 1 -9999\r\n -9999 0 1\r\n", GridClass::Constraint},
        {"another value", SixLines + " 0 1 1\r\n 1 2 0\r\n", GridClass::Factor},
        {"a fraction", SixLines + " 0 0.5 1\r\n 1 1 0\r\n", GridClass::Factor},
        // Without a sixth header line nothing is no-data, so -9999 is an ordinary value.
        {"no NODATA line", FiveLines + " 0 1 -9999\r\n 1 0 0\r\n", GridClass::Factor},
        {"no cells at all", SixLines, GridClass::Constraint},
        {"values spread over lines", SixLines + " 0\r\n 1\r\n 1\r\n 0\r\n 1\r\n 255\r\n", GridClass::Factor},
        {"comma-separated cells", SixLines + "0,1,1\r\n1,0,0\r\n", GridClass::Constraint},
        // A cell that is no number is taken by its leading number: "x" reads 0.
        {"text cell", SixLines + " 0 x 1\r\n 1 0 0\r\n", GridClass::Constraint},
        {"no header", " 0 1 1\r\n 1 0 0\r\n", GridClass::Unreadable},
        {"empty file", "", GridClass::Unreadable},
        // Two header items on one line: the file has fewer lines than it counted.
        {"header items on one line", "ncols 3,nrows 2", GridClass::Unreadable},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyGrid(file("g" + std::to_string(++k) + ".asc", c.content)), c.expected);
    }
    EXPECT_EQ(classifyGrid((dir / "missing.asc").string()), GridClass::Unreadable);
    EXPECT_EQ(classifyGrid(dir.string()), GridClass::Unreadable);
}

TEST_F(ClassifyGridTest, LargeConstraintIsReadToItsEndAndAFactorStopsEarly) {
    std::string cells;
    for (int r = 0; r < 400; ++r) {
        for (int c = 0; c < 400; ++c) cells += (r + c) % 3 == 0 ? " 1" : " 0";
        cells += "\r\n";
    }
    const std::string header =
        "ncols 400\r\nnrows 400\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\nNODATA_value 7\r\n";
    EXPECT_EQ(classifyGrid(file("big.asc", header + cells)), GridClass::Constraint);
    EXPECT_EQ(classifyGrid(file("late.asc", header + cells + " 7 7 3\r\n")), GridClass::Factor);
}

}  // namespace
}  // namespace vorda
