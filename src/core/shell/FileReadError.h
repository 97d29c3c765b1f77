#pragma once
// A file that cannot be read as what it should be. The text is the one the user sees.
#include <stdexcept>

namespace vorda {

class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vorda
