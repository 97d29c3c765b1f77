#include "core/shell/FileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <unistd.h>

namespace vorda {

namespace {
constexpr size_t kBlock = 1 << 20;

std::string errnoText() { return std::strerror(errno); }

std::string makeTempPath(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}
}  // namespace

FileWriter::FileWriter(std::string path) : path_(std::move(path)), tempPath_(makeTempPath(path_)) {
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (!file_) throw FileWriteError("Cannot write \"" + path_ + "\": " + errnoText());
    buffer_.reserve(kBlock);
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

void FileWriter::flushBuffer() {
    if (buffer_.empty()) return;
    if (!file_) throw FileWriteError("Cannot write \"" + path_ + "\": the file is closed");
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        std::string why = errnoText();
        discard();
        throw FileWriteError("Cannot write \"" + path_ + "\": " + why);
    }
    buffer_.clear();
}

void FileWriter::write(std::string_view text) {
    if (buffer_.size() + text.size() > kBlock) {
        flushBuffer();
        if (text.size() > kBlock) {
            buffer_.assign(text);
            flushBuffer();
            return;
        }
    }
    buffer_.append(text);
}

void FileWriter::write(char c) {
    if (buffer_.size() + 1 > kBlock) flushBuffer();
    buffer_.push_back(c);
}

void FileWriter::finish() {
    if (finished_) return;
    flushBuffer();
    if (std::fflush(file_) != 0 || std::fclose(file_) != 0) {
        file_ = nullptr;
        std::string why = errnoText();
        discard();
        throw FileWriteError("Cannot write \"" + path_ + "\": " + why);
    }
    file_ = nullptr;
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
