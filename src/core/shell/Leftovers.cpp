/*
 * Builds the names of temporary files and scratch folders, reads the owner back out of such names,
 * and removes entries whose owner has ended. Both removal functions pass removeStale two
 * callables: one turns a directory entry into an owner or none, the other deletes and reports 1 or
 * 0. Between the two, staleHere decides by host and process id. Writing and parsing must change
 * together, since a name that no longer parses is kept for good.
 */
#include "core/shell/Leftovers.h"

#include <cerrno>
#include <charconv>
#include <signal.h>
#include <unistd.h>

namespace vorda {

namespace {
constexpr std::string_view kWriteTempMark = ".tmp-vorda-";

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<long> parsePid(std::string_view digits) {
    // Ten digits at most. A value that long cannot hold leaves pid at 0, which the test below
    // refuses, so the result of from_chars needs no check.
    if (!allDigits(digits) || digits.size() > 10) return std::nullopt;
    long pid = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (pid <= 0) return std::nullopt;
    return pid;
}

// "<host>-<pid>" at the end of text (the host may itself hold no "-": it is written with "_").
std::optional<LeftoverOwner> hostAndPid(std::string_view text) {
    const size_t dash = text.rfind('-');
    // An empty host is refused here because staleHere reads an empty host as this machine.
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    const std::optional<long> pid = parsePid(text.substr(dash + 1));
    if (!pid) return std::nullopt;
    return LeftoverOwner{std::string(text.substr(0, dash)), *pid};
}

bool staleHere(const LeftoverOwner& owner) {
    // A process id means nothing on another machine, so an entry with a foreign host name is kept
    // whatever its id.
    return (owner.host.empty() || owner.host == leftoverHostName()) && !processRunning(owner.pid);
}

template <typename Owner, typename Remove>
int removeStale(const std::filesystem::path& folder, Owner owner, Remove remove) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::optional<LeftoverOwner> who = owner(it->path().filename().string(), *it);
        if (who && staleHere(*who)) removed += remove(it->path());
    }
    return removed;
}
}  // namespace

bool processRunning(long pid) {
    if (pid <= 0) return true;  // names no single process: never taken for a finished one
    // Signal 0 delivers nothing and only tests for the process. A failure such as EPERM still
    // means that it exists, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::string leftoverHostName() {
    // Zero-filled and passed one byte short, so the name stays terminated even when it is cut off.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host(name);
    // A "/" would split the path the name goes into. "node-a/1" becomes "node_a_1", and staleHere
    // compares against this same form.
    for (char& c : host)
        if (c == '-' || c == '/' || c == '_') c = '_';
    return host;
}

// The target stays in front, so the temporary file lies in the target's own folder: "out.asc"
// gives "out.asc.tmp-vorda-node_1-4321_7".
std::string writeTempPath(const std::string& target, const std::string& host, long pid, unsigned n) {
    return target + std::string(kWriteTempMark) + host + "-" + std::to_string(pid) + "_" + std::to_string(n);
}

std::optional<LeftoverOwner> writeTempOwner(std::string_view name) {
    // The last mark counts, so a target whose own name contains the mark still parses.
    const size_t mark = name.rfind(kWriteTempMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tail = name.substr(mark + kWriteTempMark.size());
    // The host may hold underscores, so the counter is cut off at the last one: "node_1-4321_7"
    // leaves "node_1-4321", hence host "node_1" and id 4321.
    const size_t underscore = tail.rfind('_');
    if (underscore == std::string_view::npos || !allDigits(tail.substr(underscore + 1))) return std::nullopt;
    return hostAndPid(tail.substr(0, underscore));
}

std::string scratchFolderPrefix(const std::string& host, long pid) { return host + "-" + std::to_string(pid) + "-"; }

std::optional<LeftoverOwner> scratchFolderOwner(std::string_view name) {
    const size_t last = name.rfind('-');
    if (last == std::string_view::npos || last + 1 >= name.size()) return std::nullopt;
    const std::string_view owner = name.substr(0, last);
    // Digits alone before the last dash are the form without a host: "4321-Ab12" gives id 4321 and
    // an empty host, while "node_1-4321-Ab12" goes on to hostAndPid.
    if (const std::optional<long> pid = parsePid(owner)) return LeftoverOwner{std::string(), *pid};
    return hostAndPid(owner);
}

int removeStaleWriteTemps(const std::filesystem::path& folder) {
    return removeStale(
        folder,
        [](const std::string& name, const std::filesystem::directory_entry& entry) -> std::optional<LeftoverOwner> {
            std::error_code ec;
            // The link test is needed because is_regular_file follows links and would accept a
            // link to a file.
            if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) return std::nullopt;
            return writeTempOwner(name);
        },
        [](const std::filesystem::path& path) {
            std::error_code ec;
            return std::filesystem::remove(path, ec) ? 1 : 0;
        });
}

int removeStaleScratchFolders(const std::filesystem::path& scratchRoot) {
    return removeStale(
        scratchRoot,
        [](const std::string& name, const std::filesystem::directory_entry& entry) -> std::optional<LeftoverOwner> {
            std::error_code ec;
            // A link is never followed out of the scratch root.
            if (entry.is_symlink(ec) || !entry.is_directory(ec)) return std::nullopt;
            return scratchFolderOwner(name);
        },
        [](const std::filesystem::path& path) {
            std::error_code ec;
            const auto count = std::filesystem::remove_all(path, ec);
            // On failure remove_all returns the largest count value, so the count alone would pass
            // for success; a folder only partly deleted is not counted.
            return count > 0 && !ec ? 1 : 0;
        });
}

}  // namespace vorda
