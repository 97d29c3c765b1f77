#pragma once
// The grid, palette and bitmap tests' data files; scratch folders come from support/TestFiles.h.
#include "support/TestFiles.h"

#include <string>

namespace vorda::testing_support {

inline fs::path dataFile(const std::string& name) { return fs::path(VORDA_TEST_DATA_DIR) / "grids" / name; }

}  // namespace vorda::testing_support
