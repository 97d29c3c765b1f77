#pragma once
// How much memory a large allocation (a map's cells and image) may still take.
#include <cstdint>
#include <optional>

namespace vorda {

// The memory the system can still give this process without swapping ("MemAvailable"), or, where that
// is not known, the free physical memory.
std::uint64_t availableMemoryBytes();

// Tests: pretend that only so many bytes are available while this object lives.
class ScopedAvailableMemory {
public:
    explicit ScopedAvailableMemory(std::uint64_t bytes);
    ~ScopedAvailableMemory();
    ScopedAvailableMemory(const ScopedAvailableMemory&) = delete;
    ScopedAvailableMemory& operator=(const ScopedAvailableMemory&) = delete;

private:
    std::optional<std::uint64_t> previous_;
};

}  // namespace vorda
