#pragma once
// The five header values of a grid's header as written (ncols, nrows, xllcorner, yllcorner, cellsize),
// for tests that compare a header with the values it should hold.
#include "core/shell/AsciiGrid.h"

#include <string>
#include <vector>

namespace vorda::testing_support {

inline std::vector<std::string> headerValues(const GridHeader& h) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < 5; ++i) values.emplace_back(h.value(i));
    return values;
}

}  // namespace vorda::testing_support
