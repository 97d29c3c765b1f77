#pragma once
// What the viewer reports about the pointer: the map coordinates of a picture point, the cell under it,
// where the other maps mark the same ground position, and map distances for the measurement tool.
// Picture positions and sizes are twips.
#include "core/shell/GridGeometry.h"
#include "core/viewer/ZoomWindow.h"

#include <optional>
#include <string>

namespace vorda {

// The map coordinates of picture point (x, y) of a picture with inner size width x height that shows
// zoom window z: the pointer itself, not the centre of a cell; Y grows towards the north.
double pointerMapX(double x, double width, const ZoomWindow& z, const GridGeometry& grid);
double pointerMapY(double y, double height, const ZoomWindow& z, const GridGeometry& grid);

// "X: " or "Y: " followed by the value rounded to decimals (halves to even) in its shortest form.
std::string coordinateText(const char* label, double value, int decimals);

struct CellIndex {
    long long c = 0;
    long long r = 0;
    friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

// The cell under the pointer at fractions (u, v) of the picture: Int of the ground fraction times the
// cell count, plus 1; below 0 becomes 0 (column 0 and row 0 read 0). nullopt when u or v is 1 or more
// (the pointer right of or below the picture) or the position cannot be computed.
std::optional<CellIndex> pointerCell(double u, double v, const ZoomWindow& z, const GridGeometry& grid);

// The ground position of picture fractions (u, v) as fractions of the whole map.
struct GroundPoint {
    double gx = 0;
    double gy = 0;
};
GroundPoint groundPoint(double u, double v, const ZoomWindow& z);

// The cross that marks ground point g on another map showing zoom window z in a picture of outer size
// width x height: its centre, or nullopt when g lies outside that zoom window (edges count as inside).
struct CrossCentre {
    double px = 0;
    double py = 0;
};
std::optional<CrossCentre> crossCentre(GroundPoint g, const ZoomWindow& z, double width, double height);

// Distances of picture point x (or y) from the map's western (or northern) edge in map units, for the
// measurement tool; the Y distance grows towards the south.
double screenToMapX(double x, double width, const ZoomWindow& z, const GridGeometry& grid);
double screenToMapY(double y, double height, const ZoomWindow& z, const GridGeometry& grid);

}  // namespace vorda
