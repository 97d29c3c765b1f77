/*
 * Reads bytes in order from a regular file or from content held in memory under the same path.
 * Scopes of in-memory files form a chain per thread, searched before the disk is touched. Opening
 * settles which of the two serves the source, or leaves an error code that one constructor throws
 * at once and the other keeps for reason() and read().
 */
#include "core/shell/ByteSource.h"

#include "core/shell/FileReadError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorda {

namespace {
thread_local MemoryFiles* currentMemoryFiles = nullptr;

std::int64_t modifiedNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string reasonOf(int error) {
    if (error == ByteSource::kNotAFile) return "it is a device or a pipe, not a file";
    return std::strerror(error);
}

[[noreturn]] void failOpen(const std::string& path, int error) {
    throw FileReadError("Cannot open \"" + path + "\": " + reasonOf(error));
}

// The kind of an opened or stat-ed file as an open error: 0 for a regular file.
int kindError(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : ByteSource::kNotAFile;
}
}  // namespace

// Scopes nest like a stack: each must end on the thread that began it, in reverse order, or the
// thread's pointer is left at the wrong scope.
MemoryFiles::MemoryFiles() : outer_(currentMemoryFiles) { currentMemoryFiles = this; }

MemoryFiles::~MemoryFiles() { currentMemoryFiles = outer_; }

const std::string* MemoryFiles::find(const std::string& path) {
    // Innermost first, so a path held by two scopes gives the inner one's content.
    for (const MemoryFiles* scope = currentMemoryFiles; scope; scope = scope->outer_)
        if (auto it = scope->files_.find(path); it != scope->files_.end()) return &it->second;
    return nullptr;
}

PathKind pathKind(const std::string& path) {
    if (MemoryFiles::find(path)) return PathKind::File;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

ByteSource::ByteSource(std::string path) : ByteSource(std::move(path), std::nothrow) {
    if (error_) failOpen(path_, error_);
}

ByteSource::ByteSource(std::string path, std::nothrow_t) : path_(std::move(path)) {
    // Only a pointer is kept, so the scope must outlive this source.
    if ((memory_ = MemoryFiles::find(path_))) {
        size_ = memory_->size();
        return;
    }
    // The kind is tested before the open, and again on what was opened (the path may have changed in
    // between); no blocking open either way.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && (error_ = kindError(st.st_mode)) != 0) return;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno ? errno : ENOENT;
        return;
    }
    if (::fstat(fd, &st) != 0 || (error_ = kindError(st.st_mode)) != 0) {
        // No kind error means fstat itself failed; errno is taken before close can change it.
        if (!error_) error_ = errno;
        ::close(fd);
        return;
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        error_ = errno;
        ::close(fd);
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    modifiedNs_ = modifiedNs(st);
}

bool ByteSource::changedSinceOpen() const {
    if (!file_) return false;
    struct stat st {};
    // Asks the open descriptor, not the path: another file renamed over the name goes unnoticed, a
    // write in place shows by size or time.
    if (::fstat(::fileno(file_), &st) != 0) return true;
    return static_cast<std::uint64_t>(st.st_size) != size_ || modifiedNs(st) != modifiedNs_;
}

std::string ByteSource::reason() const { return error_ ? reasonOf(error_) : std::string(); }

ByteSource::~ByteSource() {
    if (file_) std::fclose(file_);
}

std::size_t ByteSource::read(char* out, std::size_t n) {
    if (!file_ && !memory_) throw FileReadError("Cannot read \"" + path_ + "\": " + reasonOf(error_));
    if (memory_) {
        // The end is tested first because the subtraction is unsigned. With size 10 and offset 8,
        // asking for 4 gives 2.
        const std::size_t got = offset_ >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset_));
        if (got) std::memcpy(out, memory_->data() + offset_, got);
        offset_ += got;
        return got;
    }
    const std::size_t got = std::fread(out, 1, n, file_);
    if (got < n && std::ferror(file_))
        throw FileReadError("Cannot read \"" + path_ + "\": " + std::strerror(errno));
    offset_ += got;
    return got;
}

void ByteSource::seek(std::uint64_t offset) {
    if (file_ && ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
        throw FileReadError("Cannot read \"" + path_ + "\": " + std::strerror(errno));
    // Drops an earlier read error too, which would otherwise make a later short read at the end of
    // the file throw.
    if (file_) std::clearerr(file_);
    offset_ = offset;
}

}  // namespace vorda
