#include "core/shell/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vorda {

void adviseLargePages(void* data, std::size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kWorthIt = std::size_t{4} << 20;
    if (!data || bytes < kWorthIt) return;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto size = static_cast<std::uintptr_t>(page);
    // The whole pages inside the buffer; a refusal (no such pages, an old kernel) is of no concern.
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + size - 1) / size * size;
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / size * size;
    if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vorda
