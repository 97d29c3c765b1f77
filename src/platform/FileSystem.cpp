/*
 * Carries out the file and folder operations on the local disk. Paths go through Qt's file name
 * encoding before std::filesystem or the core's reader and writer see them. The tests answer false
 * when the system reports an error, while the changing operations throw FileSystemError with a
 * short text.
 */
#include "platform/FileSystem.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"

namespace vorda {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// The short texts users know from the original's file-system object, else the system's own.
std::string errorText(const std::error_code& ec) {
    // These compare by portable condition, so the system's own error codes match too.
    if (ec == std::errc::file_exists) return "File already exists";
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return "Path not found";
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return "Permission denied";
    return ec.message();
}

}  // namespace

bool LocalFileSystem::fileExists(const QString& path) const {
    if (path.isEmpty()) return false;
    std::error_code ec;
    // Links are followed: one to a file counts as a file, a dangling one as missing. Whatever is
    // not a folder passes, pipes and devices included.
    const auto status = fs::status(nativePath(path), ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool LocalFileSystem::folderExists(const QString& path) const {
    if (path.isEmpty()) return false;
    std::error_code ec;
    return fs::is_directory(nativePath(path), ec);
}

void LocalFileSystem::createFolder(const QString& path) {
    if (path.isEmpty()) throw FileSystemError("Path not found");
    std::error_code ec;
    fs::path p = nativePath(path);
    if (!p.has_filename()) p = p.parent_path();  // "a/b/" names the folder b
    // Tested beforehand because create_directory reports no error for a folder that is already
    // there. A file of that name is refused here as well.
    if (fs::exists(p, ec)) throw FileSystemError("File already exists");
    fs::create_directory(p, ec);
    if (ec) throw FileSystemError(errorText(ec));
}

void LocalFileSystem::deleteFolder(const QString& path) {
    std::error_code ec;
    const fs::path p = nativePath(path);
    if (path.isEmpty() || !fs::is_directory(p, ec)) throw FileSystemError("Path not found");
    // Entries go one by one, so after a failure part of the contents may already be gone.
    fs::remove_all(p, ec);
    if (ec) throw FileSystemError(errorText(ec));
}

bool LocalFileSystem::folderIsEmpty(const QString& path) const {
    if (!folderExists(path)) return false;
    std::error_code ec;
    const bool empty = fs::is_empty(nativePath(path), ec);
    return !ec && empty;
}

void LocalFileSystem::deleteFile(const QString& path) {
    // This also keeps folders out, since fs::remove would delete an empty one.
    if (!fileExists(path)) throw FileSystemError("File not found");
    std::error_code ec;
    fs::remove(nativePath(path), ec);
    if (ec) throw FileSystemError(errorText(ec));
}

void LocalFileSystem::copyFile(const QString& from, const QString& to) {
    if (!fileExists(from)) throw FileSystemError("File not found");
    // Through ByteSource, which opens regular files only: a pipe or device named here never blocks.
    ByteSource in(QFile::encodeName(from).toStdString(), std::nothrow);
    if (in.error()) throw FileSystemError(in.error() == EACCES ? "Permission denied" : in.reason());
    try {
        FileWriter out(QFile::encodeName(to).toStdString());
        std::array<char, 1 << 16> block;
        while (const std::size_t got = in.read(block.data(), block.size())) out.write(std::string_view(block.data(), got));
        // Reached only once everything is read and written; an exception before this skips the
        // commit, which leaves an existing target as it was.
        out.commit();
    } catch (const FileWriteError& e) {
        throw FileSystemError(e.what());
    } catch (const FileReadError&) {
        throw FileSystemError("Device I/O error");
    }
}

}  // namespace vorda
