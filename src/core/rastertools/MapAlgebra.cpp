/*
 * Combines two grids cell by cell and writes the result as a third grid. writeAlgebraPair has
 * rowFunction pick one instantiation of appendRow before the first cell, so the inner loop holds
 * no switch. Each row goes from the two readers into two buffers, through appendRow into text and
 * on to the FileWriter, which is committed last. CellOperation serves a single pair of values
 * through the same apply, so both routes share one arithmetic.
 */
#include "core/rastertools/MapAlgebra.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"

#include <cmath>
#include <span>
#include <vector>

namespace vorda {

namespace {

template <AlgebraOperation Op>
std::optional<double> apply(double a, double b) {
    double r;
    if constexpr (Op == AlgebraOperation::Add) r = a + b;
    else if constexpr (Op == AlgebraOperation::Subtract) r = a - b;
    else if constexpr (Op == AlgebraOperation::Multiply) r = a * b;
    else if constexpr (Op == AlgebraOperation::Divide) {
        if (b == 0) return std::nullopt;
        r = a / b;
    } else {
        r = std::pow(a, b);
    }
    // Turns overflow and undefined powers into no-data: pow(-8, 0.5) is NaN and pow(0, -1) is
    // infinite, and neither may reach the file as a number.
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

struct NoData {
    bool set = false;
    double value = 0;
    // Exact comparison: the cell and the header value must parse to the same double. While set is
    // false no cell matches, not even one equal to the 0 in value.
    bool is(double v) const { return set && v == value; }
};

NoData noDataOf(std::string_view text) {
    if (text.empty()) return {};
    return {true, leadingNumber(text)};
}

// Appends one row of the output to line.
template <AlgebraOperation Op>
void appendRow(std::string& line, std::span<const double> left, std::span<const double> right, NoData leftNoData,
               NoData rightNoData, const std::string& outputNoData) {
    char buf[kNumberTextCapacity];
    for (std::size_t c = 0; c < left.size(); ++c) {
        const double a = left[c], b = right[c];
        line += ' ';
        std::optional<double> r;
        if (!rightNoData.is(b) && !leftNoData.is(a)) r = apply<Op>(a, b);
        if (r) line.append(buf, writeShortestText(buf, *r));
        else line += outputNoData;
    }
    line += CRLF;
}

using RowFunction = void (*)(std::string&, std::span<const double>, std::span<const double>, NoData, NoData,
                             const std::string&);

RowFunction rowFunction(AlgebraOperation op) {
    switch (op) {
    case AlgebraOperation::Add: return appendRow<AlgebraOperation::Add>;
    case AlgebraOperation::Subtract: return appendRow<AlgebraOperation::Subtract>;
    case AlgebraOperation::Multiply: return appendRow<AlgebraOperation::Multiply>;
    case AlgebraOperation::Divide: return appendRow<AlgebraOperation::Divide>;
    case AlgebraOperation::Power: return appendRow<AlgebraOperation::Power>;
    }
    // Reached only by a value outside the enum. writeAlgebraPair calls this first, so such a value
    // fails before a file is opened.
    throw std::invalid_argument("unknown map algebra operation");
}

}  // namespace

std::optional<double> CellOperation(double a, double b, AlgebraOperation op) {
    switch (op) {
    case AlgebraOperation::Add: return apply<AlgebraOperation::Add>(a, b);
    case AlgebraOperation::Subtract: return apply<AlgebraOperation::Subtract>(a, b);
    case AlgebraOperation::Multiply: return apply<AlgebraOperation::Multiply>(a, b);
    case AlgebraOperation::Divide: return apply<AlgebraOperation::Divide>(a, b);
    case AlgebraOperation::Power: return apply<AlgebraOperation::Power>(a, b);
    }
    throw std::invalid_argument("unknown map algebra operation");
}

std::string algebraOutputPath(const std::string& folder, const std::string& prefix, const std::string& rootPath,
                              const std::string& suffix) {
    std::string path = joinFolder(folder, safeFileNameComponent(prefix + FileTitle(rootPath) + suffix + ".asc"));
    FixPath(path);
    return path;
}

void writeAlgebraPair(const std::string& leftPath, const std::string& rightPath, const std::string& outputPath,
                      AlgebraOperation op, const std::function<void(int row, int nrows)>& afterRow) {
    const RowFunction row = rowFunction(op);
    AsciiGridReader left(leftPath);
    ItemReader right(rightPath);
    // Both grids pass the grid rule before the output is opened.
    const GridHeader rightHeader = checkedGridHeader(rightPath, readGridHeader(right));

    const GridHeader& h = left.header();
    const std::string& rightNoDataText = rightHeader.nodataText;
    std::vector<std::string> header = left.header().lines;
    std::string outputNoData = h.nodataText;
    if (outputNoData.empty()) {
        if (rightHeader.nodata) {
            header.push_back(rightHeader.lines[5]);
            outputNoData = rightNoDataText;
        } else {
            header.emplace_back(kAlgebraDefaultNoDataLine);
            outputNoData = "-9999";
        }
    }
    // Each input is tested against its own header's text, not against outputNoData, so a grid
    // without a no-data line holds back no cell of its own.
    const NoData leftNoData = noDataOf(h.nodataText);
    const NoData rightNoData = noDataOf(rightNoDataText);

    FileWriter out(outputPath);
    for (const std::string& line : header) out.line(line);
    const auto ncols = static_cast<std::size_t>(h.ncols);
    std::vector<double> a(ncols), b(ncols);
    std::string line;
    for (int r = 1; left.readRow(std::span<double>(a)); ++r) {
        // The right grid is read as a plain run of numbers: a left grid of 3 columns and 2 rows
        // takes right values 1 to 3, then 4 to 6, even from a right grid of 2 columns and 3 rows.
        // Running short throws before commit.
        if (right.readNumbers(b.data(), ncols, false).count < ncols)
            throw UserError("The grid \"" + rightPath + "\" holds fewer cells than the " +
                            std::to_string(ncols * static_cast<std::size_t>(h.nrows)) + " cells of the grid \"" +
                            leftPath + "\".");
        line.clear();
        row(line, a, b, leftNoData, rightNoData, outputNoData);
        out.write(line);
        if (afterRow) afterRow(r, h.nrows);
    }
    out.commit();
}

// Row 50 of 100 in pair 2 of 4 gives (0.5 + 2 - 1) / 4 = 0.375, rounded to 0.4 and returned as 40.
// A count of 0 or less returns 0 instead of dividing by it.
int algebraProgress(int row, int nrows, int pair, int pairs) {
    if (nrows <= 0 || pairs <= 0) return 0;
    const double x = (static_cast<double>(row) / nrows + pair - 1) / pairs;
    return static_cast<int>(roundToInteger(100 * roundHalfEven(x, 1)));
}

}  // namespace vorda
