/*
 * Holds the single Module1 object in a function-local static pointer, which resetModule1 replaces
 * after deleting the windows the object tracks. A reference from module1() therefore lasts only
 * until the next reset. The default row colours are also packed here.
 */
#include "app/shell/Module1.h"

#include <memory>

#include "app/builder/frmBuild.h"
#include "app/builder/frmBuildC.h"
#include "app/mapgen/GeneratorWindow.h"
#include "app/shell/frmLstSelect.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmPEdit.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/PackedColor.h"

namespace vorda {

namespace {
std::unique_ptr<Module1>& instance() {
    static std::unique_ptr<Module1> state = std::make_unique<Module1>();
    return state;
}

template <class Window>
void deleteWindow(QPointer<Window>& window) {
    // Deleting a null pointer does nothing, so a window never made or already destroyed passes
    // through.
    delete window.data();
    window = nullptr;
}
}  // namespace

Module1& module1() { return *instance(); }

void resetModule1() {
    // The windows go first, while the state they may read on the way out is still there; a generator
    // before the builder it belongs to.
    Module1& m = *instance();
    deleteWindow(m.Generator);
    deleteWindow(m.LinearBuilder);
    deleteWindow(m.NonLinearBuilder);
    deleteWindow(m.WeightEditor);
    deleteWindow(m.PaletteEditor);
    deleteWindow(m.MetricWindow);
    deleteWindow(m.SharedListSelector);
    deleteWindow(m.OptimizeWindow);
    deleteWindow(m.DataLayerAviForm);
    // The new object is built before the old one is destroyed; m must not be used after this.
    instance() = std::make_unique<Module1>();
}

std::array<std::int32_t, 11> defaultFactorColors() {
    const Rgb colors[] = {{255, 0, 0},   {0, 0, 255},     {0, 218, 0},   {255, 240, 0},
                          {255, 0, 255}, {0, 226, 255},   {255, 255, 255}, {255, 115, 0},
                          {135, 135, 135}, {0, 0, 0},     {0, 0, 0}};
    std::array<std::int32_t, 11> packed{};
    // The loop runs over packed, so colors must keep at least 11 entries.
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<std::int32_t>(composeColor(colors[i]));
    return packed;
}

}  // namespace vorda
