#pragma once
// Palette files (".ptf"): 256 colours, one item per palette index from 0, each a packed colour
// R + 256 x G + 65536 x B. Items may also be separated by blanks or commas, and may be quoted.
#include "core/shell/PackedColor.h"

#include <array>
#include <string>
#include <string_view>

namespace vorda {

using Palette = std::array<PackedColor, 256>;

// "GOOD" when the file holds exactly 256 items, each a number from 0 to 16777215; "BAD" otherwise,
// also for a missing or unreadable file and for an item that is not a number.
std::string CheckPaletteFile(const std::string& path);

// The file a palette box names: "default" in any letter case stands for defaultPalettePath.
std::string resolvePalettePath(std::string_view text, const std::string& defaultPalettePath);

// Reads the items of the file in order into entries 0, 1, 2, ... until the file ends or entry 255 is
// filled; entries no item reaches are 0 (black). An item is taken by its leading number (a quoted item by
// the number inside the quotes), rounded to a whole number (halves to even) and held within 0 to
// 16777215, so a file read in spite of a "BAD" check still gives valid colours.
// Throws FileReadError when the file cannot be read.
Palette readPaletteFile(const std::string& path);

// As readPaletteFile, into the entries of palette from 0 on; entries the file does not reach keep their
// colours. Returns the number of entries set. A read failure part-way stops the reading with the entries
// read so far set. Throws FileReadError when the file cannot be opened.
int readPaletteEntries(const std::string& path, Palette& palette);

}  // namespace vorda
