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
    const bool isDefault = text.size() == kDefault.size() &&
                           std::equal(text.begin(), text.end(), kDefault.begin(), [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) == b;
                           });
    return isDefault ? defaultPalettePath : std::string(text);
}

Palette readPaletteFile(const std::string& path) {
    Palette palette{};
    ItemReader in(path);
    Item item;
    for (std::size_t i = 0; i < palette.size() && in.nextItem(item); ++i) {
        const double v = std::clamp(leadingNumber(item.text), 0.0, static_cast<double>(kMaxPackedColor));
        palette[i] = static_cast<PackedColor>(roundToInteger(v));
    }
    return palette;
}

}  // namespace vorda
