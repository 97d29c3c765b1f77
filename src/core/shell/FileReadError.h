#pragma once
// A file that cannot be read as what it should be. The text is the one the user sees.
#include "core/shell/UserError.h"

#include <stdexcept>

namespace vorda {

class FileReadError : public UserError {
public:
    using UserError::UserError;
};

}  // namespace vorda
