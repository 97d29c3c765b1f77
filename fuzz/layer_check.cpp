// The map statistics and the checks a grid passes before it joins a model.
#include "FuzzInput.h"

#include "core/shell/MapStatistics.h"
#include "core/shell/ModelLayerCheck.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/layer.asc";
    fuzz::readAsFile(path, data, size, [&] { GetMapStats(path); });
    // The same grid fills both arguments, so one input supplies the two files this form takes.
    fuzz::readAsFile(path, data, size, [&] { GetMapStats(path, path); });
    fuzz::readAsFile(path, data, size, [&] { checkGrid(path).mismatches(gridHeaderOfValues("3", "2", "0", "0", "10")); });
    for (LayerCheckKind kind : {LayerCheckKind::FactorSilent, LayerCheckKind::Constraint}) {
        // Layers and reference are built anew inside the loop, so the second kind does not see
        // what the first check left in them.
        fuzz::readAsFile(path, data, size, [&] {
            ModelLayers layers;
            // One entry names a file other than the grid being checked, the other is blank.
            layers.factors = {{"/fuzz/", "other.asc"}, {"", ""}};
            GridHeader reference = gridHeaderOfValues("3", "2", "0", "0", "10");
            CheckModelRaster(path, kind, 2, &layers, reference);
        });
    }
    return 0;
}
