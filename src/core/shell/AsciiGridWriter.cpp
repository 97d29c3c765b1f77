/*
 * Passes grid text to the file writer in call order: rows still waiting in the buffer go out
 * before any ready-made lines or the end of the file.
 */
#include "core/shell/AsciiGridWriter.h"

namespace vorda {

AsciiGridWriter::AsciiGridWriter(std::string path, const std::vector<std::string>& headerLines)
    : file_(std::move(path)) {
    for (const auto& line : headerLines) file_.line(line);
}

void AsciiGridWriter::flush() {
    file_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
}

void AsciiGridWriter::writeLines(std::string_view lines) {
    flush();
    file_.write(lines);
}

void AsciiGridWriter::writeThrough(std::span<const std::string_view> pieces) {
    if (used_ > 0) flush();
    file_.writeThrough(pieces);
}

void AsciiGridWriter::finish() {
    // Nothing waiting may also mean that no buffer was ever taken.
    if (used_ > 0) flush();
    file_.finish();
}

void AsciiGridWriter::commit() {
    finish();
    file_.commit();
}

}  // namespace vorda
