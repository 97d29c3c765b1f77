#pragma once
// Byte-level pieces of the shapefile main file and index (2-D shapes): the big-endian swap, field
// decoding and encoding, and the plane geometry the vector tools share.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace vorda {

// Shape types as the main header and each record carry them.
inline constexpr int NullShapeType = 0;
inline constexpr int PointShapeType = 1;
inline constexpr int PolylineShapeType = 3;
inline constexpr int PolygonShapeType = 5;
// The overlay kind of a comma-separated point file.
inline constexpr int CsvOverlayKind = 99;

inline constexpr std::size_t ShapefileHeaderBytes = 100;
inline constexpr std::int32_t ShapefileFileCode = 9994;
inline constexpr std::int32_t ShapefileVersion = 1000;

// A point in the plane: X easting, Y northing (or longitude, latitude as read).
struct PlanePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlanePoint&, const PlanePoint&) = default;
};

namespace shapefile_detail {
constexpr std::uint32_t swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
constexpr std::uint64_t swap64(std::uint64_t v) {
    return (std::uint64_t{swap32(static_cast<std::uint32_t>(v))} << 32) | swap32(static_cast<std::uint32_t>(v >> 32));
}
}  // namespace shapefile_detail

// n with its four bytes in reverse order: converts big-endian fields to native integers and back.
constexpr std::int32_t SwapBytes32(std::int32_t n) {
    return static_cast<std::int32_t>(shapefile_detail::swap32(static_cast<std::uint32_t>(n)));
}

// Decoding of fields at a byte position; the caller has checked the bytes are there.
inline std::int32_t readLittleInt32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = shapefile_detail::swap32(v);
    return static_cast<std::int32_t>(v);
}
inline std::int32_t readBigInt32(const char* p) { return SwapBytes32(readLittleInt32(p)); }
inline double readLittleDouble(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = shapefile_detail::swap64(v);
    return std::bit_cast<double>(v);
}

inline void appendLittleInt32(std::string& out, std::int32_t n) {
    auto v = static_cast<std::uint32_t>(n);
    if constexpr (std::endian::native == std::endian::big) v = shapefile_detail::swap32(v);
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
inline void appendBigInt32(std::string& out, std::int32_t n) { appendLittleInt32(out, SwapBytes32(n)); }
inline void appendLittleDouble(std::string& out, double d) {
    auto v = std::bit_cast<std::uint64_t>(d);
    if constexpr (std::endian::native == std::endian::big) v = shapefile_detail::swap64(v);
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}

// Area of a closed ring (last point repeating the first): half the absolute sum of
// x(i-1)*y(i) - x(i)*y(i-1) over consecutive points; 0 for fewer than 3 points.
double PolygonArea(std::span<const PlanePoint> ring);

// The doubled signed area of the same sum: positive for a ring running counter-clockwise with Y north.
double signedRingSum(std::span<const PlanePoint> ring);

// Whether the path p1 -> p2 -> p3 turns left (1, counter-clockwise), right (-1) or not at all (0);
// exact, without tolerance.
int TurnDirection(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace vorda
