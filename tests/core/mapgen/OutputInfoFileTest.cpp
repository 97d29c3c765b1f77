/*
 * Checks the text of a map's information file, the paths derived from the map's path, and the
 * writing of that text to disk. The text tests fill a linear or non-linear description and compare
 * the whole text, line ends included, or search for single lines where only the alignment matters.
 * The fixed testClock() keeps the creation line the same on every run. The path tests work on
 * strings alone; the last test uses the scratch folder.
 */
#include "MapgenTestSupport.h"

#include "core/mapgen/OutputInfoFile.h"
#include "core/shell/FileWriter.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

using namespace mapgen_test;

// Fits only descriptions made with the title "Title" and testClock(); the blank line at its end
// belongs to it.
const std::string kHead = "Title\r\nCreated on 3/7/2024 at 2:05:09 PM\r\n\r\n";

TEST(OutputInfoText, LinearWithoutFactorsOrConstraints) {
    EXPECT_EQ(outputInfoText(LinearOutputInfo{"Title", testClock(), {}, {}}),
              kHead + "No Factors Used\r\n\r\nNo Constraints Used\r\n");
}

TEST(OutputInfoText, LinearEmptyTitleGivesAnEmptyLine) {
    EXPECT_EQ(outputInfoText(LinearOutputInfo{"", testClock(), {{"a.asc", 1, true}}, {"/c1.asc", "/c2.asc"}}),
              "\r\nCreated on 3/7/2024 at 2:05:09 PM\r\n\r\n"
              "Factor:      Weight:\r\n"
              "     a.asc      1  (High Values Good)\r\n"
              "\r\n"
              "Constraints:\r\n    /c1.asc\r\n    /c2.asc\r\n");
}

TEST(OutputInfoText, FactorColumnsAlignByCharactersNotBytes) {
    // "höhe.asc" is 8 characters in 9 bytes: its weight lines up with that of "rivers.asc" (10).
    const std::string text = outputInfoText(
        LinearOutputInfo{"T", testClock(), {{"h\xC3\xB6he.asc", 3, false}, {"rivers.asc", -12, true}}, {}});
    // The gap after "Factor:" is the longest name plus one: 10 + 1 = 11 here, 5 + 1 = 6 for a.asc
    // above.
    EXPECT_NE(text.find("Factor:" + std::string(11, ' ') + "Weight:\r\n"), std::string::npos) << text;
    // Name and blanks together take the longest name plus 6: 8 + 8 and 10 + 6 are both 16, so the
    // 3 and the minus sign of -12 start in the same column.
    EXPECT_NE(text.find("     h\xC3\xB6he.asc" + std::string(8, ' ') + "3  (Low Values Good)\r\n"), std::string::npos);
    EXPECT_NE(text.find("     rivers.asc" + std::string(6, ' ') + "-12  (High Values Good)\r\n"), std::string::npos);
    EXPECT_EQ(textLength("h\xC3\xB6he.asc"), 8u);
}

TEST(OutputInfoText, NonLinearOneFactorWithoutConstraints) {
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = GraphType::Unassigned;
    EXPECT_EQ(outputInfoText(NonLinearOutputInfo{"Title", testClock(), {{"only.asc", fn}}, {}}),
              kHead + "Factor: only.asc       \r\n" +
                  "\r\n\tSingle factor weighting function: \r\n\t    Type: \t\t    Graph type unassigned\r\n" +
                  "\r\n\r\n\r\n" +
                  "No Constraints Used\r\n");
}

TEST(OutputInfoText, NonLinearWithoutFactors) {
    // Unlike the linear text, this one has no "No Factors Used" line; only the empty lines remain.
    EXPECT_EQ(outputInfoText(NonLinearOutputInfo{"Title", testClock(), {}, {"/c.asc"}}),
              kHead + "\r\n\r\nConstraints:\r\n    /c.asc\r\n");
}

TEST(OutputInfoPath, ReplacesTheExtension) {
    EXPECT_EQ(outputInfoPath("/maps/deer.asc"), "/maps/deer.inf");
    EXPECT_EQ(outputInfoPath("/maps/deer.a"), "/maps/deer.inf");  // not "/maps/deinf"
    EXPECT_EQ(outputInfoPath("/maps/deer"), "/maps/deer.inf");
    // The dot belongs to a folder name, so it does not start an extension and .inf is appended.
    EXPECT_EQ(outputInfoPath("/maps.v2/deer"), "/maps.v2/deer.inf");
    EXPECT_EQ(outputInfoPath("/maps/deer.inf"), "/maps/deer.inf.inf");  // never the map itself
    EXPECT_EQ(bitmapExportPath("/maps/deer.asc"), "/maps/deer.bmp");
    EXPECT_EQ(bitmapExportPath("/maps/deer.grid"), "/maps/deer.bmp");
    EXPECT_EQ(bitmapExportPath("/maps/deer"), "/maps/deer.bmp");
}

class OutputInfoFileTest : public ScratchTest {};

TEST_F(OutputInfoFileTest, ReplacesAnExistingFileWithoutQuestion) {
    // The old text is the longer one, so any tail left behind by the new text would show.
    const std::string inf = file("map.inf", "old text that is longer than the new one");
    writeOutputInfoFile(inf, "new\r\n");
    EXPECT_EQ(slurp(inf), "new\r\n");
    EXPECT_THROW(writeOutputInfoFile(path("missing/map.inf"), "x"), FileWriteError);
}

}  // namespace
}  // namespace vorda
