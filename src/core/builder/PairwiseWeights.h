#pragma once
// Linear factor weights from pairwise comparisons: cell (i, j) of an n x n matrix says how important
// factor i is relative to factor j, as a number or a fraction "a/b". The weights are the principal
// eigenvector of the matrix, found by power iteration and scaled by 100.
#include "core/shell/UserError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

inline constexpr std::string_view NotAValidNumberMessage = "Not A Valid Number!";
inline constexpr std::string_view ZeroWeightMessage = "Zero is not a valid weight!";
inline constexpr std::string_view NegativeWeightMessage = "Negative values are not valid weights!";

// The value of a cell's text. With a "/": the leading number of the part before it divided by the
// part after it, which must be a number as a whole and is rounded down to an integer (4/2.5 is 2);
// nullopt when that denominator is no number or rounds down to 0. Without "/": the leading number
// (0 when there is none).
std::optional<double> parseRatio(std::string_view text);

// The text the mirror cell (j, i) receives when cell (i, j) is set to text: "a/b" becomes "b/a";
// a plain number v becomes 1/v rounded to decimals (halves to even). nullopt when the text does not
// parse or is the number 0: the mirror is then left as it is.
std::optional<std::string> mirroredText(std::string_view text, int decimals);

// Why a cell's text cannot be used as a comparison, checked when the user leaves the cell.
enum class CellProblem {
    None,
    NotANumber,  // does not parse: the cell goes back to "1"
    Zero,        // its leading number is 0: the cell keeps its text and the focus
    Negative,    // below 0: the cell keeps its text and the focus
};
CellProblem cellProblem(std::string_view text);
// The message for a problem ("" for None).
std::string_view cellProblemMessage(CellProblem problem);

// The starting text of cell (i, j) (1-based) from the model's weight texts: "1" on the diagonal,
// otherwise weight i, "/", weight j.
std::string initialCellText(const std::vector<std::string>& weightTexts, int i, int j);

// The legend entry of factor i: "i: " and the file name without its last 4 characters, or
// "i: Factor i" when the name has 4 characters or fewer.
std::string legendEntry(int i, std::string_view fileName);
// The line under the matrix while cell (i, j) has the focus, from the two legend entries.
std::string relativeImportanceText(std::string_view legendEntryI, std::string_view legendEntryJ);

// A matrix from which no weights can be derived. row and column (1-based) name the cell to fix,
// 0 when no single cell is to blame.
class PairwiseWeightError : public UserError {
public:
    PairwiseWeightError(std::string_view message, int row, int column)
        : UserError(std::string(message)), row(row), column(column) {}
    int row;
    int column;
};

// Power iteration from x = (1, ..., 1): exactly 1000 times y = A x, x = y * (1 / |y|).
// matrix is n x n, row-major. Throws PairwiseWeightError when |y| becomes 0 or not finite.
std::vector<double> principalVector(const std::vector<double>& matrix, int n);

// "Calculate": the weight texts 100 * x(i) rounded to decimals (halves to even) from the n x n cell
// texts (row-major, diagonal and mirrored cells included). Throws PairwiseWeightError for a cell
// that does not parse, is negative, or is a zero typed below the diagonal. A zero above the
// diagonal is the rounded reciprocal of a large comparison and is used as it is.
std::vector<std::string> derivePairwiseWeights(const std::vector<std::string>& cells, int n, int decimals);

}  // namespace vorda
