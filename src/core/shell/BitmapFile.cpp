#include "core/shell/BitmapFile.h"

#include "core/shell/FileWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vorda {

namespace {
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
}  // namespace

void writeBitmap(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> file;
    writeBitmap(path, width, height, pixels, file);
}

// The file is built once in memory, headers and rows, and written from there without further copies: a
// picture of a million pixels is saved at every step of a time-step run.
void writeBitmap(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels,
                 std::vector<std::uint8_t>& file) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("bitmap size and pixels disagree");
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    if (imageSize > 0xFFFFFFFFu - kHeadersSize)
        throw FileWriteError("Cannot write \"" + path + "\": the picture is too large for a bitmap file");
    // Every byte is set below but the headers' zeros and the rows' padding: those are cleared here, as
    // the bytes may hold an earlier picture.
    file.resize(kHeadersSize + imageSize);
    std::fill(file.begin(), file.begin() + kHeadersSize, std::uint8_t{0});
    auto put32 = [&file](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(kHeadersSize + imageSize));  // file size; bytes 6 to 9 reserved
    put32(10, static_cast<std::uint32_t>(kHeadersSize));              // offset of the pixels
    const std::size_t info = kFileHeaderSize;
    put32(info, kInfoHeaderSize);
    put32(info + 4, static_cast<std::uint32_t>(width));
    put32(info + 8, static_cast<std::uint32_t>(height));  // positive: the bottom row comes first
    file[info + 12] = 1;                                  // planes
    file[info + 14] = 24;                                 // bits per pixel; no compression
    put32(info + 20, static_cast<std::uint32_t>(imageSize));
    put32(info + 24, 3780);  // 96 dots per inch
    put32(info + 28, 3780);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = file.data() + kHeadersSize + stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(in[x]);        // blue
            *out++ = static_cast<std::uint8_t>(in[x] >> 8);   // green
            *out++ = static_cast<std::uint8_t>(in[x] >> 16);  // red
        }
        std::fill(out, out + (stride - 3 * static_cast<std::size_t>(width)), std::uint8_t{0});
    }
    // Written as three pieces (the two headers and the rows), the pieces a write fault counts.
    const auto bytes = [&file](std::size_t from, std::size_t to) {
        return std::string_view(reinterpret_cast<const char*>(file.data()) + from, to - from);
    };
    FileWriter out(path);
    out.write(bytes(0, kFileHeaderSize));
    out.write(bytes(kFileHeaderSize, kHeadersSize));
    out.write(bytes(kHeadersSize, file.size()));
    out.commit();
}

}  // namespace vorda
