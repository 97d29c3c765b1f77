/*
 * Checks the functions that edit a 256-entry palette in place, together with the packing of
 * colours they rest on. Each test builds a palette, runs one or two operations and compares exact
 * entries, so the rounding is part of what is tested. A packed value of 0 is both black and
 * "unset": filling and extrapolating treat such entries as gaps and the others as anchors.
 * Extrapolation sets at most one entry towards an end, and filling then closes the gaps, which is
 * why one test runs them in that order.
 */
#include "core/viewer/PaletteTools.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

// Shorthand for the expected values; composeColor limits components above 255, so it can't produce
// a wrapped colour here.
PackedColor rgb(int r, int g, int b) { return composeColor(r, g, b); }

// Entry i of a palette that differs in every entry and every component.
Palette distinctPalette() {
    // Blue takes each value once because 7 and 256 share no factor. No entry is black, not even
    // entry 0 with (0, 255, 0), so nothing in this palette counts as unset.
    Palette p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = rgb(int(i), int(255 - i), int((i * 7) % 256));
    return p;
}

TEST(PackedColors, SplitAndCompose) {
    const struct {
        // Red is the lowest byte, then green, then blue: (0, 128, 25) is 128 * 256 + 25 * 65536 =
        // 1671168.
        PackedColor packed;
        Rgb parts;
    } cases[] = {
        {0, {0, 0, 0}},         {255, {255, 0, 0}},          {256, {0, 1, 0}},
        {65536, {0, 0, 1}},     {16777215, {255, 255, 255}}, {1671168, {0, 128, 25}},
        {197121, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitColor(c.packed), c.parts) << c.packed;
        EXPECT_EQ(composeColor(c.parts), c.packed) << c.packed;
    }
    // A component above 255 counts as 255.
    EXPECT_EQ(composeColor(300, 0, 1000), rgb(255, 0, 255));
}

TEST(AutoFill, SingleRedEntryFadesToBlackAtBothEnds) {
    Palette p{};
    // With one colour set, the missing ends act as black, so the fill rises from entry 0 to 100
    // and falls from there to 255.
    p[100] = rgb(255, 0, 0);
    AutoFillPalette(p);
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[255], 0u);
    EXPECT_EQ(p[1], rgb(3, 0, 0));
    // Each filled entry becomes the start for the next. Entry 1 is 255 / 100 = 2.55, rounded to 3;
    // entry 2 is 3 + 252 / 99 = 5.55, rounded to 6. A straight line from entry 0 would give 5.1,
    // hence 5.
    EXPECT_EQ(p[2], rgb(6, 0, 0));
    EXPECT_EQ(p[50], rgb(130, 0, 0));
    EXPECT_EQ(p[100], rgb(255, 0, 0));
    // The carried rounding adds up: a single line from entry 100 to 255 would give about 90 here,
    // not 82.
    EXPECT_EQ(p[200], rgb(82, 0, 0));
    // Rounding must not make the fade rise again or bring in another component.
    for (int i = 101; i <= 254; ++i) {
        EXPECT_EQ(SplitColor(p[i]).g, 0) << i;
        EXPECT_LE(SplitColor(p[i]).r, SplitColor(p[i - 1]).r) << i;
    }
    for (int i = 1; i < 100; ++i) EXPECT_GE(SplitColor(p[i]).r, SplitColor(p[i - 1]).r) << i;
}

TEST(AutoFill, ExtrapolatedFirstColourThenFill) {
    Palette p{};
    p[10] = rgb(200, 100, 50);
    p[20] = rgb(100, 150, 60);
    ExtrapolateFirstColor(p);  // red 300 on the line, taken as 255
    // Green falls by 5 and blue rises by 1 per entry, so ten entries below entry 10 they are 100 +
    // 50 = 150 on neither side of the line but 100 - 50 = 50 and 50 - 10 = 40.
    EXPECT_EQ(p[0], rgb(255, 50, 40));
    AutoFillPalette(p);
    EXPECT_EQ(p[5], rgb(228, 75, 45));
    EXPECT_EQ(p[15], rgb(150, 125, 55));
    // Above the last colour the fill heads for black at 255: green loses 150 / 235 = 0.64 and
    // becomes 149, while red and blue round back to 100 and 60.
    EXPECT_EQ(p[21], rgb(100, 149, 60));
    EXPECT_EQ(p[255], 0u);
}

TEST(AutoFill, FilledBlackCountsAsUnsetAgain) {
    // A gap between two colours whose fill rounds to black at first must not anchor the next entry.
    Palette p{};
    p[3] = rgb(1, 0, 0);
    AutoFillPalette(p);
    EXPECT_EQ(p[1], 0u);            // 1/3 rounds to 0: black, still unset
    EXPECT_EQ(p[2], rgb(1, 0, 0));  // 2/3 from black entry 0, not from entry 1
    EXPECT_EQ(p[0], 0u);
}

TEST(AutoFill, FullPaletteIsLeftAlone) {
    Palette p = distinctPalette();
    // Still not black, so the palette has no gap to fill.
    p[0] = rgb(9, 9, 9);
    const Palette before = p;
    AutoFillPalette(p);
    EXPECT_EQ(p, before);
    Palette empty{};
    AutoFillPalette(empty);
    EXPECT_EQ(empty, Palette{});
}

TEST(Extrapolate, FirstColourNeedsTwoAnchorsAboveEntryZero) {
    Palette p{};
    p[0] = rgb(5, 5, 5);
    // Only one colour lies above entry 0, and a line needs two.
    p[10] = rgb(100, 0, 0);
    Palette before = p;
    ExtrapolateFirstColor(p);  // entry 0 is never an anchor
    EXPECT_EQ(p, before);

    Palette none{};
    ExtrapolateFirstColor(none);
    EXPECT_EQ(none, Palette{});
}

TEST(Extrapolate, NegativeComponentMovesToTheNextEntry) {
    Palette p{};
    p[10] = rgb(50, 100, 0);
    p[20] = rgb(150, 100, 0);
    ExtrapolateFirstColor(p);  // red 50 + 10 (i - 10): negative below entry 5
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i], 0u) << i;
    // Only a negative component moves the target; one above 255 is cut to 255 instead. Entry 5 is
    // the lowest with red at 0 or more, and it alone is written, leaving 6 to 9 for a later fill.
    EXPECT_EQ(p[5], rgb(0, 100, 0));
    for (int i = 6; i < 10; ++i) EXPECT_EQ(p[i], 0u) << i;
}

TEST(Extrapolate, LastColourIsTheMirrorImage) {
    Palette p{};
    // Entries 235 and 245 mirror 20 and 10 of the earlier test, so entry 255 gets the colour entry
    // 0 got there.
    p[235] = rgb(100, 150, 60);
    p[245] = rgb(200, 100, 50);
    ExtrapolateLastColor(p);
    EXPECT_EQ(p[255], rgb(255, 50, 40));
    for (int i = 246; i < 255; ++i) EXPECT_EQ(p[i], 0u) << i;

    Palette q{};
    q[240] = rgb(50, 100, 0);
    q[230] = rgb(150, 100, 0);
    ExtrapolateLastColor(q);
    // Red falls by 10 per entry from 150 at 230, so it would be -100 here and reaches 0 at entry
    // 245.
    EXPECT_EQ(q[255], 0u);
    EXPECT_EQ(q[245], rgb(0, 100, 0));  // first entry from the top without a negative component
}

TEST(Extrapolate, LastColourIgnoresEntryZeroAndFullTop) {
    Palette p{};
    p[0] = rgb(1, 1, 1);
    // Entry 0 is set but does not count, so a single anchor is left and no line can be drawn.
    p[10] = rgb(100, 0, 0);
    Palette before = p;
    ExtrapolateLastColor(p);
    EXPECT_EQ(p, before);

    p = distinctPalette();
    before = p;
    ExtrapolateLastColor(p);  // entry 255 is set: nothing above it
    EXPECT_EQ(p, before);
}

TEST(Smooth, KeepsEveryStepthEntryAndRefillsTheRest) {
    Palette ramp{};
    for (std::size_t i = 0; i < 256; ++i) ramp[i] = rgb(int(i), int(i), int(i));
    for (int step : {2, 5, 128}) {
        Palette p = ramp;
        SmoothPalette(p, step);
        EXPECT_EQ(p, ramp) << step;  // a straight ramp comes back as it was
    }

    const Palette original = distinctPalette();
    Palette p = original;
    SmoothPalette(p, 128);
    EXPECT_EQ(p[128], original[128]);
    // 255 is no multiple of 128, yet the last entry keeps its colour and serves as the second
    // anchor.
    EXPECT_EQ(p[255], original[255]);
    // Red and green of this palette are straight ramps and come back unchanged; blue tells the
    // difference, with 192 before and about 67 on the line from 6 to 128.
    EXPECT_NE(p[64], original[64]);
    // Entry 0 comes from the line through entries 128 and 255.
    EXPECT_EQ(p[0], rgb(0, 255, 6));
}

TEST(Reverse, TwiceRestoresThePalette) {
    const Palette original = distinctPalette();
    Palette p = original;
    ReversePalette(p);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(p[i], original[255 - i]) << i;
    ReversePalette(p);
    EXPECT_EQ(p, original);
}

TEST(Ranges, ClearRangeIsInclusive) {
    const Palette original = distinctPalette();
    Palette p = original;
    ClearRange(p, 20, 100);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(p[i], (i >= 20 && i <= 100) ? 0u : original[i]) << i;
    p = original;
    ClearRange(p, 0, 255);
    EXPECT_EQ(p, Palette{});
}

TEST(Ranges, MoveFirstRowToLastRow) {
    const Palette original = distinctPalette();
    Palette p = original;
    // The arguments are first entry, count and new first entry: 0 to 15 go to 240 to 255,
    // replacing what was there, and the entries left behind become 0.
    MoveRange(p, 0, 16, 240);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(p[i], 0u) << i;
        EXPECT_EQ(p[240 + i], original[i]) << i;
    }
    for (std::size_t i = 16; i < 240; ++i) EXPECT_EQ(p[i], original[i]) << i;
}

TEST(Ranges, OverlappingMoveKeepsTheMovedColours) {
    const Palette original = distinctPalette();
    Palette p = original;
    // Entries 15 to 19 are both source and target. They must end with moved colours, neither
    // cleared as source nor overwritten before they are read.
    MoveRange(p, 10, 10, 15);
    for (std::size_t i = 10; i < 15; ++i) EXPECT_EQ(p[i], 0u) << i;
    for (std::size_t i = 15; i < 25; ++i) EXPECT_EQ(p[i], original[i - 5]) << i;
    EXPECT_EQ(p[25], original[25]);

    p = original;
    MoveRange(p, 20, 10, 15);  // moving down over its own start
    for (std::size_t i = 15; i < 25; ++i) EXPECT_EQ(p[i], original[i + 5]) << i;
    for (std::size_t i = 25; i < 30; ++i) EXPECT_EQ(p[i], 0u) << i;
}

TEST(Ranges, RegionsThatDoNotFitAreRefused) {
    // A region fits when first entry plus count is at most 256 at both places: 246 + 10 = 256
    // does, 241 + 16 = 257 does not.
    const struct {
        int lower, count, start;
        bool fits;
    } cases[] = {
        {0, 16, 240, true}, {0, 16, 241, false}, {250, 10, 0, false}, {246, 10, 0, true},
        {0, 0, 255, true},  {0, 256, 0, true},   {0, 257, 0, false},  {-1, 1, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moveRangeFits(c.lower, c.count, c.start), c.fits) << c.lower << " " << c.count << " " << c.start;
        Palette p = distinctPalette();
        MoveRange(p, c.lower, c.count, c.start);
        // A refused move and a move of no entries must both leave the palette untouched; the
        // effect of real moves is checked in the tests above.
        if (!c.fits || c.count == 0) {
            EXPECT_EQ(p, distinctPalette()) << c.lower << " " << c.count << " " << c.start;
        }
    }
}

}  // namespace
}  // namespace vorda
