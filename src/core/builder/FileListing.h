#pragma once
// The files of one folder that a file pattern matches, as the builders' drop-down lists show them.
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Whether name matches pattern: "*" any run of characters, "?" one character, letter case ignored;
// several patterns may be given separated by ";" ("*.asc;*.grd").
bool matchesFilePattern(std::string_view name, std::string_view pattern);

// The names (without folder) of the files in folder that match pattern, hidden files included,
// sorted by name (letter case ignored). Throws FileReadError when the folder cannot be listed.
std::vector<std::string> listMatchingFiles(const std::string& folder, std::string_view pattern);

}  // namespace vorda
