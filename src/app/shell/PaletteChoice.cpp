/*
 * Asks for a palette file until the user picks one that exists and passes CheckPaletteFile, or
 * cancels. Each rejected choice shows its message and reopens the dialog, so a returned path has
 * passed both tests.
 */
#include "app/shell/PaletteChoice.h"

#include "core/shell/PaletteFile.h"
#include "platform/FileDialogRequest.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace vorda {

std::optional<QString> SelectPaletteFile(const QString& initialFile) {
    while (true) {
        FileDialogRequest request;
        request.title = QStringLiteral("Select Palette");
        request.filter = QStringLiteral("Palette Files (.ptf)|*.ptf");
        // Each round starts again from initialFile, not from the file just rejected.
        request.fileName = initialFile;
        const std::optional<QString> chosen = platform().openFile(request);
        if (!chosen) return std::nullopt;
        if (!platform().fileSystem().fileExists(*chosen)) {
            platform().messageBox(QString::fromLatin1(kPaletteMissingMessage));
            continue;
        }
        if (CheckPaletteFile(chosen->toStdString()) != "GOOD") {
            platform().messageBox(QString::fromLatin1(kPaletteCorruptMessage));
            continue;
        }
        return chosen;
    }
}

}  // namespace vorda
