/*
 * Finds comma-separated fields by name or by 1-based position, cutting at commas without trimming
 * blanks or honouring quotes, and refuses lines longer than MaxCsvLineLength.
 */
#include "core/shell/PointCsv.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(PointCsv, CsvFieldIndexMatchesNamesExactly) {
    struct Case {
        const char* line;
        const char* name;
        int index;
    };
    // An empty line has one empty field, hence index 1, and a repeated name gives the leftmost
    // position: "A" in "A,B,A" is 1.
    const Case cases[] = {
        {"X,Y,Date", "Y", 2},  {"X,Y,Date", "y", -1}, {"X, Y", "Y", -1}, {"X, Y", " Y", 2},
        {"", "", 1},           {"", "X", -1},         {"A,B,A", "A", 1}, {"A,B,", "", 3},
        {"A,,B", "", 2},       {"X,Y,Date", "Date", 3}, {"\"X\",Y", "X", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvFieldIndex(c.line, c.name), c.index) << c.line << " / " << c.name;
}

TEST(PointCsv, CsvFieldTakesAFieldByPosition) {
    struct Case {
        const char* line;
        int n;
        std::optional<std::string> field;
    };
    // Positions below 1 give the first field, while positions past the last give no value, which
    // is not the same as an empty field.
    const Case cases[] = {
        {"a,b,", 3, ""},      {"a,b,", 4, std::nullopt}, {"a,b,", 0, "a"},      {"a,b,", -1, "a"},
        {"", 1, ""},          {"", 2, std::nullopt},     {"-1,x", 1, "-1"},     {"Smith, J,5", 2, " J"},
        {"1,2,3", 3, "3"},    {" a ,b", 1, " a "},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.line, c.n), c.field) << c.line << " / " << c.n;
    // The missing field and a field reading "-1" are told apart; callers that collect values keep "-1".
    EXPECT_EQ(CsvField("a", 2).value_or("-1"), "-1");
}

TEST(PointCsv, LinesPastTheSixteenBitLimitAreRefused) {
    std::string longest(MaxCsvLineLength, 'x');
    // The comma at index 10 leaves 10 characters before it and MaxCsvLineLength - 11 after it, so
    // the field size shows that nothing is lost at the limit.
    longest[10] = ',';
    EXPECT_EQ(CsvFieldIndex(longest, "x"), -1);
    EXPECT_EQ(CsvField(longest, 2)->size(), MaxCsvLineLength - 11);
    std::string tooLong = longest + "x";
    EXPECT_THROW(CsvFieldIndex(tooLong, "x"), CsvLineTooLong);
    EXPECT_THROW(CsvField(tooLong, 1), CsvLineTooLong);
}

}  // namespace
}  // namespace vorda
