/*
 * Gathers the open model's factor rows and constraints into plain data, lets the core check judge
 * a grid against them, and shows the message it returns. The layers are gathered afresh on each
 * call, so nothing is cached between calls.
 */
#include "app/shell/LayerChecks.h"

#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "platform/Platform.h"

namespace vorda {

ModelLayers OpenModelLayers() {
    ModelLayers layers;
    const Module1& m = module1();
    if (!m.CurrentModelForm) return layers;
    const ModelWindow& window = *m.CurrentModelForm;
    const int rows = window.lblfnum();
    for (int i = 1; i <= rows; ++i) {
        // Rows count from 1 and index FactorFolders directly. A row past its end gets an empty
        // folder: with a size of 3, row 3 does not read beyond entry 2.
        const auto folder = static_cast<std::size_t>(i) < m.FactorFolders.size() ? m.FactorFolders[static_cast<std::size_t>(i)]
                                                                                   : std::string();
        layers.factors.push_back({folder, window.FList(i).toStdString()});
    }
    for (const QString& constraint : window.CFL()) layers.constraints.push_back(constraint.toStdString());
    return layers;
}

int CountLoadedLayers(int index) { return CountLoadedLayers(OpenModelLayers(), index); }

LayerCheckResult CheckModelRaster(const QString& path, LayerCheckKind kind, int index) {
    Module1& m = module1();
    const ModelLayers layers = OpenModelLayers();
    // Without an open model the check receives a null pointer rather than an empty layer list.
    const LayerCheck check =
        CheckModelRaster(path.toStdString(), kind, index, m.CurrentModelForm ? &layers : nullptr, m.ReferenceHeader);
    if (check.message) {
        const LayerMessage& message = *check.message;
        platform().messageBox(QString::fromStdString(message.text), MessageButtons::OK, MessageIcon::None,
                              message.title ? std::optional<QString>(QString::fromStdString(*message.title))
                                            : std::nullopt);
    }
    return check.result;
}

}  // namespace vorda
