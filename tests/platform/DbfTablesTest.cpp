/*
 * Checks the dBASE table bytes returned by WriteDbfTable, first against a literal hex dump, then
 * by saving them and opening the file with shapelib. The last test goes through ExportMCPShapefile
 * instead and reads back both the polygon and its attribute table. Library handles sit in
 * unique_ptrs with the closers defined here, so an ASSERT that leaves a test early still closes
 * them.
 */
#include "platform/DbfTables.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <memory>
#include <string>
#include <vector>

#include "core/vector/ShapefileWriter.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::slurp;

// Iterating as unsigned char keeps bytes from 0x80 up from turning into negative indexes into
// digits. The byte 0x7C gives 7 and 12, hence "7C".
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(DbfTables, ConvexPolygonTableIsByteExact) {
    const std::string names[] = {"MCP"};
    const int lengths[] = {3};
    const std::string records[] = {"MCP"};
    const std::string bytes = WriteDbfTable(ShapelibDbfEncoder{}, {2024, 6, 1}, records, names, lengths);
    // 32 bytes of header, 32 for the one field and the 0D terminator make 65 (41 hex in the dump);
    // one record of 1 + 3 bytes and the closing 1A bring it to 70. The year is stored as 2024 -
    // 1900 = 124, or 7C.
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(hex(bytes),
              "03 7C 06 01 01 00 00 00 41 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "4D 43 50 00 00 00 00 00 00 00 00 43 00 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "0D 20 4D 43 50 1A");
}

class DbfTablesFiles : public testing_support::ScratchDirTest {};

struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

TEST_F(DbfTablesFiles, RecordsReadBackWithTheLibrary) {
    const std::string names[] = {"NAME", "COUNT"};
    const int lengths[] = {4, 2};
    // One record that fits exactly, one lacking its second value, one empty, and one with values
    // too long and a value too many.
    const std::vector<std::string> records = {"abcd,12", "ab", "", "toolong,123,extra"};
    const std::string bytes = WriteDbfTable(ShapelibDbfEncoder{}, {2030, 12, 31}, records, names, lengths);
    // Header 32 x 2 + 33, records of 1 + 4 + 2 bytes, the end byte.
    ASSERT_EQ(bytes.size(), 97u + 4 * 7 + 1);
    // Each record starts with a blank flag byte, and short or missing values are filled with
    // blanks: flag, "ab" plus two, then two for COUNT.
    EXPECT_EQ(bytes.substr(97 + 7, 7), std::string(" ab    "));
    EXPECT_EQ(bytes.substr(97 + 14, 7), std::string(7, ' '));
    // Values are cut to their field's width, "toolong" to 4 and "123" to 2, and the third value
    // has no field to go to.
    EXPECT_EQ(bytes.substr(97 + 21, 7), std::string(" tool12"));
    EXPECT_EQ(bytes[29], 0);  // no language driver: no code page claimed

    file("t.dbf", bytes);
    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpen(path("t.dbf").c_str(), "rb"));
    ASSERT_TRUE(dbf);
    ASSERT_EQ(DBFGetFieldCount(dbf.get()), 2);
    ASSERT_EQ(DBFGetRecordCount(dbf.get()), 4);
    char name[12] = {};
    int width = 0, decimals = 0;
    EXPECT_EQ(DBFGetFieldInfo(dbf.get(), 1, name, &width, &decimals), FTString);
    EXPECT_STREQ(name, "COUNT");
    EXPECT_EQ(width, 2);
    EXPECT_STREQ(DBFReadStringAttribute(dbf.get(), 0, 0), "abcd");
    EXPECT_STREQ(DBFReadStringAttribute(dbf.get(), 0, 1), "12");
    EXPECT_STREQ(DBFReadStringAttribute(dbf.get(), 3, 0), "tool");
    // The library counts years from 1900, so 2030 reads as 130.
    EXPECT_EQ(dbf->nUpdateYearSince1900, 130);
    EXPECT_EQ(dbf->nUpdateMonth, 12);
    EXPECT_EQ(dbf->nUpdateDay, 31);
}

struct ShpCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};

TEST_F(DbfTablesFiles, ConvexPolygonSetOpensInTheLibrary) {
    // A closed ring: the first point is repeated at the end, so three corners give the four
    // vertices expected below.
    const std::vector<PlanePoint> ring{{500000, 4000000}, {500100, 4000000}, {500100, 4000100}, {500000, 4000000}};
    ExportMCPShapefile(path("set"), ring, 10, {2024, 6, 1}, ShapelibDbfEncoder{});
    std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpen(path("set").c_str(), "rb"));
    ASSERT_TRUE(shp);
    int count = 0, type = 0;
    double minBound[4], maxBound[4];
    SHPGetInfo(shp.get(), &count, &type, minBound, maxBound);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(type, SHPT_POLYGON);
    // The bounds are ordered x, y, z, m, so index 0 is the smallest x and index 1 the largest y.
    EXPECT_EQ(minBound[0], 500000);
    EXPECT_EQ(maxBound[1], 4000100);
    SHPObject* object = SHPReadObject(shp.get(), 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->nVertices, 4);
    EXPECT_EQ(object->nParts, 1);
    // Written clockwise: the counter-clockwise input comes back reversed.
    EXPECT_EQ(object->padfX[1], 500100);
    EXPECT_EQ(object->padfY[1], 4000100);
    SHPDestroyObject(object);

    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpen(path("set.dbf").c_str(), "rb"));
    ASSERT_TRUE(dbf);
    EXPECT_STREQ(DBFReadStringAttribute(dbf.get(), 0, 0), "MCP");
    EXPECT_EQ(slurp(path("set.dbf")).size(), 70u);
}

}  // namespace
}  // namespace vorda
