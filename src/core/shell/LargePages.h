#pragma once
// Large working buffers (tens of megabytes and more, filled once and then used) can ask to be backed by
// the system's large pages, so that first touching them costs one fault per 2 MB instead of one per
// 4 KB. Only the time to fill them changes; where the system offers no such pages nothing happens.
#include <cstddef>

namespace vorda {

// Call before the buffer is first written. Buffers under a few megabytes are left as they are.
void adviseLargePages(void* data, std::size_t bytes) noexcept;

}  // namespace vorda
