#pragma once
// Class maps: the distinct values of a class grid become rows of a table, each row gets an output text,
// and the factor grid is the class grid with every cell replaced by its class's output.
//
// A row is keyed by its class value rounded to an integer (halves to even); keys run from 0 to 32767 and
// 31415 is reserved, so a value below -0.5, one keyed 31415 or two values of one key cannot be rows.
// No-data cells (the sixth header value) are no class: the export writes the grid's no-data text there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/mapgen/PreviewGeometry.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/NumberText.h"
#include "core/viewer/MapRenderer.h"

namespace vorda {

inline constexpr int kClassTemplateKey = 31415;
inline constexpr int kMaxClassKey = 32767;

struct ClassScan {
    GridHeader header;
    std::vector<double> values;  // the distinct data values, ascending
};

// Reads every item after the header to the end of the file. progress(itemsRead, ncols x nrows) runs after
// every 2000th item. Throws UserError naming the grid when it cannot be read.
ClassScan scanClasses(const std::string& path,
                      const std::function<void(long long itemsRead, long long cells)>& progress = {});

// The class's row key, or the reason it cannot have one.
struct ClassKeys {
    std::vector<int> keys;  // of the values before the first that cannot have a row
    std::string error;      // empty when every value has a row
};
ClassKeys classRowKeys(const std::vector<double>& values);

// "Scale": every output that is a number becomes 255 x (x - smallest) / (largest - smallest) in the plain
// form, unrounded; empty and other texts stay. Nothing changes when no output is a number.
std::vector<std::string> scaleClassOutputs(const std::vector<std::string>& outputs);

// The colour of class k (1 to n) in a preview: green to magenta; a lone class is green.
struct RampColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const RampColor&, const RampColor&) = default;
};
RampColor classRampColor(int k, int n);

// The class preview's colour of a cell: its value rounded (halves to even) is its class key; a key with a
// colour takes it, a no-data cell or a key without one keeps its pixel.
struct ClassColourRule {
    std::optional<double> nodata;
    const std::map<int, Pixel>* colours;
    Pixel operator()(double v) const {
        if (nodata && v == *nodata) return kKeepPixel;
        const auto found = colours->find(static_cast<int>(roundToInteger(v)));
        return found == colours->end() ? kKeepPixel : found->second;
    }
};

// The preview fitted into the box (twips) and its dots: every cell on the lattice is drawn as a dot of
// dotSize pixels. Throws UserError when a dot would be wider than 255 pixels.
PreviewGeometry classPreview(int ncols, int nrows, int boxWidthTwips, int boxHeightTwips, int twipsPerPixel);

// Paints a lattice row of the preview (one pixel per lattice column, kKeepPixel for a cell without a dot)
// as its dots: cell (c, r) is a square of dotSize pixels whose upper-left pixel lies dotSize / 2 (whole
// pixels) above and left of the point ((c - 1) x width / (ncols - 1), (r - 1) x height / nrows) rounded
// (halves away from zero); a grid of one column has its dots on the left edge. Clipped to the picture.
void paintClassDotRow(std::span<const Pixel> latticeRow, int row, const PreviewGeometry& preview, int ncols,
                      int nrows, Pixel* image, int width, int height, std::ptrdiff_t stride);

// Paints the preview's dots of the class grid's rows still to read (those on the preview's lattice), in
// the colours of their classes by ClassColourRule, as paintClassDotRow places them; the grid has ncols x
// nrows cells. afterRow(r) runs after every row r read. Throws FileReadError as the reader's readRow does.
void paintClassPreview(AsciiGridReader& grid, const PreviewGeometry& preview, int ncols, int nrows,
                       const std::map<int, Pixel>& colours, Pixel* image, int width, int height, std::ptrdiff_t stride,
                       const std::function<void(int row)>& afterRow = {});

// Writes the factor grid: the class grid's header lines, then per grid row one line of ncols fields, each
// one blank and the output text of the cell's class (outputs indexed by row key). Refuses (UserError,
// nothing written) an output that is empty or no number, naming its class, and a grid that cannot be read
// whole or holds a cell without a row. The output may be the class grid itself.
struct ClassOutput {
    int key = 0;
    std::string classText;  // as the class box shows it, for messages
    std::string output;
};
void exportClassGrid(const std::string& classGrid, const std::string& output, const std::vector<ClassOutput>& classes,
                     const std::function<void(int row, int nrows)>& onRow = {});

}  // namespace vorda
