// Graph records, alone and in a ".gri" file: every line read as a record of both kinds.
#include "FuzzInput.h"

#include "core/weighting/GraphRecord.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/graphs.gri";
    fuzz::readAsFile(path, data, size, [&] {
        for (const std::string& record : readGraphInfoFile(path)) {
            WeightingFunction fn;
            readRecord(record, fn);
            WeightingFunction step;
            readStepRecord(record, step, 12);
        }
    });
    return 0;
}
