/*
 * Checks what a grouping run leaves on disk: texts, CSV lines and a shapefile with one ring per
 * group. The tests build fixes by hand, derive statistics and rings with groupStats and
 * groupRings, and pass them to writeAttributeGroupOutputs, with a RecordingEncoder that keeps the
 * attribute table for inspection. Rings are built counterclockwise but stored clockwise, and a
 * failed run must leave the earlier set of files unchanged.
 */
#include "core/vector/AttributeGroupOutputs.h"

#include <gtest/gtest.h>

#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "core/vector/ShapefileBytes.h"
#include "core/vector/ShapefileReader.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::RecordingEncoder;
using testing_support::slurp;

// Fixes lie a minute apart from 11:58 PM, so the third falls exactly on midnight of the next day.
// Data lines count from 1.
std::vector<TrackFix> fixesAt(const std::vector<PlanePoint>& points) {
    std::vector<TrackFix> fixes;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TrackFix f;
        f.position = points[i];
        f.time = dateAdd(DateUnit::Second, 60 * static_cast<std::int64_t>(i), *DateTime::fromParts(2004, 3, 1, 23, 58));
        f.dataLine = i + 1;
        fixes.push_back(f);
    }
    return fixes;
}

class AttributeGroupOutputsTest : public testing_support::ScratchDirTest {};

TEST_F(AttributeGroupOutputsTest, InformationAndProjectionTexts) {
    // Confidence is held in tenths: 10 prints as 1 and 12 as 1.2. The other settings are texts
    // copied as typed, so even x passes through, and the radius text appears only when the flag
    // before it is true.
    GroupRunSettings run{"300", "4", 10, false, "15"};
    EXPECT_EQ(groupInformationText(run, 0),
              "Minimum Group Time: 300\r\nMinimum Group Points: 4\r\nConfidence Threshhold: 1 Standard Deviations\r\n"
              "No Minimum Group Radius\r\nTotal Groups: 0\r\n");
    run = {"60.5", "x", 12, true, "15 m"};
    EXPECT_EQ(groupInformationText(run, 3),
              "Minimum Group Time: 60.5\r\nMinimum Group Points: x\r\nConfidence Threshhold: 1.2 Standard Deviations\r\n"
              "Minimum Group Radius: 15 m\r\nTotal Groups: 3\r\n");
    EXPECT_EQ(groupsProjectionText("10"),
              "Projection UTM\r\ndatum WGS84\r\nZunits NO\r\nUnits METERS\r\nzone 10\r\nXshift 0.0000000000000\r\n"
              "Yshift 0.0000000000000\r\nParameters\r\n");
    const auto paths = groupOutputPaths("/out/", "track");
    EXPECT_EQ(paths.grouped, "/out/track_grouped.csv");
    EXPECT_EQ(paths.groupInfo, "/out/track_groupinfo.csv");
    EXPECT_EQ(paths.information, "/out/Information.txt");
    EXPECT_EQ(paths.shapefileBase, "/out/track_groups");
}

TEST_F(AttributeGroupOutputsTest, GroupedCsvMarksEveryLine) {
    const std::string track = file("t.csv", "X,Y,D,T\r\n1,2,a,b\r\nbad,2,a,b\r\n\r\n3,4,a,b\r\n");
    auto fixes = fixesAt({{1, 2}, {3, 4}});
    fixes[1].dataLine = 4;
    fixes[1].group = 7;
    EXPECT_EQ(groupedCsvText(track, fixes),
              "X,Y,D,T,Group Number\r\n1,2,a,b,0\r\nbad,2,a,b,0\r\n,0\r\n3,4,a,b,7\r\n");
}

TEST_F(AttributeGroupOutputsTest, LinesAndRings) {
    const auto fixes = fixesAt({{0, 0}, {4, 0}, {0, 3}, {1, 1}, {2, 2}, {3, 3}});
    TrackGroup g{0, 2, groupStats(fixes, 0, 2)};
    // For X values 0, 4 and 0 the mean is 4/3, the mean absolute deviation (4/3 + 8/3 + 4/3) / 3 =
    // 1.777... and the standard deviation sqrt(32/9) = 1.885.... The end time is midnight, which
    // prints as a date alone. The last value is the area passed in.
    EXPECT_EQ(groupInfoLine(1, g, fixes, 6),
              "1,3/1/2004 11:58:00 PM,3/2/2004,120,3,1.33333333333333,1,1.77777777777778,1.33333333333333,"
              "1.88561808316413,1.4142135623731,6");
    const std::vector<TrackGroup> groups{g, {3, 5, groupStats(fixes, 3, 5)}};
    const auto rings = groupRings(fixes, groups);
    EXPECT_EQ(rings[0], (std::vector<PlanePoint>{{4, 0}, {0, 3}, {0, 0}, {4, 0}}));
    EXPECT_EQ(rings[1], (std::vector<PlanePoint>{{1, 1}, {3, 3}, {1, 1}}));
    const std::vector<TrackGroup> pair{{0, 1, groupStats(fixes, 0, 1)}};
    // Two fixes are fewer than the three points a hull needs.
    EXPECT_THROW(groupRings(fixes, pair), UserError);
}

TEST_F(AttributeGroupOutputsTest, NoGroupWritesHeadersOnly) {
    const auto paths = groupOutputPaths(dir.string() + "/", "t");
    RecordingEncoder encoder;
    writeAttributeGroupOutputs(paths, "X,Y,Group Number\r\n", {}, {}, {}, GroupRunSettings{"300", "4", 10, false, "15"},
                               "10", {2026, 1, 2}, encoder);
    EXPECT_EQ(slurp(paths.grouped), "X,Y,Group Number\r\n");
    EXPECT_EQ(slurp(paths.groupInfo), std::string(kGroupInfoHeader) + "\r\n");
    EXPECT_TRUE(slurp(paths.information).ends_with("Total Groups: 0\r\n"));
    const std::string shp = slurp(paths.shapefileBase + ".shp");
    // A shapefile header takes 100 bytes, so this size means that no record follows.
    ASSERT_EQ(shp.size(), 100u);
    EXPECT_EQ(readShapefileHeaderBox(paths.shapefileBase + ".shp")->xMin, -1);
    EXPECT_EQ(readShapefileHeaderBox(paths.shapefileBase + ".shp")->yMax, 1);
    EXPECT_TRUE(encoder.last.records.empty());
    EXPECT_EQ(encoder.last.fields.size(), 12u);
}

TEST_F(AttributeGroupOutputsTest, TwoGroupsAreWrittenClockwise) {
    // Groups of 3 and 4 hull vertices: rings of 4 and 5 points.
    const auto fixes = fixesAt({{0, 0}, {4, 0}, {0, 3}, {10, 10}, {12, 10}, {12, 12}, {10, 12}, {11, 11}});
    const std::vector<TrackGroup> groups{{0, 2, groupStats(fixes, 0, 2)}, {3, 7, groupStats(fixes, 3, 7)}};
    const auto rings = groupRings(fixes, groups);
    const auto paths = groupOutputPaths(dir.string() + "/", "t");
    RecordingEncoder encoder;
    writeAttributeGroupOutputs(paths, "", fixes, groups, rings, GroupRunSettings{}, "10", {2026, 1, 2}, encoder);
    const std::string shp = slurp(paths.shapefileBase + ".shp");
    // The header takes 100 bytes and each record 8 + 48 + 16 per point: 120 for the ring of 4 and
    // 136 for the ring of 5, together 356. Shapefile lengths are counted in 16-bit words, hence
    // 178.
    EXPECT_EQ(shp.size(), 2u * 178);
    ShapefileRecordReader reader(paths.shapefileBase + ".shp");
    ASSERT_TRUE(reader.next());
    std::vector<PlanePoint> first(reader.points().begin(), reader.points().end());
    // The hull ring is reversed on writing, because outer rings in a shapefile run clockwise. It
    // still starts and ends at 4,0.
    EXPECT_EQ(first, (std::vector<PlanePoint>{{4, 0}, {0, 0}, {0, 3}, {4, 0}}));
    ASSERT_TRUE(reader.next());
    EXPECT_LT(signedRingSum(reader.points()), 0);
    EXPECT_FALSE(reader.next());
    const auto box = readShapefileHeaderBox(paths.shapefileBase + ".shp");
    EXPECT_EQ(box->xMin, 0);
    EXPECT_EQ(box->xMax, 12);
    ASSERT_EQ(encoder.last.records.size(), 2u);
    EXPECT_TRUE(encoder.last.records[0].back().starts_with("6"));   // the triangle's area
    // The fix at 11,11 lies inside the 2 by 2 square, so it adds no vertex and no area.
    EXPECT_EQ(encoder.last.records[1].back(), "4");
    EXPECT_EQ(slurp(paths.shapefileBase + ".prj").substr(0, 16), "Projection UTM\r\n");
}

TEST_F(AttributeGroupOutputsTest, AFullDiskKeepsTheLastRunsSet) {
    const auto fixes = fixesAt({{0, 0}, {4, 0}, {0, 3}});
    const std::vector<TrackGroup> groups{{0, 2, groupStats(fixes, 0, 2)}};
    const auto paths = groupOutputPaths(dir.string() + "/", "t");
    RecordingEncoder encoder;
    writeAttributeGroupOutputs(paths, "X,Y,Group Number\r\n0,0,1\r\n", fixes, groups, groupRings(fixes, groups),
                               GroupRunSettings{}, "10", {2026, 1, 2}, encoder);
    const std::string outputs[] = {paths.grouped, paths.groupInfo, paths.information,
                                   paths.shapefileBase + ".shp", paths.shapefileBase + ".shx",
                                   paths.shapefileBase + ".dbf", paths.shapefileBase + ".prj"};
    std::vector<std::string> before;
    for (const std::string& p : outputs) before.push_back(slurp(p));
    // A run without groups that fails at any one of its files leaves every file of the first run.
    for (const std::string& failing : outputs) {
        // The failure lasts as long as this object, so it needs a name: a temporary would be gone
        // before the write is tried.
        const auto full = WriteFaultScope::failingWriteTo(failing);
        EXPECT_THROW(writeAttributeGroupOutputs(paths, "X,Y,Group Number\r\n0,0,0\r\n", fixes, {}, {},
                                                GroupRunSettings{}, "11", {2026, 1, 3}, encoder),
                     UserError)
            << failing;
        // All seven files are compared each time, since a failure at one must not leave new
        // versions of the others beside it.
        for (std::size_t i = 0; i < std::size(outputs); ++i) EXPECT_EQ(slurp(outputs[i]), before[i]) << failing;
    }
}

}  // namespace
}  // namespace vorda
