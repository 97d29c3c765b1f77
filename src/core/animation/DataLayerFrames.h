#pragma once
// The frames of a data-layer video: the data layer toolbox's playback replayed step by step over the
// first map of its viewer. Which records of a file a frame shows (the trail) and where their colours
// stand in the colour ramp, where the nine label cells lie, what the label cells show, the video's
// rate and the frame size. The step times, the record search and the colour rules are the toolbox's
// own (core/pointdata/DataLayer), so the video always shows what the playback shows.
//
//     const TrailSettings trail{TrailMode::FixedLength, trailLength("3")};
//     for (const TrailMarker& m : trailMarkers(trail, r, k, steps))
//         draw(m.record, markerColor(rule, m, colors, palette));
#include "core/pointdata/DataLayer.h"
#include "core/shell/PaletteFile.h"
#include "core/vector/OverlayPlacement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Frames are at most this many pixels a side: a film of two such frames already takes some 400 MB.
inline constexpr int kLargestFrameSide = 8192;

inline constexpr char kNotAValidDimensionMessage[] = "Not a Valid Dimension!";

// A side of the output size as typed: a whole number from 1 to kLargestFrameSide; nullopt otherwise
// (not a number, 0, negative, fractional or too large).
std::optional<int> outputDimension(std::string_view text);

// The side that keeps the background's aspect ratio when the other side becomes typed: Round(to x typed
// / from), halves to even. nullopt when the background has no size along from.
std::optional<long long> coupledDimension(double typed, int from, int to);

// The marker radius in pixels of a marker size in twips: Int(size / 2) twips.
float markerRadius(int sizeTwips);

// --- Trails and colours ------------------------------------------------------------------------------

// The trail length of a fixed trail from the length box: its number made whole (halves to even), and at
// least 1, so a trail always holds the current record.
int trailLength(std::string_view text);

struct TrailSettings {
    TrailMode mode = TrailMode::Complete;
    int length = 1;  // records of a fixed trail, at least 1
};

// One marker of a file in a frame.
struct TrailMarker {
    int record = 0;               // from 1
    double rangePosition = 1;     // 0 to 1 in the colour range ("Color Range")
    double palettePosition = 1;   // 0 to 1 in the palette ("Follow Palette")
    friend bool operator==(const TrailMarker&, const TrailMarker&) = default;
};

// The markers a file with current record `current` gets in frame step of steps, oldest first (the
// current record last, on top). "None" and "Complete": the current record alone at the step's colour
// position, (step - 1) / (steps - 1) for "Complete" (1 for a single step) and 1 for "None", in the range
// and in the palette alike. "Fixed Length:" L: the records max(1, current - L + 1) to current; record j
// at range position (j - first) / (L - 1) and palette position (j - first) / (current - first), each 1
// where its divisor is 0. Nothing for a file without a current record (current below 1).
std::vector<TrailMarker> trailMarkers(const TrailSettings& trail, int current, int step, int steps);

// The colour of a marker by the toolbox's colour rule.
PackedColor markerColor(PointColorRule rule, const TrailMarker& marker, const FileColors& colors,
                        std::span<const PackedColor, 256> palette);

// --- Labels --------------------------------------------------------------------------------------------

inline constexpr int kLabelCells = 9;

// For each label cell (0 top left, 1 top centre, 2 top right, then the middle and bottom rows) the
// 1-based position in header of the column named for it; 0 for a cell without a name or whose name is
// not a field of the header.
std::array<int, kLabelCells> labelColumns(std::string_view header,
                                          const std::array<std::string, kLabelCells>& names);

// The text a label column shows for a record's line: the field, or "-1" when the line ends before it.
std::string labelText(std::string_view line, int column);

struct LabelPlace {
    double x = 0, y = 0;  // the top left of the text, in pixels
    friend bool operator==(const LabelPlace&, const LabelPlace&) = default;
};

// Where the text of cell (0 to 8) stands on a frame of W x H pixels, the text being w x h pixels: 5
// pixels from the frame's edges in the outer rows and columns, centred in the middle ones.
LabelPlace labelPosition(int cell, double W, double H, double w, double h);

// --- The frames ----------------------------------------------------------------------------------------

struct FrameMarker {
    PixelPoint centre;
    PackedColor colour = 0;
};

// What one frame shows, for the window to draw.
struct DataLayerFrame {
    int step = 0;                      // 1 to the number of steps
    bool newBackground = true;         // false on a complete trail: the markers add to the frames before
    std::vector<FrameMarker> markers;  // in drawing order, the files' current records on top
    std::optional<std::string_view> labelLine;  // the line of the first file's current record, if any
};

struct DataLayerFramesRequest {
    const DataLayerLoad* data = nullptr;
    DataLayerCalendar calendar;          // the step times; numSteps frames
    TrailSettings trail;
    PointColorRule rule = PointColorRule::Unset;
    std::vector<FileColors> colors;      // entry f for data file f (entry 0 unused)
    std::vector<Palette> palettes;       // likewise
    PlacementBox map;                    // the extent of the map the frames show, in map units
    int width = 0, height = 0;           // of a frame, in pixels
    std::string framePrefix;             // frame k is saved as framePrefix + k + ".bmp"
};

// Draws a frame and gives its width x height pixels (rows top-down, 0xRRGGBB as Qt's RGB32 holds
// them), which stay valid until the next call.
using DataLayerFrameDrawer = std::function<std::span<const std::uint32_t>(const DataLayerFrame&)>;
// Told the share of frames saved (0 to 100) after each; false stops the run.
using DataLayerFramesProgress = std::function<bool(int percent)>;

// Saves every frame of the video as a bitmap and returns their paths in step order. A stopped run
// returns none; a frame that cannot be saved throws its FileWriteError. Either way the frames saved
// before are removed.
std::vector<std::string> writeDataLayerFrames(const DataLayerFramesRequest& request, const DataLayerFrameDrawer& draw,
                                              const DataLayerFramesProgress& progress);

// --- The video -----------------------------------------------------------------------------------------

// The frames per second of a playback interval in seconds: 1 / the interval, made whole and held within
// 1 to 30 as every video's rate is. nullopt when the text is no number above 0.
std::optional<int> dataLayerFrameRate(std::string_view intervalSeconds);

}  // namespace vorda
