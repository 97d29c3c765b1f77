/*
 * Checks the text rules for paths and file names: cleaning forbidden characters, splitting off
 * titles and extensions, and composing names. The functions work on the text alone, and several
 * change the string they are given, so those tests work on a copy. A recurring rule is that the
 * folder part must survive, because a changed folder would send output somewhere else.
 */
#include "core/shell/FileNames.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

// One input and its expected result, shared by the tables below.
struct TextCase {
    const char* in;
    const char* out;
};

// One separator is removed, at the first doubled place after the start. A leading pair stays, as
// in a network path, and three in a row become two.
TEST(FileNames, FixPathReducesOnlyTheFirstDoubledSeparator) {
    const TextCase cases[] = {
        {"/home//u//Palettes/default.ptf", "/home/u//Palettes/default.ptf"},
        {"/home/u/maps/a.asc", "/home/u/maps/a.asc"},
        {"//net/share", "/net/share"},
        {"/a///b", "/a//b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        FixPath(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(FileNames, ZeroPatternHasOneZeroPerDigit) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {9, "0"}, {10, "00"}, {99, "00"}, {120, "000"}, {30000, "00000"}, {-5, "0"}, {2.5, "000"},
    };
    for (const auto& [n, pattern] : cases) EXPECT_EQ(ZeroPattern(n), pattern) << n;
}

// Slashes stay because the text is a whole path; a backslash is replaced. The check begins at the
// third character, so the colon in a:b survives but the one in ab: does not.
TEST(FileNames, SanitizeFileNameKeepsFoldersOfAPath) {
    const TextCase cases[] = {
        {"/maps/a:b?.asc", "/maps/a_b_.asc"},
        {"/out/1_4_2004 3:00:00 AMFH.csv", "/out/1_4_2004 3_00_00 AMFH.csv"},
        {"/o/a*b|c<d>e\"f\\g.asc", "/o/a_b_c_d_e_f_g.asc"},
        {"a:b", "a:b"},  // the first two characters stay
        {"ab:", "ab_"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        SanitizeFileName(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

// With the flag set the text is a single name: the check starts at the first character and slashes
// are replaced too.
TEST(FileNames, SanitizeFileNameFromStartTakesOneComponent) {
    const TextCase cases[] = {
        {"a:b?", "a_b_"},
        {"1/12/2004 6:00:00 AM", "1_12_2004 6_00_00 AM"},
        {"../etc/x", ".._etc_x"},
        {"C:\\maps", "C__maps"},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        SanitizeFileName(p, true);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

// A name of exactly one or two dots means a folder, so its dots are replaced. Longer runs and
// leading dots are ordinary names and stay. Elsewhere, replacing the separators is enough: ../../x
// becomes one component.
TEST(FileNames, SafeComponentCannotLeaveItsFolder) {
    const TextCase cases[] = {
        {"Deer", "Deer"},     {"1/4/2004", "1_4_2004"}, {"..", "__"},   {".", "_"},
        {"../../x", ".._.._x"}, {"a\\b", "a_b"},          {"", ""},       {"...", "..."},
        {".hidden", ".hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(safeFileNameComponent(c.in), c.out) << c.in;
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(safeFileNameComponent(std::string("a\0b", 3)), "a_b");
}

// The title is cut at the last dot after the last slash, so a.b.asc keeps a.b and a path ending in
// a slash has an empty title.
TEST(FileNames, FileTitle) {
    EXPECT_EQ(FileTitle("/data/grid.asc"), "grid");
    EXPECT_EQ(FileTitle("/data/grid.asc", true), "grid.asc");
    EXPECT_EQ(FileTitle("/data/grid"), "grid");
    EXPECT_EQ(FileTitle("run1.csv"), "run1");
    EXPECT_EQ(FileTitle("/d/a.b.asc"), "a.b");
    EXPECT_EQ(FileTitle("/d/.asc"), "");
    EXPECT_EQ(FileTitle("/maps.old/data"), "data");
    EXPECT_EQ(FileTitle("/d/"), "");
}

TEST(FileNames, ExtensionsBelongToTheFileNameOnly) {
    const TextCase strip[] = {
        {"/d/out.asc", "/d/out"},
        {"/d/a.b.asc", "/d/a.b"},
        {"name", "name"},
        // A dotted folder holds no extension: cutting there would send output to another folder.
        {"/home/u/maps.old/data", "/home/u/maps.old/data"},
        {"/d/.asc", "/d/"},
    };
    for (const auto& c : strip) EXPECT_EQ(StripExtension(c.in), c.out) << c.in;
    const TextCase change[] = {
        {"out.asc", "out.bmp"},
        {"out", "out.bmp"},
        {"/maps.old/data", "/maps.old/data.bmp"},
        {"/d/a.b.asc", "/d/a.b.bmp"},
    };
    for (const auto& c : change) EXPECT_EQ(ChangeExtension(c.in, "bmp"), c.out) << c.in;
}

// The numbers are padded to at least 1, 3 and 5 digits: 1, 2 and 37 give 1, 002 and 00037. Larger
// numbers are written in full, so the name can grow longer.
TEST(FileNames, MarkerShapeName) {
    EXPECT_EQ(MarkerShapeName(1, 2, 37), "shp100200037");
    EXPECT_EQ(MarkerShapeName(4, 1234, 123456), "shp41234123456");
    EXPECT_EQ(MarkerShapeName(0, 0, 0), "shp000000000");
}

TEST(FileNames, UnderscoreFileNameLeavesTheFolder) {
    const TextCase cases[] = {
        {"/My Maps/step 1 map.asc", "/My Maps/step_1_map.asc"},
        {"step 1.asc", "step_1.asc"},
        {"/My Maps/", "/My Maps/"},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        UnderscoreFileName(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

// With two blanks the text is taken as a folder followed by names, and the first name is used.
// Otherwise dots are counted over the whole path, folders included, so a second one gives the word
// filename.
TEST(FileNames, DefaultFileName) {
    const TextCase cases[] = {
        {"/data/run1.csv", "run1"},
        {"/data run1.csv run2.csv", "run1"},
        {"/data run1.csv", "filename"},  // one blank only
        {"/maps.old/run1.csv", "filename"},
        {"/d/a.b.csv", "filename"},
        {"", ""},
        {"/home/u/work/*.ptf", "*"},
        {"run1", "run1"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultFileName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vorda
