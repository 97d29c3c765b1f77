#include "core/timestep/FactorGridFacts.h"

#include <algorithm>
#include <climits>

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"

namespace vorda {

namespace {

// The header as a grid reader looks at it (at most kHeaderItemLimit items), taken from a reading of
// every header item: the grid rule judges what that reader would see.
GridHeader asGridReaderSees(const GridHeader& all) {
    if (all.counted < kHeaderItemLimit) return all;
    GridHeader seen;
    seen.counted = kHeaderItemLimit;
    seen.endsInHeader = false;
    seen.lines.assign(all.lines.begin(), all.lines.begin() + std::min<std::ptrdiff_t>(
                                                                  static_cast<std::ptrdiff_t>(all.lines.size()), 5));
    return seen;
}

}  // namespace

FactorGridFacts readFactorGridFacts(const std::vector<std::string>& paths) {
    FactorGridFacts facts;
    if (paths.empty()) return facts;
    // Each factor is opened once. Every factor passes the grid rule before factor 1 fixes the model's
    // geometry, and only then is one found to hold no cells after a header longer than the rule reads.
    std::vector<bool> endsInHeader;
    endsInHeader.reserve(paths.size());
    facts.headerLines.reserve(paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const GridHeader header = readGridHeader(paths[k], 5, INT_MAX);
        GridHeader checked = checkedGridHeader(paths[k], asGridReaderSees(header));
        if (k == 0) {
            facts.header = std::move(checked);
        }
        endsInHeader.push_back(header.endsInHeader);
        facts.headerLines.push_back(header.counted);
    }
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (endsInHeader[k]) throw FileReadError("The grid \"" + paths[k] + "\" holds no cell values.");
    return facts;
}

}  // namespace vorda
