#pragma once
// The one way files are written: into a temporary file beside the target, renamed over it on success.
// A failure leaves the old file as it was and is reported by FileWriteError.
#include "core/shell/UserError.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorda {

inline constexpr std::string_view CRLF = "\r\n";

class FileWriteError : public UserError {
public:
    explicit FileWriteError(const std::string& what, bool diskFull = false)
        : UserError(what), diskFull_(diskFull) {}
    // The device had no space left (or the user's quota was used up), as opposed to any other failure.
    bool diskFull() const noexcept { return diskFull_; }

private:
    bool diskFull_;
};

// Streams a file in large blocks. Nothing reaches the target path until commit() succeeds;
// destroying an uncommitted writer removes the temporary file.
class FileWriter {
public:
    explicit FileWriter(std::string path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(std::string_view text);
    // Writes text out at once, after what the buffer holds, without keeping a copy: for callers that
    // gather their own blocks (a video muxer), so that the bytes are not held twice.
    void writeThrough(std::string_view text);
    // The same for pieces written one after the other, in one call to the system where it takes them.
    void writeThrough(std::span<const std::string_view> pieces);
    void write(char c);
    void line(std::string_view text);
    // Bytes written so far, and a move to an earlier place (for formats whose headers are completed at
    // the end, such as video containers). Later writes overwrite from there. Throws FileWriteError.
    std::uint64_t position() const;
    void seek(std::uint64_t offset);
    // Writes out and closes the temporary file without putting it in place yet, so that a set of
    // files can all be written before any of them replaces its target. Throws FileWriteError.
    void finish();
    void commit();  // throws FileWriteError; the target is unchanged on failure

    const std::string& path() const { return path_; }

private:
    void append(std::string_view text);
    void beforeWrite();
    [[noreturn]] void fail(int error);
    void flushBuffer();
    void discard() noexcept;

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool finished_ = false;
    bool committed_ = false;
};

// Writes the whole content at once through a FileWriter.
void writeFileAtomically(const std::string& path, std::string_view content);

// Writes several files as one set: every temporary file is written in full before the first target
// is replaced, so a failure while writing leaves all old files as they were.
struct FileContent {
    std::string path;
    std::string_view content;
};
void writeFilesAtomically(std::span<const FileContent> files);

}  // namespace vorda
