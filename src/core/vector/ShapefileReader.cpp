/*
 * Reads shapefile headers and steps through the records of a main file. The helpers turn a
 * missing, short or unreadable file into an empty result instead of an exception. The record
 * reader checks the header once, then each call of next moves to the following usable record and
 * replaces the points and part starts of the one before. An open file_ means that records may
 * still follow; once it is reset, the reader stays at its end.
 */
#include "core/vector/ShapefileReader.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

namespace vorda {

namespace {

constexpr std::size_t kRecordHeaderBytes = 8;
// Shape type, box, NumParts and NumPoints of a polyline or polygon record.
constexpr std::size_t kPolyFixedBytes = 44;
// The shape type takes 4 bytes, X and Y 8 each.
constexpr std::size_t kPointContentBytes = 20;
constexpr std::size_t kReadBuffer = 1 << 16;

bool endsWithCsv(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // char can hold for non-ASCII bytes.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "csv";
}

// The file open for reading; nothing when it is missing, a folder, not a plain file or unreadable.
std::unique_ptr<ByteSource> openForReading(const std::string& path) {
    if (pathKind(path) != PathKind::File) return nullptr;
    auto source = std::make_unique<ByteSource>(path, std::nothrow);
    if (source->error()) return nullptr;
    return source;
}

// n bytes or false: a short file or a read error alike.
bool readExactly(ByteSource& source, char* into, std::size_t n) {
    try {
        std::size_t got = 0;
        // One read may deliver fewer bytes than asked for, so it repeats until n are there; a read
        // of 0 bytes means the file ended early.
        while (got < n) {
            const std::size_t step = source.read(into + got, n - got);
            if (step == 0) return false;
            got += step;
        }
        return true;
    } catch (const FileReadError&) {
        return false;
    }
}

std::optional<std::array<char, ShapefileHeaderBytes>> readHeader(const std::string& path) {
    const auto source = openForReading(path);
    if (!source || source->size() < ShapefileHeaderBytes) return std::nullopt;
    std::array<char, ShapefileHeaderBytes> header;
    if (!readExactly(*source, header.data(), header.size())) return std::nullopt;
    return header;
}

}  // namespace

// The ending alone decides for a point table, without opening it. A file whose header cannot be
// read gives 0, the same value as the null shape type.
int GetShapeType(const std::string& path) {
    if (endsWithCsv(path)) return CsvOverlayKind;
    const auto header = readHeader(path);
    return header ? readLittleInt32(header->data() + 32) : 0;
}

std::optional<ShapeBox> readShapefileHeaderBox(const std::string& path) {
    const auto header = readHeader(path);
    if (!header) return std::nullopt;
    const char* h = header->data();
    // The box lies in bytes 36 to 67 of the header as four little-endian doubles, in the order of
    // ShapeBox's members.
    ShapeBox box{readLittleDouble(h + 36), readLittleDouble(h + 44), readLittleDouble(h + 52), readLittleDouble(h + 60)};
    if (!std::isfinite(box.xMin) || !std::isfinite(box.yMin) || !std::isfinite(box.xMax) || !std::isfinite(box.yMax))
        return std::nullopt;
    return box;
}

ShapefileRecordReader::ShapefileRecordReader(const std::string& path) {
    file_ = openForReading(path);
    if (!file_) return;
    size_ = file_->size();
    std::array<char, ShapefileHeaderBytes> header;
    // Going through readBytes also moves offset_ to 100, where the first record starts.
    if (size_ < ShapefileHeaderBytes || !readBytes(header.data(), header.size())) {
        file_.reset();
        return;
    }
    // Stored before the check, so shapeType() still reports a kind for which no records are
    // delivered.
    shapeType_ = readLittleInt32(header.data() + 32);
    if (shapeType_ != PointShapeType && shapeType_ != PolylineShapeType && shapeType_ != PolygonShapeType)
        file_.reset();  // a kind the tools do not draw: no records
}

ShapefileRecordReader::~ShapefileRecordReader() = default;

// offset_ counts the bytes handed out, not those fetched from the file, so it stays the true
// position in the record stream while the block runs ahead.
bool ShapefileRecordReader::readBytes(char* into, std::size_t n) {
    // Records are small: they come out of one large block read at a time.
    while (n > 0) {
        if (blockAt_ == block_.size()) {
            // A large request bypasses the block, but only once the block is used up; otherwise
            // bytes still waiting in it would be delivered out of order.
            if (n >= kReadBuffer) {
                if (!readExactly(*file_, into, n)) return false;
                offset_ += n;
                return true;
            }
            block_.resize(kReadBuffer);
            std::size_t got = 0;
            try {
                // A read error leaves got at 0 and so ends the records just as the end of the file
                // does.
                got = file_->read(block_.data(), block_.size());
            } catch (const FileReadError&) {
            }
            block_.resize(got);
            blockAt_ = 0;
            if (got == 0) return false;
        }
        const std::size_t take = std::min(n, block_.size() - blockAt_);
        std::memcpy(into, block_.data() + blockAt_, take);
        blockAt_ += take;
        into += take;
        n -= take;
        offset_ += take;
    }
    return true;
}

bool ShapefileRecordReader::next() {
    while (file_) {
        char recordHeader[kRecordHeaderBytes];
        // offset_ does not pass size_, because each record's length is checked against the
        // remainder first; the unsigned subtraction therefore cannot wrap.
        if (size_ - offset_ < kRecordHeaderBytes || !readBytes(recordHeader, kRecordHeaderBytes)) break;
        // The length is big-endian and counts 16-bit words without the record header: a point
        // record says 10, which is 20 bytes.
        const std::int64_t words = readBigInt32(recordHeader + 4);
        const std::uint64_t bytes = static_cast<std::uint64_t>(words) * 2;
        // A length that cannot be right leaves no sure place for the next record.
        if (words < 2 || bytes > size_ - offset_) break;
        content_.resize(bytes);
        // The whole content is consumed before it is judged, so every continue below leaves the
        // reader at the next record header.
        if (!readBytes(content_.data(), bytes)) break;
        const int type = readLittleInt32(content_.data());
        // A null record is a feature without a shape (what other writers give a row with no geometry):
        // there is nothing to deliver, and nothing wrong with it.
        if (type == NullShapeType) continue;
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
    // Closing the file makes every later call return false at once, with no points left over from
    // the last record.
    file_.reset();
    points_.clear();
    partStarts_.clear();
    return false;
}

// Fills the part starts and points from one record, or returns false to have it passed over. On
// false the two lists may not belong together, and next goes on to replace or clear them.
bool ShapefileRecordReader::decodePoly(const char* content, std::size_t bytes) {
    if (bytes < kPolyFixedBytes) return false;
    const std::int64_t parts = readLittleInt32(content + 36);
    const std::int64_t count = readLittleInt32(content + 40);
    if (parts < 0 || count < 0) return false;
    // Worked out in 64 bits, so large counts cannot overflow, and before any resize. One part with
    // 5 points needs 44 + 4 + 80 = 128 bytes; surplus bytes are accepted.
    if (kPolyFixedBytes + 4 * static_cast<std::uint64_t>(parts) + 16 * static_cast<std::uint64_t>(count) > bytes)
        return false;
    partStarts_.resize(static_cast<std::size_t>(parts));
    const char* p = content + kPolyFixedBytes;
    std::int32_t previous = 0;
    for (auto& start : partStarts_) {
        start = readLittleInt32(p);
        p += 4;
        // Starts that never fall and never pass the point count let a part run from its start to
        // the next one, or to the end, within the points. Equal starts give an empty part.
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
