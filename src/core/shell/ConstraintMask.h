#pragma once
// Constraint grids (cells 0, 1 or the grid's no-data value; 1 keeps a place) and the mask that combines
// the constraints of a model.
#include "core/shell/Grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorda {

// 1 = the cell may carry a score, 0 = a constraint excludes it.
using ConstraintMask = Grid<std::uint8_t>;

// True when every item after the header lines is 0, 1 or the grid's no-data value (the sixth header
// value; with fewer than six header lines only 0 and 1 pass); false at the first other value, including an
// item that is not a number. The header lines are the items before the first numeric one, at most 1000.
// Throws FileReadError when the file cannot be read, has no header lines or no cell value.
bool IsConstraintFile(const std::string& path);

// Fills mask, which the caller has dimensioned to the model grid, with the cell-wise AND of the
// constraint grids: 1 where every constraint holds 1, 0 elsewhere (0 and no-data exclude). With no
// constraint every cell becomes 1. Cells are taken by value, so values of any width, tabs or a no-data
// value such as -9999 give the right cells.
// Throws FileReadError "Bad Constraint!" when a constraint cannot be read, has other ncols or nrows than
// the mask, or ends early; the rows before the failing one are filled, the later rows keep their values.
void BuildConstraintMask(ConstraintMask& mask, const std::vector<std::string>& paths);

}  // namespace vorda
