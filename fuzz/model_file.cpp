// Model files, linear (".mif") and non-linear (".cmf").
#include "FuzzInput.h"

#include "core/builder/ModelFile.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same bytes are read as both kinds, each under its own extension, so one input can
    // exercise either reading.
    fuzz::readAsFile("/fuzz/model.mif", data, size, [&] { readModelFile("/fuzz/model.mif", ModelKind::Linear); });
    fuzz::readAsFile("/fuzz/model.cmf", data, size, [&] { readModelFile("/fuzz/model.cmf", ModelKind::NonLinear); });
    return 0;
}
