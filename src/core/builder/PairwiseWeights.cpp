/*
 * Turns the texts of a comparison matrix into factor weights. Each cell text goes through
 * parseRatio, which the mirror text, the check on leaving a cell and the final calculation share,
 * so they agree on what a cell is worth. derivePairwiseWeights refuses unusable cells first, then
 * hands a purely numeric matrix to principalVector and formats the result. Cell and factor indexes
 * are 1-based at the interface, while the vectors behind them are 0-based and row-major.
 */
#include "core/builder/PairwiseWeights.h"

#include "core/shell/NumberText.h"

#include <cmath>

namespace vorda {

namespace {

constexpr int Iterations = 1000;

// Without a slash, find gives npos and substr keeps the whole text.
std::string_view beforeSlash(std::string_view text) { return text.substr(0, text.find('/')); }

std::string_view afterSlash(std::string_view text) {
    size_t slash = text.find('/');
    return slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
}

}  // namespace

// The two halves are held to different standards: the numerator is only its leading number, so
// "/4" counts as 0 / 4 = 0, while the denominator must be a number as a whole. Flooring comes
// before the zero test, so "3/0.5" is refused and "1/2.9" gives 1 / 2 = 0.5.
std::optional<double> parseRatio(std::string_view text) {
    if (text.find('/') == std::string_view::npos) return leadingNumber(text);
    double numerator = leadingNumber(beforeSlash(text));
    std::string_view denominatorText = afterSlash(text);
    if (!isNumber(denominatorText)) return std::nullopt;
    double denominator = std::floor(leadingNumber(denominatorText));
    if (denominator == 0) return std::nullopt;
    return numerator / denominator;
}

std::optional<std::string> mirroredText(std::string_view text, int decimals) {
    std::optional<double> value = parseRatio(text);
    if (!value) return std::nullopt;
    // Swapping the halves as text keeps a fraction exact: "3/7" mirrors to "7/3" without rounding.
    // A plain 4 with two decimals becomes 0.25 below.
    if (text.find('/') != std::string_view::npos)
        return std::string(afterSlash(text)) + "/" + std::string(beforeSlash(text));
    if (*value == 0) return std::nullopt;
    return roundedText(1 / *value, decimals);
}

CellProblem cellProblem(std::string_view text) {
    std::optional<double> value = parseRatio(text);
    if (!value) return CellProblem::NotANumber;
    // Tests the leading number of the whole text, which for a fraction is its numerator. Text
    // without a slash always parses, so a word typed there reads as 0 and ends here; NotANumber
    // arises only from a bad denominator.
    if (leadingNumber(text) == 0) return CellProblem::Zero;
    if (*value < 0) return CellProblem::Negative;
    return CellProblem::None;
}

std::string_view cellProblemMessage(CellProblem problem) {
    switch (problem) {
    case CellProblem::NotANumber: return NotAValidNumberMessage;
    case CellProblem::Zero: return ZeroWeightMessage;
    case CellProblem::Negative: return NegativeWeightMessage;
    case CellProblem::None: break;
    }
    return {};
}

// The diagonal returns before any lookup; elsewhere at() throws std::out_of_range when i or j is
// outside 1 to the number of weights.
std::string initialCellText(const std::vector<std::string>& weightTexts, int i, int j) {
    if (i == j) return "1";
    return weightTexts.at(static_cast<size_t>(i - 1)) + "/" + weightTexts.at(static_cast<size_t>(j - 1));
}

std::string legendEntry(int i, std::string_view fileName) {
    std::string number = std::to_string(i);
    // Four characters are the length of an extension such as ".asc": factor 2 with "slope.asc"
    // gives "2: slope", and an empty name gives "2: Factor 2".
    if (fileName.size() <= 4) return number + ": Factor " + number;
    return number + ": " + std::string(fileName.substr(0, fileName.size() - 4));
}

std::string relativeImportanceText(std::string_view legendEntryI, std::string_view legendEntryJ) {
    auto name = [](std::string_view entry) {
        // Relies on legendEntry putting its first blank right after the colon; later blanks belong
        // to the file name and are kept.
        size_t blank = entry.find(' ');
        return blank == std::string_view::npos ? std::string() : std::string(entry.substr(blank + 1));
    };
    return "Relative Importance of " + name(legendEntryI) + " to " + name(legendEntryJ);
}

std::vector<double> principalVector(const std::vector<double>& matrix, int n) {
    if (n < 1 || matrix.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        throw PairwiseWeightError("The comparison matrix is incomplete.", 0, 0);
    const size_t m = static_cast<size_t>(n);
    // y is separate from x because every row sum of one pass needs the x of the pass before.
    std::vector<double> x(m, 1.0), y(m);
    for (int iteration = 0; iteration < Iterations; ++iteration) {
        for (size_t i = 0; i < m; ++i) {
            double sum = 0;
            for (size_t j = 0; j < m; ++j) sum += matrix[i * m + j] * x[j];
            y[i] = sum;
        }
        double squares = 0;
        for (double v : y) squares += v * v;
        double norm = std::sqrt(squares);
        // A zero or overflowing norm would turn every weight into NaN.
        if (norm == 0 || !std::isfinite(norm))
            throw PairwiseWeightError("No weights can be derived from these comparisons.", 0, 0);
        double scale = 1 / norm;
        // x leaves each pass with length 1, so the weights do not add up to 100. For the matrix 1,
        // 2, 0.5, 1 the first pass gives y = (3, 1.5), length about 3.354, and x = (0.894, 0.447):
        // the ratio 2 to 1 is what carries the meaning.
        for (size_t i = 0; i < m; ++i) x[i] = y[i] * scale;
    }
    return x;
}

std::vector<std::string> derivePairwiseWeights(const std::vector<std::string>& cells, int n, int decimals) {
    if (n < 1 || cells.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        throw PairwiseWeightError("The comparison matrix is incomplete.", 0, 0);
    std::vector<double> matrix(cells.size());
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            const size_t k = static_cast<size_t>(i - 1) * static_cast<size_t>(n) + static_cast<size_t>(j - 1);
            // A cell above the diagonal is written by the program; the user fixes it through its mirror.
            const int row = j > i ? j : i;
            // A bad text in cell (1, 3) is thus reported as row 3, column 1; a diagonal cell is
            // reported as itself.
            const int column = j > i ? i : j;
            std::optional<double> value = parseRatio(cells[k]);
            if (!value) throw PairwiseWeightError(NotAValidNumberMessage, row, column);
            if (*value < 0) throw PairwiseWeightError(NegativeWeightMessage, row, column);
            // With two decimals the mirror of 1000 is the rounded 0.001, which is 0, so only a
            // zero below the diagonal is refused.
            if (*value == 0 && j < i) throw PairwiseWeightError(ZeroWeightMessage, row, column);
            matrix[k] = *value;
        }
    }
    std::vector<double> x = principalVector(matrix, n);
    std::vector<std::string> weights;
    weights.reserve(x.size());
    for (double v : x) weights.push_back(roundedText(100 * v, decimals));
    return weights;
}

}  // namespace vorda
