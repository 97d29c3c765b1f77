#pragma once
// Whether a factor or constraint grid may join the open model: the file must exist, must not be listed
// twice, must be a constraint grid when added as a constraint, and its first five header values
// (ncols, nrows, xllcorner, yllcorner, cellsize) must equal the model's reference header in value. The
// first layer of an empty model sets the reference.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/AsciiGrid.h"  // GridHeader

namespace vorda {

// --- Map shapes -----------------------------------------------------------------------------------

// The five header values by position, as GridHeader::mismatches counts them.
inline constexpr std::array<std::string_view, 5> HeaderValueNames = {
    "number of columns", "number of rows", "X lower-left corner", "Y lower-left corner", "cell size"};

// "The following parameters in <title> were not the same as the rest of the data: <names>." for the
// mismatches of GridHeader::mismatches.
std::string NonUniformDataMessage(std::string_view fileTitle, const std::vector<int>& mismatches);

// --- Model layer check ------------------------------------------------------------------------------

enum class LayerCheckKind {
    Factor = 0,            // against the factor rows, with messages
    FactorSilent = 1,      // against the factor rows, no message
    Constraint = 2,        // constraint-grid test and against the constraint list, with messages
    ConstraintSilent = 3,  // the same, no message
    Any = 10,              // no duplicate test, with messages
    AnySilent = 11,        // no duplicate test, no message
};

enum class LayerCheckResult {
    Refused,         // false: the grid may not be added
    Accepted,        // true
    AlreadyEntered,  // "AE": the grid is already in the model
};

// The layers of the open model window: its factor rows (from row 1) and its constraint list.
struct ModelLayers {
    struct FactorRow {
        std::string folder;  // ends with "/"
        std::string name;    // the file name shown in the row; empty for a row without a file
    };
    std::vector<FactorRow> factors;
    std::vector<std::string> constraints;  // full paths, in the order added
};

struct LayerMessage {
    std::string text;
    std::optional<std::string> title;  // none: the program's title
};

struct LayerCheck {
    LayerCheckResult result = LayerCheckResult::Refused;
    std::optional<LayerMessage> message;  // what to show; never for the silent kinds
};

// The factor rows other than index that hold a file, plus the constraints.
int CountLoadedLayers(const ModelLayers& layers, int index);

// Checks the grid at path for the open model. index is the factor row being filled (left out of the
// duplicate test and the layer count; 0 for constraints). layers is null when there is no model window
// to read. reference holds the header of the grid that set the model's (empty: none yet); it is set
// from this grid when no other layer is loaded or it is empty.
LayerCheck CheckModelRaster(std::string path, LayerCheckKind kind, int index, const ModelLayers* layers,
                            GridHeader& reference);

// Whether the read-all dialog classified path as a constraint (an exact, case-sensitive match in its list).
bool IsReadAllConstraint(const std::string& path, const std::vector<std::string>& classifiedAsConstraints);

}  // namespace vorda
