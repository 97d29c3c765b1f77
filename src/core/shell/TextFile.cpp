/*
 * Reads a file into memory up to a limit and cuts text into lines, accepting CR LF, LF and CR as
 * line ends.
 */
#include "core/shell/TextFile.h"

#include "core/shell/ByteSource.h"

#include <algorithm>

namespace vorda {

std::string readWholeFile(const std::string& path, std::size_t limit) {
    ByteSource in(path);
    return readWholeFile(in, limit);
}

std::string readWholeFile(ByteSource& in, std::size_t limit) {
    // The size is a hint only: a file may change while it is read, and a pipe has none.
    std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), limit)), '\0');
    // Drops the zero bytes left over when less was read than the size promised.
    text.resize(in.read(text.data(), text.size()));
    char block[1 << 16];
    // Picks up whatever lies beyond the promised size, never passing limit.
    while (text.size() < limit) {
        const std::size_t n = in.read(block, std::min(sizeof block, limit - text.size()));
        if (n == 0) break;
        text.append(block, n);
    }
    return text;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        // Takes CR LF as one line end; otherwise "a\r\nb" would give an empty line between a and
        // b.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

}  // namespace vorda
