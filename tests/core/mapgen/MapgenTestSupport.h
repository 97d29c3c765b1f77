#pragma once
// Scratch folder, grid files and the small valley model for the map generator tests.
#include "core/shell/Calendar.h"
#include "core/shell/ConstraintMask.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorda::mapgen_test {

namespace fs = std::filesystem;

using testing_support::slurp;

inline std::string dataFile(const std::string& name) {
    return (fs::path(VORDA_TEST_DATA_DIR) / "mapgen" / name).string();
}

// The clock of the expected information files: 3/7/2024 2:05:09 PM.
inline DateTime testClock() { return *DateTime::fromParts(2024, 3, 7, 14, 5, 9); }

// The shared scratch folder fixture, with the grid writer of these tests.
class ScratchTest : public testing_support::ScratchDirTest {
protected:
    // A grid of the given rows (each row's cells as text, blank-separated), with a sixth header line
    // "NODATA_value  " + nodata when nodata is not empty.
    std::string grid(const std::string& name, int ncols, const std::vector<std::string>& rows,
                     const std::string& nodata = "") {
        std::string s = "ncols         " + std::to_string(ncols) + "\r\nnrows         " + std::to_string(rows.size()) +
                        "\r\nxllcorner     0\r\nyllcorner     0\r\ncellsize      1\r\n";
        if (!nodata.empty()) s += "NODATA_value  " + nodata + "\r\n";
        for (const std::string& r : rows) s += " " + r + "\r\n";
        return file(name, s);
    }
};

inline ConstraintMask openMask(int ncols, int nrows) { return ConstraintMask(ncols, nrows, 1); }

}  // namespace vorda::mapgen_test
