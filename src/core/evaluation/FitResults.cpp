/*
 * Turns solved weights into what the user sees and saves: text lines, the best-fit and difference
 * maps, their pictures and files. computeFitMaps needs the same factor values and true map the fit
 * left behind, with any constraints already applied. Its maps hold unrounded values; rounding to a
 * palette entry happens only while painting, so exported files keep the full values.
 */
#include "core/evaluation/FitResults.h"

#include "core/evaluation/FitGrids.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"
#include "core/viewer/MapImage.h"
#include "core/viewer/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorda {

std::vector<double> roundFitWeights(std::span<const double> weights) {
    std::vector<double> rounded;
    rounded.reserve(weights.size());
    for (double w : weights) rounded.push_back(roundHalfEven(w, 4));
    return rounded;
}

namespace {

std::vector<std::string> weightLines(const std::vector<std::string>& titles, std::span<const double> weights,
                                     double divisor, double factor, int decimals) {
    // Checked first because titles and weights are read by the same index.
    if (titles.size() != weights.size()) throw std::invalid_argument("one title per weight");
    std::vector<std::string> lines;
    lines.reserve(weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i)
        lines.push_back(titles[i] + ": " + roundedText(factor * weights[i] / divisor, decimals));
    return lines;
}

}  // namespace

std::vector<std::string> normalWeightLines(const std::vector<std::string>& titles, std::span<const double> weights,
                                           int decimals) {
    // Starting from 0 lets an all-zero list be recognised below, where the divisor becomes 1.
    // Weights 0.5 and -2 give a divisor of 2 and are listed as 25 and -100.
    double largest = 0;
    for (double w : weights) largest = std::max(largest, std::fabs(w));
    return weightLines(titles, weights, largest == 0 ? 1 : largest, 100, decimals);
}

std::vector<std::string> alternativeWeightLines(const std::vector<std::string>& titles,
                                                std::span<const double> weights, int decimals) {
    // 0 means that no non-zero weight has been met yet, so zero weights are skipped and cannot
    // become the divisor. Weights 0, -2 and 5 give a divisor of 2 and are listed as 0, -1 and 2.5.
    double smallest = 0;
    for (double w : weights)
        if (w != 0 && (smallest == 0 || std::fabs(w) < smallest)) smallest = std::fabs(w);
    return weightLines(titles, weights, smallest == 0 ? 1 : smallest, 1, decimals);
}

FitMaps computeFitMaps(const FactorValues& factors, std::span<const double> weights, std::span<const double> trueMap) {
    if (weights.size() != static_cast<std::size_t>(factors.count()) || trueMap.size() != factors.cellCount())
        throw std::invalid_argument("weights or true map do not match the factors");
    const auto width = static_cast<std::size_t>(factors.ncols());
    FitMaps maps;
    // Filled with zeros because the factors are added into these cells one after another.
    maps.bestFit.assign(factors.cellCount(), 0.0);
    double lo = 0;
    double hi = 0;
    for (int r = 1; r <= factors.nrows(); ++r) {
        double* sums = maps.bestFit.data() + static_cast<std::size_t>(r - 1) * width;
        for (int f = 1; f <= factors.count(); ++f) {
            const double w = weights[static_cast<std::size_t>(f - 1)];
            std::span<const double> row = factors.row(f, r);
            for (std::size_t c = 0; c < width; ++c) sums[c] += row[c] * w;
        }
        for (std::size_t c = 0; c < width; ++c) {
            // The range starts at the first cell's sum, not at 0; otherwise sums running from 2 to
            // 10 would be stretched as if they began at 0.
            if (r == 1 && c == 0) lo = hi = sums[c];
            lo = std::min(lo, sums[c]);
            hi = std::max(hi, sums[c]);
        }
    }
    // Can be built only now, since it needs the smallest and largest sum of the whole map. For
    // sums from 2 to 10, a sum of 4 becomes 255 x 2 / 8 = 63.75.
    const ByteStretch stretch(lo, hi, ByteStretch::Order::ScaleThenDivide, ByteStretch::Flat::UnitSpan);
    maps.difference.resize(maps.bestFit.size());
    for (std::size_t k = 0; k < maps.bestFit.size(); ++k) {
        double& b = maps.bestFit[k];
        // The sum is replaced in place before the difference is taken, so the true map is compared
        // with the stretched value: 63.75 against 60 gives 3.75.
        b = stretch.place(b);
        maps.difference[k] = std::fabs(b - trueMap[k]);
    }
    return maps;
}

int bestFitPaletteIndex(double stretched) {
    return clampedByteEntry(stretched);
}

int differencePaletteIndex(double difference) {
    // The negated test sends NaN, infinity and large differences to the top entry before any
    // rounding is tried.
    if (!(difference < 255)) return 255;  // NaN too
    return clampedByteEntry(difference);
}

void writeFitMap(const std::string& path, const std::string& headerText, std::span<const double> cells, int ncols,
                 int nrows, const std::function<void(int row)>& afterRow) {
    const auto width = static_cast<std::size_t>(ncols);
    // Thrown before the writer is created, so a wrong size leaves the target path untouched.
    if (cells.size() != width * static_cast<std::size_t>(nrows)) throw std::invalid_argument("cells do not match the grid");
    // The header text is written as it stands: split at its CR LFs, each piece becomes a line again.
    std::vector<std::string> header;
    // The loop ends only after the piece behind the last CR LF is stored, so text without any CR
    // LF still gives one line.
    for (std::size_t from = 0;;) {
        const std::size_t at = headerText.find("\r\n", from);
        header.push_back(headerText.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    AsciiGridWriter writer(path, header);
    for (int r = 1; r <= nrows; ++r) {
        writer.writeRow(cells.subspan(static_cast<std::size_t>(r - 1) * width, width), ShortestCells{});
        if (afterRow) afterRow(r);
    }
    // Must come last: an exception from a row or from afterRow leaves the function before the file
    // is put in place.
    writer.commit();
}

void writeWeightList(const std::string& path, const std::vector<std::string>& lines) {
    FileWriter file(path);
    for (const std::string& line : lines) file.line(line);
    file.commit();
}

void paintFitMap(std::span<const double> cells, int ncols, int nrows, FitMapKind kind, const Palette& palette,
                 Pixel* image, std::ptrdiff_t stride) {
    // Returns before the sizes are cast, as a negative one would become a huge unsigned number.
    if (ncols < 1 || nrows < 1) return;
    const PixelPalette pixels = pixelPalette(palette, 0);
    const auto width = static_cast<std::size_t>(ncols);
    // Takes the entry function as a parameter, so the kind of map is chosen once in the switch and
    // not again for every cell.
    auto paint = [&](auto entryOf) {
        for (std::size_t r = 0; r < static_cast<std::size_t>(nrows); ++r)
            renderRow(cells.subspan(r * width, width), RowMask{}, 1,
                      [&](double v) { return pixels.entries[static_cast<std::size_t>(entryOf(v))]; },
                      std::span<Pixel>(image + static_cast<std::ptrdiff_t>(r) * stride, width));
    };
    switch (kind) {
    case FitMapKind::True: return paint(trueMapPaletteIndex);
    case FitMapKind::BestFit: return paint(bestFitPaletteIndex);
    case FitMapKind::Difference: return paint(differencePaletteIndex);
    }
}

}  // namespace vorda
