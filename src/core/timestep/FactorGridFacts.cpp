#include "core/timestep/FactorGridFacts.h"

#include <climits>
#include <cmath>

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"

namespace vorda {

namespace {

int dimension(const std::string& text, const char* name, const std::string& path) {
    const double v = leadingNumber(text);
    if (!(v >= 1 && v <= kMaxGridDimension) || v != std::floor(v))
        throw FileReadError("The grid \"" + path + "\" cannot be read: its " + name + " must be a whole number from 1 to " +
                            std::to_string(kMaxGridDimension) + ".");
    return static_cast<int>(v);
}

}  // namespace

FactorGridFacts readFactorGridFacts(const std::vector<std::string>& paths) {
    FactorGridFacts facts;
    if (paths.empty()) return facts;
    facts.header = ReadMapSpec(paths.front());
    facts.ncols = dimension(facts.header[0], "ncols", paths.front());
    facts.nrows = dimension(facts.header[1], "nrows", paths.front());
    facts.headerLines.reserve(paths.size());
    for (const std::string& path : paths) {
        const GridHeaderLines header = readGridHeaderLines(path, 0, INT_MAX);
        if (header.endsInHeader) throw FileReadError("The grid \"" + path + "\" holds no cell values.");
        facts.headerLines.push_back(header.count);
    }
    return facts;
}

}  // namespace vorda
