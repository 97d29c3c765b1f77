// Value-list CSV files imported into the graph editor.
#include "FuzzInput.h"

#include "core/weighting/ValueListCsv.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/values.csv";
    fuzz::readAsFile(path, data, size, [&] {
        const auto values = readValueListCsv(path);
        PointImportRequest request;
        request.values = values;
        request.points = {0, 0.5, 1};
        request.expectedCount = 3;
        // An odd number of values answers Resample and an even one Keep, so different inputs bring
        // both answers; an empty list has size 0 and therefore goes in with Keep.
        request.answer = values.size() % 2 ? ResampleAnswer::Resample : ResampleAnswer::Keep;
        importPointList(request);
    });
    return 0;
}
