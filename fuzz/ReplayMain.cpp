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
        std::printf("%-14s %d inputs\n", target.name, count);
        total += count;
    }
    std::printf("%d inputs replayed\n", total);
    return 0;
}
