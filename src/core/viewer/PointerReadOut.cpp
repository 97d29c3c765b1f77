/*
 * Converts between picture positions, fractions of the whole map, cells and map units. Each
 * conversion scales a picture fraction by the zoom window's size and adds its origin; crossCentre
 * runs the same step backwards to place a ground point in another picture.
 */
#include "core/viewer/PointerReadOut.h"

#include "core/shell/NumberText.h"

#include <cmath>

namespace vorda {

double pointerMapX(double x, double width, const ZoomWindow& z, const GridGeometry& g) {
    const double fx = x / width;
    return g.xAt((fx * z.ZW + z.x1) * g.ncolsAsWritten);
}

double pointerMapY(double y, double height, const ZoomWindow& z, const GridGeometry& g) {
    const double fy = y / height;
    // Picture y grows downward while yAt counts rows from the south, hence the 1 minus. A quarter
    // of the way down a full view of 100 rows gives yAt(75).
    return g.yAt((1 - (fy * z.ZH + z.y1)) * g.nrowsAsWritten);
}

std::string coordinateText(const char* label, double value, int decimals) {
    return std::string(label) + roundedText(value, decimals);
}

std::optional<CellIndex> pointerCell(double u, double v, const ZoomWindow& z, const GridGeometry& g) {
    // Written as negations so that NaN is turned away too.
    if (!(u < 1) || !(v < 1)) return std::nullopt;
    const double fc = std::floor((u * z.ZW + z.x1) * g.ncolsAsWritten);
    const double fr = std::floor((v * z.ZH + z.y1) * g.nrowsAsWritten);
    // Far beyond any grid: no cell to show.
    if (!(std::fabs(fc) < 1e15) || !(std::fabs(fr) < 1e15)) return std::nullopt;
    // The bound above keeps the casts defined. A floor of 50 gives column 51, and a floor of -3
    // gives -2, then 0.
    CellIndex cell{static_cast<long long>(fc) + 1, static_cast<long long>(fr) + 1};
    if (cell.c < 0) cell.c = 0;
    if (cell.r < 0) cell.r = 0;
    return cell;
}

GroundPoint groundPoint(double u, double v, const ZoomWindow& z) { return {z.x1 + z.ZW * u, z.y1 + z.ZH * v}; }

std::optional<CrossCentre> crossCentre(GroundPoint g, const ZoomWindow& z, double width, double height) {
    if (!(z.x1 <= g.gx && g.gx <= z.x1 + z.ZW && z.y1 <= g.gy && g.gy <= z.y1 + z.ZH)) return std::nullopt;
    // A window of zero size can still contain the point on its edge and would divide by zero
    // below.
    if (!(z.ZW > 0) || !(z.ZH > 0)) return std::nullopt;
    return CrossCentre{(g.gx - z.x1) / z.ZW * width, (g.gy - z.y1) / z.ZH * height};
}

double screenToMapX(double x, double width, const ZoomWindow& z, const GridGeometry& g) {
    return g.widthAsWritten() * (z.ZW * x / width + z.x1);
}

double screenToMapY(double y, double height, const ZoomWindow& z, const GridGeometry& g) {
    return g.heightAsWritten() * (z.ZH * y / height + z.y1);
}

}  // namespace vorda
