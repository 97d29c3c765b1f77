// Map algebra's reads of a pair: the bytes are the left grid and, after the first NUL, the right one;
// one of the operations (fuzz::choice) writes a scratch output.
#include "FuzzInput.h"

#include "core/rastertools/MapAlgebra.h"

#include <algorithm>
#include <array>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string left = "/fuzz/left.asc", right = "/fuzz/right.asc";
    const std::uint8_t* split = std::find(data, data + size, std::uint8_t{0});
    const std::string target = fuzz::scratchFolder() + "algebra.asc";
    constexpr std::array operations{AlgebraOperation::Add, AlgebraOperation::Divide, AlgebraOperation::Power};
    MemoryFiles files;
    files.add(right, split < data + size ? fuzz::bytesOf(split + 1, static_cast<std::size_t>(data + size - split - 1))
                                         : fuzz::bytesOf(data, size));
    fuzz::readAsFile(left, data, static_cast<std::size_t>(split - data), [&] {
        writeAlgebraPair(left, right, target, operations[fuzz::choice(data, size, operations.size())]);
    });
    return 0;
}
