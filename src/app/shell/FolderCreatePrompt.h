#pragma once
// The "Create Folder" button beside a drive and folder picker: the windows that choose an output
// folder (time-step output, data preparation, insolation, map series, vector tools, map algebra) let
// the user make a new folder inside the one shown.
#include <QString>

namespace vorda {

class DirListBox;

inline constexpr char kFolderNamePrompt[] = "Folder Name:";
inline constexpr char kCreateFolderTitle[] = "Create a New Folder";
inline constexpr char kErrorCreatingFolderTitle[] = "Error Creating Folder";

// How the new path is joined.
enum class FolderJoin {
    RepairDoubledSlash,  // the first "//" becomes "/", so the root "/" gives "/name"
    AsItStands           // the folder, "/" and the name as they are
};

// The folder the prompt creates for name inside folder ("/data" and "Out" give "/data/Out"; "/" and "Out"
// give "/Out" when repaired, "//Out" as it stands).
QString folderCreatePath(const QString& folder, const QString& name, FolderJoin join);

// Asks for a name ("Folder Name:", "Create a New Folder"); an empty answer or Cancel changes nothing.
// Otherwise creates the folder inside dir's folder and moves dir into it. When the folder cannot be
// created (it exists, the name is not allowed, no access) the system's text is shown under "Error
// Creating Folder" and dir stays where it was.
void FolderCreatePrompt(DirListBox& dir, FolderJoin join = FolderJoin::RepairDoubledSlash);

}  // namespace vorda
