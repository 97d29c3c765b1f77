#pragma once
// The benchmarks' shared grid files (a folder to hold them, their header and their made-up cells) and the
// process's memory figures.
#include "core/shell/Grid.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorda::bench {

// $VORDA_BENCH_DIR when set (files are kept there for the next run), else a scratch folder of this
// process, removed at the end.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& scratchTag) {
        if (const char* d = std::getenv("VORDA_BENCH_DIR")) {
            dir_ = d;
        } else {
            dir_ = std::filesystem::temp_directory_path() / (scratchTag + "_" + std::to_string(::getpid()));
            scratch_ = true;
        }
        std::filesystem::create_directories(dir_);
    }
    ~BenchFolder() {
        if (scratch_) std::filesystem::remove_all(dir_);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    bool scratch() const { return scratch_; }

private:
    std::filesystem::path dir_;
    bool scratch_ = false;
};

// A memory figure of this process in MB, as /proc/self/status gives it: "VmRSS" resident now, "VmHWM" its
// peak so far.
inline double processMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// The six header lines of a square grid of side cells at a fixed UTM corner, 30 m cells.
inline std::vector<std::string> benchHeaderLines(int side) {
    return {"ncols         " + std::to_string(side), "nrows         " + std::to_string(side),
            "xllcorner     500000", "yllcorner     4100000", "cellsize      30", "NODATA_value  -9999"};
}

// A small linear congruential generator: the same cells on every machine and run.
inline std::uint64_t nextRandom(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

// A square grid of decimals 0.00 to 99.99.
inline Grid<float> randomDecimalGrid(int side) {
    Grid<float> g(side, side);
    std::uint64_t state = 12345;
    for (float& v : g.cells()) v = static_cast<float>(nextRandom(state) % 10000) / 100.0f;
    return g;
}

}  // namespace vorda::bench
