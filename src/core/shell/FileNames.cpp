/*
 * Cuts, joins and cleans "/"-separated paths as plain text. fileNameStart and extensionDot find
 * the two cut points, and the functions that split a path or change its extension build on them.
 * Only sameFile asks the file system. Functions taking a non-const reference edit the caller's
 * string in place; the others return their result.
 */
#include "core/shell/FileNames.h"

#include "core/shell/NumberText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vorda {

namespace {

// Position where the file name of path starts (just after its last "/").
size_t fileNameStart(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the "." that starts the extension of path's file name, npos when it has none.
size_t extensionDot(std::string_view path) {
    auto dot = path.rfind('.');
    // A dot before the file name belongs to a folder: in "/m.d/a" the dot is at 2 and the name
    // starts at 5. A leading dot of the name does count, so ".rc" is all extension.
    if (dot == std::string_view::npos || dot < fileNameStart(path)) return std::string_view::npos;
    return dot;
}

std::string paddedNumber(int value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    return buf;
}

}  // namespace

void FixPath(std::string& path) {
    auto pair = path.find("//");
    if (pair != std::string::npos) path.erase(pair, 1);
}

std::string folderWithSlash(std::string_view folder) {
    std::string f(folder);
    // An empty folder also becomes "/", so joinFolder with an empty folder gives a path in the
    // root, not a relative one.
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

std::string folderWithoutSlash(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
}

std::string joinFolder(std::string_view folder, std::string_view name) {
    return folderWithSlash(folder) + std::string(name);
}

std::string folderOf(std::string_view path) {
    const size_t start = fileNameStart(path);
    if (start == 0) return {};
    // start is one past the slash: "/m/a" has start 3 and gives "/m". With start 1 the slash is
    // the root itself and must stay.
    return std::string(path.substr(0, start == 1 ? 1 : start - 1));
}

std::string insertBeforeFileName(std::string_view path, std::string_view text) {
    std::string result(path);
    result.insert(fileNameStart(path), text);
    return result;
}

std::string insertBeforeExtension(std::string_view path, std::string_view text) {
    std::string result(path);
    const size_t dot = extensionDot(path);
    result.insert(dot == std::string_view::npos ? result.size() : dot, text);
    return result;
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        // If the comparison on disk fails, for instance because a file vanished after the exists
        // test, the paths are compared as text below.
        if (!ec) return same;
    }
    // lexically_normal resolves "." and ".." in the text alone and does not follow symbolic links.
    const fs::path pa = fs::absolute(a, ec).lexically_normal();
    const fs::path pb = fs::absolute(b, ec).lexically_normal();
    return pa == pb;
}

std::string ZeroPattern(double n) {
    return std::string(plainText(n).size() - 1, '0');
}

void SanitizeFileName(std::string& name, bool fromStart) {
    const size_t start = fromStart ? 0 : 2;  // without fromStart the first two characters stay
    constexpr std::string_view replaced = "\\:?*|<>\"";
    for (size_t i = start; i < name.size(); ++i) {
        char c = name[i];
        if (replaced.find(c) != std::string_view::npos || (fromStart && c == '/')) name[i] = '_';
    }
}

std::string safeFileNameComponent(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    }
    // Only a whole name of dots is special here: "../x" has already become ".._x" in the loop and
    // stays that way.
    if (s == ".") return "_";
    if (s == "..") return "__";
    return s;
}

std::string FileTitle(std::string_view path, bool keepExt) {
    std::string_view name = path.substr(fileNameStart(path));
    if (!keepExt) {
        // The folder is already cut off, so its dots cannot match. Only the last extension goes:
        // "a.b.asc" gives "a.b".
        auto dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string StripExtension(std::string_view text) {
    // Without an extension the npos serves as the length, and substr then takes the whole text.
    return std::string(text.substr(0, extensionDot(text)));
}

std::string ChangeExtension(std::string_view name, std::string_view ext) {
    std::string s(name.substr(0, extensionDot(name)));
    s += '.';
    s += ext;
    return s;
}

std::string MarkerShapeName(int map, int layer, int marker) {
    return "shp" + std::to_string(map) + paddedNumber(layer, 3) + paddedNumber(marker, 5);
}

void UnderscoreFileName(std::string& path) {
    for (size_t i = fileNameStart(path); i < path.size(); ++i) {
        if (path[i] == ' ') path[i] = '_';
    }
}

std::string DefaultFileName(std::string_view text) {
    std::string_view s = text;
    auto blank = text.find(' ');
    if (blank != std::string_view::npos) {
        // A multiple selection: the first file name stands between the first and the second blank.
        auto next = text.find(' ', blank + 1);
        // A single blank leaves the first name without an end, as in "/my maps/a.asc". With two,
        // "/m a.asc b.asc" is cut to "a.asc" and ends as "a".
        if (next == std::string_view::npos) return "filename";
        s = text.substr(blank + 1, next - blank - 1);
    }
    std::string stripped = StripExtension(s);
    if (stripped.find('.') != std::string::npos) return "filename";
    return stripped.substr(fileNameStart(stripped));
}

}  // namespace vorda
