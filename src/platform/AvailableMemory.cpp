/*
 * Reports available memory from the first source that answers: a pretended value, /proc/meminfo,
 * then sysconf.
 */
#include "platform/AvailableMemory.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vorda {

namespace {
// Shared by the whole process; while set, it overrides the system's figures.
std::optional<std::uint64_t> pretended;

std::optional<std::uint64_t> memAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::stoull(line.substr(key.size())) * 1024;
    return std::nullopt;
}
}  // namespace

std::uint64_t availableMemoryBytes() {
    if (pretended) return *pretended;
    if (auto bytes = memAvailable()) return *bytes;
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it has no answer.
    if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    // With nothing known, no size can exceed the reported figure.
    return UINT64_MAX;
}

// Saving the earlier value lets these objects nest, provided they end in reverse order.
ScopedAvailableMemory::ScopedAvailableMemory(std::uint64_t bytes) : previous_(pretended) { pretended = bytes; }

ScopedAvailableMemory::~ScopedAvailableMemory() { pretended = previous_; }

}  // namespace vorda
