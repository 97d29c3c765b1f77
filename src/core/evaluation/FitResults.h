#pragma once
// What a weight fit shows and exports: the weight list, the best-fit map (the fitted weighted sum
// stretched to 0 to 255) and the difference map (its distance from the true map), and the files the
// three exports write.
#include "core/evaluation/WeightSolvers.h"
#include "core/shell/PaletteFile.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// The normal solver's weights rounded to 4 decimals (halves to even), as they are listed and mapped.
std::vector<double> roundFitWeights(std::span<const double> weights);

// One line per factor: its file title, ": " and 100 x w / (largest |w|, 1 when all are 0), rounded to
// decimals; the largest thus reads "100" or "-100".
std::vector<std::string> normalWeightLines(const std::vector<std::string>& titles, std::span<const double> weights,
                                           int decimals);
// The alternative solver's list: w / (smallest non-zero |w|, 1 when all are 0), rounded to decimals.
std::vector<std::string> alternativeWeightLines(const std::vector<std::string>& titles,
                                                std::span<const double> weights, int decimals);

// The best-fit and difference maps, cells row by row from the northern row.
struct FitMaps {
    std::vector<double> bestFit;     // the weighted sum stretched to 0 to 255, unrounded
    std::vector<double> difference;  // |best fit - true map|, unrounded
};

// Weighted sums (factor 1 first, from 0), stretched so the smallest becomes 0 and the largest 255 (all
// equal: everything 0). The result is built row by row from the factors; nothing is copied.
FitMaps computeFitMaps(const FactorValues& factors, std::span<const double> weights, std::span<const double> trueMap);

// The palette entries of a best-fit value (rounded, halves to even) and of a difference (rounded, 255 at
// most).
int bestFitPaletteIndex(double stretched);
int differencePaletteIndex(double difference);

// The picture of a fit's map, one pixel per cell (ncols x nrows pixels, stride pixels from one row to the
// next): each cell in the palette entry of its value, by trueMapPaletteIndex, bestFitPaletteIndex or
// differencePaletteIndex.
enum class FitMapKind { True, BestFit, Difference };
void paintFitMap(std::span<const double> cells, int ncols, int nrows, FitMapKind kind, const Palette& palette,
                 Pixel* image, std::ptrdiff_t stride);

// Writes a best-fit or difference map: headerText and CR LF, then one line per row, each value after
// one blank in its shortest decimal form, CR LF. afterRow(r) is called after row r. The file appears
// only when it is whole (FileWriteError otherwise; an existing file is kept).
void writeFitMap(const std::string& path, const std::string& headerText, std::span<const double> cells, int ncols,
                 int nrows, const std::function<void(int row)>& afterRow = {});

// Writes the weight list, each line followed by CR LF.
void writeWeightList(const std::string& path, const std::vector<std::string>& lines);

}  // namespace vorda
