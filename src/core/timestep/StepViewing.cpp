/*
 * Holds the arithmetic of the step viewer: timer intervals, conversion between image, map and
 * bitmap positions, and the loading of a step's cells. Apart from readStepGrid the functions are
 * pure and keep no state. The signed size that zoomDrag returns is in the form zoomSource takes.
 */
#include "core/timestep/StepViewing.h"

#include <cmath>

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"

namespace vorda {

std::optional<int> playbackInterval(double fps) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(fps > 0) || !std::isfinite(fps)) return std::nullopt;
    // 40 frames a second give 25 ms and 16 give 62, from 62.5. At 2000 the 0.5 rounds to 0, which
    // the next test refuses.
    const double interval = roundHalfEven(1000.0 / fps, 0);
    if (interval < 1 || interval > 65535) return std::nullopt;
    return static_cast<int>(interval);
}

double pointerToMapX(const GridGeometry& g, double x, double W) {
    return g.xllcorner + g.cellsize * (g.ncols * (x / W));
}

// Image y grows downwards and map y upwards, hence the 1 - y / H: the image's top gives yllcorner
// plus the full height, its bottom yllcorner itself.
double pointerToMapY(const GridGeometry& g, double y, double H) {
    return g.yllcorner + g.cellsize * (g.nrows * (1 - y / H));
}

std::optional<std::pair<int, int>> cellUnderPointer(const GridGeometry& g, double x, double y, double W, double H) {
    if (!(W > 0) || !(H > 0)) return std::nullopt;
    const double c = std::floor(g.ncols * x / W) + 1;
    const double r = std::floor(g.nrows * y / H) + 1;
    // Checked while still doubles, so the casts below get values that fit. A pointer exactly on
    // the right edge, x = W, gives column ncols + 1 and so no cell.
    if (!(c >= 1 && c <= g.ncols && r >= 1 && r <= g.nrows)) return std::nullopt;
    return std::pair{static_cast<int>(c), static_cast<int>(r)};
}

namespace {
double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

// For a 4 x 3 window a drag of 80 x 30 becomes 40 x 30: its ratio of 2.67 exceeds 1.33, so the
// width gives way. Only the side that is too long is shortened, so the result stays inside the
// clamped box.
ZoomDrag zoomDrag(double px, double py, double x, double y, double W, double H, double zw, double zh) {
    x = std::max(x, 0.0);
    y = std::max(y, 0.0);
    double dx = x - px;
    double dy = y - py;
    if (px + dx > W) dx = W - px;
    if (py + dy > H) dy = H - py;
    // Guards the division by dy.
    if (dy != 0) {
        if (std::fabs(dx / dy) < zw / zh)
            dy = sign(dy) * std::fabs(dx * zh / zw);
        else
            dx = sign(dx) * std::fabs(dy * zw / zh);
    }
    return {dx, dy};
}

ZoomSource zoomSource(int bw, int bh, double W, double H, double px, double py, double sw, double sh) {
    double left = bw * px / W, top = bh * py / H;
    double width = bw * sw / W, height = bh * sh / H;
    // A negative size means the drag went left, so the left edge is the press point plus the size.
    // With a 200 pixel bitmap on W = 1000, a press at 600 and a size of -200, left is 80 and width
    // 40. The height is treated alike on its own.
    if (width < 0) {
        left = bw * (px + sw) / W;
        width = -width;
    }
    if (height < 0) {
        top = bh * (py + sh) / H;
        height = -height;
    }
    return {roundToInteger(left), roundToInteger(top), roundToInteger(width), roundToInteger(height)};
}

void readStepGrid(const std::string& path, const ConstraintMask& mask, Grid<double>& cells) {
    AsciiGridReader reader(path);
    // Must come before the rows are read, because each row goes straight into cells, whose width
    // it has to match.
    if (reader.header().ncols != cells.ncols() || reader.header().nrows != cells.nrows())
        throw FileReadError("The step grid " + path + " is not of the run's size.");
    // A mask of another size than the grid, an empty one for instance, is not applied and every
    // cell keeps its value.
    const bool masked = mask.ncols() == cells.ncols() && mask.nrows() == cells.nrows();
    for (int r = 1; r <= cells.nrows(); ++r) {
        const std::span<double> row = cells.row(r);
        if (!reader.readRow(row)) throw FileReadError("The step grid " + path + " ends early.");
        if (!masked) continue;
        const std::span<const std::uint8_t> keep = mask.row(r);
        for (std::size_t c = 0; c < row.size(); ++c)
            if (keep[c] != 1) row[c] = 0;
    }
}

}  // namespace vorda
