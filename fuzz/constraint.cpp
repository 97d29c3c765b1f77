// Constraint grids: the test that a grid is one, the mask built from it, and the evaluation's constraint.
#include "FuzzInput.h"

#include "core/evaluation/AnalysisConstraint.h"
#include "core/shell/ConstraintMask.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/constraint.asc";
    fuzz::readAsFile(path, data, size, [&] { IsConstraintFile(path); });
    fuzz::readAsFile(path, data, size, [&] {
        ConstraintMask mask(3, 2);
        BuildConstraintMask(mask, {path, path});
    });
    fuzz::readAsFile(path, data, size, [&] {
        GridHeader map;
        map.ncols = 3;
        map.nrows = 2;
        map.cellsize = 10;
        constraintFitsMap(path, map);
        readAnalysisConstraint(path, map);
    });
    return 0;
}
