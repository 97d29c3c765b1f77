/*
 * Lays out a run's information file as one string in memory and works out the path that file
 * belongs at; nothing here touches the disk. The creation line comes first, then one block per
 * factor, the constraints and the numbered dates, and put supplies the line end of each record.
 */
#include "core/timestep/RunInfoFile.h"

#include <algorithm>

#include "core/mapgen/OutputInfoFile.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/weighting/FunctionDescription.h"

namespace vorda {

namespace {

void put(std::string& out, std::string_view record) {
    out += record;
    out += CRLF;
}

}  // namespace

std::string runInfoText(const RunInfo& info) {
    std::string out;
    put(out, createdOnLine(info.createdAt));
    put(out, "");
    // The padding of the first factor line already depends on the longest name, so that is found
    // in a pass of its own. Beside a longest name of 10, a name of 4 gets 13 blanks and the
    // longest gets 7.
    std::size_t longest = 0;
    for (const RunInfoFactor& f : info.factors) longest = std::max(longest, textLength(f.fileName));
    for (std::size_t i = 0; i < info.factors.size(); ++i) {
        const RunInfoFactor& f = info.factors[i];
        // The record is itself a line end, so two blank lines part a factor from the one before.
        if (i > 0) put(out, CRLF);
        // The blanks put "Weight: " in one column on every line.
        std::string line = "Factor: " + f.fileName + std::string(longest + 7 - textLength(f.fileName), ' ');
        if (!info.nonLinear) line += "Weight: " + std::to_string(f.weight);
        put(out, line);
        put(out, f.behaviour);
        std::string description;
        if (info.nonLinear && f.weighting) description = describeWeightingFunction(*f.weighting);
        description += describeTimeStepFunction(f.stepFunction);
        put(out, description);
    }
    put(out, "\r\n\r\n");
    out += constraintSection(info.constraints);
    put(out, "\r\n\r\n");
    put(out, "Frame Numbers and Associated Dates:");
    for (std::size_t k = 0; k < info.dates.size(); ++k) put(out, "\t" + std::to_string(k + 1) + ": " + info.dates[k]);
    return out;
}

std::string runInfoPath(std::string_view folder, std::string_view prefix) {
    return joinFolder(folder, (prefix.empty() ? std::string("Information") : safeFileNameComponent(prefix)) + ".inf");
}

}  // namespace vorda
