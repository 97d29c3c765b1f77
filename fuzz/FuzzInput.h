#pragma once
// What every fuzz target shares: the fuzzer's bytes as an in-memory file that the readers open by path,
// and the failures a reader may report to the user. Anything else escaping a target (a logic_error, a
// bad_alloc, a crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"

namespace vorda::fuzz {

inline std::string bytesOf(const std::uint8_t* data, std::size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

// Runs read with the bytes held as the memory file path; a failure the user is meant to read ends it.
template <typename Read>
void readAsFile(const std::string& path, const std::uint8_t* data, std::size_t size, Read read) {
    MemoryFiles files;
    files.add(path, bytesOf(data, size));
    try {
        read();
    } catch (const std::runtime_error&) {
        // a reader's own failure: what the user would be told
    }
}

// A scratch folder of this process for the files a target writes (with "/" at the end). In memory where
// the system offers it: creating, renaming and removing files on a disk would cost more than the read.
inline const std::string& scratchFolder() {
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                                               ? shm
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path p = base / ("vorda_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return Folder{p.string() + "/"};
    }();
    return folder.path;
}

// The ncols and nrows a grid's header states, for the readers that take the grid's size from their
// caller (a mask, a frame); none when the header cannot be read or the grid holds no cell or more than
// most cells, whose reading would only make the target slow.
inline std::optional<std::pair<int, int>> claimedGridSize(const std::string& path, long long most) {
    try {
        const GridHeader h = AsciiGridReader(path).header();
        if (h.ncols > 0 && h.nrows > 0 && static_cast<long long>(h.ncols) * h.nrows <= most)
            return std::pair{h.ncols, h.nrows};
    } catch (const std::runtime_error&) {
        // no header: no size
    }
    return std::nullopt;
}

// The size to build a target's mask or picture at: the grid's claimed size, or 3 x 2 when it claims none
// or more than most cells (a size the input's bytes could not fill only makes the target slow).
inline std::pair<int, int> maskSize(const std::string& path, long long most = 1 << 12) {
    return claimedGridSize(path, most).value_or(std::pair{3, 2});
}

// One of count choices, taken from the input so that each input always takes the same one: a target
// with several costly uses of the bytes runs one of them per input instead of all.
inline std::size_t choice(const std::uint8_t* data, std::size_t size, std::size_t count) {
    return size ? (size + data[size - 1]) % count : 0;
}

}  // namespace vorda::fuzz
