#include "core/mapgen/FactorAccumulation.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorda {

namespace {

constexpr int kProgressRows = 5;
constexpr std::size_t kWeightTableSize = 256;

bool isValid(double v) { return v >= 0 && v <= kFactorValueMax; }  // false for NaN

}  // namespace

AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, bool nonLinear) {
    GridReadOptions options;
    options.strictNumbers = !nonLinear;
    options.unreadableAsNaN = !nonLinear;
    return openFactorGrid(path, mask, options);
}

AsciiGridReader openFactorGrid(const std::string& path, const ConstraintMask& mask, GridReadOptions options) {
    AsciiGridReader reader(path, options);
    const RasterHeader& h = reader.header();
    if (h.ncols != mask.ncols() || h.nrows != mask.nrows())
        throw FileReadError("The grid \"" + path + "\" has " + std::to_string(h.ncols) + " columns and " +
                            std::to_string(h.nrows) + " rows; the model's grids have " + std::to_string(mask.ncols()) +
                            " columns and " + std::to_string(mask.nrows()) + " rows.");
    return reader;
}

namespace {

struct LinearPass {
    const LinearFactor& factor;

    void addRow(std::span<const double> values, std::span<const std::uint8_t> mask, std::span<float> sums,
                const std::optional<double>& nodata, FactorPass& pass) const {
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (!mask[c]) continue;
            const double v = values[c];
            switch (classifyFactorValue(v, nodata)) {
            case FactorValueKind::NoData:
                ++pass.noDataCells;
                break;
            case FactorValueKind::OutOfRange:
                ++pass.outOfRangeCells;
                break;
            case FactorValueKind::Valid:
                sums[c] = static_cast<float>(static_cast<double>(sums[c]) + linearContribution(factor, v));
                break;
            }
        }
    }
};

struct NonLinearPass {
    std::span<const double> table;
    std::vector<double>* weighted;  // per cell of the row

    void addRow(std::span<const double> values, std::span<const std::uint8_t> mask, std::span<float> sums,
                const std::optional<double>& nodata, FactorPass& pass) const {
        const std::size_t n = values.size();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::vector<double>& w = *weighted;
        for (std::size_t c = 0; c < n; ++c) {
            if (!mask[c]) {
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
            if (!pass.weightedMin || t < *pass.weightedMin) pass.weightedMin = t;
            if (!pass.weightedMax || t > *pass.weightedMax) pass.weightedMax = t;
        }
    }
};

template <typename Factor, typename MakePass>
AccumulationResult accumulate(const ConstraintMask& mask, std::span<const Factor> factors, bool nonLinear,
                              const AccumulationCallbacks& callbacks, MakePass makePass) {
    AccumulationResult result;
    result.composite.assign(mask.ncols(), mask.nrows(), 0.0f);
    const int factorCount = static_cast<int>(factors.size());
    std::vector<double> values(static_cast<std::size_t>(mask.ncols()));
    std::vector<double> weighted(nonLinear ? values.size() : 0);

    for (int i = 1; i <= factorCount; ++i) {
        const Factor& factor = factors[static_cast<std::size_t>(i - 1)];
        AsciiGridReader reader = openFactorGrid(factor.path, mask, nonLinear);
        const std::optional<double>& nodata = reader.header().nodata;
        FactorPass pass;
        pass.factor = i;
        pass.path = factor.path;
        const auto addPass = makePass(factor, &weighted);
        for (int r = 1; r <= mask.nrows(); ++r) {
            reader.readRow(std::span<double>(values));
            addPass.addRow(values, mask.row(r), result.composite.row(r), nodata, pass);
            if (callbacks.row) callbacks.row(FactorRow{i, r, values, nodata, weighted});
            if (r % kProgressRows == 0 && callbacks.progress)
                callbacks.progress(AccumulationProgress{i, factorCount, r, mask.nrows()});
        }
        if (pass.outOfRangeCells > 0) result.outOfRangeFound = true;
        if (nonLinear && !(pass.weightedMin && *pass.weightedMin != *pass.weightedMax))
            pass.message = factor.path + " has only one value!";
        if (callbacks.factorDone) callbacks.factorDone(pass);
        result.factors.push_back(std::move(pass));
    }
    result.range = compositeRange(result.composite, mask);
    return result;
}

}  // namespace

FactorValueKind classifyFactorValue(double v, const std::optional<double>& nodata) {
    if (nodata && v == *nodata) return FactorValueKind::NoData;
    return isValid(v) ? FactorValueKind::Valid : FactorValueKind::OutOfRange;
}

int factorPaletteIndex(double v, FactorValueKind kind) {
    return kind == FactorValueKind::Valid ? static_cast<int>(roundToInteger(v)) : 0;
}

double linearContribution(const LinearFactor& factor, double v) {
    const double w = factor.weight;
    return factor.highValuesGood ? w * v : w * (kFactorValueMax - v);
}

double WeightAt(std::span<const double> table, double v) {
    if (!isValid(v) || table.size() != kWeightTableSize) return std::numeric_limits<double>::quiet_NaN();
    const double k = std::floor(v);
    const auto i = static_cast<std::size_t>(k);
    if (k == v) return table[i];
    const double d = v - k;
    return (1 - d) * table[i] + d * table[i + 1];
}

CompositeRange compositeRange(const CompositeGrid& composite, const ConstraintMask& mask) {
    if (composite.ncols() != mask.ncols() || composite.nrows() != mask.nrows())
        throw std::invalid_argument("composite and constraint mask differ in size");
    CompositeRange range;
    float lo = std::numeric_limits<float>::infinity();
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
    return accumulate(mask, factors, false, callbacks, [](const LinearFactor& f, std::vector<double>*) {
        return LinearPass{f};
    });
}

AccumulationResult accumulateNonLinear(const ConstraintMask& mask, std::span<const NonLinearFactor> factors,
                                       const AccumulationCallbacks& callbacks) {
    for (const NonLinearFactor& f : factors)
        if (f.weightTable.size() != kWeightTableSize)
            throw std::invalid_argument("a weight table holds 256 entries");
    return accumulate(mask, factors, true, callbacks,
                      [](const NonLinearFactor& f, std::vector<double>* weighted) {
                          return NonLinearPass{f.weightTable, weighted};
                      });
}

}  // namespace vorda
