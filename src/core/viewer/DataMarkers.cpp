#include "core/viewer/DataMarkers.h"

#include "core/shell/FileNames.h"

#include <algorithm>
#include <cmath>

namespace vorda {

std::optional<PicturePoint> picturePosition(double xx, double yy, const GridGeometry& grid, const PictureView& view) {
    const double fx = (xx - grid.xllcorner) / grid.widthAsWritten();
    const double fy = (yy - grid.yllcorner) / grid.heightAsWritten();
    // fy counts from the southern edge, y1 from the northern one: the point lies (1 - fy) - y1 of the
    // map's height below the zoom window's top edge.
    const ZoomWindow& z = view.zoom;
    const PicturePoint p{view.width * (fx - z.x1) / z.ZW, view.height * ((1 - fy) - z.y1) / z.ZH};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

const DataMarker* DataMarkers::find(const std::string& name) const {
    auto it = markers_.find(name);
    return it == markers_.end() ? nullptr : &it->second;
}

const DataMarker* DataMarkers::find(int map, int layer, int index) const {
    return find(MarkerShapeName(map, layer, index));
}

DataMarkers::Layer* DataMarkers::layer(int map) {
    return &layers_[map >= 1 && map <= 4 ? static_cast<std::size_t>(map) : 0];
}

void DataMarkers::changing(const DataMarker& m) {
    Layer* l = layer(m.map);
    if (m.order <= l->drawnUpTo) l->stale = true;
}

DataMarker* DataMarkers::get(int map, int layer, int index) {
    auto it = markers_.find(MarkerShapeName(map, layer, index));
    if (it == markers_.end()) return nullptr;
    changing(it->second);
    return &it->second;
}

DataMarker& DataMarkers::create(int map, int layer, int index, double size) {
    auto [it, added] = markers_.try_emplace(MarkerShapeName(map, layer, index));
    DataMarker& m = it->second;
    if (added) {
        m.map = map;
        m.layer = layer;
        m.index = index;
        m.size = size;
        m.order = ++nextOrder_;
        // A stale picture is redrawn whole: no need to remember what is new.
        if (Layer* l = this->layer(map); !l->stale) l->fresh.push_back(it->first);
    } else {
        changing(m);
    }
    return m;
}

bool DataMarkers::bringToFront(const std::string& name) {
    auto it = markers_.find(name);
    if (it == markers_.end()) return false;
    DataMarker& m = it->second;
    if (m.order <= layer(m.map)->drawnUpTo) {
        // Drawn already, under what came later: the picture is redrawn; else the marker is still among
        // the fresh ones and is drawn in its new place in the order.
        layer(m.map)->stale = true;
    }
    m.order = ++nextOrder_;
    return true;
}

bool DataMarkers::remove(const std::string& name) {
    auto it = markers_.find(name);
    if (it == markers_.end()) return false;
    layer(it->second.map)->stale = true;
    markers_.erase(it);
    return true;
}

std::size_t DataMarkers::removeLayer(int map, int layer) {
    // The names of one map and file share their start and lie together in name order; a file number of
    // four digits can share that start too, so each marker's own numbers decide.
    std::string prefix = MarkerShapeName(map, layer, 0);
    prefix.resize(prefix.size() - 5);
    std::size_t removed = 0;
    for (auto it = markers_.lower_bound(prefix); it != markers_.end() && it->first.starts_with(prefix);) {
        if (it->second.map == map && it->second.layer == layer) {
            it = markers_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed > 0) this->layer(map)->stale = true;
    return removed;
}

void DataMarkers::clear() {
    markers_.clear();
    for (Layer& l : layers_) l = Layer{};
}

MarkerLayerUpdate DataMarkers::takeLayerUpdate(int map, bool forceRedraw) {
    Layer& l = *layer(map);
    MarkerLayerUpdate update;
    update.redraw = l.stale || forceRedraw;
    if (update.redraw) {
        update.markers = paintOrder(map);
    } else {
        for (const std::string& name : l.fresh)
            if (const DataMarker* m = find(name); m && m->visible) update.markers.push_back(m);
        std::sort(update.markers.begin(), update.markers.end(),
                  [](const DataMarker* a, const DataMarker* b) { return a->order < b->order; });
    }
    l.fresh.clear();
    l.stale = false;
    l.drawnUpTo = nextOrder_;
    return update;
}

std::vector<const DataMarker*> DataMarkers::paintOrder(int map) const {
    std::vector<const DataMarker*> out;
    for (const auto& [name, m] : markers_)
        if (m.map == map && m.visible) out.push_back(&m);
    std::sort(out.begin(), out.end(), [](const DataMarker* a, const DataMarker* b) { return a->order < b->order; });
    return out;
}

namespace {

// Moves marker to the point when its position can be computed and shows it in the new colour.
void placeAt(DataMarker& marker, const std::optional<PicturePoint>& at, std::int32_t color) {
    if (at) {
        marker.left = at->x;
        marker.top = at->y;
    }
    marker.color = color;
    marker.visible = true;
}

// The placing steps for marker k on every map.
void placeMarker(DataMarkers& markers, const GridGeometry& grid, std::span<const PictureView> maps,
                 const MarkStep& mark, int k) {
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const int m = static_cast<int>(i) + 1;
        DataMarker* marker = markers.get(m, mark.layer, k);
        if (!marker) marker = &markers.create(m, mark.layer, k, mark.size);
        placeAt(*marker, picturePosition(mark.xx, mark.yy, grid, maps[i]), mark.color);
    }
}

}  // namespace

int DrawMark(DataMarkers& markers, const GridGeometry& grid, std::span<const PictureView> maps,
             const MarkStep& mark) {
    const int step = std::max(mark.step, 1);
    if (mark.tail == 0) {
        placeMarker(markers, grid, maps, mark, 1);
        return 1;
    }
    if (mark.tail < 0 || step <= mark.tail) {
        placeMarker(markers, grid, maps, mark, step);
        return step;
    }
    // A full trail moves on: each older marker takes its successor's place, the head takes the point.
    for (int k = 1; k < mark.tail; ++k) {
        for (std::size_t i = 0; i < maps.size(); ++i) {
            const int m = static_cast<int>(i) + 1;
            DataMarker* marker = markers.get(m, mark.layer, k);
            if (!marker) {
                placeAt(markers.create(m, mark.layer, k, mark.size), picturePosition(mark.xx, mark.yy, grid, maps[i]),
                        mark.color);
                continue;
            }
            if (const DataMarker* next = markers.find(m, mark.layer, k + 1)) {
                marker->left = next->left;
                marker->top = next->top;
            }
            marker->visible = true;
        }
    }
    placeMarker(markers, grid, maps, mark, mark.tail);
    return mark.tail;
}

}  // namespace vorda
