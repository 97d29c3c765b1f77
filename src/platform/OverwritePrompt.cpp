/*
 * Alternates between the save dialog and the overwrite question until the user settles on a path
 * or gives up.
 */
#include "platform/OverwritePrompt.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace vorda {

std::optional<QString> OverwritePrompt(FileDialogRequest dialog, const QString& title, const QString& question) {
    const Platform& services = platform();
    for (;;) {
        std::optional<QString> path = services.saveFile(dialog);
        if (!path || !services.fileSystem().fileExists(*path)) return path;
        switch (services.messageBox(question, MessageButtons::YesNoCancel, MessageIcon::None, title)) {
        case Answer::Yes: return path;
        // This break leaves only the switch; the loop then opens the dialog again on the refused
        // path.
        case Answer::No: dialog.fileName = *path; break;
        default: return std::nullopt;
        }
    }
}

}  // namespace vorda
