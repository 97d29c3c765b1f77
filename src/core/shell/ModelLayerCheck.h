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

#include "core/shell/AsciiGrid.h"  // MapSpec, RasterHeader

namespace vorda {

// --- Map shapes -----------------------------------------------------------------------------------

// A model's grid header as the model keeps it: the five values of a MapSpec at positions 1 to 5,
// position 0 unused (an empty ncols: none yet). A type of its own, so a header counted from 0 (a MapSpec,
// an opened grid's RasterHeader::texts) cannot be handed over where this is meant: that shifted every
// value by one place without an error.
struct ModelHeader {
    std::array<std::string, 6> values{};

    std::string& operator[](std::size_t i) { return values[i]; }
    const std::string& operator[](std::size_t i) const { return values[i]; }
    bool operator==(const ModelHeader&) const = default;

    static ModelHeader of(const MapSpec& spec);
    // The first five header values of an opened grid.
    static ModelHeader of(const RasterHeader& header);
    // Positions 1 to 5 as a MapSpec.
    MapSpec spec() const;
};

inline constexpr std::array<std::string_view, 5> MapSpecNames = {
    "number of columns", "number of rows", "X lower-left corner", "Y lower-left corner", "cell size"};

// "The following parameters in <title> were not the same as the rest of the data: <names>." for the
// mismatches of RasterHeader::mismatches.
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
// to read. reference holds the model's header (empty ncols = none yet); it is set from this grid when
// no other layer is loaded or it is empty.
LayerCheck CheckModelRaster(std::string path, LayerCheckKind kind, int index, const ModelLayers* layers,
                            ModelHeader& reference);

// Whether the read-all dialog classified path as a constraint (an exact, case-sensitive match in its list).
bool IsReadAllConstraint(const std::string& path, const std::vector<std::string>& classifiedAsConstraints);

}  // namespace vorda
