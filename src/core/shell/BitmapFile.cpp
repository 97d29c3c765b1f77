#include "core/shell/BitmapFile.h"

#include "core/shell/cDIB.h"

#include <stdexcept>
#include <vector>

namespace vorda {

void writeBitmap(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("bitmap size and pixels disagree");
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> packed(40 + imageSize, 0);
    auto put32 = [&packed](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) packed[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));  // positive: the bottom row comes first
    packed[12] = 1;                                // planes
    packed[14] = 24;                               // bits per pixel
    put32(20, static_cast<std::uint32_t>(imageSize));
    put32(24, 3780);  // 96 dots per inch
    put32(28, 3780);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = packed.data() + 40 + stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(in[x]);        // blue
            *out++ = static_cast<std::uint8_t>(in[x] >> 8);   // green
            *out++ = static_cast<std::uint8_t>(in[x] >> 16);  // red
        }
    }
    cDIB dib;
    if (!dib.CreateFromPackedDIB(packed)) throw std::invalid_argument("bitmap cannot be built");
    dib.WriteToFile(path);
}

}  // namespace vorda
