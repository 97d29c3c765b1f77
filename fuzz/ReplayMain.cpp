// Runs every fuzz target once over its seeds and found inputs, without fuzzing: a crash found and fixed
// once cannot come back unseen. Sanitizer reports end the program with a failure.
#include "ReplayTargets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

int replayFile(const ReplayTarget& target, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

int main() {
    int total = 0;
    int unseeded = 0;
    for (const ReplayTarget& target : replayTargets()) {
        // The empty input first: every reader meets it sooner or later.
        int count = (target.run(nullptr, 0), 1);
        for (const std::string& seed : target.seeds) {
            std::error_code ec;
            if (fs::is_directory(seed, ec)) {
                for (const auto& entry : fs::directory_iterator(seed, ec))
                    if (entry.is_regular_file()) count += replayFile(target, entry.path());
            } else if (fs::is_regular_file(seed, ec)) {
                count += replayFile(target, seed);
            }
        }
        std::printf("%-20s %d inputs\n", target.name, count);
        // A target whose seed patterns find no file fuzzes from nothing, and this replay proves nothing.
        if (count == 1) {
            std::printf("%s has no seeds: its patterns in fuzz/CMakeLists.txt find no file\n", target.name);
            ++unseeded;
        }
        total += count;
    }
    std::printf("%d inputs replayed\n", total);
    return unseeded == 0 ? 0 : 1;
}
