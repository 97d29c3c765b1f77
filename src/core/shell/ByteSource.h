#pragma once
// The one way readers take bytes: from a file, or from a buffer in memory standing in for a file of the
// same path (as a virtual file layer does), so that fuzz targets and fault tests need no disk.
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <string_view>

namespace vorda {

class ByteSource {
public:
    // Opens path: a memory file of that name when the scope of this thread holds one, else the file on
    // disk, which must be a regular file: a folder, a device or a pipe is refused before it is opened (a
    // pipe would block the open, a device would read without end). Throws FileReadError ("Cannot open
    // "<path>": <reason>").
    explicit ByteSource(std::string path);
    // Opens without throwing: error() is then set (an errno value, or kNotAFile) and reason() tells it.
    ByteSource(std::string path, std::nothrow_t);

    // error() of a path that names a device, a pipe or a socket.
    static constexpr int kNotAFile = -1;
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    int error() const { return error_; }
    // Why the file could not be opened, as the user reads it; empty when it was.
    std::string reason() const;
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    // Up to n bytes from the current offset into out; 0 at the end. Throws FileReadError on a read error.
    std::size_t read(char* out, std::size_t n);
    void seek(std::uint64_t offset);
    // The file on disk was written to since it was opened (its size or modification time differs): what
    // is read from here on may not belong to what was read before. A file replaced by another under its
    // name is no change to this open, which still reads the file it opened.
    bool changedSinceOpen() const;

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    const std::string* memory_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;
    std::int64_t modifiedNs_ = 0;
    int error_ = 0;
};

// What a path names, memory files included; a link counts as what it leads to. Other is a device, a
// pipe or a socket, which no reader opens.
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);

// In-memory files for this thread while the scope lives: ByteSource and pathKind see them under their
// paths, in place of the disk. Scopes nest; the innermost that holds a path wins.
class MemoryFiles {
public:
    MemoryFiles();
    ~MemoryFiles();
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void add(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
    static const std::string* find(const std::string& path);

private:
    std::map<std::string, std::string> files_;
    MemoryFiles* outer_;
};

}  // namespace vorda
