#pragma once
// Map algebra: two grids combined cell by cell with one of five operations, the first grid always the
// left operand. There is no expression language: the operation is chosen, never parsed.
#include <functional>
#include <optional>
#include <string>

namespace vorda {

// In the order of the window's operation buttons.
enum class AlgebraOperation { Add, Subtract, Multiply, Divide, Power };

// a op b; nullopt (the output's no-data) for a division by 0 and for every result that is not a finite
// number: an overflow, a negative a to a power that is not whole, 0 to a negative power. 0 ^ 0 is 1.
std::optional<double> CellOperation(double a, double b, AlgebraOperation op);

// The output of a pair: the folder, then prefix, the root input's file name without its extension,
// suffix and ".asc", that name made safe as one file-name component, so no prefix or suffix can lead
// out of the folder.
std::string algebraOutputPath(const std::string& folder, const std::string& prefix, const std::string& rootPath,
                              const std::string& suffix);

// The no-data text of the output: the left grid's (its sixth header line's value), else the right's,
// else "-9999".
inline constexpr char kAlgebraDefaultNoDataLine[] = "NODATA      -9999";

// Writes the output of one pair: the left grid's header lines as they stand, then, when the left grid has
// no sixth header line, the right grid's sixth line or kAlgebraDefaultNoDataLine; then one line per row
// of the left grid. Cells pair by reading order; the right grid's own dimensions play no part. A cell is
// no-data when either input holds its own no-data value there; every other cell is CellOperation's
// value in the shortest text. afterRow(r, nrows) runs after each row r (from 1).
// Throws FileReadError when the left grid cannot be read as a grid or the right one cannot be opened,
// UserError when the right grid holds fewer cells than the left grid, each naming the grid, and
// FileWriteError; the output appears only once it is whole.
void writeAlgebraPair(const std::string& leftPath, const std::string& rightPath, const std::string& outputPath,
                      AlgebraOperation op, const std::function<void(int row, int nrows)>& afterRow = {});

// The progress bar after row r of nrows of pair k (from 1) of n pairs: 100 x ((r / nrows + k - 1) / n)
// with the fraction rounded to one decimal (halves to even), so it moves in steps of 10.
int algebraProgress(int row, int nrows, int pair, int pairs);

}  // namespace vorda
