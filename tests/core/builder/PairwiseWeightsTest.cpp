/*
 * Checks how pairwise comparisons of factors become weights. Cell texts are parsed as ratios and
 * mirrored across the diagonal, the cells form a matrix stored row by row, and the weights are its
 * principal vector times 100, rounded to the decimals asked for. Two helpers fill and edit the
 * cells as the dialog would, so the derivation runs on what a user would leave there. Input that
 * gives no usable weights must end in PairwiseWeightError.
 */
#include "core/builder/PairwiseWeights.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorda {
namespace {

// The dialog's cells as the model window's weights start them.
std::vector<std::string> initialCells(const std::vector<std::string>& weights) {
    const int n = static_cast<int>(weights.size());
    std::vector<std::string> cells;
    // Rows and columns count from 1 and cells are stored row by row, so cell (i, j) is at (i - 1)
    // * n + (j - 1); with n = 3, cell (2, 1) is at index 3.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) cells.push_back(initialCellText(weights, i, j));
    return cells;
}

// Types text into editable cell (i, j) and mirrors it, as the dialog does on every keystroke.
void type(std::vector<std::string>& cells, int n, int i, int j, const std::string& text, int decimals) {
    cells[static_cast<size_t>((i - 1) * n + (j - 1))] = text;
    // Text with no mirror, such as "2/0", leaves the opposite cell as it was.
    if (auto mirror = mirroredText(text, decimals)) cells[static_cast<size_t>((j - 1) * n + (i - 1))] = *mirror;
}

using Texts = std::vector<std::string>;

TEST(ParseRatioTest, NumbersAndFractions) {
    struct Case {
        const char* text;
        // A denominator is rounded down to a whole number before dividing: 4/2.5 becomes 4/2 = 2
        // and 3/-2.5 becomes 3/-3 = -1, while 2/0.9 becomes 2/0 and has no value. An unreadable
        // numerator counts as 0, but an unreadable denominator gives no value.
        std::optional<double> value;
    } cases[] = {
        {"3", 3.0},        {" 2.5 ", 2.5},   {"7abc", 7.0},      {"abc", 0.0},       {"", 0.0},
        {"1/3", 1.0 / 3},  {"50/25", 2.0},   {" 6 / 3 ", 2.0},   {"4/2.5", 2.0},     {"x/4", 0.0},
        {"-3/2", -1.5},    {"3/-2", -1.5},   {"3/-2.5", -1.0},   {"0/5", 0.0},       {"2/0", std::nullopt},
        {"2/x", std::nullopt}, {"2/", std::nullopt}, {"2/0.9", std::nullopt}, {"1/2/3", std::nullopt},
        {"1/1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> v = parseRatio(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
}

TEST(PairwiseWeightsTest, MirrorSwapsFractionsAndRoundsReciprocals) {
    struct Case {
        const char* text;
        int decimals;
        // A fraction is swapped as text without being reduced, so "0/5" gives "5/0" even though
        // that cannot be divided. A plain number gives its rounded reciprocal with trailing zeros
        // dropped. 1/8 = 0.125 lies halfway and goes to the even digit, 0.12, and 1/2 at no
        // decimals goes to 0.
        std::optional<std::string> mirror;
    } cases[] = {
        {"3", 2, "0.33"},     {"1/3", 2, "3/1"},   {"50/25", 2, "25/50"}, {"0/5", 2, "5/0"},  {"8", 2, "0.12"},
        {"2", 0, "0"},        {"0.5", 2, "2"},     {"3", 4, "0.3333"},    {"0", 2, std::nullopt},
        {"abc", 2, std::nullopt}, {"2/0", 2, std::nullopt}, {"2/x", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mirroredText(c.text, c.decimals), c.mirror);
    }
}

TEST(PairwiseWeightsTest, LeavingACellChecksIt) {
    struct Case {
        const char* text;
        CellProblem problem;
    } cases[] = {
        {"3", CellProblem::None},         {"1/3", CellProblem::None},       {"0.001", CellProblem::None},
        {"2/0", CellProblem::NotANumber}, {"2/x", CellProblem::NotANumber}, {"0", CellProblem::Zero},
        {"0/5", CellProblem::Zero},       {"abc", CellProblem::Zero},       {"-2", CellProblem::Negative},
        {"2/-1", CellProblem::Negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cellProblem(c.text), c.problem);
    }
    EXPECT_EQ(cellProblemMessage(CellProblem::NotANumber), "Not A Valid Number!");
    EXPECT_EQ(cellProblemMessage(CellProblem::Zero), "Zero is not a valid weight!");
    EXPECT_EQ(cellProblemMessage(CellProblem::None), "");
}

TEST(PairwiseWeightsTest, CurrentWeightsGiveTheirRatios) {
    Texts cells = initialCells({"50", "25", "25"});
    EXPECT_EQ(cells[1], "50/25");  // (1, 2)
    EXPECT_EQ(cells[3], "25/50");  // (2, 1)
    EXPECT_EQ(cells[5], "25/25");  // (2, 3)
    EXPECT_EQ(cells[4], "1");
    // The ratios 2:1:1 give the vector (2, 1, 1) / sqrt(6) = (0.8165, 0.4082, 0.4082), which is
    // then multiplied by 100.
    EXPECT_EQ(derivePairwiseWeights(cells, 3, 2), (Texts{"81.65", "40.82", "40.82"}));
}

TEST(PairwiseWeightsTest, ResetGivesEqualWeights) {
    // With n equal factors each weight is 100 / sqrt(n): 57.74 for three and 50 for four.
    EXPECT_EQ(derivePairwiseWeights(Texts(9, "1"), 3, 2), (Texts{"57.74", "57.74", "57.74"}));
    EXPECT_EQ(derivePairwiseWeights(Texts(16, "1"), 4, 2), (Texts{"50", "50", "50", "50"}));
}

TEST(PairwiseWeightsTest, TwoFactorsTypedAsNumberOrFraction) {
    Texts cells(4, "1");
    type(cells, 2, 2, 1, "3", 2);
    EXPECT_EQ(cells[1], "0.33");
    // The mirror was rounded, so 3 * 0.33 = 0.99 and the result differs slightly from that of an
    // exact ratio of 3. The fraction below keeps 3/1 exactly, giving 300 / sqrt(10) = 94.87.
    EXPECT_EQ(derivePairwiseWeights(cells, 2, 2), (Texts{"31.48", "94.92"}));

    cells.assign(4, "1");
    type(cells, 2, 2, 1, "1/3", 2);
    EXPECT_EQ(cells[1], "3/1");
    EXPECT_EQ(derivePairwiseWeights(cells, 2, 2), (Texts{"94.87", "31.62"}));
}

TEST(PairwiseWeightsTest, SquaresOfTheWeightsSumToTenThousand) {
    Texts cells = initialCells({"7", "3", "11", "2", "5"});
    std::vector<double> matrix;
    for (const std::string& c : cells) matrix.push_back(*parseRatio(c));
    std::vector<double> x = principalVector(matrix, 5);
    double squares = 0;
    for (double v : x) squares += 10000 * v * v;
    EXPECT_NEAR(squares, 10000, 1e-9);
    // A consistent matrix gives weights proportional to the ratios' weights.
    EXPECT_NEAR(x[0] / x[1], 7.0 / 3.0, 1e-12);
    EXPECT_NEAR(x[2] / x[4], 11.0 / 5.0, 1e-12);
}

TEST(PairwiseWeightsTest, CellsThatCannotBeUsedAreReportedWithTheCellToFix) {
    struct Case {
        const char* name;
        Texts cells;
        std::string message;
        // Row and column name the cell below the diagonal even when the text above it is also at
        // fault: 25/0 at (1, 2) is reported as (2, 1).
        int row, column;
    } cases[] = {
        {"unparsable below", {"1", "1", "2/x", "1"}, "Not A Valid Number!", 2, 1},
        {"division by zero above", {"1", "25/0", "0/25", "1"}, "Not A Valid Number!", 2, 1},
        {"zero typed", {"1", "1", "0", "1"}, "Zero is not a valid weight!", 2, 1},
        {"negative typed", {"1", "-0.5", "-2", "1"}, "Negative values are not valid weights!", 2, 1},
        {"negative denominator", {"1", "1", "1", "1", "1", "1", "1", "4/-2", "1"}, "Negative values are not valid weights!", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.cells.size() == 4 ? 2 : 3;
        try {
            derivePairwiseWeights(c.cells, n, 2);
            ADD_FAILURE() << "derived";
        } catch (const PairwiseWeightError& e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.row, c.row);
            EXPECT_EQ(e.column, c.column);
        }
    }
}

TEST(PairwiseWeightsTest, RoundedAwayReciprocalAboveTheDiagonalIsUsed) {
    // 1/1000 rounds to "0" at two decimals; the user has no way to type that cell.
    Texts cells(4, "1");
    type(cells, 2, 2, 1, "1000", 2);
    ASSERT_EQ(cells[1], "0");
    // A zero is refused below the diagonal but accepted above it, where it can be a rounded
    // mirror. The first weight then comes out as 0.
    EXPECT_EQ(derivePairwiseWeights(cells, 2, 2), (Texts{"0", "100"}));
}

TEST(PairwiseWeightsTest, NoNaNFromDegenerateMatrices) {
    // These inputs give no usable direction, hold values of extreme size or have the wrong number
    // of cells. Each must raise an error instead of returning NaN.
    EXPECT_THROW(principalVector({0, 0, 0, 0}, 2), PairwiseWeightError);
    EXPECT_THROW(principalVector({1, -1, -1, 1}, 2), PairwiseWeightError);
    EXPECT_THROW(derivePairwiseWeights({"1", "1e-300", "1e300", "1"}, 2, 2), PairwiseWeightError);
    EXPECT_THROW(derivePairwiseWeights({"1", "1"}, 2, 2), PairwiseWeightError);
    EXPECT_THROW(principalVector({}, 0), PairwiseWeightError);
}

TEST(PairwiseWeightsTest, LegendAndRelativeImportanceTexts) {
    EXPECT_EQ(legendEntry(1, "slope.asc"), "1: slope");
    EXPECT_EQ(legendEntry(2, "my roads.grd"), "2: my roads");
    // A name that is empty once its extension is removed is replaced by the word Factor and its
    // number.
    EXPECT_EQ(legendEntry(3, ".asc"), "3: Factor 3");
    EXPECT_EQ(legendEntry(4, ""), "4: Factor 4");
    EXPECT_EQ(relativeImportanceText(legendEntry(2, "my roads.grd"), legendEntry(1, "slope.asc")),
              "Relative Importance of my roads to slope");
}

}  // namespace
}  // namespace vorda
