/*
 * Checks loading, opening, piecewise reading and writing of bitmaps through cDIB, with files built
 * byte by byte in memory. CreateFromFile takes headers and pixels into the object, while
 * OpenFromFile takes the headers and leaves the pixels to be fetched with ReadBits.
 * CreateFromPackedDIB starts from the same bytes without the file header, and WriteToFile turns a
 * loaded bitmap back into a file. A refused load must leave the frame loaded before in place, so
 * several tests keep using one object after failures.
 */
#include "core/shell/cDIB.h"

#include "core/shell/GridTestSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <unistd.h>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

// Bitmap headers are little-endian, so the low byte goes first whatever the byte order of the
// machine. The string must already reach past the bytes written, as nothing is appended.
void put16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file: headers, colour table of paletteEntries, pixel bytes counting up from seed.
std::string bitmap(int width, int height, int bitCount, int paletteEntries, bool statesImageSize, int seed = 0) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) /
    // 32 * 4 gives 12 bytes for 9 bytes of colour.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bitCount + 31) / 32 * 4;
    // A negative height marks rows stored from the top down; the size needs only the number of
    // rows.
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(std::abs(height));
    // The pixels follow 14 bytes of file header, 40 bytes of info header and 4 bytes for each
    // colour table entry.
    const std::uint32_t offBits = 54 + 4 * paletteEntries;
    std::string s(offBits + imageSize, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size()));
    put32(s, 10, offBits);
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(width));
    put32(s, 22, static_cast<std::uint32_t>(height));
    put16(s, 26, 1);
    put16(s, 28, static_cast<unsigned>(bitCount));
    // An uncompressed bitmap may leave its image size at 0, so the caller can ask for that form
    // and see the size being worked out on loading.
    put32(s, 34, statesImageSize ? imageSize : 0);
    put32(s, 38, 3780);
    put32(s, 42, 3780);
    put32(s, 46, static_cast<std::uint32_t>(paletteEntries));
    // 65793 is 0x010101, so entry i is the grey with i in each of its three colour bytes.
    for (int i = 0; i < paletteEntries; ++i) put32(s, 54 + 4 * i, static_cast<std::uint32_t>(i * 65793));
    // The counting bytes make a shifted or missing piece show up in a comparison, and another seed
    // gives a different picture of the same size.
    for (std::uint32_t i = 0; i < imageSize; ++i) s[offBits + i] = static_cast<char>((seed + i) & 0xFF);
    return s;
}

class cDIBTest : public ScratchDirTest {};

TEST_F(cDIBTest, Loads24BitBitmapWithoutColourTable) {
    const std::string bytes = bitmap(3, 2, 24, 0, true);
    cDIB dib;
    DibLoadResult r = dib.CreateFromFile(file("f.bmp", bytes));
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.SizeImage(), 24u);  // rows of 9 bytes padded to 12
    EXPECT_EQ(dib.SizeBitmapInfo(), 40u);
    EXPECT_EQ(dib.BitOffset(), 54u);
    // 19778 is 0x4D42, the letters "BM" read as a little-endian 16-bit number.
    EXPECT_EQ(dib.FileType(), 19778);
    // The value is the size of the whole file as its header states it, here 54 + 24 = 78, not the
    // length of the header.
    EXPECT_EQ(dib.SizeFileHeader(), bytes.size());
    EXPECT_EQ(dib.Planes(), 1);
    EXPECT_EQ(dib.Compression(), 0u);
    EXPECT_EQ(dib.SizeInfoHeader(), 40u);
    EXPECT_EQ(dib.XPPM(), 3780);
    EXPECT_EQ(dib.YPPM(), 3780);
    EXPECT_EQ(std::memcmp(dib.PointerToBits(), bytes.data() + 54, 24), 0);
    EXPECT_EQ(std::memcmp(dib.PointerToBitmapInfo(), bytes.data() + 14, 40), 0);
}

TEST_F(cDIBTest, EightBitBitmapCarriesItsColourTable) {
    const std::string bytes = bitmap(5, 3, 8, 256, true);
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(file("f.bmp", bytes)));
    EXPECT_EQ(dib.BitCount(), 8);
    // 40 bytes of header and 256 colours of 4 bytes make 1064, and the table follows directly
    // after the header in memory.
    EXPECT_EQ(dib.SizeBitmapInfo(), 1064u);
    EXPECT_EQ(dib.ClrUsed(), 256u);
    EXPECT_EQ(dib.SizeImage(), 24u);  // rows of 5 bytes padded to 8
    EXPECT_EQ(std::memcmp(dib.PointerToBitmapInfo(), bytes.data() + 14, 1064), 0);
}

TEST_F(cDIBTest, ImageSizeZeroIsComputed) {
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(file("f.bmp", bitmap(5, -3, 8, 256, false))));  // top-down rows too
    EXPECT_EQ(dib.SizeImage(), 24u);
    std::uint32_t inInfo = 0;
    // The image size stands at byte 34 of the file, which is byte 20 of the info header, as that
    // begins after 14 bytes. The computed 24 is written there too, so whoever takes the header as
    // a block gets the size with it.
    std::memcpy(&inInfo, dib.PointerToBitmapInfo() + 20, 4);
    EXPECT_EQ(inInfo, 24u);  // the stream format states it as well
}

TEST_F(cDIBTest, NextFrameReplacesThePixels) {
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(file("a.bmp", bitmap(4, 4, 24, 0, true, 0))));
    const std::string second = bitmap(4, 4, 24, 0, true, 100);
    // The same object takes the second file; size and headers agree with the first, so only the
    // seed of 100 tells the new pixels from the old.
    ASSERT_TRUE(dib.CreateFromFile(file("b.bmp", second)));
    EXPECT_EQ(std::memcmp(dib.PointerToBits(), second.data() + 54, dib.SizeImage()), 0);
}

TEST_F(cDIBTest, FailuresGiveTheirMessageAndKeepTheLoadedFrame) {
    const std::string good = bitmap(4, 4, 24, 0, true, 9);
    std::string cut = good.substr(0, good.size() - 5);
    std::string offsetPastEnd = good;
    put32(offsetPastEnd, 10, 100000);
    // With width and height both 0x7FFFFFFF the image size cannot fit in 32 bits, so the
    // computation must not wrap round to a small number that the file would seem to satisfy.
    std::string hugeNoSize = bitmap(1, 1, 24, 0, false);
    put32(hugeNoSize, 18, 0x7FFFFFFF);
    put32(hugeNoSize, 22, 0x7FFFFFFF);
    std::string hugeStated = good;
    // The stated size is close to the 32-bit limit, so adding the pixel offset to it in 32 bits
    // would wrap round and look small.
    put32(hugeStated, 34, 0xFFFFFFF0u);
    std::string coreHeader = good;
    put32(coreHeader, 14, 12);
    std::string rleNoSize = bitmap(4, 4, 8, 256, false);
    // Compression 1 is run-length coding, where the length of the data does not follow from width
    // and height; a size of 0 therefore cannot be filled in as it is for plain pixels.
    put32(rleNoSize, 30, 1);
    struct Case {
        const char* name;
        std::string content;  // "<missing>": no file
        const char* message;  // before the line break and the path
        DibMessageIcon icon;
    } cases[] = {
        {"missing", "<missing>", "File does not exist:", DibMessageIcon::Critical},
        {"text file", "hello, this is text", "File is not a supported bitmap format:", DibMessageIcon::Information},
        {"empty", "", "File is not a supported bitmap format:", DibMessageIcon::Information},
        {"header cut short", good.substr(0, 30), "File is not a complete bitmap:", DibMessageIcon::Information},
        {"pixels cut short", cut, "File is not a complete bitmap:", DibMessageIcon::Information},
        {"offset past the end", offsetPastEnd, "File is not a complete bitmap:", DibMessageIcon::Information},
        {"huge computed size", hugeNoSize, "File is not a complete bitmap:", DibMessageIcon::Information},
        {"huge stated size", hugeStated, "File is not a complete bitmap:", DibMessageIcon::Information},
        {"core header", coreHeader, "File is not a supported bitmap format:", DibMessageIcon::Information},
        {"compressed without size", rleNoSize, "File is not a complete bitmap:", DibMessageIcon::Information},
    };
    // This object is loaded once and then goes through every failing case, so the later checks of
    // its 48 bytes also show that no earlier failure left a trace.
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(file("good.bmp", good)));
    for (const auto& c : cases) {
        const std::string p = std::string(c.content) == "<missing>" ? path("missing.bmp") : file("bad.bmp", c.content);
        DibLoadResult r = dib.CreateFromFile(p);
        EXPECT_FALSE(r) << c.name;
        // The message is made of a fixed text, a CR LF and the path as it was passed in.
        EXPECT_EQ(r.message, std::string(c.message) + "\r\n" + p) << c.name;
        EXPECT_EQ(r.icon, c.icon) << c.name;
        EXPECT_EQ(dib.SizeImage(), 48u) << c.name;
        EXPECT_EQ(std::memcmp(dib.PointerToBits(), good.data() + 54, 48), 0) << c.name;
        // Opening without the pixels checks the same and says the same.
        r = cDIB().OpenFromFile(p);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.message, std::string(c.message) + "\r\n" + p) << c.name;
        EXPECT_EQ(r.icon, c.icon) << c.name;
    }
}

TEST_F(cDIBTest, AnOpenedBitmapLeavesItsPixelsInTheFileToBeReadInPieces) {
    // Rows of 15 bytes are padded to 16, and three of them give 48 bytes. The size is not stated
    // in the file, so both ways of taking it in have to work it out alike.
    const std::string content = bitmap(5, -3, 24, 0, false, 40);
    const std::string p = file("frame.bmp", content);
    cDIB loaded, opened;
    ASSERT_TRUE(loaded.CreateFromFile(p));
    ASSERT_TRUE(opened.OpenFromFile(p));
    EXPECT_EQ(opened.Width(), 5);
    EXPECT_EQ(opened.Height(), -3);
    EXPECT_EQ(opened.SizeImage(), loaded.SizeImage());
    EXPECT_EQ(std::vector<std::uint8_t>(opened.PointerToBitmapInfo(), opened.PointerToBitmapInfo() + opened.SizeBitmapInfo()),
              std::vector<std::uint8_t>(loaded.PointerToBitmapInfo(), loaded.PointerToBitmapInfo() + loaded.SizeBitmapInfo()));
    const std::size_t size = loaded.SizeImage();
    ASSERT_EQ(size, 48u);
    // The pieces the stream asks for, and pieces reaching past the pixels.
    const struct {
        std::size_t offset, count;
        bool read;
    } pieces[] = {{0, 48, true}, {16, 16, true}, {47, 1, true}, {48, 0, true}, {40, 9, false}, {49, 0, false}};
    // A piece may end exactly at the last byte, and an empty one may start there: 48 + 0 is
    // accepted. But 40 + 9 reaches 49, and an offset of 49 is refused even when nothing is asked
    // for.
    for (const auto& piece : pieces) {
        // The pixel bytes run from 40 to 87, so a byte left at 0xEE, which is 238, cannot pass for
        // one that was read.
        std::vector<std::uint8_t> out(piece.count, 0xEE);
        EXPECT_EQ(opened.ReadBits(piece.offset, out), piece.read) << piece.offset << " + " << piece.count;
        if (piece.read) {
            EXPECT_TRUE(std::equal(out.begin(), out.end(), loaded.PointerToBits() + piece.offset)) << piece.offset;
        }
    }
    // A bitmap cut short after it was opened cannot give its last rows (past what a read buffer holds);
    // a bitmap only loaded gives none.
    const std::string large = file("large.bmp", bitmap(400, 300, 24, 0, true));
    ASSERT_TRUE(opened.OpenFromFile(large));
    std::vector<std::uint8_t> row(1200);
    // Each row is 400 * 3 = 1200 bytes and needs no padding. Cutting the file to 299 rows leaves
    // rows 0 to 298 whole, so row 298 can still be read and row 299 cannot, although the header
    // read at opening promises it.
    ASSERT_EQ(::truncate(large.c_str(), 54 + 1200 * 299), 0);
    EXPECT_TRUE(opened.ReadBits(0, row));
    EXPECT_TRUE(opened.ReadBits(1200 * 298, row));
    EXPECT_FALSE(opened.ReadBits(1200 * 299, row));
    EXPECT_FALSE(loaded.ReadBits(0, row));
    EXPECT_EQ(dibIncompleteMessage("a/b.bmp"), "File is not a complete bitmap:\r\na/b.bmp");
}

// While it lives, files are opened as an ordinary user would open them: the superuser, whom permissions
// do not stop, takes the identity of "nobody" and gets its own back at the end.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : wasRoot_(::geteuid() == 0) {
        // The group has to change first: once the user identity is given up, the process may no
        // longer change its group. Only the effective identity changes, which is what allows the
        // way back.
        if (wasRoot_) ok_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser() {
        if (wasRoot_) {
            // The order is the reverse of the constructor's, since the right to set the group
            // returns only with the superuser's identity. A destructor has no way to report a
            // failure, so the results are merely named.
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    // A copy would give the identity back when it ended, while the first object was still meant to
    // hold it.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
    bool ok() const { return ok_; }

private:
    bool wasRoot_;
    // Stays true for a process that is not the superuser, as there is nothing to change and
    // permissions already apply.
    bool ok_ = true;
};

TEST_F(cDIBTest, AnUnreadableFileIsReportedAsLocked) {
    const std::string p = file("locked.bmp", bitmap(2, 2, 24, 0, true));
    std::filesystem::permissions(p, std::filesystem::perms::none);
    DibLoadResult r;
    cDIB dib;
    {
        // The inner block gives the identity back before the results are checked, and also when
        // the assertion leaves the test early. The result is declared outside so that it outlives
        // the block.
        const AsOrdinaryUser user;
        ASSERT_TRUE(user.ok()) << "cannot take an ordinary user's identity";
        r = dib.CreateFromFile(p);
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "File is locked - cannot access:\r\n" + p);
    EXPECT_EQ(r.icon, DibMessageIcon::Critical);
}

TEST_F(cDIBTest, AFileReplacedByAFolderGivesTheSystemsText) {
    const std::string p = file("frame.bmp", bitmap(2, 2, 24, 0, true));
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile(p));
    std::filesystem::remove(p);
    std::filesystem::create_directory(p);
    const DibLoadResult r = dib.CreateFromFile(p);
    EXPECT_FALSE(r);
    // Here the message is the system's own error text, with neither a fixed opening nor the path,
    // unlike the failures that cDIB words itself.
    EXPECT_EQ(r.message, "Is a directory");
    EXPECT_EQ(r.icon, DibMessageIcon::Information);
    EXPECT_EQ(dib.SizeImage(), 16u);  // the frame loaded before stays
}

TEST_F(cDIBTest, PackedBitmapAndWriteBack) {
    const std::string bytes = bitmap(3, 2, 24, 0, true);
    // A packed bitmap is the file without its first 14 bytes. What the file header would hold is
    // supplied on loading: the type, the pixel offset 54 and the total size 78.
    std::vector<std::uint8_t> packed(bytes.begin() + 14, bytes.end());
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromPackedDIB(packed));
    EXPECT_EQ(dib.FileType(), 19778);
    EXPECT_EQ(dib.BitOffset(), 54u);
    EXPECT_EQ(dib.SizeFileHeader(), 24u + 54u);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40u);
    dib.WriteToFile(path("out.bmp"));
    // The whole file is compared, so the file header made up for the packed bitmap must equal the
    // original byte for byte.
    EXPECT_EQ(slurp(path("out.bmp")), bytes);

    // The header takes 40 of these 50 bytes, leaving 10 of the 24 pixel bytes it states.
    EXPECT_FALSE(dib.CreateFromPackedDIB(std::span(packed).first(50)));  // fewer bytes than stated
    // This bitmap has 8 bits a pixel but neither a colour table nor a stated number of colours,
    // and in packed form it is refused.
    const std::string eight = bitmap(4, 4, 8, 0, true);
    EXPECT_FALSE(dib.CreateFromPackedDIB(std::vector<std::uint8_t>(eight.begin() + 14, eight.end())));
    EXPECT_EQ(dib.BitCount(), 24);  // unchanged by the refusals

    cDIB fromFile;
    const std::string eightBit = bitmap(5, 3, 8, 256, true);
    ASSERT_TRUE(fromFile.CreateFromFile(file("e.bmp", eightBit)));
    fromFile.WriteToFile(path("e2.bmp"));
    // The colour table has to be written between header and pixels; without it the pixel offset of
    // 1078 would point to the wrong bytes.
    EXPECT_EQ(slurp(path("e2.bmp")), eightBit);
}

}  // namespace
}  // namespace vorda
