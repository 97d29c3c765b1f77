#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "core/shell/Leftovers.h"
#include "platform/FileSystem.h"

namespace vorda {

namespace {
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
}  // namespace

ProgramFolder::ProgramFolder() : ProgramFolder(QCoreApplication::applicationDirPath()) {}

ProgramFolder::ProgramFolder(QString folder) : path_(withSlash(std::move(folder))) {}

ProgramFolder::~ProgramFolder() { removeScratchFolder(); }

QString ProgramFolder::scratchFolder() {
    if (!scratch_.isEmpty() && QDir(scratch_).exists()) return scratch_;
    const QString temp = tempFolder();
    if (!QDir(temp).exists()) {
        if (!QDir().mkpath(temp)) throw FileSystemError("Cannot create the folder \"" + temp.toStdString() + "\"");
        createdTemp_ = true;
    }
    // The machine and process id name the owner, for a person looking into Temp and for a later run
    // that removes what ended runs left; the random part makes the name unique even when an old run
    // with the same id left its folder behind.
    const std::string prefix = scratchFolderPrefix(leftoverHostName(), QCoreApplication::applicationPid());
    QTemporaryDir dir(temp + QString::fromStdString(prefix) + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        throw FileSystemError("Cannot create a scratch folder in \"" + temp.toStdString() + "\": " +
                              dir.errorString().toStdString());
    dir.setAutoRemove(false);
    scratch_ = withSlash(dir.path());
    return scratch_;
}

int ProgramFolder::removeEndedRunsScratch() const {
    return removeStaleScratchFolders(std::filesystem::path(tempFolder().toStdString()));
}

void ProgramFolder::removeScratchFolder() {
    if (!scratch_.isEmpty()) QDir(scratch_).removeRecursively();
    scratch_.clear();
    if (createdTemp_) QDir().rmdir(tempFolder());  // fails, as wanted, while anything is left in it
    createdTemp_ = false;
}

}  // namespace vorda
