// Point files read for the interpolations and the point tools: the records' coordinates and values (and
// hit counts) of the single-map interpolation, the unique categories of a field of the series run, over
// the same file listed twice, and the proximity filter with the file as both its data and its filter
// (output to a scratch folder); the first three columns stand for X, Y and the value.
#include "FuzzInput.h"

#include "core/pointdata/Categories.h"
#include "core/pointdata/PointLoading.h"
#include "core/pointdata/ProximityFilter.h"
#include "core/shell/PointFile.h"

#include <algorithm>
#include <string>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/points.csv";
    std::vector<std::string> names;
    fuzz::readAsFile(path, data, size, [&] { names = PointFileReader(path).columnNames(); });
    if (names.empty()) return 0;
    const auto column = [&](std::size_t k) { return names[std::min(k, names.size() - 1)]; };
    for (const bool countHits : {false, true}) {
        fuzz::readAsFile(path, data, size, [&] {
            PointLoadRequest request;
            request.files = {path, path};
            request.xName = column(0);
            request.yName = column(1);
            request.valueName = column(2);
            request.countHits = countHits;
            request.report = [](const std::string&) {};
            request.progress = [](double) {};
            loadPointRecords(request);
        });
    }
    fuzz::readAsFile(path, data, size, [&] { uniqueCategories({path, path}, column(2), [](double) {}); });
    fuzz::readAsFile(path, data, size, [&] {
        ProximityFilterRequest request;
        request.dataFiles = {path};
        request.dataX = column(0);
        request.dataY = column(1);
        request.filterFiles = {path};
        request.filterX = column(1);
        request.filterY = column(0);
        request.radius = 10;
        request.output = fuzz::scratchFolder() + "near.csv";
        runProximityFilter(request);
    });
    return 0;
}
