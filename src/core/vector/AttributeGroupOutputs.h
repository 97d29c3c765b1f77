#pragma once
// The outputs of an attribute-group run in its output folder: title + "_grouped.csv" (the track with a
// group number per line), title + "_groupinfo.csv" (statistics per group), "Information.txt" (the
// run's settings) and the title + "_groups" shapefile set (each group's convex hull with its
// statistics as attributes). Every output is whole or, when a file cannot be written, as it was.
#include <span>
#include <string>
#include <vector>

#include "core/vector/AttributeGroups.h"
#include "core/vector/DbfTable.h"

namespace vorda {

inline constexpr char kGroupInfoHeader[] =
    "Group Number,Starting Date,Ending Date,Duration (seconds),Number of Data Points,Mean X,Mean Y,"
    "Mean X Deviation,Mean Y Deviation,X Standard Deviation,Y Standard Deviation,MCP Area (m^2)";

// The settings of a run as "Information.txt" repeats them: the texts as typed, and the scroll value of
// the confidence (tenths of a standard deviation).
struct GroupRunSettings {
    std::string minGroupTime;
    std::string minGroupPoints;
    int confidenceTenths = 10;
    bool useMinRadius = false;
    std::string minRadius;
};

std::string groupInformationText(const GroupRunSettings& settings, std::size_t groups);

// A group's 12 values joined by "," (the "_groupinfo.csv" line and the table record).
std::string groupInfoLine(int number, const TrackGroup& group, std::span<const TrackFix> fixes, double area);

// The eight projection lines of the "_groups" set, zone after "zone ".
std::string groupsProjectionText(const std::string& zone);

// The rings of the groups (counter-clockwise from the anchor, closed). Throws UserError
// "You must have at least 3 points for a polygon!" for a group of fewer than 3 fixes.
std::vector<std::vector<PlanePoint>> groupRings(std::span<const TrackFix> fixes, std::span<const TrackGroup> groups);

struct GroupOutputPaths {
    std::string grouped, groupInfo, information, shapefileBase;
};
// outFolder ends with "/"; title is the track's file title.
GroupOutputPaths groupOutputPaths(const std::string& outFolder, const std::string& title);

// The track file with ",Group Number" on its first line and "," and the group of each further line's
// fix (0 for a line the loader passed over). Throws FileReadError when the file cannot be read.
std::string groupedCsvText(const std::string& trackPath, std::span<const TrackFix> fixes);

// Writes every output of a run as one set: "_grouped.csv" (groupedCsv, as groupedCsvText gives it), the
// ".shp" and ".shx" with one polygon record per group (clockwise), its box the union of the rings' boxes
// widened by 1 on an axis without extent ((-1, -1, 1, 1) without groups), the table of the 12 fields,
// the projection text, "_groupinfo.csv" and "Information.txt". Throws UserError when a file cannot be
// written; every output then stays as it was, so the files never mix two runs' groups.
void writeAttributeGroupOutputs(const GroupOutputPaths& paths, std::string_view groupedCsv,
                                std::span<const TrackFix> fixes, std::span<const TrackGroup> groups,
                                std::span<const std::vector<PlanePoint>> rings, const GroupRunSettings& settings,
                                const std::string& zone, const DbfDate& date, const DbfEncoder& encoder);

}  // namespace vorda
