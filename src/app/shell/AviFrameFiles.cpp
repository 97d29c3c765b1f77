/*
 * Asks through an overwrite prompt for the AVI file to write and, separately, deletes the files a
 * list names while a progress bar keeps pace.
 */
#include "app/shell/AviFrameFiles.h"

#include <QListWidget>
#include <QProgressBar>

#include "app/shell/ModelLifecycle.h"
#include "platform/FileSystem.h"
#include "platform/LongWork.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"

namespace vorda {

std::optional<QString> askAviOutputFile() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select Output AVI File");
    request.fileName = workingDirectory() + QStringLiteral("*.avi");
    request.defaultExtension = QStringLiteral("avi");
    request.filter = QStringLiteral(".AVI Files|*.avi");
    return OverwritePrompt(request, QStringLiteral("Export AVI"), QStringLiteral("Overwrite Existing File?"));
}

void deleteFrameFiles(QListWidget& frames, QProgressBar& progress) {
    const Platform& ui = platform();
    // Items stay listed until the loop ends, so i - 1 finds the right one only while nothing else
    // changes the list during a yield.
    const int count = frames.count();
    for (int i = 1; i <= count; ++i) {
        const QString path = frames.item(i - 1)->text();
        try {
            if (ui.fileSystem().fileExists(path)) ui.fileSystem().deleteFile(path);
        } catch (const FileSystemError&) {
            // the scratch folder goes with the program run
        }
        // Integer division rounds down: three files give 33, 66 and 100. An empty list skips the
        // loop, so count is never a zero divisor.
        progress.setValue(100 * i / count);
        longWork().yield();
    }
    frames.clear();
    progress.setValue(100);
}

}  // namespace vorda
