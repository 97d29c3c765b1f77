// Constraint grids: the test that a grid is one, and the mask built from it.
#include "FuzzInput.h"

#include "core/shell/ConstraintMask.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/constraint.asc";
    fuzz::readAsFile(path, data, size, [&] { IsConstraintFile(path); });
    fuzz::readAsFile(path, data, size, [&] {
        ConstraintMask mask(3, 2);
        BuildConstraintMask(mask, {path, path});
    });
    return 0;
}
