#pragma once
// The single-MCE model file: ".mif" (linear) and ".cmf" (non-linear).
//
// The file is one line: a double quote, the record, a double quote, CR LF. The record is a run of
// tagged fields, each value ended by "#":
//   FRD$root#  FF$pattern#  (FAC$path#weight#direction#)... or FAC$NULL
//   (CST$path#)... or CST$NULL  TITLE$title#  [OUTIM$file#]
// A ".cmf" factor is FAC$path#colour#graph# instead. Nothing inside a value is escaped, so a value
// holding "#", a double quote or a line break cannot be stored; such a model is refused at save
// rather than written into a file that would load back wrong.
#include "core/shell/UserError.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// A builder holds at most this many factor rows.
inline constexpr int MaxFactorRows = 100;

enum class ModelKind { Linear, NonLinear };

// A save that the file cannot hold, or a file that is not a readable model. what() is the text for
// the user.
class ModelFileError : public UserError {
public:
    using UserError::UserError;
};

struct ModelFactor {
    std::string folder;    // ends with "/" (empty when the stored path had no folder)
    std::string fileName;  // empty for a row without a file
    // Linear models.
    std::string weight = "1";     // the weight box's text, kept as typed
    bool highValuesGood = true;   // false: "Low Values Good"
    // Non-linear models.
    std::optional<std::uint32_t> color;  // packed RGB; after a load, empty when the stored value was unusable
    std::string graph;                   // the factor's weighting function record, kept as text

    std::string path() const { return folder + fileName; }
    bool operator==(const ModelFactor&) const = default;
};

// What a model file stores. The palette, the constraint colour, the weight slider ranges and the
// reference header are not part of it: the window keeps or rebuilds them.
struct ModelFile {
    ModelKind kind = ModelKind::Linear;
    std::string rootFolder;          // without a trailing "/" unless it is "/" itself
    std::string pattern = "*.asc";
    std::vector<ModelFactor> factors;
    std::vector<std::string> constraints;  // full paths, in list order
    std::string title;
    std::optional<std::string> outputFile;  // "OUTIM$": written only by the time-step wizard's factor step

    bool operator==(const ModelFile&) const = default;
};

// Why the model cannot be saved, or nullopt when it can.
std::optional<std::string> modelSaveProblem(const ModelFile& model);

// The record text between the quotes. Throws ModelFileError when the model cannot be saved.
std::string modelRecordText(const ModelFile& model);
// The whole file content: the quoted record and CR LF.
std::string modelFileText(const ModelFile& model);

// Writes the file through a temporary file beside path; an existing file is replaced only when the
// whole new file is on disk. Throws ModelFileError (refused model) or FileWriteError (disk).
void writeModelFile(const std::string& path, const ModelFile& model);

// Parses a whole file's text as a model of the given kind; text after the closing quote is ignored.
// Backslashes in paths are read as "/". Throws ModelFileError for anything that is not a complete
// record, so a caller never starts to change its window for a bad file.
// Lenient only where the stored value is a setting: a direction that is neither a Boolean nor a
// number reads as "High Values Good", a colour that is no RGB integer reads as no colour.
ModelFile parseModelFile(std::string_view text, ModelKind kind);

// Reads and parses the file at path. Paths stored without a leading "/" (root folder, factors, constraints)
// are taken relative to the model file's folder. Throws ModelFileError, also when it cannot be read.
ModelFile readModelFile(const std::string& path, ModelKind kind);

}  // namespace vorda
