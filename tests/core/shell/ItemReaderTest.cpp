/*
 * Checks how a text file is cut into items, lines and runs of numbers, and which paths are refused
 * before any reading. Short cases are read from memory; those about block borders, length limits
 * and kinds of path use real files in a scratch folder. A reader keeps its position, so a test
 * that reads the same file first as lines and then as items calls rewind in between.
 */
#include "core/shell/ItemReader.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

namespace vorda {
namespace {

// A copy of one Item that owns its text, needed because the same Item is filled again by each
// nextItem call. Equality covers the flags too, so a quoted 3 and a bare 3 would differ.
struct Read {
    std::string text;
    bool quoted;
    bool numeric;
    friend bool operator==(const Read&, const Read&) = default;
};

// GoogleTest finds this function through the namespace of Read and uses it in failure messages. A
// quoted item shows an opening quote only, and a numeric one ends in " #".
void PrintTo(const Read& r, std::ostream* os) { *os << (r.quoted ? "\"" : "") << r.text << (r.numeric ? " #" : ""); }

// The loop ends on the return value and not on an empty text, because an empty item is a valid
// result.
std::vector<Read> itemsOf(const std::string& path) {
    ItemReader in(path);
    std::vector<Read> items;
    Item item;
    while (in.nextItem(item)) items.push_back({std::string(item.text), item.quoted, item.numeric});
    return items;
}

// In ",1,,2" the first comma has no item before it and gives an empty one; the second closes the
// 1; the third again stands where an item should start and gives another empty one; then comes the
// 2. Text that is no number keeps its inner blanks, so "ncols 4" is one item.
TEST(ItemReaderTest, ItemsAsTheGridAndPaletteFilesHoldThem) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Read> items;
    } cases[] = {
        {"numbers and blanks", " 1\t-2.5  .5\r\n3", {{"1", false, true}, {"-2.5", false, true}, {".5", false, true},
                                                    {"3", false, true}}},
        {"a header line is one item", "ncols 4\r\n7", {{"ncols 4", false, false}, {"7", false, true}}},
        {"quoted items keep commas and blanks", "\"a, b\",\"\"\r\n", {{"a, b", true, false}, {"", true, false}}},
        {"a comma belongs to the item before it", "1 , 2,3", {{"1", false, true}, {"2", false, true},
                                                               {"3", false, true}}},
        {"a comma where an item should start is an empty item", ",1,,2", {{"", false, false}, {"1", false, true},
                                                                          {"", false, false}, {"2", false, true}}},
        {"CR alone ends a line", "a\rb\r", {{"a", false, false}, {"b", false, false}}},
        {"nothing but line ends", "\r\n\r\n", {}},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.add("/mem/items.txt", c.bytes);
        EXPECT_EQ(itemsOf("/mem/items.txt"), c.items) << c.name;
    }
}

// In "\r\n\r\rx" the CR LF pair is one end and each further CR another, which makes three empty
// lines before "x". An end at the very end of the file adds no empty line after it.
TEST(ItemReaderTest, LinesEndWithCrLfLfOrCrAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "a b\r\nc\r\n", {"a b", "c"}},
        {"LF", "a b\nc\n", {"a b", "c"}},
        {"CR alone", "a b\rc\r", {"a b", "c"}},
        {"last line without an end", "a\r\nb", {"a", "b"}},
        {"empty lines count", "\r\n\r\rx", {"", "", "", "x"}},
        {"quotes do not join lines", "\"a\r\nb\"", {"\"a", "b\""}},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.add("/mem/lines.txt", c.bytes);
        ItemReader in("/mem/lines.txt");
        std::vector<std::string> lines;
        std::string_view line;
        while (in.nextLine(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

class ItemReaderFileTest : public testing_support::ScratchDirTest {};

TEST_F(ItemReaderFileTest, AnItemAcrossTheEndOfABlockIsReadWhole) {
    // The reader takes the file in blocks of 1 MiB; an item and a line straddle the first block's end.
    constexpr std::size_t block = std::size_t{1} << 20;
    // With block - 3 blanks in front, "123" fills the last three bytes of the first block and
    // "456" opens the second.
    std::string bytes(block - 3, ' ');
    bytes += "123456 \"quoted across\"\r\nlast line";
    const std::string p = file("big.txt", bytes);
    const std::vector<Read> expected = {{"123456", false, true}, {"quoted across", true, false}, {"last line", false, false}};
    EXPECT_EQ(itemsOf(p), expected);

    ItemReader in(p);
    std::string_view line;
    ASSERT_TRUE(in.nextLine(line));
    // The 22 characters after the blanks are six digits, one blank and the 15 of the quoted item
    // with its quotes.
    EXPECT_EQ(line.size(), block - 3 + 22);
    ASSERT_TRUE(in.nextLine(line));
    EXPECT_EQ(line, "last line");
    EXPECT_FALSE(in.nextLine(line));
    // Both lines have been consumed, so the items can only be read after going back to the start.
    in.rewind();
    Item item;
    ASSERT_TRUE(in.nextItem(item));
    EXPECT_EQ(item.text, "123456");
}

TEST_F(ItemReaderFileTest, ACrLfSplitByTheEndOfABlockIsOneLineEnd) {
    constexpr std::size_t block = std::size_t{1} << 20;
    const std::string first = std::string(block - 2, ' ') + "5";  // its CR is the block's last byte, the LF the next block's first
    const std::string p = file("split.txt", first + "\r\n7\r\n");
    ItemReader in(p);
    std::string_view line;
    ASSERT_TRUE(in.nextLine(line));
    EXPECT_EQ(line.size(), block - 1);
    // If the LF at the start of the second block counted as an end of its own, an empty line would
    // come here instead of "7".
    ASSERT_TRUE(in.nextLine(line));
    EXPECT_EQ(line, "7");
    EXPECT_FALSE(in.nextLine(line));
    in.rewind();
    Item item;
    ASSERT_TRUE(in.nextItem(item));
    EXPECT_EQ(item.text, "5");
    ASSERT_TRUE(in.nextItem(item));
    EXPECT_EQ(item.text, "7");
    EXPECT_FALSE(in.nextItem(item));
}

TEST_F(ItemReaderFileTest, ReadersOneAfterAnotherEachReadTheirOwnFile) {
    // A reader closed on a thread hands its block to the next one opened there: what the earlier file left
    // in it must never show, whether the next file is shorter or longer than a block, or read beside another.
    constexpr std::size_t block = std::size_t{1} << 20;
    // Each value is one digit and a blank, so the text for 9 takes exactly three blocks and the
    // text for 1 runs ten bytes into a second block.
    auto numbers = [](std::size_t bytes, int value) {
        std::string text;
        while (text.size() < bytes) text += std::to_string(value) + " ";
        return text;
    };
    // Count and sum together expose leftovers: a stray 9 among the ones would add 1 to the count
    // but 9 to the sum.
    auto sumOf = [](const std::string& path) {
        ItemReader in(path);
        Item item;
        long long sum = 0, count = 0;
        while (in.nextItem(item)) sum += std::stoll(std::string(item.text)), ++count;
        return std::pair{count, sum};
    };
    const std::string nines = file("nines.txt", numbers(3 * block, 9));
    const std::string ones = file("ones.txt", numbers(block + 10, 1) + "\r\n2");
    const std::string small = file("small.txt", "4 5\r\n");
    const auto ninesRead = sumOf(nines);
    EXPECT_EQ(ninesRead.second, 9 * ninesRead.first);
    const auto onesRead = sumOf(ones);  // the block the nines left, a second block of a few bytes
    // All items but the last are 1 and the last is 2, hence count - 1 + 2.
    EXPECT_EQ(onesRead.second, onesRead.first - 1 + 2);
    EXPECT_EQ(sumOf(small), (std::pair<long long, long long>{2, 9}));
    {
        ItemReader first(nines);
        EXPECT_EQ(sumOf(ones), onesRead);  // opened and closed while another reader holds its own block
        Item item;
        // The outer reader must still find its own file's first number after another reader came
        // and went beside it.
        ASSERT_TRUE(first.nextItem(item));
        EXPECT_EQ(item.text, "9");
    }
    EXPECT_EQ(sumOf(ones), onesRead);
}

TEST_F(ItemReaderFileTest, ReadsLargeRunsOfNumbersFromMemoryAsFromDisk) {
    std::string bytes;
    // Every seventh number, starting with the first, is followed by a line end, so a run has to
    // continue across lines.
    for (int i = 0; i < 300000; ++i) bytes += std::to_string(i % 1000) + (i % 7 ? " " : "\r\n");
    const std::string p = file("numbers.txt", bytes);
    std::vector<double> fromDisk(300000), fromMemory(300000);
    {
        ItemReader in(p);
        EXPECT_EQ(in.readNumbers(fromDisk.data(), fromDisk.size(), true).count, fromDisk.size());
    }
    MemoryFiles files;
    files.add("/mem/numbers.txt", bytes);
    ItemReader in("/mem/numbers.txt");
    EXPECT_EQ(in.fileSize(), bytes.size());
    EXPECT_EQ(in.readNumbers(fromMemory.data(), fromMemory.size(), true).count, fromMemory.size());
    // Exact comparison of doubles is right here, because both sides parse the same characters.
    EXPECT_EQ(fromDisk, fromMemory);
    // The last index, 299999, leaves 999 when divided by 1000.
    EXPECT_EQ(fromMemory[299999], 999);
}

// The first line holds 4194304 + 4096 characters. A caller that passes its own limit gets the text
// cut to that limit and a flag; a caller that passes none gets an exception once the line exceeds
// 4194304.
TEST_F(ItemReaderFileTest, AnItemOrLineLongerThanTheLimitIsCutInsteadOfGrowingTheBuffer) {
    const std::string p = file("long.txt", std::string((4 << 20) + 4096, 'x') + "\r\n5\r\n");
    {
        ItemReader in(p);
        Item item;
        ASSERT_TRUE(in.nextItem(item, 4096));
        EXPECT_TRUE(item.tooLong);
        EXPECT_EQ(item.text.size(), 4096u);
        in.rewind();
        std::string_view line;
        bool tooLong = false;
        ASSERT_TRUE(in.nextLine(line, 100, tooLong));
        EXPECT_TRUE(tooLong);
        EXPECT_EQ(line.size(), 100u);
    }
    const std::string expected = "The file \"" + p + "\" is not a text file this program reads: it holds a line of more than 4194304 characters.";
    // Each way of reading gets a fresh reader, so an earlier failure cannot affect the next one.
    for (int how = 0; how < 3; ++how) {
        ItemReader in(p);
        std::string text = "(no error)";
        try {
            Item item;
            std::string_view line;
            double v[1];
            if (how == 0) in.nextItem(item);
            if (how == 1) in.nextLine(line);
            if (how == 2) in.readNumbers(v, 1, false);
        } catch (const FileReadError& e) {
            text = e.what();
        }
        EXPECT_EQ(text, expected) << how;
    }
}

TEST_F(ItemReaderFileTest, OnlyRegularFilesAreOpenedAndNothingElseBlocksOrReadsWithoutEnd) {
    namespace fs = std::filesystem;
    // Reading /dev/zero never reaches an end, and opening a pipe for reading normally waits for a
    // writer. The kind of path therefore has to be settled first; a mistake here would show as a
    // test that hangs.
    fs::create_symlink("/dev/zero", dir / "zero.asc");
    ASSERT_EQ(::mkfifo(path("pipe.asc").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.asc");
    struct Case {
        std::string path;
        PathKind kind;
        std::string reason;
    } cases[] = {
        {path("zero.asc"), PathKind::Other, "it is a device or a pipe, not a file"},
        {path("pipe.asc"), PathKind::Other, "it is a device or a pipe, not a file"},
        {path("folder.asc"), PathKind::Folder, "Is a directory"},
        {path("missing.asc"), PathKind::Missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathKind(c.path), c.kind);
        // The nothrow form keeps the failure for the caller to ask about, while ItemReader throws;
        // both must give the same reason.
        ByteSource quiet(c.path, std::nothrow);
        EXPECT_NE(quiet.error(), 0);
        EXPECT_EQ(quiet.reason(), c.reason);
        try {
            ItemReader in(c.path);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "opened";
        } catch (const FileReadError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open \"" + c.path + "\": " + c.reason);
        }
    }
    // The new variable hides the fixture's function of the same name even in its own initializer,
    // so this-> is required.
    ByteSource file(this->file("plain.asc", "1"), std::nothrow);
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(file.reason(), "");
}

}  // namespace
}  // namespace vorda
