#include "core/timestep/FactorGridFacts.h"

#include <climits>
#include <cmath>

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"

namespace vorda {

FactorGridFacts readFactorGridFacts(const std::vector<std::string>& paths) {
    FactorGridFacts facts;
    if (paths.empty()) return facts;
    // Every factor passes the grid rule before factor 1 fixes the model's geometry.
    const RasterHeader first = checkGrid(paths.front());
    for (std::size_t k = 1; k < paths.size(); ++k) checkGrid(paths[k]);
    facts.header = ReadMapSpec(paths.front());
    facts.ncols = first.ncols;
    facts.nrows = first.nrows;
    facts.headerLines.reserve(paths.size());
    for (const std::string& path : paths) {
        const GridHeaderLines header = readGridHeaderLines(path, 0, INT_MAX);
        if (header.endsInHeader) throw FileReadError("The grid \"" + path + "\" holds no cell values.");
        facts.headerLines.push_back(header.count);
    }
    return facts;
}

}  // namespace vorda
