// The time-step run's reading of factor grids: the bytes are one factor's grid at step 2 ("Existing
// Files") and another factor's grid at every step, in a linear or a non-linear model of 3 x 2 cells
// (fuzz::choice). Step maps go to a scratch folder.
#include "FuzzInput.h"

#include "core/timestep/TimeStepRun.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace vorda;

namespace {

struct Folders {
    std::string out, scratch;
};

const Folders& folders() {
    static const Folders f = [] {
        Folders made{fuzz::scratchFolder() + "out/", fuzz::scratchFolder() + "scratch/"};
        std::filesystem::create_directories(made.out);
        std::filesystem::create_directories(made.scratch);
        return made;
    }();
    return f;
}

TimeStepRunRequest request(const std::string& good, const std::string& fuzzed, bool nonLinear) {
    TimeStepRunRequest r;
    r.nonLinear = nonLinear;
    r.modelGridHeader = gridHeaderOfValues("3", "2", "0", "0", "10");
    r.stepCount = 2;
    r.outputFolder = folders().out;
    r.prefix = "run";
    r.rasterOutput = true;
    r.bitmapOutput = true;
    r.scratchFolder = folders().scratch;
    r.threads = 1;
    for (int i = 0; i < 2; ++i) {
        TimeStepRunFactor f;
        f.weight = 1;
        f.stepWeights = {1.0F, 1.0F};
        if (nonLinear) f.weightTable.assign(256, 1.0);
        if (i == 0) {
            f.method = ChangeMethod::ExistingFiles;
            f.stepPaths = {good, fuzzed};
        } else {
            f.path = fuzzed;
        }
        r.factors.push_back(f);
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fuzzed = fuzz::scratchFolder() + "fuzzed.asc";
    const std::string good = fuzz::scratchFolder() + "good.asc";
    fuzz::readAsFile(fuzzed, data, size, [&] {
        MemoryFiles grids;
        grids.add(good, "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                        "1 2 3\n-9999 200 255\n");
        runTimeStepModel(request(good, fuzzed, fuzz::choice(data, size, 2) == 1));
    });
    return 0;
}
