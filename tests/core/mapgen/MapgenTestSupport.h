#pragma once
// Scratch folder, grid files and the small valley model for the map generator tests.
#include "core/shell/Calendar.h"
#include "core/shell/ConstraintMask.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorda::mapgen_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string dataFile(const std::string& name) {
    return (fs::path(VORDA_TEST_DATA_DIR) / "mapgen" / name).string();
}

// The clock of the expected information files: 3/7/2024 2:05:09 PM.
inline DateTime testClock() { return *DateTime::fromParts(2024, 3, 7, 14, 5, 9); }

// A fresh folder per test, removed afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("vorda_mapgen_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Writes content byte for byte and returns the path.
    std::string file(const std::string& name, const std::string& content) {
        std::ofstream out(dir / name, std::ios::binary);
        out << content;
        return path(name);
    }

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

    fs::path dir;
};

inline ConstraintMask openMask(int ncols, int nrows) { return ConstraintMask(ncols, nrows, 1); }

}  // namespace vorda::mapgen_test
