#pragma once
// Every event handler of a window runs through here, so that no failure escapes into the event loop:
//     connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
// A UserError the handler let through is shown with its own text. Anything else is a fault of the
// program: one message says "internal error", names the handler and what failed, and the program goes on.
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vorda {

// Tells the user about a failure that escaped the handler called name (see above). Never throws.
void reportHandlerFailure(std::string_view name, std::exception_ptr failure) noexcept;

// Runs body as the handler called name.
template <class Body>
void runHandler(std::string_view name, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        reportHandlerFailure(name, std::current_exception());
    }
}

// A slot for connect() that runs body as the handler called name. It takes the signal's arguments and
// hands them on when body takes them.
template <class Body>
auto handlerSlot(std::string name, Body body) {
    return [name = std::move(name), body = std::move(body)](auto&&... args) {
        runHandler(name, [&] {
            if constexpr (std::is_invocable_v<const Body&, decltype(args)...>)
                body(std::forward<decltype(args)>(args)...);
            else
                body();
        });
    };
}

}  // namespace vorda
