/*
 * Settles on a model file's path and turns failures into message boxes, so that callers get just a
 * bool or an empty optional. Both directions build their dialog from the same request, which ties
 * the extension to the model kind, and then hand the path to writeModelFile or readModelFile.
 * Saving checks the model before it looks for a path, and loading skips the dialog when it is
 * given a name.
 */
#include "app/builder/ModelFileDialogs.h"

#include <exception>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "platform/FileDialogRequest.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

QString extension(ModelKind kind) { return kind == ModelKind::Linear ? QStringLiteral("mif") : QStringLiteral("cmf"); }

FileDialogRequest modelFileRequest(ModelKind kind) {
    const QString ext = extension(kind);
    FileDialogRequest request;
    // One arg call replaces both %1 marks, so a Linear model gives "Model Information Files
    // (*.mif)|*.mif".
    request.filter = QStringLiteral("Model Information Files (*.%1)|*.%1").arg(ext);
    // No separator is added here, so workingDirectory() has to end with one.
    request.fileName = workingDirectory() + QStringLiteral("*.") + ext;
    return request;
}

void showSaveMessage(const QString& text) {
    platform().messageBox(text, MessageButtons::OK, MessageIcon::None, QString::fromLatin1(kModelSaveTitle));
}

}  // namespace

bool saveModelFile(const ModelFile& model) {
    if (std::optional<std::string> problem = modelSaveProblem(model)) {
        showSaveMessage(QString::fromStdString(*problem));
        return false;
    }
    QString path;
    if (module1().SaveFromMainMenu) {
        // The main window has asked about the existing file already.
        path = QString::fromStdString(module1().CurrentModelFile);
    } else {
        FileDialogRequest request = modelFileRequest(model.kind);
        request.title = QString::fromLatin1(kModelSaveTitle);
        request.defaultExtension = extension(model.kind);
        std::optional<QString> chosen = OverwritePrompt(request, QString::fromLatin1(kModelSaveTitle));
        // Leaving the dialog without a choice returns false, as a failure does, but shows no
        // message here.
        if (!chosen) return false;
        path = *chosen;
    }
    try {
        writeModelFile(path.toStdString(), model);
    } catch (const UserError& e) {
        // ModelFileError (refused) or FileWriteError (disk): either way nothing was written.
        showSaveMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

std::optional<ModelFile> readModelFileFor(ModelKind kind, const QString& fname) {
    QString path = fname;
    if (path.isEmpty()) {
        FileDialogRequest request = modelFileRequest(kind);
        request.title = QString::fromLatin1(kModelLoadTitle);
        std::optional<QString> chosen = platform().openFile(request);
        if (!chosen) return std::nullopt;
        path = *chosen;
    }
    // Only a ModelFileError becomes a message and nullopt; other exception types pass through to
    // the caller.
    try {
        return readModelFile(path.toStdString(), kind);
    } catch (const ModelFileError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None,
                              QString::fromLatin1(kModelLoadErrorTitle));
        return std::nullopt;
    }
}

}  // namespace vorda
