// Product tables as the factor behaviour step reads them: the listed rows, a row's values, the
// resampling to the step count, the question's text, and the appended row byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/WriteFaultScope.h"
#include "core/timestep/StepTableCsv.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;
using Values = std::vector<float>;

class ProductTableTest : public ScratchDirTest {};

TEST_F(ProductTableTest, RowsAndTheirValues) {
    const std::string table = file("t.csv", "wheat,1,2,3,4\r\nnote,abc,1\r\nsingle,5\r\n");
    // A row is left out of the list when its first value is not a number or when it has just one
    // value. Reading by key is less strict: "a,1" below still gives its value.
    EXPECT_EQ(stepTableRowKeys(table), std::vector<std::string>{"wheat"});
    EXPECT_EQ(readStepRowValues(table, "wheat"), (Values{1, 2, 3, 4}));

    struct Case {
        const char* text;
        const char* key;
        // No value means the row could not be read; an empty list means it was found but has
        // nothing before its first empty field.
        std::optional<Values> values;
    };
    // An empty field inside the row ends the values, so "a,1,,3" gives only 1, whereas an empty
    // field at the very end counts as 0, as does text that is no number. A number too large for a
    // float rejects the whole row, not just its field.
    const Case cases[] = {
        {"a,1,,3\n", "a", Values{1}},
        {"a,1,2,\n", "a", Values{1, 2, 0}},
        {"a, 1.5,x2\n", "a", Values{1.5F, 0}},
        {"\nhead,x\n\na,4,5\n", "a", Values{4, 5}},   // empty lines are skipped
        {"a,1\na,2,3\n", "a", Values{1}},              // the first line of the key
        {"a,,3\n", "a", Values{}},                     // no value before the empty field
        {"x,1\nnocomma\na,1,2\n", "a", std::nullopt},  // a line without a comma before the row
        {"a,1,2\n", "b", std::nullopt},                // the key is gone
        {"a\n", "a", std::nullopt},                    // the row itself has no comma
        {"a,1,1e39,3\n", "a", std::nullopt},           // a value beyond a 32-bit float cannot be read
        {"a,1,-4e38\n", "a", std::nullopt},
        {"a,3.4e38\n", "a", Values{3.4e38F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readStepRowValues(file("c.csv", c.text), c.key), c.values);
    }
    // A missing file is reported like a missing row here, without an exception; appending to one
    // throws instead.
    EXPECT_EQ(readStepRowValues(path("missing.csv"), "a"), std::nullopt);
}

// Values are interpolated linearly with the first and last kept in place. From 4 values to 7 steps
// the positions lie 3/6 = 0.5 apart; to 3 steps they lie 1.5 apart, so the middle step falls
// between 2 and 3 and gives 2.5.
TEST_F(ProductTableTest, Resampling) {
    const Values wheat{1, 2, 3, 4};
    EXPECT_EQ(resampleStepRow(wheat, 4), wheat);
    EXPECT_EQ(resampleStepRow(wheat, 7), (Values{1, 1.5F, 2, 2.5F, 3, 3.5F, 4}));
    EXPECT_EQ(resampleStepRow(wheat, 3), (Values{1, 2.5F, 4}));
    EXPECT_EQ(resampleStepRow(wheat, 1), Values{1});  // one step: the first value
    EXPECT_EQ(resampleStepRow(Values{5}, 3), (Values{5, 5, 5}));
    const Values third = resampleStepRow(Values{0, 1}, 4);
    ASSERT_EQ(third.size(), 4u);
    EXPECT_FLOAT_EQ(third[1], 1.0F / 3);
    // Numbers are written with up to seven significant digits, and whole values without a decimal
    // point.
    EXPECT_EQ(stepTableLineText("wExpanded", third), "wExpanded,0,0.3333333,0.6666667,1");
}

TEST_F(ProductTableTest, Messages) {
    // The two blanks before the step count belong to the expected text. The wording says stretch
    // when there are more steps than values and shrink when there are fewer.
    EXPECT_EQ(stepRowCountQuestion("wheat", "/d/t.csv", 4, 7),
              "The number of time step values in row wheat of /d/t.csv is 4 while the number of time steps is  7. "
              "Would you like to program to automatically stretch the number of steps to your time steps?");
    EXPECT_NE(stepRowCountQuestion("wheat", "/d/t.csv", 4, 3).find(" is 4 while the number of time steps is  3. Would you "
                                                                  "like to program to automatically shrink the number"),
              std::string::npos);
    EXPECT_EQ(expandedRowNotice("wheat"), "The Data Used Will Be Written To the Same File With the Title wheat Expanded");
}

TEST_F(ProductTableTest, AppendedRowStartsOnItsOwnLine) {
    const std::string line = stepTableLineText(expandedRowKey("wheat"), resampleStepRow(Values{1, 2, 3, 4}, 7));
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    // A line break is put in front only when the last line has none. Existing bytes stay as they
    // are, so a table with LF ends keeps them while the new row still ends in CR LF.
    const Case cases[] = {
        {"ended by CR LF", "wheat,1,2,3,4\r\n", "wheat,1,2,3,4\r\nwheatExpanded,1,1.5,2,2.5,3,3.5,4\r\n"},
        {"last line without end", "wheat,1,2,3,4", "wheat,1,2,3,4\r\nwheatExpanded,1,1.5,2,2.5,3,3.5,4\r\n"},
        {"ended by LF", "wheat,1,2,3,4\n", "wheat,1,2,3,4\nwheatExpanded,1,1.5,2,2.5,3,3.5,4\r\n"},
        {"empty", "", "wheatExpanded,1,1.5,2,2.5,3,3.5,4\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = file("t.csv", c.before);
        appendStepTableLine(table, line);
        EXPECT_EQ(slurp(table), c.after);
        // Reading the row back shows that it did not run into the line before it, and that the key
        // is stored without a blank.
        EXPECT_EQ(readStepRowValues(table, "wheatExpanded"), (Values{1, 1.5F, 2, 2.5F, 3, 3.5F, 4}));
    }
    EXPECT_THROW(appendStepTableLine(path("missing.csv"), line), FileReadError);

    const std::string table = file("full.csv", "wheat,1,2,3,4\r\n");
    {
        // The inner block limits the simulated write failure to this one call, so it is over
        // before the table is read again.
        const WriteFaultScope full = WriteFaultScope::failingWrite(1);
        EXPECT_THROW(appendStepTableLine(table, line), FileWriteError);
    }
    // A failed append must leave the user's table exactly as it was, with no partial row.
    EXPECT_EQ(slurp(table), "wheat,1,2,3,4\r\n");
}

}  // namespace
}  // namespace vorda
