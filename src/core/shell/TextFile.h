#pragma once
// Whole-file reading and line splitting for small text files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path);

// Lines ended by LF or CR LF, without their ends; no empty last line for a final line end.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace vorda
