/*
 * Checks shapefile export by reading back the bytes left on disk. ExportMCPShapefile turns one
 * closed ring into .shp, .shx, .dbf and .prj files under a shared base name, while ShapefileWriter
 * used directly yields just .shp and .shx, which appear after commit(). Tables pass through a
 * RecordingEncoder, so their fields and values are checked in its last table rather than in .dbf
 * bytes. Lengths and offsets stored in the files count 16-bit words, whereas the reads here use
 * byte offsets. makeDbfTable is tested without files.
 */
#include "core/vector/ShapefileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/vector/DbfTable.h"
#include "core/vector/ShapefileFormat.h"
#include "core/vector/ShapefileBytes.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::hexBytes;
using testing_support::RecordingEncoder;
using testing_support::slurp;

// The swap reverses the four bytes: 9994 is 0x0000270A and becomes 0x0A270000, which is 170328064.
// Shapefiles need it because they mix byte orders: lengths and record numbers are big-endian,
// shape types and coordinates little-endian.
TEST(ShapefileFormat, SwapBytes32) {
    EXPECT_EQ(SwapBytes32(9994), 170328064);
    EXPECT_EQ(SwapBytes32(-1), -1);
    EXPECT_EQ(SwapBytes32(0x01020304), 0x04030201);
    // Two swaps must cancel. INT32_MIN tests the sign bit: it moves to the lowest byte, giving
    // 128, and has to come back without sign extension filling the other bytes.
    for (std::int32_t n : {0, 1, 9994, -1, -123456789, INT32_MAX, INT32_MIN}) EXPECT_EQ(SwapBytes32(SwapBytes32(n)), n);
}

// The area carries no sign, so walking the square either way gives 1, and the result cannot tell a
// clockwise ring from a counter-clockwise one. Two points enclose nothing and give 0, as does an
// empty list.
TEST(ShapefileFormat, PolygonArea) {
    const std::vector<PlanePoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(PolygonArea(square), 1);
    const std::vector<PlanePoint> clockwise(square.rbegin(), square.rend());
    EXPECT_EQ(PolygonArea(clockwise), 1);
    EXPECT_EQ(PolygonArea(std::vector<PlanePoint>{{0, 0}, {5, 5}}), 0);
    EXPECT_EQ(PolygonArea({}), 0);
    // The closing term from the last point back to the first is not added.
    EXPECT_EQ(PolygonArea(std::vector<PlanePoint>{{0, 0}, {2, 0}, {2, 2}}), 2);
}

// The six numbers are three points. Going from (0,0) through (1,0) to (1,1) bends left, with y
// upwards, and gives a positive result; ending at (1,-1) bends right and gives a negative one.
// Points on one line give 0.
TEST(ShapefileFormat, TurnDirection) {
    EXPECT_EQ(TurnDirection(0, 0, 1, 0, 1, 1), 1);
    EXPECT_EQ(TurnDirection(0, 0, 1, 0, 1, -1), -1);
    EXPECT_EQ(TurnDirection(0, 0, 1, 1, 2, 2), 0);
}

// The tests rely on the base fixture's path(), file() and dir. The folder must start empty for
// each test, or the is_empty check after the record limit would fail.
class ShapefileWriterTest : public testing_support::ScratchDirTest {};

// Triangle (0,0) (0,1) (1,0), closed, clockwise: written as given.
const char* const kTriangleIndex =
    "00 00 27 0A  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 00 00 36"
    "E8 03 00 00  05 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 F0 3F"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
    "00 00 00 32  00 00 00 38";

// Joined with the record below to make the whole expected .shp. The file length stored here
// depends on the record's size, so the two strings must change together, and the index with them.
const char* const kTriangleMainHeader =
    "00 00 27 0A  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 00 00 6E"
    "E8 03 00 00  05 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 F0 3F"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";

const char* const kTriangleRecord =
    "00 00 00 01  00 00 00 38  05 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 F0 3F"
    "01 00 00 00  04 00 00 00  00 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F"
    "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";

TEST_F(ShapefileWriterTest, ConvexPolygonSetIsByteExact) {
    const std::vector<PlanePoint> ring{{0, 0}, {0, 1}, {1, 0}, {0, 0}};
    RecordingEncoder encoder;
    ExportMCPShapefile(path("mcp"), ring, 11, DbfDate{2024, 6, 1}, encoder);

    const std::string shp = slurp(path("mcp.shp"));
    const std::string shx = slurp(path("mcp.shx"));
    // One ring of four points needs a 100-byte file header, an 8-byte record header, 48 bytes
    // ahead of the points and 4 x 16 bytes of coordinates: 220. The index has a 100-byte header
    // too and one 8-byte entry: 108.
    ASSERT_EQ(shp.size(), 220u);
    ASSERT_EQ(shx.size(), 108u);
    EXPECT_EQ(shp, hexBytes(kTriangleMainHeader) + hexBytes(kTriangleRecord));
    EXPECT_EQ(shx, hexBytes(kTriangleIndex));
    // This text is the recording encoder's output, so the check shows that whatever the encoder
    // returns becomes the .dbf content.
    EXPECT_EQ(slurp(path("mcp.dbf")), "DBF");
    EXPECT_EQ(slurp(path("mcp.prj")),
              "Projection     UTM\r\nDatum          WGS84\r\nZunits         NO\r\nUnits          METERS\r\n"
              "Zone           11\r\nXshift         0.000000\r\nYshift         0.000000\r\nParameters\r\n\r\n");

    // ASSERT, because the next lines read fields[0] and an empty list has none.
    ASSERT_EQ(encoder.last.fields.size(), 1u);
    EXPECT_EQ(encoder.last.fields[0].name, "MCP");
    EXPECT_EQ(encoder.last.fields[0].length, 3);
    EXPECT_EQ(encoder.last.records, (std::vector<std::vector<std::string>>{{"MCP"}}));
    EXPECT_EQ(encoder.last.date.year, 2024);
    EXPECT_EQ(encoder.last.date.month, 6);
    EXPECT_EQ(encoder.last.date.day, 1);
}

// Reads the ring back from the first record of a .shp. It assumes a polygon with a single part and
// does not check the length of the data, so it suits just the files these tests write.
std::vector<PlanePoint> writtenRing(const std::string& shp) {
    std::vector<PlanePoint> out;
    // The point count lies behind the file header (100), record header (8), shape type (4), box
    // (32) and part count (4).
    const int n = readLittleInt32(shp.data() + 100 + 8 + 4 + 32 + 4);
    // The 44 bytes are type, box, part count and point count; the last 4 hold the start index of
    // the one part. A second part would push the points further on.
    const char* p = shp.data() + 100 + 8 + 44 + 4;
    for (int i = 0; i < n; ++i, p += 16) out.push_back({readLittleDouble(p), readLittleDouble(p + 8)});
    return out;
}

// A counter-clockwise ring is reversed and a clockwise one kept. The flat ring encloses no area
// and so has no direction; it must pass through in its given order. The same base name serves all
// three cases, so each export replaces the one before.
TEST_F(ShapefileWriterTest, RingsAreWrittenClockwise) {
    const std::vector<PlanePoint> ccw{{0, 0}, {2, 0}, {2, 2}, {0, 0}};
    const std::vector<PlanePoint> cw(ccw.rbegin(), ccw.rend());
    const std::vector<PlanePoint> flat{{0, 0}, {1, 1}, {2, 2}, {0, 0}};
    struct Case {
        const std::vector<PlanePoint>& ring;
        std::vector<PlanePoint> expected;
    } cases[] = {{ccw, cw}, {cw, cw}, {flat, flat}};
    RecordingEncoder encoder;
    for (const Case& c : cases) {
        ExportMCPShapefile(path("ring"), c.ring, 10, DbfDate{2024, 1, 1}, encoder);
        const auto written = writtenRing(slurp(path("ring.shp")));
        EXPECT_EQ(written, c.expected);
        // Reversing a closed ring keeps it closed, because its first and last points are equal.
        EXPECT_EQ(written.front(), written.back());
    }
}

// Every x is 5, so the box has no width. The file headers widen it by 1 on both sides, to 4 and 6,
// while y already spans 0 to 7 and stays as it is.
TEST_F(ShapefileWriterTest, FlatAxisWidensTheHeaderBoxOnly) {
    const std::vector<PlanePoint> ring{{5, 0}, {5, 3}, {5, 7}, {5, 0}};
    RecordingEncoder encoder;
    ExportMCPShapefile(path("flat"), ring, 10, DbfDate{2024, 1, 1}, encoder);
    for (const std::string ext : {".shp", ".shx"}) {
        const std::string bytes = slurp(path("flat" + ext));
        // The header box starts at byte 36 and holds Xmin, Ymin, Xmax and Ymax, 8 bytes each, in
        // both files.
        EXPECT_EQ(readLittleDouble(bytes.data() + 36), 4) << ext;
        EXPECT_EQ(readLittleDouble(bytes.data() + 44), 0) << ext;
        EXPECT_EQ(readLittleDouble(bytes.data() + 52), 6) << ext;
        EXPECT_EQ(readLittleDouble(bytes.data() + 60), 7) << ext;
    }
    const std::string shp = slurp(path("flat.shp"));
    EXPECT_EQ(readLittleDouble(shp.data() + 112), 5);  // record box keeps Xmin = Xmax
    EXPECT_EQ(readLittleDouble(shp.data() + 128), 5);
}

// The old files are 500 bytes, longer than the new .shp and .shx, so writing over them without
// dropping the old tail would show up in the sizes.
TEST_F(ShapefileWriterTest, AnExistingSetIsReplaced) {
    for (const std::string ext : {".shp", ".shx", ".dbf", ".prj"}) file("old" + ext, std::string(500, 'x'));
    RecordingEncoder encoder;
    ExportMCPShapefile(path("old"), std::vector<PlanePoint>{{0, 0}, {0, 1}, {1, 0}, {0, 0}}, 10, {2024, 1, 1},
                       encoder);
    EXPECT_EQ(std::filesystem::file_size(path("old.shp")), 220u);
    EXPECT_EQ(std::filesystem::file_size(path("old.shx")), 108u);
    EXPECT_EQ(slurp(path("old.dbf")), "DBF");
    // The .prj is the projection text plus one more line end, which makes the blank line at its
    // end.
    EXPECT_EQ(slurp(path("old.prj")), mcpProjectionLines(10) + "\r\n");
}

TEST_F(ShapefileWriterTest, PointAndNullRecordsAndTheIndex) {
    // Content lengths count the 4-word record headers: 14 + 6 + 14 words.
    ShapefileWriter writer(path("pts"), 34, 3, PointShapeType, {1, 2, 3, 4});
    writer.WriteShapeRecord(1, PointShapeType, 1.0, 2.0);
    writer.WriteShapeRecord(2, NullShapeType);
    writer.WriteShapeRecord(3, PointShapeType, 3.0, 4.0);
    // The files reach their final names here. A writer destroyed without commit() leaves the
    // folder empty, as the record limit test shows.
    writer.commit();
    using namespace testing_support;
    std::string index = shapeHeader(1, 1, 2, 3, 4);
    // Bytes 24 to 27 of the header hold the file length in words: 50 for the header and 4 for each
    // of the three index entries.
    index.replace(24, 4, be32(50 + 12));
    // Pairs of offset and content length. Records start at word 50, then 50 + 14 = 64, then 64 + 6
    // = 70. The lengths leave out the 4-word record header: 10 words for a point, 2 for a null
    // shape.
    index += be32(50) + be32(10) + be32(64) + be32(2) + be32(70) + be32(10);
    EXPECT_EQ(slurp(path("pts.shx")), index);
    std::string main = shapeHeader(1, 1, 2, 3, 4);
    main.replace(24, 4, be32(50 + 34));
    // The null record keeps its number and its place but holds nothing beyond the shape type 0.
    main += pointRecord(1, 1, 2) + be32(2) + be32(2) + le32(0) + pointRecord(3, 3, 4);
    EXPECT_EQ(slurp(path("pts.shp")), main);
    // The table and projection files come from ExportMCPShapefile, not from the writer.
    EXPECT_FALSE(std::filesystem::exists(path("pts.dbf")));
    EXPECT_FALSE(std::filesystem::exists(path("pts.prj")));
}

TEST_F(ShapefileWriterTest, RecordLimitIsCheckedBeforeAnythingIsWritten) {
    // The limit itself is allowed. This temporary is destroyed at once without commit(), so it
    // must leave no file behind for the final check.
    EXPECT_NO_THROW(ShapefileWriter(path("a"), 0, MaxShapefileRecords, PolygonShapeType, {}));
    try {
        ShapefileWriter writer(path("a"), 0, MaxShapefileRecords + 1, PolygonShapeType, {});
        FAIL() << "no error past the record limit";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "A Shapefile Can Hold at Most 8179 Records");
    }
    // Covers both writers above: the one dropped without commit() and the one whose constructor
    // threw.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The two exports fail at different stages, one at the renames and one because its folder is
// absent, and both must surface as FileWriteError.
TEST_F(ShapefileWriterTest, FailedSetLeavesTheOldFiles) {
    file("keep.shp", "old shp");
    file("keep.shx", "old shx");
    // The ".dbf" target is a folder: its rename fails, after every file was written in full.
    std::filesystem::create_directories(path("keep.dbf") + "/inside");
    RecordingEncoder encoder;
    EXPECT_THROW(ExportMCPShapefile(path("keep"), std::vector<PlanePoint>{{0, 0}, {0, 1}, {1, 0}, {0, 0}}, 10,
                                    {2024, 1, 1}, encoder),
                 FileWriteError);
    // A folder that does not exist fails before any target is touched.
    EXPECT_THROW(ExportMCPShapefile(path("missing/set"), std::vector<PlanePoint>{{0, 0}, {0, 1}, {1, 0}, {0, 0}}, 10,
                                    {2024, 1, 1}, encoder),
                 FileWriteError);
    // The exporter reports an absent folder and does not create it.
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
    // Runs after both failures, so a temporary file left in the scratch folder by either would be
    // found.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// Values are matched to fields by position, and two commas in a row make an empty value that still
// uses up its field. The three lengths differ so that a cut made with the wrong field's length
// would show.
TEST(DbfTableRecords, ValuesAreSplitCutAndPadded) {
    const std::string names[] = {"A", "BB", "CCC"};
    const int lengths[] = {2, 3, 1};
    struct Case {
        std::string record;
        std::vector<std::string> values;
    } cases[] = {
        {"x,y,z", {"x", "y", "z"}},
        {"x", {"x", "", ""}},                 // fewer values: the rest blank
        {"", {"", "", ""}},                   // empty: all blank
        {"a,b,c,d,e", {"a", "b", "c"}},       // values past the last field ignored
        {"long,longer,zz", {"lo", "lon", "z"}},  // cut to the field length
        {",,q", {"", "", "q"}},
    };
    std::vector<std::string> records;
    for (const Case& c : cases) records.push_back(c.record);
    const DbfTable table = makeDbfTable({2024, 6, 1}, records, names, lengths);
    // ASSERT, because the loop indexes the table by the cases and a shorter table would be read
    // past its end.
    ASSERT_EQ(table.records.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(table.records[k], cases[k].values) << cases[k].record;
}

// The bad values sit just outside their ranges: lengths 0 and 256, years 1899 and 2156. The years
// 1900 to 2155 are the 256 values that one byte can hold when counted from 1900.
TEST(DbfTableRecords, LimitsGiveClearMessages) {
    const std::string one[] = {"F"};
    struct Case {
        std::vector<int> lengths;
        DbfDate date;
        const char* message;
    } cases[] = {
        {{0}, {2024, 1, 1}, "A Shapefile Table Field Must Be 1 to 255 Characters Long"},
        {{256}, {2024, 1, 1}, "A Shapefile Table Field Must Be 1 to 255 Characters Long"},
        {{255}, {1899, 12, 31}, "A Shapefile Table Can Only Be Dated 1900 to 2155"},
        {{255}, {2156, 1, 1}, "A Shapefile Table Can Only Be Dated 1900 to 2155"},
    };
    for (const Case& c : cases) {
        try {
            // No records are passed, so the refusal rests on the layout and date alone.
            makeDbfTable(c.date, {}, one, c.lengths);
            ADD_FAILURE() << c.message;
        } catch (const UserError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    std::vector<std::string> names(MaxDbfFields + 1, "F");
    std::vector<int> lengths(MaxDbfFields + 1, 1);
    EXPECT_THROW(makeDbfTable({2024, 1, 1}, {}, names, lengths), UserError);
    // One entry is taken from both lists, which keeps a length for every name and brings the count
    // to exactly the limit. All the fields are called F, so repeated names are accepted.
    names.pop_back();
    lengths.pop_back();
    EXPECT_NO_THROW(makeDbfTable({2024, 1, 1}, {}, names, lengths));
    // Tests the width of a whole record, with each field length valid by itself. 129 fields give 1
    // + 32895 = 32896, too wide, while 128 would give 32641 and fit.
    std::vector<std::string> wide(129, "W");
    std::vector<int> wideLengths(129, 255);  // 1 + 129 x 255 > 32767
    EXPECT_THROW(makeDbfTable({2024, 1, 1}, {}, wide, wideLengths), UserError);
}

}  // namespace
}  // namespace vorda
