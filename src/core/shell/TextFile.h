#pragma once
// The one whole-file reader and the one line splitter for text files.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

class ByteSource;

// The first limit bytes of path (all of a smaller file), through ByteSource, so memory files count.
// Throws FileReadError when it cannot be opened or read; a folder cannot be opened.
std::string readWholeFile(const std::string& path, std::size_t limit = std::size_t{256} << 20);
// The same from a source already open, from its current offset.
std::string readWholeFile(ByteSource& source, std::size_t limit = std::size_t{256} << 20);

// Lines ended by CR LF, LF or a lone CR, without their ends; a last line without an end counts, a final
// line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace vorda
