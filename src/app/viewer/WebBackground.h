#pragma once
// The viewer's web background work: the zone question, the imagery of the view's extent for
// "Get Map from Web", and "Convert to Raster Data" of a web layer. The viewer window calls these from
// its menu handlers; every dialog goes through platform(), every download through tileService().
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "core/shell/GridGeometry.h"

namespace vorda {

// The view's grid (a GridGeometry) is read as UTM metres by the web layers.

// Sets the text of the viewer's status panel (the last panel of its status bar).
using StatusText = std::function<void(const QString&)>;

inline constexpr char kZonePrompt[] = "Zone?";
inline constexpr char kReenterZonePrompt[] = "Please Re-Enter Zone";

// Asks "Specify UTM Zone" (default "10") until the answer is a whole number from 1 to 60, showing
// "Not a Valid Zone Number (1 to 60)" (OK asks again, Cancel ends) for any other answer. The zone text
// is the number followed by the northern band "S"; std::nullopt for an empty answer, Cancel, or Cancel
// on the message.
std::optional<std::string> askUtmZoneText(const QString& prompt);

// "Get Map from Web": the view's extent in theme's imagery, stretched to ncols x nrows pixels (one pixel
// per cell), progress on the status panel. Tiles that could not be loaded are named in a message
// afterwards (their squares are black). datum is the global datum setting. std::nullopt, after a
// message, when no picture can be made (an extent the service cannot cover, too many tiles); the caller
// then takes its new map slot away again.
std::optional<QImage> fetchViewBackground(const GridGeometry& view, int theme, const std::string& zoneText, int datum,
                                          const StatusText& status);

// A web layer of the view: its layer name ("Aerial Photograph", "Topographic Map", "Urban Area") and
// its picture of ncols x nrows pixels.
struct WebLayer {
    std::string layerName;
    QImage picture;
};

// "Convert to Raster Data" (the whole menu action): file, overwrite and mode questions, resampled or
// full-resolution grid, "Done" on the status panel. workingDirectory ends with "/". Returns whether a
// grid was written; a failure (download, picture, file) is shown as a message and leaves an existing
// file as it was. The grid files of the view's maps (mapFiles) are refused as the output: the view
// reads them again.
bool convertWebLayerToRaster(const WebLayer& layer, const GridGeometry& view, const QString& workingDirectory, int datum,
                             const StatusText& status, const QStringList& mapFiles = {});

}  // namespace vorda
