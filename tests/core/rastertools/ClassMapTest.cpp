// Class maps: the scan of a class grid, row keys, the "Scale" of the outputs, the preview geometry and
// colours, and the factor grid export byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/rastertools/ClassMap.h"
#include "core/shell/UserError.h"
#include "core/weighting/ValueListCsv.h"
#include "support/PixelText.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

class ClassMapTest : public ScratchDirTest {};

const std::string Header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n";

TEST_F(ClassMapTest, ScanFindsTheDistinctDataValuesAscending) {
    long long lastProgress = 0;
    const ClassScan scan = scanClasses(file("c.asc", Header + "3 1 2\n1.0 -9999 3\n"), [&](long long n, long long) { lastProgress = n; });
    EXPECT_EQ(scan.values, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(scan.header.lineCount(), 6);
    EXPECT_EQ(scan.header.ncols, 3);
    EXPECT_EQ(scan.header.nrows, 2);
    EXPECT_EQ(lastProgress, 0);  // fewer than 2000 items

    EXPECT_THROW(scanClasses(path("missing.asc")), UserError);
    EXPECT_THROW(scanClasses(file("h.asc", "ncols 3\nnrows 2\n")), UserError);
}

TEST_F(ClassMapTest, ValuesThatCannotHaveARow) {
    struct Case {
        std::vector<double> values;
        std::vector<int> keys;
        const char* error;
    };
    const Case cases[] = {
        {{0, 1, 2.5, 3.5}, {0, 1, 2, 4}, ""},
        {{0.9, 1.2}, {1}, "The class 1.2 cannot have a row: another class has the row key 1."},
        {{31415}, {}, "The class 31415 cannot have a row: its row key 31415 is reserved."},
        {{-1, 2}, {}, "The class -1 cannot have a row: its row key lies outside 0 to 32767."},
        {{-0.5, 32767}, {0, 32767}, ""},
        {{32767.5}, {}, "The class 32767.5 cannot have a row: its row key lies outside 0 to 32767."},
    };
    for (const Case& c : cases) {
        const ClassKeys k = classRowKeys(c.values);
        EXPECT_EQ(k.keys, c.keys);
        EXPECT_EQ(k.error, c.error);
    }
}

TEST(ClassOutputsTest, ScaleRescalesTheNumericOutputs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(scaleClassOutputs({" 10", "", "40", " 20"}), (V{" 0", "", " 255", " 85"}));
    EXPECT_EQ(scaleClassOutputs({"5", "5", ""}), (V{" 0", " 0", ""}));
    EXPECT_EQ(scaleClassOutputs({"", "abc"}), (V{"", "abc"}));
    EXPECT_EQ(scaleClassOutputs({"0", "abc", "3"}), (V{" 0", "abc", " 255"}));
}

TEST(ClassOutputsTest, ValueListTextsKeepEmptyItems) {
    using V = std::vector<std::string>;
    EXPECT_EQ(valueListText(V{" 1", "", " 3"}), " 1, ,  3\r\n");
    EXPECT_EQ(parseValueListTexts("5, 7\r\n"), (V{"5", "7"}));
    EXPECT_EQ(parseValueListTexts(" 1, ,  3\r\n\r\n\"x\",007\n"), (V{"1", "", "3", "x", "7"}));
}

TEST(ClassPreviewTest, ColoursAndGeometry) {
    EXPECT_EQ(classRampColor(1, 3), (RampColor{0, 255, 0}));
    EXPECT_EQ(classRampColor(2, 3), (RampColor{128, 128, 128}));  // 127.5 both ways, halves to even
    EXPECT_EQ(classRampColor(3, 3), (RampColor{255, 0, 255}));
    EXPECT_EQ(classRampColor(1, 1), (RampColor{0, 255, 0}));

    // 100 x 50 in the fresh 3375 x 3375 box: full width, half height, every cell drawn.
    const PreviewGeometry g = classPreview(100, 50, 3375, 3375, 15);
    EXPECT_EQ(g.widthTwips, 3375);
    EXPECT_EQ(g.heightTwips, 1688);
    EXPECT_EQ(g.columnStep, 1);
    EXPECT_EQ(g.rowStep, 1);
    EXPECT_EQ(g.dotSize, 4);  // max(225 / 100 + 2, 112 / 50 + 1)
    // More columns than pixels: every second column, dots of 2 pixels.
    const PreviewGeometry wide = classPreview(400, 400, 3375, 3375, 15);
    EXPECT_EQ(wide.columnStep, 2);
    EXPECT_EQ(wide.dotSize, 2);
    EXPECT_THROW(classPreview(0, 5, 3375, 3375, 15), UserError);
    EXPECT_THROW(classPreview(1, 1, 30000, 30000, 15), UserError);
}

TEST(ClassPreviewTest, CellsTakeTheirClassColour) {
    constexpr Pixel kOne = 0xFF00FF00u, kThree = 0xFFFF00FFu, K = kKeepPixel;
    const std::map<int, Pixel> colours = {{1, kOne}, {3, kThree}};
    const ClassColourRule rule{-9999.0, &colours};
    struct Case {
        double v;
        Pixel colour;
    } cases[] = {
        {1, kOne},   {1.4, kOne},   {0.5, K},  // 0.5 rounds to 0, a key without a row
        {2.5, K},    {3.5, K},      // halves to even: 2 and 4
        {2.6, kThree}, {-9999, K},  // no-data keeps its pixel, whatever its key
        {std::nan(""), K},
    };
    for (const Case& c : cases) EXPECT_EQ(rule(c.v), c.colour) << c.v;
    // Along the preview's lattice: columns 1, 3 and 5.
    const std::vector<double> row = {1, 3, 2.6, 1, -9999};
    EXPECT_EQ(renderRow(std::span<const double>(row), RowMask{}, 2, rule), (std::vector<Pixel>{kOne, kThree, K}));
    // Without a no-data value, -9999 is merely a key without a colour.
    const std::map<int, Pixel> withNegative = {{-9999, kOne}};
    EXPECT_EQ((ClassColourRule{std::nullopt, &withNegative})(-9999), kOne);
}

TEST_F(ClassMapTest, ExportWritesEachCellsOutputByteForByte) {
    const std::string grid = file("c.asc", "ncols  3\nnrows  2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value  -9999\n"
                                           "3 1 2\n2.4 -9999 3\n");
    const std::vector<ClassOutput> autoFill = {{1, " 1", " 1"}, {2, " 2", " 2"}, {3, " 3", " 3"}};
    exportClassGrid(grid, path("f.asc"), autoFill);
    EXPECT_EQ(slurp(path("f.asc")), "ncols  3\r\nnrows  2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                                    "NODATA_value  -9999\r\n  3  1  2\r\n  2 -9999  3\r\n");

    // Over the class grid itself: only the factor grid remains.
    exportClassGrid(grid, grid, {{1, " 1", "10"}, {2, " 2", "20"}, {3, " 3", "30"}});
    EXPECT_EQ(slurp(grid), "ncols  3\r\nnrows  2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n"
                           "NODATA_value  -9999\r\n 30 10 20\r\n 20 -9999 30\r\n");
}

TEST_F(ClassMapTest, ExportRefusesWhatWouldWriteBrokenData) {
    const std::string grid = file("c.asc", Header + "1 2 1\n2 1 7\n");
    struct Case {
        const char* what;
        std::vector<ClassOutput> classes;
        std::string message;
    };
    const Case cases[] = {
        {"empty output", {{1, " 1", "5"}, {2, " 2", ""}}, "The output of class 2 is empty; nothing was written."},
        {"not a number", {{1, " 1", "x"}, {2, " 2", "5"}},
         "The output of class 1 is \"x\", which is not a number; nothing was written."},
        {"cell without a row", {{1, " 1", "5"}, {2, " 2", "6"}},
         "The cell in row 2, column 3 of \"" + grid + "\" holds 7, which has no class row; nothing was written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = file("out.asc", "old");
        try {
            exportClassGrid(grid, out, c.classes);
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(slurp(out), "old");
    }
    EXPECT_THROW(exportClassGrid(file("short.asc", Header + "1 2\n"), path("x.asc"), {{1, " 1", "5"}, {2, " 2", "5"}}),
                 UserError);
}

TEST(ClassPreviewTest, DotsAreSquaresOnTheCellsPoints) {
    const Pixel K = kKeepPixel;
    struct Case {
        const char* name;
        int ncols, nrows, width, height, dotSize, columnStep, row;
        std::vector<Pixel> rowPixels;
        std::vector<std::string> expected;
    } cases[] = {
        // Points at x = 0, 3, 6 (the last column on the right edge) and y = 2, a dot starting 1 up and left.
        {"dot 2", 3, 2, 6, 4, 2, 1, 2, {1, K, 3}, {"......", "1....3", "1....3", "......"}},
        // x = 1.5 rounds to 2, y = 1.5 to 2; half of 3 is 1.
        {"dot 3", 5, 2, 6, 3, 3, 1, 2, {K, 2, K, K, K}, {"......", ".222..", ".222.."}},
        {"one column", 1, 2, 2, 4, 2, 1, 1, {4}, {"4.", "..", "..", ".."}},
        // Columns 1, 3 and 5 at x = 0, 4 and 8 (off the picture).
        {"every second column", 5, 1, 8, 2, 1, 2, 1, {1, 2, 3}, {"1...2...", "........"}},
    };
    for (const Case& c : cases) {
        PreviewGeometry preview;
        preview.dotSize = c.dotSize;
        preview.columnStep = c.columnStep;
        std::vector<Pixel> image(static_cast<std::size_t>(c.width * c.height), 0);
        paintClassDotRow(c.rowPixels, c.row, preview, c.ncols, c.nrows, image.data(), c.width, c.height, c.width);
        EXPECT_EQ(testing_support::pixelText(image, c.width, c.height, c.width), c.expected) << c.name;
    }
}

TEST_F(ClassMapTest, PreviewPaintsTheDotsOfTheLatticeRowsAsRead) {
    // 3 x 3 cells, every second column and row on the lattice: cells (1, 1), (3, 1), (1, 3), (3, 3).
    AsciiGridReader grid(file("c.asc", "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                                       "NODATA_value -9999\n1 2 2\n1 1 1\n-9999 3 1\n"));
    PreviewGeometry preview;
    preview.dotSize = 2;
    preview.columnStep = 2;
    preview.rowStep = 2;
    const std::map<int, Pixel> colours = {{1, 4}, {2, 5}};
    // 5 x 3 pixels: dots start one pixel up and left of x = 0 and 5, y = 0 and 2; the middle row and
    // column are not on the lattice, no-data has no dot.
    std::vector<Pixel> image(5 * 3, 0);
    std::vector<int> rows;
    paintClassPreview(grid, preview, 3, 3, colours, image.data(), 5, 3, 5, [&](int r) { rows.push_back(r); });
    EXPECT_EQ(testing_support::pixelText(image, 5, 3, 5), (std::vector<std::string>{"4...5", "....4", "....4"}));
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace vorda
