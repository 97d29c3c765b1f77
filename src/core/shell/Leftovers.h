#pragma once
// Files and folders that a run of the program leaves behind only when it ends abnormally (a signal, a
// crash, a power cut): the temporary files of unfinished writes and the scratch folders. Their names
// carry the machine and the id of the process that made them, so a later run can tell those of a
// process of this machine that no longer exists and remove them. Anything whose process may still run,
// here or on another machine sharing the folder, is kept.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorda {

struct LeftoverOwner {
    std::string host;  // empty in scratch folder names of earlier versions, which named no machine
    long pid = 0;
};

// True when a process with this id exists on this machine (also one of another user).
bool processRunning(long pid);
// This machine's name as it is written into leftover names ("-" and "/" replaced by "_").
std::string leftoverHostName();

// The temporary name a write to target uses until it is put in place:
// "<target>.tmp-vorda-<host>-<pid>_<n>".
std::string writeTempPath(const std::string& target, const std::string& host, long pid, unsigned n);
// The owner named by such a name (the name alone, no folder), or none when it is no such name.
std::optional<LeftoverOwner> writeTempOwner(std::string_view name);

// A scratch folder's name: "<host>-<pid>-" followed by QTemporaryDir's random part; earlier versions
// wrote "<pid>-" and the random part.
std::string scratchFolderPrefix(const std::string& host, long pid);
std::optional<LeftoverOwner> scratchFolderOwner(std::string_view name);

// Removes from folder the temporary files of finished processes' writes; from the scratch root
// ("Temp/") the scratch folders of finished processes. Each returns how many it removed; a folder that
// cannot be read removes nothing.
int removeStaleWriteTemps(const std::filesystem::path& folder);
int removeStaleScratchFolders(const std::filesystem::path& scratchRoot);

}  // namespace vorda
