#pragma once
// The map header the event counting and series tests place their points on.
#include "core/shell/AsciiGrid.h"

namespace vorda::testing_support {

// 3 columns x 2 rows, cellsize 10, lower-left corner (0, 0): cell 0 at (5, 15), cell 3 at (5, 5).
inline GridHeader smallMap() {
    GridHeader h;
    h.ncols = 3;
    h.nrows = 2;
    h.cellsize = 10;
    h.counted = 5;
    return h;
}

}  // namespace vorda::testing_support
