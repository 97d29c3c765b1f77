#include "core/shell/FileWriter.h"

#include "core/shell/Leftovers.h"
#include "core/shell/WriteFaultScope.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include <sys/uio.h>
#include <unistd.h>

namespace vorda {

namespace {
constexpr size_t kBlock = 1 << 20;

// The fault scope of this thread, innermost first; none outside tests.
thread_local WriteFaultScope* currentFaultScope = nullptr;

bool isDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::string failureText(const std::string& path, int error) {
    return "Cannot write \"" + path + "\": " + (isDiskFull(error) ? "the disk is full" : std::strerror(error));
}

std::string makeTempPath(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const std::string host = leftoverHostName();
    return writeTempPath(path, host, ::getpid(), counter++);
}

// The first write into a folder in this run removes what writes of ended runs left there (a crash or
// a signal stops a writer before it can remove its temporary file).
void sweepFolderOnce(const std::string& path) {
    static std::mutex lock;
    static std::set<std::filesystem::path> swept;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    {
        std::lock_guard guard(lock);
        if (!swept.insert(folder).second) return;
    }
    removeStaleWriteTemps(folder);
}
}  // namespace

WriteFaultScope::WriteFaultScope(int failWrite, int failCommit, std::string suffix)
    : failWrite_(failWrite), failCommit_(failCommit), suffix_(std::move(suffix)), outer_(currentFaultScope) {
    currentFaultScope = this;
}

WriteFaultScope::~WriteFaultScope() { currentFaultScope = outer_; }

WriteFaultScope* WriteFaultScope::current() { return currentFaultScope; }

WriteFaultScope::Adopted::Adopted(WriteFaultScope* scope) : saved_(currentFaultScope) { currentFaultScope = scope; }

WriteFaultScope::Adopted::~Adopted() { currentFaultScope = saved_; }

namespace {
// A scope's counts, when writers on several threads count in it.
std::mutex faultCountLock;

bool endsWith(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

bool WriteFaultScope::failThisWrite(const std::string& path) {
    WriteFaultScope* s = currentFaultScope;
    return s && s->countFails(s->writes_, s->suffixWrites_, s->failWrite_, path);
}

bool WriteFaultScope::failThisCommit(const std::string& path) {
    WriteFaultScope* s = currentFaultScope;
    return s && s->countFails(s->commits_, s->suffixCommits_, s->failCommit_, path);
}

bool WriteFaultScope::countFails(int& all, int& toSuffix, int failAt, const std::string& path) {
    std::lock_guard guard(faultCountLock);
    ++all;
    bool fail = false;
    if (suffix_.empty())
        fail = all == failAt;
    else if (endsWith(path, suffix_))
        fail = ++toSuffix == failAt;
    fired_ = fired_ || fail;
    return fail;
}

FileWriter::FileWriter(std::string path) : path_(std::move(path)), tempPath_(makeTempPath(path_)) {
    sweepFolderOnce(path_);
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (!file_) throw FileWriteError(failureText(path_, errno), isDiskFull(errno));
    // The writer gathers its own blocks: a stream buffer besides would only split them into more system
    // calls, and taking it asks the system for the file's block size.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // The buffer grows with what is written, up to a block: a small file never takes a whole block.
}

FileWriter::~FileWriter() {
    if (!committed_) discard();
}

void FileWriter::discard() noexcept {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ec;
    std::filesystem::remove(tempPath_, ec);
}

void FileWriter::fail(int error) {
    discard();
    throw FileWriteError(failureText(path_, error), isDiskFull(error));
}

void FileWriter::flushBuffer() {
    if (buffer_.empty()) return;
    if (!file_) throw FileWriteError("Cannot write \"" + path_ + "\": the file is closed");
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) fail(errno);
    buffer_.clear();
}

void FileWriter::beforeWrite() {
    if (finished_ || !file_) throw FileWriteError("Cannot write \"" + path_ + "\": the file is closed");
    if (WriteFaultScope::failThisWrite(path_)) fail(ENOSPC);
}

void FileWriter::append(std::string_view text) {
    if (buffer_.size() + text.size() > kBlock) {
        flushBuffer();
        if (text.size() >= kBlock) {  // a block or more goes out from where it is, without a copy
            if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
            return;
        }
    }
    buffer_.append(text);
}

void FileWriter::write(std::string_view text) {
    beforeWrite();
    append(text);
}

void FileWriter::writeThrough(std::string_view text) {
    beforeWrite();
    flushBuffer();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
}

void FileWriter::writeThrough(std::span<const std::string_view> pieces) {
    beforeWrite();
    // What the buffer holds goes first; a piece partly written is taken up again from where it stopped.
    std::vector<iovec> pending;
    pending.reserve(pieces.size() + 1);
    auto add = [&pending](std::string_view text) {
        if (!text.empty()) pending.push_back({const_cast<char*>(text.data()), text.size()});
    };
    add(std::string_view(buffer_));
    for (std::string_view piece : pieces) add(piece);
    const int fd = ::fileno(file_);
    for (std::size_t first = 0; first < pending.size();) {
        const int count = static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, pending.data() + first, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail(written < 0 ? errno : EIO);
        for (auto left = static_cast<std::size_t>(written); left > 0 && first < pending.size();) {
            iovec& piece = pending[first];
            const std::size_t taken = std::min(left, piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            left -= taken;
            if (piece.iov_len == 0) ++first;
        }
    }
    buffer_.clear();
}

void FileWriter::write(char c) {
    beforeWrite();
    if (buffer_.size() + 1 > kBlock) flushBuffer();
    buffer_.push_back(c);
}

void FileWriter::line(std::string_view text) {
    beforeWrite();
    append(text);
    append(CRLF);
}

std::uint64_t FileWriter::position() const {
    if (!file_) return 0;
    // The descriptor's own offset: pieces written through go to it by writev, past the stream, whose
    // offset kept since the last seek would then be out of date.
    const off_t at = ::lseek(::fileno(file_), 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at) + buffer_.size();
}

void FileWriter::seek(std::uint64_t offset) {
    if (finished_ || !file_) throw FileWriteError("Cannot write \"" + path_ + "\": the file is closed");
    flushBuffer();
    if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) fail(errno);
}

void FileWriter::finish() {
    if (finished_) return;
    flushBuffer();
    // Both always run: a failed flush must still close the handle. A full disk often shows only here.
    int error = std::fflush(file_) != 0 ? errno : 0;
    if (WriteFaultScope::failThisCommit(path_) && error == 0) error = ENOSPC;
    if (std::fclose(file_) != 0 && error == 0) error = errno;
    file_ = nullptr;
    if (error != 0) fail(error);
    finished_ = true;
}

void FileWriter::commit() {
    if (committed_) return;
    finish();
    std::error_code ec;
    std::filesystem::rename(tempPath_, path_, ec);
    if (ec) {
        discard();
        throw FileWriteError("Cannot write \"" + path_ + "\": " + ec.message());
    }
    committed_ = true;
}

void writeFileAtomically(const std::string& path, std::string_view content) {
    FileWriter w(path);
    w.write(content);
    w.commit();
}

void writeFilesAtomically(std::span<const FileContent> files) {
    std::vector<std::unique_ptr<FileWriter>> writers;
    writers.reserve(files.size());
    for (const FileContent& file : files) {
        writers.push_back(std::make_unique<FileWriter>(file.path));
        writers.back()->write(file.content);
        writers.back()->finish();
    }
    for (auto& writer : writers) writer->commit();
}

}  // namespace vorda
