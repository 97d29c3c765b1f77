/*
 * Asks for a name, creates that folder inside the one a folder picker shows, and moves the picker
 * into it.
 */
#include "app/shell/FolderCreatePrompt.h"

#include <optional>
#include <string>

#include "app/shell/DrivePickers.h"
#include "core/shell/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace vorda {

QString folderCreatePath(const QString& folder, const QString& name, FolderJoin join) {
    std::string path = (folder + QLatin1Char('/') + name).toStdString();
    // With the root shown, "/" and "maps" join as "//maps"; the other join mode keeps that text as
    // it is.
    if (join == FolderJoin::RepairDoubledSlash) FixPath(path);
    return QString::fromStdString(path);
}

void FolderCreatePrompt(DirListBox& dir, FolderJoin join) {
    const std::optional<QString> name =
        platform().inputBox(QString::fromLatin1(kFolderNamePrompt), QString::fromLatin1(kCreateFolderTitle));
    if (!name || name->isEmpty()) return;
    const QString folder = folderCreatePath(dir.path(), *name, join);
    try {
        platform().fileSystem().createFolder(folder);
    } catch (const FileSystemError& e) {
        platform().messageBox(e.text(), MessageButtons::OK, MessageIcon::None,
                              QString::fromLatin1(kErrorCreatingFolderTitle));
        return;
    }
    // Reached after a successful creation; a failure returns above with the picker unmoved.
    dir.setPath(folder);
}

}  // namespace vorda
