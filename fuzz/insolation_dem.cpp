// The insolation run's reading of its DEM, slope and aspect grids (the same bytes for all three) within
// a small memory allowance, and a run of two instants over them; the grids and the run description go to
// a scratch folder.
#include "FuzzInput.h"

#include "core/rastertools/InsolationRun.h"

using namespace vorda;

namespace {

constexpr std::uint64_t kAllowance = 1 << 13;  // bytes: about a hundred cells

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/dem.asc";
    InsolationRequest request;
    request.startHour = "12";
    request.endHour = "13";
    request.intervalsPerHour = "1";
    request.exports = {false, false, true};
    request.dailyTotals = fuzz::choice(data, size, 2) == 1;
    request.outputFolder = fuzz::scratchFolder();
    request.prefix = "sun";
    request.demPath = request.slopePath = request.aspectPath = path;
    request.programFolder = "/fuzz-program-folder/";
    request.threads = 1;
    request.availableBytes = kAllowance;
    fuzz::readAsFile(path, data, size, [&] {
        InsolationControl control;
        runInsolation(request, control);
    });
    return 0;
}
