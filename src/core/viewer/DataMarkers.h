#pragma once
// Data-layer markers of a viewer: the circles the data layer toolbox places on every map at each
// playback step, optionally with a trail of earlier positions. A marker is known by its name
// (MarkerShapeName of map, data file and marker index); the toolbox brings markers to the front and
// removes them by the same names. The viewer paints the visible markers of a map over its image.
//
// The placement rule here is the one every overlay of map points uses (markers, the data-layer video
// frames, shapefile overlays), so all of them agree on where a map point lies in a picture.
#include "core/shell/GridGeometry.h"
#include "core/viewer/ZoomWindow.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// What a map picture shows: its scale width and height (twips for a viewer's map picture) and its
// zoom window.
struct PictureView {
    double width = 0;
    double height = 0;
    ZoomWindow zoom;
};

struct PicturePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// The picture position of map point (xx, yy) (easting, northing) on grid: the same share of the zoom
// window across and down as the point has of the map (scaled by the grid's size as written). A point on the northern edge of the zoom window lies at 0, one on its
// southern edge at height. nullopt when the geometry or the zoom window has no size.
std::optional<PicturePoint> picturePosition(double xx, double yy, const GridGeometry& grid, const PictureView& view);

struct DataMarker {
    int map = 1;
    int layer = 1;  // the data file's number
    int index = 1;  // the marker's place in its trail
    double left = 0;  // upper-left corner in the picture's units
    double top = 0;
    double size = 0;  // width and height
    std::int32_t color = 0;  // R + 256 * G + 65536 * B, solid fill, no border
    bool visible = false;
    std::uint64_t order = 0;  // drawing order: higher lies above
};

// What a map's painter must draw to bring its picture of the markers up to date since it last asked:
// every visible marker again (redraw), or only the markers placed above everything it drew before.
struct MarkerLayerUpdate {
    bool redraw = true;
    std::vector<const DataMarker*> markers;  // lowest first
};

// The markers of one viewer, by name.
//
// A long trail is drawn once: a painter keeps its map's markers as a picture and asks takeLayerUpdate
// for what changed. New markers, and markers brought to the front that were not yet drawn, only add to
// that picture; a change to a marker already drawn (moved, recoloured, removed, raised) asks for a redraw.
class DataMarkers {
public:
    const DataMarker* find(const std::string& name) const;
    const DataMarker* find(int map, int layer, int index) const;
    bool exists(int map, int layer, int index) const { return find(map, layer, index) != nullptr; }
    std::size_t size() const { return markers_.size(); }

    // A new, hidden marker at the picture's upper-left corner, above every other; the existing one when
    // the name is taken (to be changed).
    DataMarker& create(int map, int layer, int index, double size);
    // A marker to be changed; nullptr when there is none.
    DataMarker* get(int map, int layer, int index);

    // False when no marker has the name.
    bool bringToFront(const std::string& name);
    bool remove(const std::string& name);
    // Removes every marker of a data file on map m, hidden ones included; returns how many.
    std::size_t removeLayer(int map, int layer);
    void clear();

    // The visible markers of map m, lowest first.
    std::vector<const DataMarker*> paintOrder(int map) const;

    // What map m's painter must draw now (see above); what it returns counts as drawn. forceRedraw: the
    // painter lost its picture (a new size) and needs every marker.
    MarkerLayerUpdate takeLayerUpdate(int map, bool forceRedraw = false);

private:
    struct Layer {
        std::uint64_t drawnUpTo = 0;  // markers of this order and below are in the painter's picture
        bool stale = true;
        std::vector<std::string> fresh;  // created since, above every drawn marker
    };
    Layer* layer(int map);
    // A drawn marker changes: its picture is out of date.
    void changing(const DataMarker& m);

    std::map<std::string, DataMarker> markers_;
    std::uint64_t nextOrder_ = 0;
    std::array<Layer, 5> layers_{};  // maps 1 to 4; 0 for any other map number
};

// One call of DrawMark: the point (easting, northing) of data file layer at playback step step
// (counted from 1; a lower step counts as 1), placed as a circle of the colour and size given, with
// trail 0 (none), a positive length, or a negative number (every step keeps its marker).
struct MarkStep {
    double xx = 0;
    double yy = 0;
    int tail = 0;
    std::int32_t color = 0;
    double size = 0;
    int layer = 1;
    int step = 1;
};

// Places data file layer's marker on each map m = 1 ... maps.size() (maps[m - 1] is map m's picture):
// - no trail: marker 1 moves to the point;
// - a trail still growing (step <= tail) or a complete trail: marker step is placed at the point;
// - a full trail (step > tail): marker k takes the place of marker k + 1 for k = 1 ... tail - 1 (keeping
//   its colour), and marker tail, the head, moves to the point in the new colour.
// Markers are created when missing and otherwise reused; a point whose position cannot be computed
// leaves the marker where it was. Returns the index of the marker placed at the point (LDA).
int DrawMark(DataMarkers& markers, const GridGeometry& grid, std::span<const PictureView> maps,
             const MarkStep& mark);

}  // namespace vorda
