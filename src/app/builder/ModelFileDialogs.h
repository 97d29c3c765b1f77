#pragma once
// The file side of the builders' Save and Load: which file, and the messages when a model cannot be
// written or read. The builders turn their rows into a ModelFile and back (core/builder/ModelFile.h).
#include <QString>
#include <optional>

#include "core/builder/ModelFile.h"

namespace vorda {

inline constexpr char kModelSaveTitle[] = "Save Model Information";
inline constexpr char kModelLoadTitle[] = "Load Saved Model File";
inline constexpr char kClearForLoadQuestion[] = "This will clear existing data! Do you still want to proceed?";
inline constexpr char kModelLoadErrorTitle[] = "Error Loading File!";

// Saves model: while the main window's Save runs (SaveFromMainMenu) to CurrentModelFile without
// asking, otherwise to the file chosen in the save dialog (with the question about an existing file).
// A model the file cannot hold is refused with a message before any dialog; a file that cannot be
// written is reported, and the old file stays as it was. True when the file was written.
bool saveModelFile(const ModelFile& model);

// The model file to load: fname, or when it is empty the file chosen in the open dialog (nullopt when
// cancelled). The file is read and parsed whole before anything else happens; a file that is no model
// of this kind is reported under "Error Loading File!" and gives nullopt, so the window stays as it was.
std::optional<ModelFile> readModelFileFor(ModelKind kind, const QString& fname);

}  // namespace vorda
