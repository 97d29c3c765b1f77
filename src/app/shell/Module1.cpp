#include "app/shell/Module1.h"

#include <QColor>
#include <memory>

#include "platform/PackedColor.h"

namespace vorda {

namespace {
std::unique_ptr<Module1>& instance() {
    static std::unique_ptr<Module1> state = std::make_unique<Module1>();
    return state;
}
}  // namespace

Module1& module1() { return *instance(); }

void resetModule1() { instance() = std::make_unique<Module1>(); }

std::array<std::int32_t, 11> defaultFactorColors() {
    const QColor colors[] = {{255, 0, 0},   {0, 0, 255},     {0, 218, 0},   {255, 240, 0},
                             {255, 0, 255}, {0, 226, 255},   {255, 255, 255}, {255, 115, 0},
                             {135, 135, 135}, {0, 0, 0},     {0, 0, 0}};
    std::array<std::int32_t, 11> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = packedFromColor(colors[i]);
    return packed;
}

}  // namespace vorda
