/*
 * Turns the fixes and groups of a run into two CSV tables, a settings text and a polygon shapefile
 * set. The hull rings and the grouped track text come from separate functions that can throw on
 * their input; their results are parameters of the final function, which builds the remaining
 * contents in memory and writes everything in one call. Rings, attribute records and group numbers
 * are matched by position alone, so the rings must be those of the same groups in the same order.
 */
#include "core/vector/AttributeGroupOutputs.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointFile.h"
#include "core/shell/UserError.h"
#include "core/vector/ConvexHull.h"
#include "core/vector/ShapefileWriter.h"

namespace vorda {

namespace {

// Entry k names value k of groupInfoLine and pairs with length k below, so a column is added or
// moved in both arrays, in groupInfoLine and in kGroupInfoHeader together.
const std::string kFieldNames[] = {"Group #",    "Start Date", "End Date", "Duration",  "# Points",
                                   "Mean X",     "Mean Y",     "Mean X Dev", "Mean Y Dev", "X StdDev",
                                   "Y StdDev",   "Area (m^2)"};
const int kFieldLengths[] = {10, 25, 25, 20, 20, 20, 20, 20, 20, 20, 20, 20};

void addLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

}  // namespace

std::string groupInformationText(const GroupRunSettings& settings, std::size_t groups) {
    std::string out;
    addLine(out, "Minimum Group Time: " + settings.minGroupTime);
    addLine(out, "Minimum Group Points: " + settings.minGroupPoints);
    // Dividing by 10.0 keeps the fraction: 15 tenths become 1.5, where integer division would give
    // 1.
    addLine(out, "Confidence Threshhold: " + shortestText(settings.confidenceTenths / 10.0) + " Standard Deviations");
    addLine(out, settings.useMinRadius ? "Minimum Group Radius: " + settings.minRadius : "No Minimum Group Radius");
    addLine(out, "Total Groups: " + std::to_string(groups));
    return out;
}

std::string groupInfoLine(int number, const TrackGroup& group, std::span<const TrackFix> fixes, double area) {
    // Both row numbers are inclusive, hence the + 1 in the point count: rows 4 to 9 are 6 points.
    const TrackFix& first = fixes[group.first];
    const TrackFix& last = fixes[group.last];
    const GroupStats& s = group.stats;
    std::string line = std::to_string(number);
    for (const std::string& value :
         {formatGeneralDate(first.time), formatGeneralDate(last.time),
          std::to_string(dateDiff(DateUnit::Second, first.time, last.time)), std::to_string(group.last - group.first + 1),
          shortestText(s.MeanX), shortestText(s.MeanY), shortestText(s.MadX), shortestText(s.MadY),
          shortestText(s.SdX), shortestText(s.SdY), shortestText(area)}) {
        line += ',';
        line += value;
    }
    return line;
}

std::string groupsProjectionText(const std::string& zone) {
    std::string out;
    for (const std::string& line : {std::string("Projection UTM"), std::string("datum WGS84"), std::string("Zunits NO"),
                                    std::string("Units METERS"), "zone " + zone,
                                    std::string("Xshift 0.0000000000000"), std::string("Yshift 0.0000000000000"),
                                    std::string("Parameters")})
        addLine(out, line);
    return out;
}

std::vector<std::vector<PlanePoint>> groupRings(std::span<const TrackFix> fixes, std::span<const TrackGroup> groups) {
    std::vector<std::vector<PlanePoint>> rings;
    for (const TrackGroup& g : groups) {
        // Checked here so that a short group ends in a UserError; MinimumConvexPolygon would throw
        // std::invalid_argument instead. Three fixes at one spot pass and give a ring of three
        // equal points.
        if (g.last - g.first + 1 < 3) throw UserError(kTooFewPolygonPointsMessage);
        std::vector<PlanePoint> points;
        for (std::size_t r = g.first; r <= g.last; ++r) points.push_back(fixes[r].position);
        rings.push_back(MinimumConvexPolygon(points));
    }
    return rings;
}

GroupOutputPaths groupOutputPaths(const std::string& outFolder, const std::string& title) {
    // The information file carries no title, so runs on different tracks in one folder share it.
    // The last path has no extension; the writing function appends one for each file of the set.
    return {outFolder + title + "_grouped.csv", outFolder + title + "_groupinfo.csv", outFolder + "Information.txt",
            outFolder + title + "_groups"};
}

std::string groupedCsvText(const std::string& trackPath, std::span<const TrackFix> fixes) {
    std::unordered_map<std::uint64_t, int> groupOfLine;
    // Fixes are matched to file lines by number, so dataLine has to count as recordsRead() does
    // just after a record is read. The groups must already be assigned; a fix left ungrouped
    // writes 0, just like a line without a fix.
    for (const TrackFix& f : fixes) groupOfLine[f.dataLine] = f.group;
    PointFileReader in(trackPath);
    std::string out;
    addLine(out, in.header() + ",Group Number");
    std::string_view line;
    while (in.nextRecord(line)) {
        const auto g = groupOfLine.find(in.recordsRead());
        out += line;
        out += ',';
        addLine(out, std::to_string(g == groupOfLine.end() ? 0 : g->second));
    }
    return out;
}

void writeAttributeGroupOutputs(const GroupOutputPaths& paths, std::string_view groupedCsv,
                                std::span<const TrackFix> fixes, std::span<const TrackGroup> groups,
                                std::span<const std::vector<PlanePoint>> rings,
                                const GroupRunSettings& settings, const std::string& zone, const DbfDate& date,
                                const DbfEncoder& encoder) {
    long long words = 0;
    ShapefileBounds box{-1, -1, 1, 1};
    bool first = true;
    for (const auto& ring : rings) {
        // Sizes are in 16-bit words: 4 for the record header, 24 for the fixed part of a one-part
        // polygon and 8 for each point's two doubles. A closed ring of 5 points takes 28 + 40 = 68
        // words.
        words += 28 + 8 * static_cast<long long>(ring.size());
        for (const PlanePoint& p : ring) {
            // The first point replaces the starting box. Otherwise its -1 and 1 would stay in the
            // union, and points near x = 500000 would still give xMin = -1.
            if (first) {
                box = {p.x, p.y, p.x, p.y};
                first = false;
            }
            box.xMin = std::min(box.xMin, p.x);
            box.yMin = std::min(box.yMin, p.y);
            box.xMax = std::max(box.xMax, p.x);
            box.yMax = std::max(box.yMax, p.y);
        }
    }
    // The 50 words held back are the 100-byte file header. The sum is 64-bit, so it can be
    // compared before the narrowing cast below.
    if (words > INT32_MAX - 50) throw UserError("The Shapefile Would Be Too Large");
    if (box.xMin == box.xMax) box.xMin -= 1, box.xMax += 1;
    if (box.yMin == box.yMax) box.yMin -= 1, box.yMax += 1;

    std::string groupInfo;
    addLine(groupInfo, kGroupInfoHeader);
    std::vector<std::string> records;
    // The writer takes the total length, record count and box up front, which is why the rings are
    // walked once before this.
    ShapefileWriter writer(paths.shapefileBase, static_cast<std::int32_t>(words), static_cast<int>(groups.size()),
                           PolygonShapeType, box);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A copy, because the caller's rings are const and the order may be reversed below.
        std::vector<PlanePoint> ring = rings[g];
        const double area = PolygonArea(ring);
        // Written clockwise; a ring of no area (fixes on one line) as it was built.
        if (area != 0) std::reverse(ring.begin(), ring.end());
        // One line serves as both table record and CSV row, so the two cannot differ. Number g + 1
        // is the one AttributeGroups stored in the fixes, and it also numbers the shape.
        records.push_back(groupInfoLine(static_cast<int>(g + 1), groups[g], fixes, area));
        addLine(groupInfo, records.back());
        writer.WriteShapeRecord(static_cast<std::int32_t>(g + 1), PolygonShapeType, ring);
    }
    const std::string dbf = WriteDbfTable(encoder, date, records, kFieldNames, kFieldLengths);
    const std::string prj = groupsProjectionText(zone);
    const std::string information = groupInformationText(settings, groups.size());
    // One set: every file is written in full before any of them replaces its old one.
    const FileContent files[] = {{paths.grouped, groupedCsv},
                                 {paths.shapefileBase + ".shp", writer.mainBytes()},
                                 {paths.shapefileBase + ".shx", writer.indexBytes()},
                                 {paths.shapefileBase + ".dbf", dbf},
                                 {paths.shapefileBase + ".prj", prj},
                                 {paths.groupInfo, groupInfo},
                                 {paths.information, information}};
    writeFilesAtomically(files);
}

}  // namespace vorda
