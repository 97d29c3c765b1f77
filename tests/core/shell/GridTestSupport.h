#pragma once
// The grid, palette and bitmap tests' data files; scratch folders come from support/TestFiles.h.
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <string>

namespace vorda::testing_support {

inline fs::path dataFile(const std::string& name) { return fs::path(VORDA_TEST_DATA_DIR) / "grids" / name; }

// The header line count the shared readers take from the grid at path: 0 when it cannot be read.
inline int headerLineCount(const std::string& path) {
    try {
        return readGridHeader(path).lineCount();
    } catch (const FileReadError&) {
        return 0;
    }
}

}  // namespace vorda::testing_support
