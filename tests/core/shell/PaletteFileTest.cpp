/*
 * Exercises two sides of palette reading: a strict check that answers "GOOD" or "BAD", and a
 * lenient read that turns the items it finds into colours from 0 to 16777215. The tests write text
 * into a scratch folder, run the check or a read on it and compare the result. A file that fails
 * the check can still be read; a missing file makes the reads throw FileReadError, while the check
 * just answers "BAD".
 */
#include "core/shell/PaletteFile.h"

#include "core/shell/FileReadError.h"
#include "core/shell/GridTestSupport.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Ends the last number too, so lines(255) can be extended with one more item to reach 256.
std::string lines(int count, const std::string& eol = "\r\n", int first = 0) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(first + i) + eol;
    return s;
}

class PaletteFileTest : public ScratchDirTest {};

TEST_F(PaletteFileTest, CheckWantsExactly256ColoursInRange) {
    std::string eightPerLine;
    // 65793 is 65536 + 256 + 1, so item i is the grey (i, i, i) and item 255 is exactly 16777215.
    // A line end after i = 7, 15 and so on gives 32 lines of eight, which shows that items are
    // counted, not lines.
    for (int i = 0; i < 256; ++i) eightPerLine += std::to_string(i * 65793) + (i % 8 == 7 ? "\r\n" : ",");
    std::string quotedZeros;
    for (int i = 0; i < 256; ++i) quotedZeros += "\"0\"\r\n";
    std::string withTop = lines(255) + "16777215\r\n";
    std::string overTop = lines(255) + "16777216\r\n";
    std::string negative = "-1\r\n" + lines(255);
    std::string textItem = lines(255) + "red\r\n";
    struct Case {
        const char* name;
        std::string content;
        const char* result;
    } cases[] = {
        {"256 lines", lines(256), "GOOD"},
        {"257 lines", lines(257), "BAD"},
        {"255 lines", lines(255), "BAD"},
        {"16777215", withTop, "GOOD"},
        {"16777216", overTop, "BAD"},
        {"-1", negative, "BAD"},
        {"eight to a line with commas", eightPerLine, "GOOD"},
        {"quoted zeros", quotedZeros, "GOOD"},
        {"CR line ends", lines(256, "\r"), "GOOD"},
        {"blank separated", lines(256, " "), "GOOD"},
        {"trailing blank lines", lines(256) + "\r\n\r\n  \r\n", "GOOD"},
        {"a text item", textItem, "BAD"},
        {"empty", "", "BAD"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckPaletteFile(file("p.ptf", c.content)), c.result) << c.name;
    EXPECT_EQ(CheckPaletteFile(path("missing.ptf")), "BAD");
}

TEST_F(PaletteFileTest, TheShippedDefaultPaletteIsGood) {
    const auto p = std::filesystem::path(VORDA_TEST_DATA_DIR) / ".." / ".." / "resources" / "Palettes" / "default.ptf";
    EXPECT_EQ(CheckPaletteFile(p.string()), "GOOD");
}

TEST_F(PaletteFileTest, ReadingFillsEntriesInFileOrder) {
    Palette p = readPaletteFile(file("p.ptf", lines(100, "\r\n", 1000)));
    EXPECT_EQ(p[0], 1000u);
    EXPECT_EQ(p[99], 1099u);
    for (std::size_t i = 100; i < 256; ++i) EXPECT_EQ(p[i], 0u) << i;

    p = readPaletteFile(file("p.ptf", lines(300, "\r\n", 1)));  // items past entry 255 are not read
    EXPECT_EQ(p[255], 256u);

    std::string quotedZeros;
    for (int i = 0; i < 256; ++i) quotedZeros += "\"0\"\r\n";
    p = readPaletteFile(file("p.ptf", quotedZeros));
    EXPECT_EQ(p, Palette{});

    // Read in spite of a "BAD" check: values stay valid colours.
    p = readPaletteFile(file("p.ptf", "-5\r\n99999999\r\n2.5\r\n3.5\r\nblue\r\n"));
    // Out-of-range values go to the nearer limit, halves round to the even neighbour (2.5 to 2,
    // 3.5 to 4) and text reads as 0.
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[1], kMaxPackedColor);
    EXPECT_EQ(p[2], 2u);
    EXPECT_EQ(p[3], 4u);
    EXPECT_EQ(p[4], 0u);

    EXPECT_THROW(readPaletteFile(path("missing.ptf")), FileReadError);
}

TEST_F(PaletteFileTest, MalformedPalettesAreBadAndReadAsValidColoursOrTheirError) {
    std::string binary;
    // 151 is odd, so the low byte runs through all 256 values every 256 steps, with NUL, CR, LF
    // and the comma among them.
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 151 + 7) & 0xFF);
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "65793\r\n";
    struct Case {
        const char* name;
        std::string content;  // "<folder>": a folder in the palette's place
        const char* check;
        std::string readError;                     // what readPaletteFile says; empty when it reads
        std::array<PackedColor, 2> firstEntries;  // when it reads
    };
    // Needed before the table, because the folder case quotes the path in its expected message.
    const std::string p = path("p.ptf");
    // A number is taken from the start of an item: "12abc" gives 12 and "3.5e2x" gives 350.
    const Case cases[] = {
        {"empty", "", "BAD", "", {0, 0}},
        {"not numbers", "red\r\ngreen\r\nblue\r\n", "BAD", "", {0, 0}},
        {"too many lines", manyLines, "BAD", "", {65793, 65793}},
        {"binary bytes", binary, "BAD", "", {0, 0}},
        {"numbers with text after them", "12abc\r\n3.5e2x\r\n", "BAD", "", {12, 350}},
        {"a folder", "<folder>", "BAD", "Cannot open \"" + p + "\": Is a directory", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path may still hold a file or a folder from the previous case, and one cannot be
        // created over the other.
        std::filesystem::remove_all(p);
        if (c.content == "<folder>")
            std::filesystem::create_directory(p);
        else
            file("p.ptf", c.content);
        EXPECT_EQ(CheckPaletteFile(p), c.check);
        // Starts at zero so that the entry checks below also hold when the read throws and assigns
        // nothing; the folder case expects {0, 0}.
        Palette read{};
        EXPECT_EQ(testing_support::failureText<FileReadError>([&] { read = readPaletteFile(p); }),
                  c.readError.empty() ? "(no error)" : c.readError);
        EXPECT_EQ(read[0], c.firstEntries[0]);
        EXPECT_EQ(read[1], c.firstEntries[1]);
        for (PackedColor colour : read) EXPECT_LE(colour, kMaxPackedColor);
    }
}

TEST_F(PaletteFileTest, DefaultInAnyCaseNamesTheDefaultPalette) {
    const std::string def = "/opt/vorda/Palettes/default.ptf";
    for (const char* text : {"default", "Default", "DEFAULT", "dEfAuLt"}) EXPECT_EQ(resolvePalettePath(text, def), def);
    // The match covers the whole text, so one trailing blank is enough to make it an ordinary
    // path, returned unchanged.
    for (const char* text : {"defaults", "default ", "/x/default.ptf", ""}) EXPECT_EQ(resolvePalettePath(text, def), text);
}

TEST_F(PaletteFileTest, EntriesFillFromTheStartAndKeepTheRest) {
    Palette palette;
    palette.fill(7);
    // Commas and line ends both separate items and quotes are dropped: 1, 2, 3, 4, -5 and 99999999
    // make the returned count 6.
    EXPECT_EQ(readPaletteEntries(file("p.ptf", "1\r\n\"2\"\r\n3,4\r\n-5\r\n99999999\r\n"), palette), 6);
    EXPECT_EQ(palette[0], 1u);
    EXPECT_EQ(palette[1], 2u);
    EXPECT_EQ(palette[3], 4u);
    EXPECT_EQ(palette[4], 0u);         // held within 0 to 16777215
    EXPECT_EQ(palette[5], 16777215u);
    EXPECT_EQ(palette[6], 7u);  // not reached: kept
    std::string many;
    for (int i = 0; i < 300; ++i) many += std::to_string(i) + "\r\n";
    // With 300 items the count stops at the palette's 256 entries.
    EXPECT_EQ(readPaletteEntries(file("many.ptf", many), palette), 256);
    EXPECT_EQ(palette[255], 255u);
    EXPECT_THROW(readPaletteEntries((dir / "none.ptf").string(), palette), FileReadError);
}

}  // namespace
}  // namespace vorda
