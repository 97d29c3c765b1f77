#pragma once
// The palette editor's operations on a table of 256 packed colours. Throughout, an entry of 0 (black)
// counts as unset and any other value as set: black cannot be told apart from an empty entry.
// Whole numbers are always rounded with halves to the even neighbour, and a component above 255 is
// taken as 255 when a colour is put together.
#include "core/shell/PaletteFile.h"

namespace vorda {

// Fills every unset entry from its nearest set neighbours below and above, weighting each by the
// other's distance. Entries 0 and 255 stand in as black neighbours when nothing is set beyond them.
// The pass runs upward in place, so an entry just filled is the lower neighbour of the next one
// (unless it came out black).
void AutoFillPalette(Palette& palette);

// Sets the first entry below the lowest set one (from entry 0 upward) at which the straight line
// through the two lowest set entries above 0 gives no negative component. Needs two such entries.
void ExtrapolateFirstColor(Palette& palette);
// The mirror image: the first entry above the highest set one, from entry 255 downward, on the line
// through the two highest set entries, the lower of which must be above 0.
void ExtrapolateLastColor(Palette& palette);

// Keeps every step-th entry and entry 255, clears the rest and fills them again (extrapolating the
// ends first). step must be at least 1.
void SmoothPalette(Palette& palette, int step);

// Entry i and entry 255 - i change places.
void ReversePalette(Palette& palette);

// Clears entries lower to upper inclusive (both within 0 to 255).
void ClearRange(Palette& palette, int lower, int upper);

// Whether count entries from lower, and count entries from start, both lie within the table.
bool moveRangeFits(int lower, int count, int start);
// Clears entries lower ... lower + count - 1 and writes their old colours to start ... start + count - 1;
// where the two overlap the moved colours win. Does nothing unless moveRangeFits.
void MoveRange(Palette& palette, int lower, int count, int start);

}  // namespace vorda
