#include "app/shell/Module1.h"

#include <memory>

namespace vorda {

namespace {
std::unique_ptr<Module1>& instance() {
    static std::unique_ptr<Module1> state = std::make_unique<Module1>();
    return state;
}
}  // namespace

Module1& module1() { return *instance(); }

void resetModule1() { instance() = std::make_unique<Module1>(); }

}  // namespace vorda
