#pragma once
// Building and cleaning up paths and file names. Paths use "/" as the folder separator.
//
// Names built from outside text (CSV labels, column headers, prefixes, category names) must pass
// safeFileNameComponent before they are joined to a folder: SanitizeFileName on a whole path keeps
// every "/" as a separator and so cannot tell a separator from a "/" that came with the text.
#include <string>
#include <string_view>

namespace vorda {

// Reduces the first "//" of path to "/"; later pairs stay, "///" becomes "//".
void FixPath(std::string& path);

// The folder ending with one "/" ("/data" -> "/data/", "/" stays "/").
std::string folderWithSlash(std::string_view folder);
// The folder without trailing "/", except the root "/" itself ("/data/" -> "/data").
std::string folderWithoutSlash(std::string_view folder);
// The folder joined with a name, with exactly one "/" between them (also for "/").
std::string joinFolder(std::string_view folder, std::string_view name);

// The folder of a file's path: the text before its last "/" ("/" for a file in the root, empty when the
// path holds no "/").
std::string folderOf(std::string_view path);

// text put in front of the file name of path ("/m/a.asc", "s_" -> "/m/s_a.asc").
std::string insertBeforeFileName(std::string_view path, std::string_view text);
// text put in front of the last "." of the file name, or after the name when it has none
// ("/m/a.b.asc", "_s" -> "/m/a.b_s.asc"; "/m.d/a", "_s" -> "/m.d/a_s").
std::string insertBeforeExtension(std::string_view path, std::string_view text);

// The two paths name the same file: the same file on disk when both exist (however they are
// spelt), otherwise the same path once made absolute and normal.
bool sameFile(const std::string& a, const std::string& b);

// As many "0" as the plain text of n is long minus one: one "0" per digit of a whole n >= 0,
// used as the width of step numbers in series file names (7 of 120 steps -> "007").
std::string ZeroPattern(double n);

// Replaces "\", ":", "?", "*", "|", "<", ">" and the double quote by "_" from the third character on,
// or from the first when fromStart is set. The folder separator "/" is kept, except with fromStart,
// where name is taken as one file-name component and every "/" becomes "_" as well.
void SanitizeFileName(std::string& name, bool fromStart = false);

// Outside text made safe as one file-name component: "/", "\" and NUL become "_", and the names
// "." and ".." become "_" and "__", so a name built from it can never leave its folder.
std::string safeFileNameComponent(std::string_view text);

// The stem itself, or the stem with "_2", "_3", ... behind when names already holds it; the name
// returned is added to names, so the names given within one run stay distinct.
template <class Names>
std::string distinctName(const std::string& stem, Names& names) {
    std::string name = stem;
    for (int repeat = 2; names.contains(name); ++repeat) name = stem + "_" + std::to_string(repeat);
    names.insert(name);
    return name;
}

// The file name after the last "/", without its extension unless keepExt ('/data/grid.asc' -> 'grid').
std::string FileTitle(std::string_view path, bool keepExt = false);

// The text without the extension of its file name. A "." inside a folder name is not an extension.
std::string StripExtension(std::string_view text);

// name with its extension replaced by ext (given without the dot), or ext appended when it has none.
std::string ChangeExtension(std::string_view name, std::string_view ext);

// Name of the shape that shows one data-layer marker: "shp", map, layer with at least three digits,
// marker with at least five digits (1, 2, 37 -> "shp100200037").
std::string MarkerShapeName(int map, int layer, int marker);

// Blanks of the file name (after the last "/") become "_"; the folder keeps its blanks.
void UnderscoreFileName(std::string& path);

// Default name for a file dialog from its previous result, which is a full path or, for a
// multiple selection, a folder followed by blank-separated file names. Takes the first chosen
// file's name without folder and extension; "filename" when that cannot be made out or when the
// name still holds a "." after its extension is gone. Empty text gives empty text.
std::string DefaultFileName(std::string_view text);

}  // namespace vorda
