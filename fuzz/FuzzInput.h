#pragma once
// What every fuzz target shares: the fuzzer's bytes as an in-memory file that the readers open by path,
// and the failures a reader may report to the user. Anything else escaping a target (a logic_error, a
// bad_alloc, a crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

}  // namespace vorda::fuzz
