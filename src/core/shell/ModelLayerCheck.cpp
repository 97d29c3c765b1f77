/*
 * Decides whether a grid may join the model, running its tests from the specific to the general:
 * constraint content, duplicates, existence, grid validity, then geometry against the reference
 * header. The first test that fails determines the result and the message. Exceptions derived from
 * std::exception end as a refusal, so callers see a LayerCheck instead. The reference header is
 * the one thing written back, and only on acceptance.
 */
#include "core/shell/ModelLayerCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"

namespace vorda {

namespace {

const std::string kNotUseable = "The Data Specified is not of a useable type!";

}  // namespace

std::string NonUniformDataMessage(std::string_view fileTitle, const std::vector<int>& mismatches) {
    std::string text = "The following parameters in ";
    text += fileTitle;
    text += " were not the same as the rest of the data: ";
    for (std::size_t k = 0; k < mismatches.size(); ++k) {
        if (k > 0) text += ", ";
        // The lookup is checked: a position outside 0 to 4 throws, which CheckModelRaster turns
        // into a refusal. Positions 0 and 4 give "number of columns, cell size".
        text += HeaderValueNames.at(static_cast<std::size_t>(mismatches[k]));
    }
    text += '.';
    return text;
}

// Rows count from 1, so index 0 leaves none out. With rows 1 and 3 named, row 2 empty, index 3 and
// one constraint, the result is 2.
int CountLoadedLayers(const ModelLayers& layers, int index) {
    int count = 0;
    for (std::size_t i = 1; i <= layers.factors.size(); ++i)
        if (static_cast<int>(i) != index && !layers.factors[i - 1].name.empty()) ++count;
    return count + static_cast<int>(layers.constraints.size());
}

LayerCheck CheckModelRaster(std::string path, LayerCheckKind kind, int index, const ModelLayers* layers,
                            GridHeader& reference) {
    const bool messages = kind == LayerCheckKind::Factor || kind == LayerCheckKind::Constraint ||
                          kind == LayerCheckKind::Any;
    // The silent kinds get the same result as the others; only the message is dropped.
    auto refuse = [&](std::string text, std::optional<std::string> title = std::nullopt) {
        LayerCheck check{LayerCheckResult::Refused, std::nullopt};
        if (messages) check.message = LayerMessage{std::move(text), std::move(title)};
        return check;
    };
    auto alreadyEntered = [&](const char* text) {
        LayerCheck check{LayerCheckResult::AlreadyEntered, std::nullopt};
        if (messages) check.message = LayerMessage{text, std::nullopt};
        return check;
    };

    try {
        const bool constraint = kind == LayerCheckKind::Constraint || kind == LayerCheckKind::ConstraintSilent;
        const bool factor = kind == LayerCheckKind::Factor || kind == LayerCheckKind::FactorSilent;
        if (constraint || factor) {
            // Must come before the duplicate tests, which compare whole strings. path is this
            // function's own copy, so the caller's string stays as it was.
            FixPath(path);
            // The duplicate tests read the model window; without one there is nothing to read.
            if (!layers) throw FileReadError(kNotUseable);
        }
        if (constraint) {
            // Tested before the list, so a listed file that no longer passes as a constraint is
            // refused rather than reported as already loaded.
            if (!IsConstraintFile(path))
                return refuse("Bad Constraint File (has values other than 0, 1, and NODATA or other internal problems)");
            if (std::find(layers->constraints.begin(), layers->constraints.end(), path) != layers->constraints.end())
                return alreadyEntered("Constraint Already Loaded!");
        }
        if (factor) {
            for (std::size_t i = 1; i <= layers->factors.size(); ++i) {
                const ModelLayers::FactorRow& row = layers->factors[i - 1];
                // The row being filled is skipped, so choosing the same file again for it is no
                // duplicate.
                if (static_cast<int>(i) != index && row.folder + row.name == path)
                    return alreadyEntered("Factor already loaded!");
            }
        }

        // As the file-system helper sees it, a folder is no file; a device or pipe is one, but no grid.
        const PathKind pathIs = pathKind(path);
        if (pathIs == PathKind::Missing || pathIs == PathKind::Folder) return refuse(path + " Does Not Exist!");
        if (pathIs != PathKind::File) return refuse(kNotUseable);

        GridHeader header = checkGrid(path);  // a grid the rule refuses is not of a useable type
        // Without a model window the count is 0, so the geometry is not compared and the reference
        // is replaced.
        const int loaded = layers ? CountLoadedLayers(*layers, index) : 0;
        // Both conditions matter: when the only layer is being replaced, nothing else is loaded,
        // and the new grid may bring a different geometry even though reference is still filled.
        if (loaded >= 1 && !reference.empty()) {
            const std::vector<int> mismatches = header.mismatches(reference);
            if (!mismatches.empty())
                return refuse(NonUniformDataMessage(FileTitle(path), mismatches), std::string("Non-Uniform Data!"));
        } else {
            // The first layer of the model fixes the geometry every later one must match.
            reference = std::move(header);
        }
        return {LayerCheckResult::Accepted, std::nullopt};
    } catch (const std::exception&) {
        return refuse(kNotUseable);
    }
}

// The path is compared as given, without FixPath, so it must be spelled as in the list.
bool IsReadAllConstraint(const std::string& path, const std::vector<std::string>& classifiedAsConstraints) {
    return std::find(classifiedAsConstraints.begin(), classifiedAsConstraints.end(), path) !=
           classifiedAsConstraints.end();
}

}  // namespace vorda
