#include "core/vector/ShapefileReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace vorda {

namespace {

constexpr std::size_t kRecordHeaderBytes = 8;
// Shape type, box, NumParts and NumPoints of a polyline or polygon record.
constexpr std::size_t kPolyFixedBytes = 44;
constexpr std::size_t kPointContentBytes = 20;
constexpr std::size_t kReadBuffer = 1 << 16;

bool endsWithCsv(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "csv";
}

// The file open for reading with its size; nothing when it is missing, a folder or unreadable.
std::FILE* openForReading(const std::string& path, std::uint64_t& size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) size = bytes;
    return f;
}

std::optional<std::array<char, ShapefileHeaderBytes>> readHeader(const std::string& path) {
    std::uint64_t size = 0;
    std::FILE* f = openForReading(path, size);
    if (!f) return std::nullopt;
    std::array<char, ShapefileHeaderBytes> header;
    const bool whole = size >= ShapefileHeaderBytes && std::fread(header.data(), 1, header.size(), f) == header.size();
    std::fclose(f);
    if (!whole) return std::nullopt;
    return header;
}

}  // namespace

int GetShapeType(const std::string& path) {
    if (endsWithCsv(path)) return CsvOverlayKind;
    const auto header = readHeader(path);
    return header ? readLittleInt32(header->data() + 32) : 0;
}

std::optional<ShapeBox> readShapefileHeaderBox(const std::string& path) {
    const auto header = readHeader(path);
    if (!header) return std::nullopt;
    const char* h = header->data();
    ShapeBox box{readLittleDouble(h + 36), readLittleDouble(h + 44), readLittleDouble(h + 52), readLittleDouble(h + 60)};
    if (!std::isfinite(box.xMin) || !std::isfinite(box.yMin) || !std::isfinite(box.xMax) || !std::isfinite(box.yMax))
        return std::nullopt;
    return box;
}

ShapefileRecordReader::ShapefileRecordReader(const std::string& path) {
    std::FILE* f = openForReading(path, size_);
    if (!f) return;
    file_.reset(f);
    std::setvbuf(f, nullptr, _IOFBF, kReadBuffer);
    std::array<char, ShapefileHeaderBytes> header;
    if (size_ < ShapefileHeaderBytes || !readBytes(header.data(), header.size())) {
        file_.reset();
        return;
    }
    shapeType_ = readLittleInt32(header.data() + 32);
    if (shapeType_ != PointShapeType && shapeType_ != PolylineShapeType && shapeType_ != PolygonShapeType)
        file_.reset();  // a kind the tools do not draw: no records
}

ShapefileRecordReader::~ShapefileRecordReader() = default;

bool ShapefileRecordReader::readBytes(char* into, std::size_t n) {
    if (std::fread(into, 1, n, file_.get()) != n) return false;
    offset_ += n;
    return true;
}

bool ShapefileRecordReader::next() {
    while (file_) {
        char recordHeader[kRecordHeaderBytes];
        if (size_ - offset_ < kRecordHeaderBytes || !readBytes(recordHeader, kRecordHeaderBytes)) break;
        const std::int64_t words = readBigInt32(recordHeader + 4);
        const std::uint64_t bytes = static_cast<std::uint64_t>(words) * 2;
        // A length that cannot be right leaves no sure place for the next record.
        if (words < 2 || bytes > size_ - offset_) break;
        content_.resize(bytes);
        if (!readBytes(content_.data(), bytes)) break;
        const int type = readLittleInt32(content_.data());
        if (type != shapeType_) {
            ++passedOver_;
            continue;
        }
        if (shapeType_ == PointShapeType) {
            if (bytes < kPointContentBytes) {
                ++passedOver_;
                continue;
            }
            points_.assign(1, PlanePoint{readLittleDouble(content_.data() + 4), readLittleDouble(content_.data() + 12)});
            partStarts_.clear();
            return true;
        }
        if (decodePoly(content_.data(), bytes)) return true;
        ++passedOver_;
    }
    file_.reset();
    points_.clear();
    partStarts_.clear();
    return false;
}

bool ShapefileRecordReader::decodePoly(const char* content, std::size_t bytes) {
    if (bytes < kPolyFixedBytes) return false;
    const std::int64_t parts = readLittleInt32(content + 36);
    const std::int64_t count = readLittleInt32(content + 40);
    if (parts < 0 || count < 0) return false;
    if (kPolyFixedBytes + 4 * static_cast<std::uint64_t>(parts) + 16 * static_cast<std::uint64_t>(count) > bytes)
        return false;
    partStarts_.resize(static_cast<std::size_t>(parts));
    const char* p = content + kPolyFixedBytes;
    std::int32_t previous = 0;
    for (auto& start : partStarts_) {
        start = readLittleInt32(p);
        p += 4;
        if (start < previous || start > count) return false;
        previous = start;
    }
    points_.resize(static_cast<std::size_t>(count));
    for (auto& point : points_) {
        point = {readLittleDouble(p), readLittleDouble(p + 8)};
        p += 16;
    }
    return true;
}

}  // namespace vorda
