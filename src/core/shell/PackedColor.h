#pragma once
// Colours stored as one number, R + 256 x G + 65536 x B (palette files, settings, markers, factor
// rows), and the same colour as an opaque 32-bit pixel 0xFFRRGGBB (the layout of images).
#include <cstdint>

namespace vorda {

using PackedColor = std::uint32_t;
inline constexpr PackedColor kMaxPackedColor = 16777215;

using Pixel = std::uint32_t;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Splits c = R + 256 * G + 65536 * B into its components (blue takes everything from 65536 up).
constexpr Rgb SplitColor(PackedColor c) {
    return {static_cast<int>(c % 256), static_cast<int>(c / 256 % 256), static_cast<int>(c / 65536)};
}

// R + 256 * G + 65536 * B, each component held within 0 to 255.
constexpr PackedColor composeColor(long long r, long long g, long long b) {
    auto part = [](long long x) { return static_cast<PackedColor>(x < 0 ? 0 : x > 255 ? 255 : x); };
    return part(r) + 256 * part(g) + 65536 * part(b);
}
constexpr PackedColor composeColor(const Rgb& c) { return composeColor(c.r, c.g, c.b); }

// A packed colour as an opaque pixel; bits above the 24 colour bits are ignored.
constexpr Pixel pixelFromPacked(PackedColor packed) {
    return 0xFF000000u | ((packed & 0xFFu) << 16) | (packed & 0xFF00u) | ((packed >> 16) & 0xFFu);
}

// A pixel's colour, its alpha ignored.
constexpr PackedColor packedFromPixel(Pixel pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

}  // namespace vorda
