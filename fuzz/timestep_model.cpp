// Time-step model files (".tsi").
#include "FuzzInput.h"

#include "core/timestep/TimeStepInfoFile.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The path in the lambda has to match the one readAsFile is given for the bytes.
    fuzz::readAsFile("/fuzz/model.tsi", data, size, [] { readTimeStepInfoFile("/fuzz/model.tsi"); });
    return 0;
}
