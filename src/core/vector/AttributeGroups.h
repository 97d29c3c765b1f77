#pragma once
// Attribute groups of a track: runs of consecutive fixes that stay close to their own mean position
// for at least a minimum time. The fixes are taken in file order as time order and never sorted.
//
// Groups form one at a time. The seed of a group is the ungrouped run from some row i to the first
// row i + j with j >= minSize and at least minTime seconds after row i; of all seeds the one with the
// smallest SdX + SdY wins (the lower row on a tie). The seed then grows forward and backward, a fix at
// a time, while the next fix lies strictly inside the rectangle of half-widths k x SdX and k x SdY
// around the group's mean (each half-width raised to the minimum radius when one is set), never into
// a grouped row. Statistics are always computed afresh over the group's rows.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "core/vector/CsvOverlays.h"

namespace vorda {

struct GroupSettings {
    double minGroupTime = 300;  // seconds
    double minGroupSize = 4;    // a seed holds at least this many fixes after its first
    double confidence = 1;      // k standard deviations
    bool useMinRadius = false;
    double minRadius = 15;      // metres, a floor of both half-widths when useMinRadius
    int maxGroups = 50;
};

// Means, population standard deviations (divided by n) and mean absolute deviations of X and Y.
struct GroupStats {
    double MeanX = 0, MeanY = 0, SdX = 0, SdY = 0, MadX = 0, MadY = 0;
    friend bool operator==(const GroupStats&, const GroupStats&) = default;
};

struct TrackGroup {
    std::size_t first = 0, last = 0;  // rows, 0-based, inclusive
    GroupStats stats;                 // over first..last
};

// The statistics of fixes[first..last].
GroupStats groupStats(std::span<const TrackFix> fixes, std::size_t first, std::size_t last);

// Groups the fixes: each fix of group g (1, 2, ... in the order groups form) gets group = g, the others
// keep 0 (the fixes must enter with 0). progress is called after each group with the number formed.
std::vector<TrackGroup> AttributeGroups(std::vector<TrackFix>& fixes, const GroupSettings& settings,
                                        const std::function<void(int)>& progress = {});

}  // namespace vorda
