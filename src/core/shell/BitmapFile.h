#pragma once
// Pictures saved as Windows bitmaps (the map exports of the generator and evaluation windows).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// A picture as an uncompressed 24-bit bitmap, rows top-down in pixels (0xRRGGBB in the low bytes, as
// Qt's RGB32 holds them), width x height of them. Throws FileWriteError.
void writeBitmap(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels);
// The same, building the file in bytes that the caller keeps between pictures: pictures saved one after
// another need no new memory.
void writeBitmap(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels,
                 std::vector<std::uint8_t>& bytes);

}  // namespace vorda
