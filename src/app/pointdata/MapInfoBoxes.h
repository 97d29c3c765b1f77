#pragma once
// The five map boxes of the interpolation windows (columns, rows, lower left X and Y, cell size), filled
// from the header of an existing grid or of a constraint grid, by line position.
#include <QString>
#include <array>
#include <optional>

class QLineEdit;

namespace vorda {

using MapInfoBoxes = std::array<QLineEdit*, 5>;

// "Load Constraint": the grid chosen must be a constraint ("Bad Constraint!" otherwise, the boxes left
// alone); its first five header values fill the boxes. Returns its path; nullopt when the dialog was
// cancelled or the grid refused or unreadable.
std::optional<QString> loadConstraintMapInfo(const MapInfoBoxes& boxes);

// "Load Map Info": the first five header values of the grid chosen fill the boxes; the grid is not
// tested. fileName presets the dialog. A grid with fewer lines fills the boxes its lines reach.
void loadMapInfo(const MapInfoBoxes& boxes, const QString& fileName = {});

}  // namespace vorda
