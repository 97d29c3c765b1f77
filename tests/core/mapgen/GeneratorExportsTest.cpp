// The generator's exports: the composite grid, a factor's raw and weighted grids, and bitmaps.
#include "MapgenTestSupport.h"

#include "core/mapgen/GeneratorExports.h"
#include "core/mapgen/MapData.h"
#include "core/shell/FileWriter.h"
#include "core/shell/cDIB.h"

#include <cmath>

namespace vorda {
namespace {

using namespace mapgen_test;

const GridHeader kHeader = gridHeaderOfValues("3", "2", "100.5", "200", "30");

class GeneratorExportsTest : public ScratchTest {};

TEST_F(GeneratorExportsTest, CompositeIsWrittenInTheSuitabilityMapLayout) {
    Grid<float> values(3, 2);
    values.row(1)[0] = 83.3f;
    values.row(1)[1] = 0;
    values.row(1)[2] = 255;
    values.row(2)[0] = 98.94f;
    values.row(2)[1] = 63.75f;
    values.row(2)[2] = 17;
    writeCompositeExport(path("c.asc"), kHeader, values);
    EXPECT_EQ(slurp(path("c.asc")),
              "ncols         3\r\nnrows         2\r\nxllcorner     100.5\r\nyllcorner     200\r\ncellsize      30\r\n"
              " 83.3 0 255\r\n 98.94 63.75 17\r\n");
}

TEST_F(GeneratorExportsTest, FactorGridsRawAndWeighted) {
    // As the read-out loads it: rounded values, the no-data cell as -9999, the constrained cell 0.
    const std::string source = grid("f.asc", 3, {"12.5 -9999 300", "7 40 0"}, "-9999");
    ConstraintMask mask(3, 2, 1);
    mask.at(2, 2) = 0;
    Grid<float> values(3, 2);
    const auto nodata = loadMapData(source, mask, 2, values).nodata;

    writeFactorExport(path("raw.asc"), kHeader, values, mask, nodata, {}, 2);
    const std::string header =
        "ncols         3\r\nnrows         2\r\nxllcorner     100.5\r\nyllcorner     200\r\ncellsize      30\r\n";
    EXPECT_EQ(slurp(path("raw.asc")), header + "NODATA_value  -9999\r\n 12.5 -9999 300\r\n 7 0 0\r\n");

    std::vector<double> table(256);
    for (int v = 0; v <= 255; ++v) table[static_cast<std::size_t>(v)] = 1.0 + v / 3.0;
    writeFactorExport(path("weighted.asc"), kHeader, values, mask, nodata, table, 2);
    // 12.5 weighs the mean of entries 12 and 13; 300 adds nothing (0); the constrained cell is 0, not the
    // weight of 0 (1); a 0 that the mask keeps weighs entry 0.
    EXPECT_EQ(slurp(path("weighted.asc")), header + "NODATA_value  -9999\r\n 5.17 -9999 0\r\n 3.33 0 1\r\n");

    // Without a no-data value every cell, 0 included, is its value.
    writeFactorExport(path("plain.asc"), kHeader, values, mask, std::nullopt, {}, 2);
    EXPECT_EQ(slurp(path("plain.asc")), header + " 12.5 -9999 300\r\n 7 0 0\r\n");
}

TEST_F(GeneratorExportsTest, ABitmapReadsBackWithItsSizeAndColours) {
    const int w = 5, h = 3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0xFFFFFF);
    pixels[0] = 0xFF0000;                                    // top-left red
    pixels[static_cast<std::size_t>(w * h - 1)] = 0x0000FF;  // bottom-right blue
    pixels[static_cast<std::size_t>(w + 2)] = 0x00DA00;      // (2, 1) green
    writeBitmap(path("p.bmp"), w, h, pixels);
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(path("p.bmp")));
    EXPECT_EQ(dib.Width(), w);
    EXPECT_EQ(dib.Height(), h);
    EXPECT_EQ(dib.BitCount(), 24);
    const int stride = (w * 3 + 3) / 4 * 4;
    auto pixel = [&](int x, int y) {  // rows are stored bottom-up, blue first
        const std::uint8_t* p = dib.PointerToBits() + (h - 1 - y) * stride + x * 3;
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(4, 2), 0x0000FFu);
    EXPECT_EQ(pixel(2, 1), 0x00DA00u);
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);

    EXPECT_THROW(writeBitmap(path("missing/p.bmp"), w, h, pixels), FileWriteError);
}

}  // namespace
}  // namespace vorda
