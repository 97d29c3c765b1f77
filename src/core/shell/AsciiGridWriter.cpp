#include "core/shell/AsciiGridWriter.h"

namespace vorda {

namespace {
constexpr std::size_t kBuffer = std::size_t{1} << 18;
}

AsciiGridWriter::AsciiGridWriter(std::string path, const std::vector<std::string>& headerLines)
    : file_(std::move(path)), buffer_(kBuffer) {
    for (const auto& line : headerLines) file_.line(line);
}

void AsciiGridWriter::flush() {
    file_.write(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void AsciiGridWriter::writeLines(std::string_view lines) {
    flush();
    file_.write(lines);
}

void AsciiGridWriter::finish() {
    if (used_ > 0) flush();
    file_.finish();
}

void AsciiGridWriter::commit() {
    finish();
    file_.commit();
}

}  // namespace vorda
