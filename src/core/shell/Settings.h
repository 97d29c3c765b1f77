#pragma once
// The global settings and their file "Settings.inf" beside the program: five lines (working
// directory, decimal places, default palette, constraint colour, datum number), each ended by CR LF.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/FileReadError.h"

namespace vorda {

inline constexpr std::string_view SettingsFileName = "Settings.inf";
inline constexpr int DefaultDecimalPlaces = 2;
inline constexpr int MaxDecimalPlaces = 9;
inline constexpr int DefaultDatumNumber = 23;  // WGS-84

// The settings in force. Module1 holds one; the settings window applies its controls to it on OK.
struct GlobalSettings {
    std::string WorkingDirectory;     // ends with "/"; the initial folder of most file dialogs
    int DecimalPlaces = DefaultDecimalPlaces;  // 0 to 9
    std::string DefaultPalettePath;   // a palette box reading "default" means this file
    std::int32_t ConstraintColor = 0;  // R + 256 * G + 65536 * B
    int DatumNumber = DefaultDatumNumber;  // 1 to 23

    friend bool operator==(const GlobalSettings&, const GlobalSettings&) = default;
};

// Paths beside the program; programFolder ends with "/".
std::string settingsFilePath(std::string_view programFolder);
std::string defaultPaletteFile(std::string_view programFolder);  // ".../Palettes/default.ptf"
GlobalSettings defaultSettings(std::string_view programFolder);

// A folder is stored on line 1 without its trailing "/" (folderWithoutSlash in FileNames.h).
// A folder read from line 1 as the program uses it: with one trailing "/" ("/data" -> "/data/").
std::string folderFromLine(std::string_view folder);

// The decimal places a typed or stored number stands for: cut to a whole number within 0 to 9
// (-3 -> 0, 12.7 -> 9, 4.9 -> 4).
int clampDecimalPlaces(double value);
// The datum a stored text stands for: a number cut to a whole number, 23 (WGS-84) when the text
// is no number or the number lies outside 1 to 23.
int datumFromText(std::string_view text);

// The five lines of the file for these values, each ended by CR LF.
std::string settingsFileText(const GlobalSettings& values);
// Writes the file (through the atomic file writer). Throws FileWriteError.
void writeSettingsFile(const std::string& path, const GlobalSettings& values);

// A message the settings window shows while loading, in order.
struct SettingsMessage {
    std::string text;
    std::string title;
    friend bool operator==(const SettingsMessage&, const SettingsMessage&) = default;
};

inline constexpr std::string_view InvalidWorkingDirectoryMessage = "The Default Working Directory is not Valid!";
inline constexpr std::string_view InvalidWorkingDirectoryTitle = "Invalid Working Directory";
inline constexpr std::string_view SettingsLoadErrorTitle = "Error Loading Default Options!";
inline constexpr std::string_view UnexpectedSettingsErrorMessage =
    "There was an unexpected error loading and saving defaults!";
inline constexpr std::string_view UnexpectedSettingsErrorTitle = "Unexpected Error";
inline constexpr std::string_view SettingsWriteErrorTitle = "Error Writing File!";

struct SettingsLoad {
    GlobalSettings settings;
    // The file had to be created or its working directory was replaced: the first OK of the
    // settings window then offers to save the values as the program's defaults.
    bool changed = false;
    std::vector<SettingsMessage> messages;
};

// Reads the settings file of programFolder. A missing file, or one without its first three lines,
// is (re)created with the defaults; a file lacking line 4 or 5 gets the default lines appended.
// A working directory that is not a folder becomes the program folder (after a message); a palette
// file that does not exist becomes the default palette. Values are corrected into their ranges.
// A second failure during one load ends it with the values applied so far (the rest keep their
// defaults). Nothing is thrown: every problem ends up in messages.
SettingsLoad loadSettings(const std::string& programFolder);

// The value lines of the file (blanks around each removed), as many as it holds. A line ends at
// CR LF, LF or CR. Throws FileReadError when the file cannot be read.
std::vector<std::string> readSettingsLines(const std::string& path);

}  // namespace vorda
