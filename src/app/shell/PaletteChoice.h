#pragma once
// Choosing a palette file through the open dialog ("Select Palette"): a file that is missing or not a
// valid palette is refused with its message and the dialog opens again.
#include <QString>
#include <optional>

namespace vorda {

inline constexpr char kPaletteMissingMessage[] = "The palette file you specified does not exist! Please choose another.";
inline constexpr char kPaletteCorruptMessage[] = "The specified palette file is corrupt! Please choose another.";

// The chosen valid palette file; nullopt when the user cancelled. The dialog starts at initialFile.
std::optional<QString> SelectPaletteFile(const QString& initialFile);

}  // namespace vorda
