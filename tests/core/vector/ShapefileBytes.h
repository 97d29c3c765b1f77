#pragma once
// Hand-assembled shapefile bytes for reader and writer tests, and a stand-in for the table encoder.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/vector/DbfTable.h"

namespace vorda::testing_support {

// Stands in for the dBASE library: records the table it was given.
class RecordingEncoder final : public DbfEncoder {
public:
    std::string encode(const DbfTable& table) const override {
        last = table;
        return "DBF";
    }
    mutable DbfTable last;
};

// "00 00 27 0A ..." -> bytes; blanks and line breaks are ignored.
inline std::string hexBytes(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::string le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
inline std::string be32(std::int32_t v) {
    std::string s = le32(v);
    return std::string(s.rbegin(), s.rend());
}
inline std::string f64(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

// A 100-byte main header of the given type and box; the file length field is not read by readers.
inline std::string shapeHeader(int type, double xMin = 0, double yMin = 0, double xMax = 0, double yMax = 0) {
    std::string h = be32(9994) + std::string(20, '\0') + be32(0) + le32(1000) + le32(type);
    h += f64(xMin) + f64(yMin) + f64(xMax) + f64(yMax) + std::string(32, '\0');
    return h;
}

inline std::string pointRecord(int number, double x, double y, int type = 1) {
    return be32(number) + be32(10) + le32(type) + f64(x) + f64(y);
}

// A polyline/polygon record; the box is not read by readers and is left zero.
inline std::string polyRecord(int number, int type, std::initializer_list<std::int32_t> parts,
                              std::initializer_list<std::pair<double, double>> points) {
    std::string c = le32(type) + std::string(32, '\0') + le32(static_cast<int>(parts.size())) +
                    le32(static_cast<int>(points.size()));
    for (auto p : parts) c += le32(p);
    for (auto [x, y] : points) c += f64(x) + f64(y);
    return be32(number) + be32(static_cast<int>(c.size() / 2)) + c;
}

}  // namespace vorda::testing_support
