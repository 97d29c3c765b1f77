#pragma once
// Comma-separated point files as overlays and as point sets of the analyses: columns are found by
// their exact names, coordinates read by their leading number ("12.5m" is 12.5, "." always the
// decimal point), and every pair passes the projection step. Blank lines are passed over; rows whose
// coordinates (or, for tracks, date and time) do not read are skipped and counted, never taken for 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"
#include "core/vector/OverlayPlacement.h"
#include "core/vector/OverlayProjection.h"
#include "core/vector/ShapefileExtent.h"

namespace vorda {

// A point file that lacks a named column, or cannot be opened:
// "Not All Column Headings in " & path & " Have Been Specified!"
class MissingColumnHeadings : public UserError {
public:
    explicit MissingColumnHeadings(const std::string& path);
};

// The points of a point shapefile (isShapefile) or of the xName and yName columns of a point file.
// Throws MissingColumnHeadings for a point file without both columns, PointFileHeaderTooLong for a
// first line too long to read; the caller then has no points.
LoadedPoints LoadPointCoords(const std::string& path, const OverlayProjection& projection, bool isShapefile,
                             std::string_view xName, std::string_view yName);

// One fix of a track: its position, the moment its date and time columns name (joined by a blank),
// its group (0 until grouped) and the number of its data line (1 for the line after the header).
struct TrackFix {
    PlanePoint position;
    DateTime time;
    int group = 0;
    std::uint64_t dataLine = 0;
};

struct LoadedTrack {
    std::vector<TrackFix> fixes;
    std::size_t skipped = 0;
    int zone = 0;  // the UTM zone an export of the fixes names (ProjectionStep::exportZone)
};

// The fixes of a point file from its xName, yName, dateName and timeName columns, in file order.
// Throws MissingColumnHeadings when any of the four is missing, PointFileHeaderTooLong as above.
LoadedTrack LoadCsvTrack(const std::string& path, const OverlayProjection& projection, std::string_view xName,
                         std::string_view yName, std::string_view dateName, std::string_view timeName);

// The box of the rows whose X and Y both read and are not 0, its corners through the projection step.
// No extent for a file that cannot be read, lacks a column, has no such row, or whose corners cannot
// be converted.
std::optional<ShapeExtent> GetCsvPointExtent(const std::string& path, std::string_view xName, std::string_view yName,
                                             const OverlayProjection& projection);

// The rows of a point file as shapes, one point per row whose X and Y read and convert; nullopt when the
// file cannot be read or lacks a column.
std::optional<ProjectedShapes> projectedCsvPoints(const std::string& path, std::string_view xName,
                                                  std::string_view yName, const OverlayProjection& projection);

// The circle centres of a point file's rows on a picture; nullopt when the file cannot be read or lacks
// a column (then nothing is drawn and the picture is left as it was).
std::optional<std::vector<PixelPoint>> csvPointPixels(const std::string& path, std::string_view xName,
                                                      std::string_view yName, const OverlayProjection& projection,
                                                      const PlacementBox& box, const PictureSize& picture);

}  // namespace vorda
