/*
 * Palette files are checked strictly but read leniently, in both cases one item at a time. The
 * check stops at the first item that breaks a rule, while both readers share readEntries, which
 * turns whatever it meets into a colour in range. Neither reader runs the check, so a caller that
 * wants bad files refused must do so first.
 */
#include "core/shell/PaletteFile.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <cctype>

namespace vorda {

std::string CheckPaletteFile(const std::string& path) {
    if (pathKind(path) == PathKind::Missing) return "BAD";
    try {
        ItemReader in(path);
        Item item;
        int count = 0;
        while (in.nextItem(item)) {
            // Must come before leadingNumber, which reads "abc" as 0 and "12abc" as 12, both of
            // which would pass the range test.
            if (!isNumber(item.text)) return "BAD";
            const double v = leadingNumber(item.text);
            if (v < 0 || v > kMaxPackedColor) return "BAD";
            if (++count > 256) return "BAD";
        }
        return count == 256 ? "GOOD" : "BAD";
    } catch (const FileReadError&) {
        return "BAD";
    }
}

std::string resolvePalettePath(std::string_view text, const std::string& defaultPalettePath) {
    constexpr std::string_view kDefault = "default";
    // The sizes are compared first because std::equal reads as many characters of kDefault as text
    // has.
    const bool isDefault = text.size() == kDefault.size() &&
                           std::equal(text.begin(), text.end(), kDefault.begin(), [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) == b;
                           });
    return isDefault ? defaultPalettePath : std::string(text);
}

namespace {

// Reads items into entries count, count + 1, ... until the file ends or entry 255 is filled; count
// follows each entry set, so it holds even when a read fails part-way.
void readEntries(ItemReader& in, Palette& palette, int& count) {
    Item item;
    while (count < static_cast<int>(palette.size()) && in.nextItem(item)) {
        // Held in range before rounding, so the cast cannot wrap: "-5" gives 0, "2.5" gives 2, but
        // an overflowing "1e999" reads as 0, not the maximum.
        const double v = std::clamp(leadingNumber(item.text), 0.0, static_cast<double>(kMaxPackedColor));
        palette[static_cast<std::size_t>(count++)] = static_cast<PackedColor>(roundToInteger(v));
    }
}

}  // namespace

Palette readPaletteFile(const std::string& path) {
    Palette palette{};
    ItemReader in(path);
    int count = 0;
    readEntries(in, palette, count);
    return palette;
}

int readPaletteEntries(const std::string& path, Palette& palette) {
    // Outside the try, so a failure to open reaches the caller.
    ItemReader in(path);
    int count = 0;
    try {
        readEntries(in, palette, count);
    } catch (const FileReadError&) {
        // the entries read so far stay
    }
    return count;
}

}  // namespace vorda
