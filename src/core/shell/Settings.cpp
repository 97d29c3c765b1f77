/*
 * Loads, repairs and writes the five-line settings file. Loader starts from the defaults, sees to
 * it that a file with at least three lines exists, then readValues takes the lines in order and
 * overwrites one setting after another. Failures are counted over the whole load: the first is
 * worked around, and a second normally ends it with the values set so far. Lines are known by
 * their position alone, so settingsFileText, readValues and completeShortFile must agree on the
 * order.
 */
#include "core/shell/Settings.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace vorda {

namespace {

// Far more than five lines of paths; a larger file is read only this far.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first character to cut from; substr would throw for npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The head of the file; a folder is not one. A failure to open is told by its reason alone.
std::string readHead(const std::string& path, std::size_t limit) {
    if (pathKind(path) == PathKind::Folder) throw FileReadError("Path/File access error");
    ByteSource in(path, std::nothrow);
    if (in.error()) throw FileReadError(in.reason());
    return readWholeFile(in, limit);
}

bool isFolder(const std::string& path) { return pathKind(path) == PathKind::Folder; }

// A working directory must be a folder that can be entered and listed.
bool canEnter(const std::string& path) { return isFolder(path) && ::access(path.c_str(), R_OK | X_OK) == 0; }

bool isFile(const std::string& path) { return pathKind(path) == PathKind::File; }

// Carries out one load. The error count and the created and replaced flags last as long as the
// object, so run is meant to be called once: it also moves the result out.
class Loader {
public:
    explicit Loader(const std::string& programFolder)
        : programFolder_(programFolder), path_(settingsFilePath(programFolder)) {
        // Filled in before anything is read, so wherever the load stops, the settings not yet
        // reached hold their defaults.
        result_.settings = defaultSettings(programFolder);
    }

    SettingsLoad run() {
        load();
        // A palette that falls back to the default or lines appended to a short file do not count
        // as a change here.
        result_.changed = created_ || replaced_;
        return std::move(result_);
    }

private:
    // Records a failure; false when it was not the first, which ends the load.
    bool failure(std::optional<SettingsMessage> message) {
        // The second failure is reported with the general message in place of its own, so its
        // particular cause does not reach the user.
        if (errors_++ > 0) {
            result_.messages.push_back(
                {std::string(UnexpectedSettingsErrorMessage), std::string(UnexpectedSettingsErrorTitle)});
            return false;
        }
        if (message) result_.messages.push_back(std::move(*message));
        return true;
    }

    bool loadError(const std::string& description) {
        return failure(SettingsMessage{description, std::string(SettingsLoadErrorTitle)});
    }

    // Writes the defaults; false when the load has to end.
    bool createDefaults() {
        try {
            writeSettingsFile(path_, defaultSettings(programFolder_));
            created_ = true;
            return true;
        } catch (const FileWriteError& e) {
            // True for a first failure although no file was written, so load must test for the
            // file again before reading it.
            return loadError(e.what());
        }
    }

    void load() {
        // Each pass starts again at the top; every failure is counted, so this ends after two.
        while (true) {
            if (!isFile(path_)) {
                if (isFolder(path_) ? !loadError("Path/File access error") : !createDefaults()) return;
                // After a successful write the same pass goes on to read the new file. Otherwise
                // the next pass meets the same obstacle, and that second failure ends the load.
                if (!isFile(path_)) continue;
            }
            std::vector<std::string> lines;
            try {
                lines = splitLines(readHead(path_, kMaxSettingsBytes));
            } catch (const FileReadError& e) {
                // The read error is counted before the defaults are written, so a failed write is
                // already the second failure and ends the load.
                if (!loadError(e.what()) || !createDefaults()) return;
                continue;
            }
            if (lines.size() < 3) {
                // Without its first three values the file is written anew with the defaults.
                if (!failure(std::nullopt) || !createDefaults()) return;
                // The next pass reads the file just written. One failure is now used up, though no
                // message told of it.
                continue;
            }
            readValues(lines);
            return;
        }
    }

    void readValues(std::vector<std::string> lines) {
        GlobalSettings& s = result_.settings;

        std::string folder = folderFromLine(trimBlanks(lines[0]));
        if (!canEnter(folder)) {
            if (!failure(SettingsMessage{std::string(InvalidWorkingDirectoryMessage),
                                         std::string(InvalidWorkingDirectoryTitle)}))
                return;
            replaced_ = true;
            // The program folder goes through the same test as the stored one, since it may not be
            // open to this user either.
            folder = folderFromLine(programFolder_);
            if (!canEnter(folder)) {
                // This is at least the second failure, so it adds the general message;
                // WorkingDirectory keeps its default.
                failure(std::nullopt);
                return;
            }
        }
        s.WorkingDirectory = folder;

        if (auto places = leadingNumberChecked(trimBlanks(lines[1]))) {
            s.DecimalPlaces = clampDecimalPlaces(*places);
        } else {
            // As a first failure this gives the default number of places and reading goes on with
            // the palette; as a second it returns, and the later settings keep their defaults.
            if (!loadError("Overflow")) return;
            s.DecimalPlaces = DefaultDecimalPlaces;
        }

        std::string palette(trimBlanks(lines[2]));
        s.DefaultPalettePath = isFile(palette) ? palette : defaultPaletteFile(programFolder_);

        if (lines.size() < 5) completeShortFile(lines);

        s.ConstraintColor = 0;
        const auto color = leadingNumberChecked(trimBlanks(lines[3]));
        // Compared as a double so that the range is checked before the value is narrowed to 32
        // bits. A failed conversion also yields 0 here, which lies in range, hence the separate
        // test of color.
        const double rounded = color ? static_cast<double>(roundToInteger(*color)) : 0;
        if (color && rounded >= std::numeric_limits<std::int32_t>::min() &&
            rounded <= std::numeric_limits<std::int32_t>::max()) {
            s.ConstraintColor = static_cast<std::int32_t>(rounded);
        } else if (!loadError("Overflow")) {
            return;
        }

        s.DatumNumber = datumFromText(trimBlanks(lines[4]));
    }

    // Appends the default lines 4 and 5 that the file lacks. Not a failure of its own.
    void completeShortFile(std::vector<std::string>& lines) {
        const GlobalSettings defaults = defaultSettings(programFolder_);
        if (lines.size() < 4) lines.push_back(std::to_string(defaults.ConstraintColor));
        lines.push_back(std::to_string(defaults.DatumNumber));
        std::string text;
        // The lines go back as they were read: a working directory replaced during this load is
        // not stored by this write.
        for (const auto& line : lines) {
            text += line;
            text += CRLF;
        }
        try {
            writeFileAtomically(path_, text);
        } catch (const FileWriteError& e) {
            loadError(e.what());  // the values are taken all the same
        }
    }

    std::string programFolder_;
    std::string path_;
    SettingsLoad result_;
    int errors_ = 0;
    bool created_ = false;
    bool replaced_ = false;
};

}  // namespace

std::string settingsFilePath(std::string_view programFolder) {
    std::string path = std::string(programFolder) + "/" + std::string(SettingsFileName);
    FixPath(path);
    return path;
}

std::string defaultPaletteFile(std::string_view programFolder) {
    std::string path = std::string(programFolder) + "/Palettes/default.ptf";
    FixPath(path);
    return path;
}

GlobalSettings defaultSettings(std::string_view programFolder) {
    GlobalSettings s;
    s.WorkingDirectory = folderFromLine(programFolder);
    s.DecimalPlaces = DefaultDecimalPlaces;
    s.DefaultPalettePath = defaultPaletteFile(programFolder);
    s.ConstraintColor = 0;
    s.DatumNumber = DefaultDatumNumber;
    return s;
}

std::string folderFromLine(std::string_view folder) {
    // The slash is added even when folder already ends with one, as programFolder does; FixPath
    // then has to reduce the pair.
    std::string path = std::string(folder) + "/";
    FixPath(path);
    return path;
}

int clampDecimalPlaces(double value) {
    // Written as a negation so that NaN also gives 0. Both limits are tested before the cast,
    // because converting a double that does not fit an int is undefined.
    if (!(value > 0)) return 0;
    if (value >= MaxDecimalPlaces) return MaxDecimalPlaces;
    return static_cast<int>(value);
}

int datumFromText(std::string_view text) {
    // Text that is no number becomes 0 and so fails the range test below. "7.8" gives 7; "0.9" is
    // cut to 0 and ends as 23.
    const double value = isNumber(text) ? std::trunc(leadingNumber(text)) : 0;
    if (value < 1 || value > 23) return DefaultDatumNumber;
    return static_cast<int>(value);
}

std::string settingsFileText(const GlobalSettings& values) {
    std::string text;
    for (const std::string& line : {folderWithoutSlash(values.WorkingDirectory), std::to_string(values.DecimalPlaces),
                                    values.DefaultPalettePath, std::to_string(values.ConstraintColor),
                                    std::to_string(values.DatumNumber)}) {
        text += line;
        text += CRLF;
    }
    return text;
}

void writeSettingsFile(const std::string& path, const GlobalSettings& values) {
    writeFileAtomically(path, settingsFileText(values));
}

SettingsLoad loadSettings(const std::string& programFolder) { return Loader(programFolder).run(); }

std::vector<std::string> readSettingsLines(const std::string& path) {
    // Unlike loadSettings this repairs nothing and lets the exception out; the caller must check
    // the number of lines before indexing them.
    std::vector<std::string> lines = splitLines(readHead(path, kMaxSettingsBytes));
    for (auto& line : lines) line = std::string(trimBlanks(line));
    return lines;
}

}  // namespace vorda
