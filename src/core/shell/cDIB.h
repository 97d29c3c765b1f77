#pragma once
// Loads a Windows bitmap (BMP) file into memory for the AVI writers: its header fields, its pixel bytes
// and its info block (info header plus colour table, the bytes between the 14-byte file header and the
// first pixel byte), which a video stream takes as its format.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorda {

class ByteSource;

enum class DibMessageIcon { Critical, Information };

// The outcome of a load; when not loaded, the message box the caller shows (titled with the program's title).
struct DibLoadResult {
    bool loaded = false;
    std::string message;
    DibMessageIcon icon = DibMessageIcon::Information;
    explicit operator bool() const { return loaded; }
};

// The message of a bitmap shorter than its headers claim.
std::string dibIncompleteMessage(const std::string& filename);

class cDIB {
public:
    // Loads the bitmap. A file header of image size 0 is legal for uncompressed bitmaps: the size is then
    // computed from width, height and bit count (and written into the info block). A file shorter than its
    // headers claim is refused. A failed load leaves the object as it was.
    DibLoadResult CreateFromFile(const std::string& filename);
    // Checks the bitmap as CreateFromFile does and takes its headers, but leaves the pixel bytes in the
    // file, kept open: ReadBits reads them from there, a piece at a time (a video's frames need not be
    // held in memory whole). PointerToBits is then empty.
    DibLoadResult OpenFromFile(const std::string& filename);
    // Out.size() pixel bytes from offset (counted from the first pixel byte) of the file last opened by
    // OpenFromFile. False when they lie beyond SizeImage() or the file no longer holds them.
    bool ReadBits(std::uint64_t offset, std::span<std::uint8_t> out);
    // Takes over a packed bitmap in memory: a 40-byte info header directly followed by the pixel bytes,
    // without colour table. False (and nothing changed) for bit counts of 15 or less, an image size of 0,
    // or fewer bytes than the header claims.
    bool CreateFromPackedDIB(std::span<const std::uint8_t> packed);
    // Writes file header, info block and pixel bytes. Throws FileWriteError.
    void WriteToFile(const std::string& filename) const;

    int BitCount() const { return biBitCount_; }
    std::int32_t Height() const { return biHeight_; }
    std::int32_t Width() const { return biWidth_; }
    std::uint32_t Compression() const { return biCompression_; }
    std::uint32_t SizeInfoHeader() const { return biSize_; }
    std::uint32_t SizeImage() const { return biSizeImage_; }
    int Planes() const { return biPlanes_; }
    std::uint32_t ClrImportant() const { return biClrImportant_; }
    std::uint32_t ClrUsed() const { return biClrUsed_; }
    std::int32_t XPPM() const { return biXPelsPerMeter_; }
    std::int32_t YPPM() const { return biYPelsPerMeter_; }
    int FileType() const { return bfType_; }
    std::uint32_t SizeFileHeader() const { return bfSize_; }
    std::uint32_t BitOffset() const { return bfOffBits_; }
    // Valid until the next load into this object.
    const std::uint8_t* PointerToBits() const { return bits_.data(); }
    const std::uint8_t* PointerToBitmapInfo() const { return info_.data(); }
    std::size_t SizeBitmapInfo() const { return info_.size(); }

private:
    DibLoadResult load(const std::string& filename, bool withPixels);

    std::uint16_t bfType_ = 0;
    std::uint32_t bfSize_ = 0;
    std::uint16_t bfReserved1_ = 0;
    std::uint16_t bfReserved2_ = 0;
    std::uint32_t bfOffBits_ = 0;

    std::uint32_t biSize_ = 0;
    std::int32_t biWidth_ = 0;
    std::int32_t biHeight_ = 0;
    std::uint16_t biPlanes_ = 0;
    std::uint16_t biBitCount_ = 0;
    std::uint32_t biCompression_ = 0;
    std::uint32_t biSizeImage_ = 0;
    std::int32_t biXPelsPerMeter_ = 0;
    std::int32_t biYPelsPerMeter_ = 0;
    std::uint32_t biClrUsed_ = 0;
    std::uint32_t biClrImportant_ = 0;

    std::vector<std::uint8_t> bits_;
    std::vector<std::uint8_t> spareBits_;  // room for the next picture read; its content means nothing
    std::vector<std::uint8_t> info_;
    std::shared_ptr<ByteSource> pixelFile_;  // the file OpenFromFile left the pixels in
};

}  // namespace vorda
