/*
 * Brings the grids of a weight fit into memory and runs the fit on them. runWeightFit sets the
 * order: factors, true map header, true map cells, constraints, then the chosen solver. The factor
 * and true map buffers belong to the caller and are changed in place, so after a fit they hold the
 * constrained cells.
 */
#include "core/evaluation/FitGrids.h"

#include "core/evaluation/FitResults.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <stdexcept>
#include <vector>

namespace vorda {

namespace {

// Opens the grid and checks that it still has the shape the window's lists were checked against.
AsciiGridReader openFitGrid(const std::string& path, int ncols, int nrows) {
    AsciiGridReader reader(path);
    if (reader.header().ncols != ncols || reader.header().nrows != nrows)
        throw FileReadError(path + " Does Not Fit the Current Map Specifications!");
    return reader;
}

}  // namespace

void readFitGrid(const std::string& path, int ncols, int nrows, std::span<double> cells,
                 const std::function<void(int row)>& afterRow) {
    const auto width = static_cast<std::size_t>(ncols);
    // The rows below are cut from this span by ncols and nrows, so a shorter one would be overrun.
    if (cells.size() != width * static_cast<std::size_t>(nrows)) throw std::invalid_argument("cells do not match the grid");
    AsciiGridReader reader = openFitGrid(path, ncols, nrows);
    const GridHeader& h = reader.header();
    const bool hasNoData = h.lineCount() == 6 && h.nodata.has_value();
    // The fallback 0 is never compared with a cell, since hasNoData is false whenever it is used.
    const double nodata = h.nodata.value_or(0);
    for (int r = 1; r <= nrows; ++r) {
        // In a grid 100 cells wide, row 3 fills cells 200 to 299.
        std::span<double> row = cells.subspan(static_cast<std::size_t>(r - 1) * width, width);
        reader.readRow(row);
        if (hasNoData)
            for (double& v : row)
                if (v == nodata) v = 0;
        if (afterRow) afterRow(r);
    }
}

void applyFitConstraint(const std::string& path, FactorValues& factors, std::span<double> target) {
    const int ncols = factors.ncols();
    const int nrows = factors.nrows();
    const auto width = static_cast<std::size_t>(ncols);
    if (target.size() != factors.cellCount()) throw std::invalid_argument("target does not match the factors");
    // Read directly and not through readFitGrid, which would turn no-data cells into 0 and so make
    // them exclude their cells.
    AsciiGridReader reader = openFitGrid(path, ncols, nrows);
    std::vector<double> row(width);
    for (int r = 1; r <= nrows; ++r) {
        reader.readRow(row);
        const std::size_t base = static_cast<std::size_t>(r - 1) * width;
        for (std::size_t c = 0; c < width; ++c) {
            if (row[c] != 0) continue;
            // The cell is cleared in each factor as well as in the target, so the solver sees 0 on
            // both sides there.
            for (int f = 1; f <= factors.count(); ++f) factors.row(f, r)[c] = 0;
            target[base + c] = 0;
        }
    }
}

std::string fitHeaderText(const std::string& path) {
    const GridHeader header = readGridHeader(path);
    // The limit of five leaves out a sixth line, the one with the no-data value.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(header.lineCount()), 5);
    std::string text;
    for (std::size_t k = 1; k <= count && k <= header.lines.size(); ++k) {
        text += header.lines[k - 1];
        if (k <= 4) text += "\r\n";
    }
    return text;
}

int trueMapPaletteIndex(double value) {
    const int e = byteEntry(value);
    return e == kNoEntry ? 0 : e;
}

std::uint64_t fitMemoryBytes(int factors, int ncols, int nrows) {
    // The 3 stands for the true map, the best-fit map and the difference map. Four factors of 1000
    // x 1000 cells take 7 x 1,000,000 x 8 = 56,000,000 bytes.
    return (static_cast<std::uint64_t>(factors) + 3) * static_cast<std::uint64_t>(ncols) *
           static_cast<std::uint64_t>(nrows) * sizeof(double);
}

WeightFit runWeightFit(const WeightFitRequest& request, FactorValues& values, std::vector<double>& trueMap) {
    const auto nF = static_cast<int>(request.factors.size());
    const auto nC = static_cast<int>(request.constraints.size());
    // One step per grid read: three factors and one constraint make 5 steps, reported as 20, 40,
    // 60, 80 and 100.
    const int steps = nF + nC + 1;
    auto stepDone = [&](int k) {
        if (request.progress) request.progress(100 * k / steps);
    };
    const int ncols = values.ncols();
    const int nrows = values.nrows();
    for (int f = 1; f <= nF; ++f) {
        readFitGrid(request.factors[static_cast<std::size_t>(f - 1)], ncols, nrows, values.factor(f));
        stepDone(f);
    }
    const std::string header = fitHeaderText(request.trueMap);
    if (request.headerRead) request.headerRead(header);
    readFitGrid(request.trueMap, ncols, nrows, trueMap);
    if (request.trueMapRead) request.trueMapRead();
    stepDone(nF + 1);
    // Constraints come after all the other grids, because readFitGrid overwrites whole buffers and
    // would undo zeros set earlier.
    for (int k = 1; k <= nC; ++k) {
        applyFitConstraint(request.constraints[static_cast<std::size_t>(k - 1)], values, trueMap);
        stepDone(nF + 1 + k);
    }
    // These weights are returned unrounded, and the solver is given no progress callback.
    if (request.alternative) return SolveWeightsGramSchmidt(values, trueMap);
    WeightFit fit = SolveWeightsNormal(values, trueMap, request.progress);
    fit.weights = roundFitWeights(fit.weights);
    return fit;
}

}  // namespace vorda
