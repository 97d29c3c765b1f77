/*
 * Finds compact runs of consecutive fixes greedily. Each row's shortest qualifying run is computed
 * once as a seed; then the tightest seed left is grown in both directions, its rows are marked,
 * and the seeds it overlaps are discarded. The group field of the fixes is the shared state: it
 * blocks growth into rows already taken.
 */
#include "core/vector/AttributeGroups.h"

#include <cmath>
#include <optional>

namespace vorda {

// Needs first <= last, both valid rows. Deviations need the finished mean, hence two passes. For x
// = 0, 0, 0, 8 the mean is 2, SdX is sqrt(48 / 4), about 3.46, and MadX is 12 / 4 = 3.
GroupStats groupStats(std::span<const TrackFix> fixes, std::size_t first, std::size_t last) {
    const double n = static_cast<double>(last - first + 1);
    GroupStats s;
    double sx = 0, sy = 0;
    for (std::size_t r = first; r <= last; ++r) {
        sx += fixes[r].position.x;
        sy += fixes[r].position.y;
    }
    s.MeanX = sx / n;
    s.MeanY = sy / n;
    double qx = 0, qy = 0, ax = 0, ay = 0;
    for (std::size_t r = first; r <= last; ++r) {
        const double dx = fixes[r].position.x - s.MeanX;
        const double dy = fixes[r].position.y - s.MeanY;
        qx += dx * dx;
        qy += dy * dy;
        ax += std::abs(dx);
        ay += std::abs(dy);
    }
    s.SdX = std::sqrt(qx / n);
    s.SdY = std::sqrt(qy / n);
    s.MadX = ax / n;
    s.MadY = ay / n;
    return s;
}

namespace {

struct Seed {
    std::size_t last = 0;
    double spread = 0;  // SdX + SdY
};

// The seed at row i among the ungrouped rows, if one forms there.
std::optional<Seed> seedAt(std::span<const TrackFix> fixes, std::size_t i, const GroupSettings& settings) {
    for (std::size_t j = 1; i + j < fixes.size(); ++j) {
        if (fixes[i + j].group != 0) return std::nullopt;
        const double seconds = static_cast<double>(dateDiff(DateUnit::Second, fixes[i].time, fixes[i + j].time));
        // The first j meeting both limits ends the search. With 300 seconds, size 4 and fixes a
        // minute apart, j = 4 spans only 240 seconds, so the seed ends at j = 5 and holds 6 rows.
        if (seconds >= settings.minGroupTime && static_cast<double>(j) >= settings.minGroupSize) {
            const GroupStats s = groupStats(fixes, i, i + j);
            return Seed{i + j, s.SdX + s.SdY};
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<TrackGroup> AttributeGroups(std::vector<TrackFix>& fixes, const GroupSettings& settings,
                                        const std::function<void(int)>& progress) {
    std::vector<TrackGroup> groups;
    const std::size_t n = fixes.size();
    // A seed depends only on its own rows being ungrouped, so the seeds found once stay valid until a
    // group takes one of their rows; then they are gone, never changed.
    std::vector<std::optional<Seed>> seeds(n);
    for (std::size_t i = 0; i < n; ++i)
        if (fixes[i].group == 0) seeds[i] = seedAt(fixes, i, settings);

    const auto clamp = [&](double value) {
        return settings.useMinRadius && value < settings.minRadius ? settings.minRadius : value;
    };
    // The comparison is strict, so a run without spread admits nothing, not even a fix on its
    // mean, unless a minimum radius widens the rectangle.
    const auto inside = [&](const TrackFix& f, const GroupStats& s) {
        const double tx = clamp(s.SdX * settings.confidence);
        const double ty = clamp(s.SdY * settings.confidence);
        return std::abs(f.position.x - s.MeanX) < tx && std::abs(f.position.y - s.MeanY) < ty;
    };

    while (static_cast<int>(groups.size()) < settings.maxGroups) {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < n; ++i)
            if (seeds[i] && (!best || seeds[i]->spread < seeds[*best]->spread)) best = i;
        if (!best) break;

        std::size_t s = *best, e = seeds[*best]->last;
        bool forward = true, backward = true;
        GroupStats stats;
        while (forward || backward) {
            stats = groupStats(fixes, s, e);
            // These stops come before the neighbours are read, keeping s - 1 and e + 1 within the
            // track.
            if (s == 0) backward = false;
            if (e == n - 1) forward = false;
            if (forward) {
                if (fixes[e + 1].group != 0 || !inside(fixes[e + 1], stats)) forward = false;
                else ++e;
            }
            // Tested against the same statistics as the forward step, even if that just added a
            // row. A direction that stops is not retried. The loop ends only after a pass that
            // adds nothing, so stats describe exactly s..e.
            if (backward) {
                if (fixes[s - 1].group != 0 || !inside(fixes[s - 1], stats)) backward = false;
                else --s;
            }
        }
        const int g = static_cast<int>(groups.size()) + 1;
        for (std::size_t r = s; r <= e; ++r) fixes[r].group = g;
        groups.push_back({s, e, stats});
        // Seeds starting after e cannot overlap. For a group of rows 10..20, a seed 7..9 survives
        // and 7..10 goes; the winning seed goes too, so the outer loop advances.
        for (std::size_t i = 0; i <= e; ++i)
            if (seeds[i] && seeds[i]->last >= s) seeds[i].reset();
        if (progress) progress(g);
    }
    return groups;
}

}  // namespace vorda
