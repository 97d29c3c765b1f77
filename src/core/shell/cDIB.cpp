/*
 * Reads, holds and writes Windows bitmaps. CreateFromFile and OpenFromFile share load, which
 * checks the headers against the file size before it takes anything over; the first keeps the
 * pixels in memory, the second keeps the file open so that ReadBits can fetch parts of them.
 * CreateFromPackedDIB builds the same fields from a memory block without a file header.
 * WriteToFile puts the file header, the info block and the pixels in memory back together. The
 * header fields are little-endian and are assembled byte by byte.
 */
#include "core/shell/cDIB.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"

#include <cerrno>
#include <cstring>

namespace vorda {

namespace {

// 'B' is 66 and 'M' is 77; with the low byte first, 66 + 77 * 256 = 19778.
constexpr std::uint16_t kTypeBM = 19778;  // "BM"
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;        // uncompressed
constexpr std::uint32_t kBitFields = 3;  // uncompressed with colour masks

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since shifting a byte of 128 or more by 24 would not fit
// a signed int.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Reads n bytes from offset; got tells how many there were. False on a read error.
bool readAt(ByteSource& in, std::uint64_t offset, void* out, std::size_t n, std::size_t& got) {
    // Reaching the end of the file early is no error here: the result is true with got below n, so
    // callers must compare got as well.
    got = 0;
    try {
        in.seek(offset);
        while (got < n) {
            const std::size_t k = in.read(static_cast<char*>(out) + got, n - got);
            if (k == 0) break;
            got += k;
        }
    } catch (const FileReadError&) {
        return false;
    }
    return true;
}

DibLoadResult failure(const std::string& message, DibMessageIcon icon) { return {false, message, icon}; }

// The pixel bytes of an uncompressed bitmap: rows padded to 4 bytes. 0 when it cannot be computed.
std::uint64_t computedImageSize(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
    if (width <= 0 || height == 0 || bitCount == 0 || bitCount > 32) return 0;
    // A row 5 pixels wide at 24 bits has 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, one of
    // them padding.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    // A negative height is valid and marks rows stored from the top down. It is widened first
    // because the lowest 32-bit value has no positive counterpart in 32 bits.
    const std::int64_t h = height;
    const auto rows = static_cast<std::uint64_t>(h < 0 ? -h : h);
    // Dividing the limit tests the product without computing it; rows is not zero, since a height
    // of 0 has been turned away above.
    if (stride > 0xFFFFFFFFu / rows) return 0;  // beyond what the 32-bit size field can state
    return stride * rows;
}

}  // namespace

std::string dibIncompleteMessage(const std::string& filename) {
    return "File is not a complete bitmap:\r\n" + filename;
}

DibLoadResult cDIB::CreateFromFile(const std::string& filename) { return load(filename, true); }

DibLoadResult cDIB::OpenFromFile(const std::string& filename) { return load(filename, false); }

bool cDIB::ReadBits(std::uint64_t offset, std::span<std::uint8_t> out) {
    // The offset counts from the first pixel byte, not from the start of the file. It is compared
    // first so that the subtraction cannot wrap: of 100 bytes, 20 from offset 90 are refused
    // because 10 are left. After CreateFromFile there is no open pixel file, and the answer is
    // false.
    if (!pixelFile_ || offset > biSizeImage_ || out.size() > biSizeImage_ - offset) return false;
    std::size_t got = 0;
    return readAt(*pixelFile_, bfOffBits_ + offset, out.data(), out.size(), got) && got == out.size();
}

// The header fields, info_ and bits_ are assigned after the last check, so a load that reports
// failure leaves the earlier picture in place. Work before that point must stay in locals or in
// spareBits_.
DibLoadResult cDIB::load(const std::string& filename, bool withPixels) {
    const std::string lineBreak = "\r\n";
    const PathKind kind = pathKind(filename);
    if (kind == PathKind::Missing)
        return failure("File does not exist:" + lineBreak + filename, DibMessageIcon::Critical);
    if (kind == PathKind::Folder) return failure(std::strerror(EISDIR), DibMessageIcon::Information);
    auto opened = std::make_unique<ByteSource>(filename, std::nothrow);
    ByteSource& file = *opened;
    if (file.error()) {
        if (file.error() == EACCES)
            return failure("File is locked - cannot access:" + lineBreak + filename, DibMessageIcon::Critical);
        // kNotAFile passes through here to get the unsupported-format message below; other errors
        // show their own reason.
        if (file.error() != ByteSource::kNotAFile) return failure(file.reason(), DibMessageIcon::Information);
    }
    const std::string notBitmap = "File is not a supported bitmap format:" + lineBreak + filename;
    if (file.error()) return failure(notBitmap, DibMessageIcon::Critical);
    const std::string damaged = dibIncompleteMessage(filename);

    std::uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
    std::size_t got = 0;
    if (!readAt(file, 0, head, sizeof head, got)) return failure(damaged, DibMessageIcon::Information);
    // The signature is tested before the length, so a short file of another kind is called
    // unsupported, and one that starts with BM but ends within its 54 header bytes is called
    // incomplete.
    if (got < 2 || u16(head) != kTypeBM) return failure(notBitmap, DibMessageIcon::Information);
    if (got < sizeof head) return failure(damaged, DibMessageIcon::Information);

    const std::uint8_t* ih = head + kFileHeaderSize;
    const std::uint32_t offBits = u32(head + 10);
    const std::uint32_t infoSize = u32(ih);
    const std::int32_t width = i32(ih + 4);
    const std::int32_t height = i32(ih + 8);
    const std::uint16_t bitCount = u16(ih + 14);
    const std::uint32_t compression = u32(ih + 16);
    std::uint64_t imageSize = u32(ih + 20);
    if (infoSize < kInfoHeaderSize) return failure(notBitmap, DibMessageIcon::Information);
    // Uncompressed bitmaps may state a size of 0, and it is then worked out from the dimensions.
    // For compressed data that is impossible, so a 0 there is a failure.
    if (imageSize == 0) {
        if (compression != kRgb && compression != kBitFields) return failure(damaged, DibMessageIcon::Information);
        imageSize = computedImageSize(width, height, bitCount);
        if (imageSize == 0) return failure(damaged, DibMessageIcon::Information);
    }
    const std::uint64_t fileSize = file.size();
    // The offset is checked before it is subtracted, so the difference cannot wrap. In a file of
    // 1000 bytes with the pixels at 54, an image size up to 946 is accepted. The lower bound also
    // makes info at least 40 bytes long, which the write at offset 20 below needs.
    if (offBits < kFileHeaderSize + kInfoHeaderSize || offBits > fileSize || imageSize > fileSize - offBits)
        return failure(damaged, DibMessageIcon::Information);

    // Holds whatever lies between the file header and the pixels, so colour masks or a colour
    // table are kept too. With 256 colours of 4 bytes the pixels start at 1078 and info takes 1064
    // bytes.
    std::vector<std::uint8_t> info(offBits - kFileHeaderSize);
    // The pixels are read into the spare room (an earlier picture's of the same size needs no new memory:
    // videos load thousands of frames through one reader) and take the place of the old ones only once
    // read whole.
    std::vector<std::uint8_t>& bits = spareBits_;
    if (withPixels) bits.resize(static_cast<std::size_t>(imageSize));
    std::size_t gotInfo = 0, gotBits = 0;
    if (!readAt(file, kFileHeaderSize, info.data(), info.size(), gotInfo) || gotInfo != info.size() ||
        (withPixels && (!readAt(file, offBits, bits.data(), bits.size(), gotBits) || gotBits != bits.size())))
        return failure(damaged, DibMessageIcon::Information);
    // A size that was worked out replaces the 0 in the kept header, so info_ agrees with
    // biSizeImage_.
    put32(info.data() + 20, static_cast<std::uint32_t>(imageSize));

    bfType_ = u16(head);
    bfSize_ = u32(head + 2);
    bfReserved1_ = u16(head + 6);
    bfReserved2_ = u16(head + 8);
    bfOffBits_ = offBits;
    biSize_ = infoSize;
    biWidth_ = width;
    biHeight_ = height;
    biPlanes_ = u16(ih + 12);
    biBitCount_ = bitCount;
    biCompression_ = compression;
    biSizeImage_ = static_cast<std::uint32_t>(imageSize);
    biXPelsPerMeter_ = i32(ih + 24);
    biYPelsPerMeter_ = i32(ih + 28);
    biClrUsed_ = u32(ih + 32);
    biClrImportant_ = u32(ih + 36);
    info_ = std::move(info);
    if (withPixels) {
        // The swap leaves the old pixel buffer as the spare room for the next load.
        bits_.swap(spareBits_);
        pixelFile_.reset();
    } else {
        // The pixels stay in the file: no memory is kept for them.
        bits_ = {};
        spareBits_ = {};
        // The source stays open for as long as it is held here, and ReadBits reads through it.
        pixelFile_ = std::move(opened);
    }
    return {true, {}, DibMessageIcon::Information};
}

bool cDIB::CreateFromPackedDIB(std::span<const std::uint8_t> packed) {
    if (packed.size() < kInfoHeaderSize) return false;
    const std::uint8_t* ih = packed.data();
    const std::uint16_t bitCount = u16(ih + 14);
    const std::uint32_t imageSize = u32(ih + 20);
    // The pixels are taken to follow the 40-byte header directly, so depths of 15 bits or less,
    // which include those with a colour table, are refused. The image size must be stated, as it
    // is not worked out here. A refusal comes before any field is changed.
    if (bitCount <= 15 || imageSize == 0 || imageSize > packed.size() - kInfoHeaderSize) return false;

    biSize_ = u32(ih);
    biWidth_ = i32(ih + 4);
    biHeight_ = i32(ih + 8);
    biPlanes_ = u16(ih + 12);
    biBitCount_ = bitCount;
    biCompression_ = u32(ih + 16);
    biSizeImage_ = imageSize;
    biXPelsPerMeter_ = i32(ih + 24);
    biYPelsPerMeter_ = i32(ih + 28);
    biClrUsed_ = u32(ih + 32);
    biClrImportant_ = u32(ih + 36);
    // Both parts are copied, so the caller's block is not needed afterwards.
    info_.assign(ih, ih + kInfoHeaderSize);
    bits_.assign(ih + kInfoHeaderSize, ih + kInfoHeaderSize + imageSize);
    bfType_ = kTypeBM;
    // There was no file header, so one is made up to match: 946 pixel bytes give a file size of
    // 1000, with the pixels at 54.
    bfSize_ = imageSize + static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize);
    bfReserved1_ = bfReserved2_ = 0;
    bfOffBits_ = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize);
    return true;
}

void cDIB::WriteToFile(const std::string& filename) const {
    std::uint8_t head[kFileHeaderSize];
    put16(head, bfType_);
    put32(head + 2, bfSize_);
    put16(head + 6, bfReserved1_);
    put16(head + 8, bfReserved2_);
    put32(head + 10, bfOffBits_);
    FileWriter out(filename);
    out.write(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
    // info_ is bfOffBits_ - 14 bytes long whichever way the picture was loaded, so the pixels
    // written next start at the offset the header states.
    out.write(std::string_view(reinterpret_cast<const char*>(info_.data()), info_.size()));
    out.write(std::string_view(reinterpret_cast<const char*>(bits_.data()), bits_.size()));
    out.commit();
}

}  // namespace vorda
