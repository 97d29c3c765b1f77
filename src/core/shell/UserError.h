#pragma once
// The one base of every failure the user is meant to read: bad input, a file that cannot be read or
// written, a value out of range. what() is the text a window shows as it stands. Anything else that
// escapes a handler (std::logic_error, std::invalid_argument, std::bad_alloc, ...) is a fault of the
// program and is reported as an internal error, never as if the user's input were wrong.
#include <stdexcept>
#include <string>

namespace vorda {

class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vorda
