/*
 * Lists the regular files of a folder whose names fit a wildcard pattern. listMatchingFiles passes
 * each name to matchesFilePattern, which splits the pattern at semicolons and lets matchOne test
 * the pieces until one fits. Names are sorted only after the folder has been read to its end
 * without error, so a failed listing throws instead of returning a partial list.
 */
#include "core/builder/FileListing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/shell/FileReadError.h"

namespace vorda {

namespace {

// tolower is undefined for most negative values, so the char goes through unsigned char first.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Iterative wildcard match with one back-tracking point, linear in practice.
bool matchOne(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The last star takes one character more and matching resumes behind it: for "aab" and
            // "*ab" the star first takes nothing, then "a".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    while (true) {
        const size_t semi = pattern.find(';');
        std::string_view one = pattern.substr(0, semi);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        // Blank pieces are skipped, so an empty pattern matches nothing.
        if (!one.empty() && matchOne(name, one)) return true;
        if (semi == std::string_view::npos) return false;
        pattern.remove_prefix(semi + 1);
    }
}

std::vector<std::string> listMatchingFiles(const std::string& folder, std::string_view pattern) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) throw FileReadError("The folder " + folder + " cannot be listed: " + ec.message());
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        // An entry whose type cannot be read counts as not regular and is left out, without
        // failing the listing.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (matchesFilePattern(name, pattern)) names.push_back(std::move(name));
    }
    // Reached after a failed step as well as after the normal end; ec tells them apart.
    if (ec) throw FileReadError("The folder " + folder + " cannot be listed: " + ec.message());
    // By name as a reader sorts it: letter case ignored first, then counted so the order is fixed.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto key = [](const std::string& s) {
            std::string k(s);
            for (char& c : k) c = lower(c);
            return k;
        };
        const std::string ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    });
    return names;
}

}  // namespace vorda
