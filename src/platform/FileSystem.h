#pragma once
// Existence tests and folder and file operations, with the system's error text on failure.
#include "core/shell/UserError.h"

#include <QString>
#include <stdexcept>

namespace vorda {

// Carries the text shown to the user ("Path not found", "File already exists", ...).
class FileSystemError : public UserError {
public:
    using UserError::UserError;
    QString text() const { return QString::fromStdString(what()); }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool fileExists(const QString& path) const = 0;    // a file, not a folder
    virtual bool folderExists(const QString& path) const = 0;
    // The parent must exist; an existing folder is an error. Throws FileSystemError.
    virtual void createFolder(const QString& path) = 0;
    // Removes the folder with everything in it. Throws FileSystemError.
    virtual void deleteFolder(const QString& path) = 0;
    // True for an existing folder that holds nothing.
    virtual bool folderIsEmpty(const QString& path) const = 0;
    // Removes a file (not a folder). Throws FileSystemError.
    virtual void deleteFile(const QString& path) = 0;
    // Replaces an existing target, which stays as it was when the copy fails. Throws FileSystemError.
    virtual void copyFile(const QString& from, const QString& to) = 0;
};

// The real file system.
class LocalFileSystem final : public FileSystem {
public:
    bool fileExists(const QString& path) const override;
    bool folderExists(const QString& path) const override;
    void createFolder(const QString& path) override;
    void deleteFolder(const QString& path) override;
    bool folderIsEmpty(const QString& path) const override;
    void deleteFile(const QString& path) override;
    void copyFile(const QString& from, const QString& to) override;
};

}  // namespace vorda
