// Map algebra's reads of a pair: the bytes are the left grid and, after the first NUL, the right one;
// each operation writes a scratch output that is removed again.
#include "FuzzInput.h"

#include "core/rastertools/MapAlgebra.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string left = "/fuzz/left.asc", right = "/fuzz/right.asc";
    const std::uint8_t* split = std::find(data, data + size, std::uint8_t{0});
    const std::string target =
        (std::filesystem::temp_directory_path() / ("vorda_fuzz_algebra_" + std::to_string(::getpid()) + ".asc")).string();
    MemoryFiles files;
    files.add(right, split < data + size ? fuzz::bytesOf(split + 1, static_cast<std::size_t>(data + size - split - 1))
                                         : fuzz::bytesOf(data, size));
    fuzz::readAsFile(left, data, static_cast<std::size_t>(split - data), [&] {
        for (AlgebraOperation op : {AlgebraOperation::Add, AlgebraOperation::Divide, AlgebraOperation::Power}) {
            try {
                writeAlgebraPair(left, right, target, op);
            } catch (const std::runtime_error&) {
                // what the user would be told
            }
            std::error_code ec;
            std::filesystem::remove(target, ec);
        }
    });
    return 0;
}
