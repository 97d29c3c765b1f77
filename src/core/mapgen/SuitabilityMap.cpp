/*
 * Stretches the weighted sums of a composite to 0 to 255 and, where a path is given, writes them
 * as an ASCII grid. The public entry points share one range check and one pass, rescale, which
 * writes text only when it is handed a writer. Rows are computed in blocks on a worker pool;
 * writing and callbacks follow after each round, in row order, outside the workers.
 */
#include "core/mapgen/SuitabilityMap.h"

#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorda {

namespace {

constexpr std::size_t kHeaderKeyWidth = 14;
constexpr int kProgressRows = 5;

ScaleRange checkedScaleRange(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range) {
    if (composite.ncols() != mask.ncols() || composite.nrows() != mask.nrows())
        throw std::invalid_argument("composite and constraint mask differ in size");
    const ScaleRange s = scaleRange(range);
    // An infinite end makes the difference infinite, and two equal infinities make it NaN;
    // isfinite turns down both. An empty composite passes, since its range was replaced by 1 to 2.
    bool finite = std::isfinite(s.max - s.min);
    // Weights beyond both ends of a float add up to no number at all, which the range does not see.
    const auto& sums = composite.cells();
    const auto& keep = mask.cells();
    // The mask and the sums are walked by one index, which relies on the size check above. A NaN
    // in a constrained cell is accepted, because that cell is output as 0 without its sum being
    // used.
    for (std::size_t k = 0; finite && k < sums.size(); ++k) finite = !keep[k] || !std::isnan(sums[k]);
    if (!finite) throw std::range_error("The suitability map cannot be scaled: the weighted sums are too large.");
    return s;
}

// Rows are rescaled (and their text formatted) side by side, this many cells to a block; the blocks are
// then written and reported in order.
constexpr std::size_t kBlockCells = std::size_t{1} << 16;

// One pass over the rows: the values as the read-out keeps them, and, with a writer, each row's unrounded
// values written as their text rounded to decimals.
Grid<float> rescale(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range,
                    int decimals, const RescaleCallbacks& callbacks, AsciiGridWriter* writer) {
    const ScaleRange s = checkedScaleRange(composite, mask, range);
    Grid<float> values;
    assignInLargePages(values, composite.ncols(), composite.nrows());
    const auto ncols = static_cast<std::size_t>(composite.ncols());
    const int nrows = composite.nrows();
    // 1000 columns give 65536 / 1000 = 65 rows to a block. A row wider than 65536 cells would give
    // 0, so the lower limit of 1 keeps the round moving forward and the division by blockRows
    // valid.
    const int blockRows = std::max(1, static_cast<int>(kBlockCells / std::max<std::size_t>(ncols, 1)));
    LentPool loan(0);
    WorkerPool& pool = *loan;
    // A round of blocks at a time, so the text waiting to be written stays small.
    std::vector<std::string> text(static_cast<std::size_t>(pool.threads()) * 2);
    const int roundRows = blockRows * static_cast<int>(text.size());
    for (int first = 1; first <= nrows; first += roundRows) {
        const int last = std::min(nrows, first + roundRows - 1);
        // Rounded up, so a short last round keeps its remaining rows: with 65 rows to a block,
        // rows 1041 to 1200 give 159 / 65 + 1 = 3 blocks, the third holding 30 rows.
        const auto blocks = static_cast<std::size_t>((last - first) / blockRows + 1);
        // A block writes only to its own text[b] and its own rows of values, so the workers share
        // no cell or string they change. Keep it so when adding to the body.
        pool.parallelFor(blocks, [&](std::size_t b) {
            std::vector<double> scaled(ncols);
            // The strings are reused from round to round; without this the rows of the previous
            // round would be written again.
            text[b].clear();
            const int top = first + static_cast<int>(b) * blockRows;
            for (int r = top; r <= std::min(last, top + blockRows - 1); ++r) {
                const auto sums = composite.row(r);
                const auto keep = mask.row(r);
                const auto out = values.row(r);
                for (std::size_t c = 0; c < ncols; ++c) {
                    // A sum of 30 in a range of 10 to 50 gives 20 / 40 x 255 = 127.5, which with 0
                    // decimals is stored as 128. The unrounded double stays in scaled for the
                    // text.
                    scaled[c] = keep[c] ? scaledValue(sums[c], s) : 0.0;
                    out[c] = static_cast<float>(roundHalfEven(scaled[c], decimals));
                }
                if (writer) AsciiGridWriter::appendRow(text[b], scaled, RoundedCells{decimals});
            }
        });
        for (std::size_t b = 0; b < blocks; ++b) {
            if (writer) writer->writeLines(text[b]);
            const int top = first + static_cast<int>(b) * blockRows;
            for (int r = top; r <= std::min(last, top + blockRows - 1); ++r) {
                if (callbacks.row) callbacks.row(r, values.row(r));
                if (r % kProgressRows == 0 && callbacks.progress) callbacks.progress(r, nrows);
            }
        }
    }
    return values;
}

}  // namespace

std::string headerKeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    if (line.size() < kHeaderKeyWidth) line.resize(kHeaderKeyWidth, ' ');
    line += value;
    return line;
}

std::vector<std::string> suitabilityMapHeaderLines(const GridHeader& modelGridHeader) {
    const GridHeader& h = modelGridHeader;
    return {headerKeyLine("ncols", h.value(0)), headerKeyLine("nrows", h.value(1)),
            headerKeyLine("xllcorner", shortestText(h.number(2))), headerKeyLine("yllcorner", shortestText(h.number(3))),
            headerKeyLine("cellsize", h.value(4))};
}

ScaleRange scaleRange(const CompositeRange& range) {
    if (range.empty) return ScaleRange{1, 2};
    // Equal ends would divide by zero; with the upper end moved by 1, the single value sits at the
    // lower end and scales to 0.
    if (range.min == range.max) return ScaleRange{range.min, range.min + 1};
    return ScaleRange{range.min, range.max};
}

double scaledValue(float sum, const ScaleRange& range) {
    return ByteStretch(range.min, range.max, ByteStretch::Order::DivideThenScale).place(sum);
}

void checkCompositeScalable(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range) {
    checkedScaleRange(composite, mask, range);
}

Grid<float> rescaleComposite(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range,
                             int decimals, const RescaleCallbacks& callbacks) {
    return rescale(composite, mask, range, decimals, callbacks, nullptr);
}

Grid<float> writeSuitabilityMap(const std::string& path, const GridHeader& modelGridHeader,
                                const CompositeGrid& composite, const ConstraintMask& mask,
                                const CompositeRange& range, int decimals, const RescaleCallbacks& callbacks) {
    // rescale makes the same check, but only once the writer exists; made here, a refusal leaves
    // the path untouched.
    checkedScaleRange(composite, mask, range);  // before the file is started
    AsciiGridWriter writer(path, suitabilityMapHeaderLines(modelGridHeader));
    Grid<float> values = rescale(composite, mask, range, decimals, callbacks, &writer);
    // Reached only when every row went through; an exception from the pass or from a callback
    // skips it, and the map is not put in place.
    writer.commit();
    return values;
}

}  // namespace vorda
