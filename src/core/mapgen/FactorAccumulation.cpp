/*
 * Turns a list of factor grids and a constraint mask into one composite of weighted sums, with the
 * range of the kept cells. Both public accumulate functions run the same template, which opens
 * each factor in turn, reads it in batches of rows, adds each batch to the composite and then
 * calls back for its rows. What differs is the pass object: the linear one computes contributions
 * by formula and spreads rows over a pool, the non-linear one looks them up in a table and also
 * keeps each weighted value. The batch buffers are shared by all factors, so their contents last
 * only until the next read.
 */
#include "core/mapgen/FactorAccumulation.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

namespace vorda {

namespace {

constexpr int kProgressRows = 5;
// One entry for each whole value 0 to 255. The non-linear entry point and WeightAt both check
// against this size, so a valid value can index the table without a further bounds test.
constexpr std::size_t kWeightTableSize = 256;

bool isValid(double v) { return v >= 0 && v <= kFactorValueMax; }  // false for NaN

}  // namespace

AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, bool nonLinear) {
    GridReadOptions options;
    options.strictNumbers = !nonLinear;
    options.unreadableAsNaN = !nonLinear;
    return openFactorGrid(path, mask, options);
}

// The size check here is what lets the passes pair row r of the grid with row r of the mask and
// composite without checking again.
AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, GridReadOptions options) {
    AsciiGridReader reader(path, options);
    const GridHeader& h = reader.header();
    if (h.ncols != mask.ncols() || h.nrows != mask.nrows())
        throw FileReadError("The grid \"" + path + "\" has " + std::to_string(h.ncols) + " columns and " +
                            std::to_string(h.nrows) + " rows; the model's grids have " + std::to_string(mask.ncols()) +
                            " columns and " + std::to_string(mask.nrows()) + " rows.");
    return reader;
}

namespace {

struct CellCounts {
    std::size_t noData = 0;
    std::size_t outOfRange = 0;
};

// Rows of a linear factor add to their own cells only, so they are added side by side; each cell's sum
// still takes the factors one after another, in model order.
struct LinearPass {
    // Refers to the caller's factor, so a pass must not outlive the list of factors it was made
    // from.
    const LinearFactor& factor;

    void addRow(std::span<const double> values, std::span<const std::uint8_t> mask, std::span<float> sums,
                const std::optional<double>& nodata, CellCounts& counts) const {
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (!mask[c]) continue;
            const double v = values[c];
            switch (classifyFactorValue(v, nodata)) {
            case FactorValueKind::NoData:
                ++counts.noData;
                break;
            case FactorValueKind::OutOfRange:
                ++counts.outOfRange;
                break;
            case FactorValueKind::Valid:
                // The sum is formed in double and rounded to float at each factor, so the order of
                // the factors can affect the last digits of a cell. No-data and out-of-range cells
                // never get here and leave the sum as it was.
                sums[c] = static_cast<float>(static_cast<double>(sums[c]) + linearContribution(factor, v));
                break;
            }
        }
    }

    // Adds rows first .. first + count - 1, held one after another in values.
    void addRows(std::span<const double> values, int first, int count, const ConstraintMask& mask, CompositeGrid& composite,
                 const std::optional<double>& nodata, FactorPass& pass, WorkerPool& pool) const {
        const auto ncols = static_cast<std::size_t>(mask.ncols());
        // Each row counts into its own slot, so the parallel tasks share no counter and need no
        // lock. The slots are added to the pass only after parallelFor is done.
        std::vector<CellCounts> counts(static_cast<std::size_t>(count));
        pool.parallelFor(counts.size(), [&](std::size_t i) {
            const int r = first + static_cast<int>(i);
            addRow(values.subspan(i * ncols, ncols), mask.row(r), composite.row(r), nodata, counts[i]);
        });
        for (const CellCounts& c : counts) {
            pass.noDataCells += c.noData;
            pass.outOfRangeCells += c.outOfRange;
        }
    }

    std::span<const double> weightedRow(int) const { return {}; }
};

// Rows of a non-linear factor are added in order: the range of the weighted values is taken as they come.
struct NonLinearPass {
    std::span<const double> table;
    std::vector<double>* weighted;  // per cell of the rows read at a time

    void addRow(std::span<const double> values, std::span<const std::uint8_t> mask, std::span<float> sums,
                const std::optional<double>& nodata, std::span<double> w, FactorPass& pass) const {
        const std::size_t n = values.size();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t c = 0; c < n; ++c) {
            if (!mask[c]) {
                // Masked cells are written too, because the buffer is reused for later batches and
                // factors and would otherwise show an older row's weight.
                w[c] = 0;
                continue;
            }
            const double v = values[c];
            const FactorValueKind kind = classifyFactorValue(v, nodata);
            if (kind != FactorValueKind::Valid) {
                ++(kind == FactorValueKind::NoData ? pass.noDataCells : pass.outOfRangeCells);
                w[c] = nan;
                continue;
            }
            const double t = WeightAt(table, v);
            w[c] = t;
            sums[c] = static_cast<float>(static_cast<double>(sums[c]) + t);
            // The first valid cell sets both ends of the range, so weightedMin and weightedMax are
            // either both present or both empty.
            if (!pass.weightedMin || t < *pass.weightedMin) pass.weightedMin = t;
            if (!pass.weightedMax || t > *pass.weightedMax) pass.weightedMax = t;
        }
    }

    void addRows(std::span<const double> values, int first, int count, const ConstraintMask& mask, CompositeGrid& composite,
                 const std::optional<double>& nodata, FactorPass& pass, WorkerPool&) const {
        const auto ncols = static_cast<std::size_t>(mask.ncols());
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i) * ncols;
            addRow(values.subspan(at, ncols), mask.row(first + i), composite.row(first + i), nodata,
                   std::span<double>(*weighted).subspan(at, ncols), pass);
        }
    }

    std::span<const double> weightedRow(int i) const {
        // The buffer holds rows x ncols values, so dividing by the batch's full row count gives
        // the row width. This holds for a short last batch as well, since the buffer is never
        // shrunk.
        const std::size_t ncols = weighted->size() / rows;
        return std::span<const double>(*weighted).subspan(static_cast<std::size_t>(i) * ncols, ncols);
    }
    std::size_t rows = 1;
};

template <typename Factor, typename MakePass>
AccumulationResult accumulate(const ConstraintMask& mask, std::span<const Factor> factors, bool nonLinear,
                              const AccumulationCallbacks& callbacks, MakePass makePass) {
    AccumulationResult result;
    assignInLargePages(result.composite, mask.ncols(), mask.nrows(), 0.0f);
    const int factorCount = static_cast<int>(factors.size());
    const auto ncols = static_cast<std::size_t>(mask.ncols());
    // Left unfilled: the reader writes every cell that is used, on all cores, so no page is touched twice.
    const RowBatch batch(mask.ncols(), mask.nrows());
    const int batchRows = batch.rows();
    const std::span<double> values = batch.values(batchRows);
    // Same layout as values, so row k of a batch is at the same offset in both. Linear models
    // leave it empty.
    std::vector<double> weighted(nonLinear ? values.size() : 0);
    LentPool loan(nonLinear ? 1 : 0);
    WorkerPool& pool = *loan;

    for (int i = 1; i <= factorCount; ++i) {
        const Factor& factor = factors[static_cast<std::size_t>(i - 1)];
        AsciiGridReader reader = openFactorGrid(factor.path, mask, nonLinear);
        const std::optional<double>& nodata = reader.header().nodata;
        FactorPass pass;
        pass.factor = i;
        pass.path = factor.path;
        const auto addPass = makePass(factor, &weighted, static_cast<std::size_t>(batchRows));
        // Rows count from 1. With 10 rows and batches of 4, first takes 1, 5 and 9, and the last
        // batch holds 10 - 9 + 1 = 2 rows.
        for (int first = 1; first <= mask.nrows(); first += batchRows) {
            const int rows = std::min(batchRows, mask.nrows() - first + 1);
            // A faulty row ends the run; the rows before it are added and shown first, as they were read.
            std::exception_ptr fault;
            int read = rows;
            try {
                reader.readRows(std::span<double>(values.data(), static_cast<std::size_t>(rows) * ncols));
            } catch (const FileReadError&) {
                fault = std::current_exception();
                // rowsRead counts from the top of the grid, so the rows of earlier batches are
                // taken off: with first = 5 and 6 rows read, 2 rows of this batch are usable. The
                // rest of the buffer is not looked at.
                read = reader.rowsRead() - (first - 1);
            }
            // The whole batch is added before the first row callback, so during a callback the
            // composite may already hold later rows of the same batch.
            addPass.addRows(values, first, read, mask, result.composite, nodata, pass, pool);
            for (int k = 0; k < read; ++k) {
                const int r = first + k;
                if (callbacks.row)
                    callbacks.row(FactorRow{i, r, std::span<const double>(values).subspan(static_cast<std::size_t>(k) * ncols, ncols),
                                            nodata, addPass.weightedRow(k)});
                // Tests the row number within the factor, not within the batch, so the calls come
                // after rows 5, 10 and so on whatever the batch size. A factor of 12 rows gets no
                // call for row 12.
                if (r % kProgressRows == 0 && callbacks.progress)
                    callbacks.progress(AccumulationProgress{i, factorCount, r, mask.nrows()});
            }
            // Rethrown only after the good rows were reported. The factor gets no factorDone call
            // and the caller receives no result.
            if (fault) std::rethrow_exception(fault);
        }
        if (pass.outOfRangeCells > 0) result.outOfRangeFound = true;
        // A missing minimum means no valid cell was met; testing it first also keeps the
        // comparison from reading an empty optional.
        if (nonLinear && !(pass.weightedMin && *pass.weightedMin != *pass.weightedMax))
            pass.message = factor.path + " has only one value!";
        if (callbacks.factorDone) callbacks.factorDone(pass);
        // The pass is moved from here, so factorDone has to run before this line.
        result.factors.push_back(std::move(pass));
    }
    result.range = compositeRange(result.composite, mask);
    return result;
}

}  // namespace

FactorValueKind classifyFactorValue(double v, const std::optional<double>& nodata) {
    // The no-data test comes first, so a no-data value of 0 or 255 is not counted as valid data.
    // NaN equals nothing, not even a NaN no-data value, and ends up as OutOfRange.
    if (nodata && v == *nodata) return FactorValueKind::NoData;
    return isValid(v) ? FactorValueKind::Valid : FactorValueKind::OutOfRange;
}

int factorPaletteIndex(double v, FactorValueKind kind) {
    // A valid value rounds to 0 to 255 and so fits a palette of 256 entries. kind must be the
    // classification of this same v, since it alone keeps NaN and large values away from the cast.
    return kind == FactorValueKind::Valid ? static_cast<int>(roundToInteger(v)) : 0;
}

double linearContribution(const LinearFactor& factor, double v) {
    const double w = factor.weight;
    // With weight 3, a value of 200 adds 600 when high values are good and 3 x 55 = 165 when low
    // values are.
    return factor.highValuesGood ? w * v : w * (kFactorValueMax - v);
}

double WeightAt(std::span<const double> table, double v) {
    if (!isValid(v) || table.size() != kWeightTableSize) return std::numeric_limits<double>::quiet_NaN();
    const double k = std::floor(v);
    const auto i = static_cast<std::size_t>(k);
    // Whole values return here, which also covers 255, where an entry i + 1 would lie past the end
    // of the table.
    if (k == v) return table[i];
    const double d = v - k;
    // For 12.25, k is 12 and d is 0.25, giving 0.75 of entry 12 plus 0.25 of entry 13.
    return (1 - d) * table[i] + d * table[i + 1];
}

CompositeRange compositeRange(const CompositeGrid& composite, const ConstraintMask& mask) {
    // The loop below walks both grids with one flat index, which pairs the right cells only when
    // their dimensions agree.
    if (composite.ncols() != mask.ncols() || composite.nrows() != mask.nrows())
        throw std::invalid_argument("composite and constraint mask differ in size");
    CompositeRange range;
    float lo = std::numeric_limits<float>::infinity();
    // Starting from the infinities lets the first kept cell set both ends. With no kept cell they
    // are dropped again, and the range keeps its default 0 to 0 with empty set.
    float hi = -lo;
    const auto& sums = composite.cells();
    const auto& keep = mask.cells();
    for (std::size_t k = 0; k < sums.size(); ++k) {
        if (!keep[k]) continue;
        range.empty = false;
        lo = std::min(lo, sums[k]);
        hi = std::max(hi, sums[k]);
    }
    if (!range.empty) {
        range.min = lo;
        range.max = hi;
    }
    return range;
}

std::string AccumulationResult::warning() const { return outOfRangeFound ? kOutOfRangeWarning : ""; }

AccumulationResult accumulateLinear(const ConstraintMask& mask, std::span<const LinearFactor> factors,
                                    const AccumulationCallbacks& callbacks) {
    return accumulate(mask, factors, false, callbacks, [](const LinearFactor& f, std::vector<double>*, std::size_t) {
        return LinearPass{f};
    });
}

AccumulationResult accumulateNonLinear(const ConstraintMask& mask, std::span<const NonLinearFactor> factors,
                                       const AccumulationCallbacks& callbacks) {
    // All tables are checked before any grid is opened, so a bad one throws before the first
    // callback. It also means WeightAt cannot return NaN for a wrong table size during the run.
    for (const NonLinearFactor& f : factors)
        if (f.weightTable.size() != kWeightTableSize)
            throw std::invalid_argument("a weight table holds 256 entries");
    return accumulate(mask, factors, true, callbacks,
                      [](const NonLinearFactor& f, std::vector<double>* weighted, std::size_t rows) {
                          return NonLinearPass{f.weightTable, weighted, rows};
                      });
}

}  // namespace vorda
