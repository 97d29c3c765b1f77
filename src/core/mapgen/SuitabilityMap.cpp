#include "core/mapgen/SuitabilityMap.h"

#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"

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
    bool finite = std::isfinite(s.max - s.min);
    // Weights beyond both ends of a float add up to no number at all, which the range does not see.
    const auto& sums = composite.cells();
    const auto& keep = mask.cells();
    for (std::size_t k = 0; finite && k < sums.size(); ++k) finite = !keep[k] || !std::isnan(sums[k]);
    if (!finite) throw std::range_error("The suitability map cannot be scaled: the weighted sums are too large.");
    return s;
}

// One pass over the rows: the values as the read-out keeps them, and each row's unrounded values handed
// to sink (the writer rounds them to the same text).
template <typename RowSink>
Grid<float> rescale(const CompositeGrid& composite, const ConstraintMask& mask, const CompositeRange& range,
                    int decimals, const RescaleCallbacks& callbacks, RowSink sink) {
    const ScaleRange s = checkedScaleRange(composite, mask, range);
    Grid<float> values(composite.ncols(), composite.nrows());
    std::vector<double> scaled(static_cast<std::size_t>(composite.ncols()));
    for (int r = 1; r <= composite.nrows(); ++r) {
        const auto sums = composite.row(r);
        const auto keep = mask.row(r);
        const auto out = values.row(r);
        for (std::size_t c = 0; c < scaled.size(); ++c) {
            scaled[c] = keep[c] ? scaledValue(sums[c], s) : 0.0;
            out[c] = static_cast<float>(roundHalfEven(scaled[c], decimals));
        }
        sink(scaled);
        if (callbacks.row) callbacks.row(r, out);
        if (r % kProgressRows == 0 && callbacks.progress) callbacks.progress(r, composite.nrows());
    }
    return values;
}

}  // namespace

SuitabilityMapHeader suitabilityMapHeader(const ModelHeader& modelGridHeader) {
    SuitabilityMapHeader h;
    h.ncols = modelGridHeader[1];
    h.nrows = modelGridHeader[2];
    h.xllcorner = leadingNumber(modelGridHeader[3]);
    h.yllcorner = leadingNumber(modelGridHeader[4]);
    h.cellsize = modelGridHeader[5];
    return h;
}

std::string headerKeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    if (line.size() < kHeaderKeyWidth) line.resize(kHeaderKeyWidth, ' ');
    line += value;
    return line;
}

std::vector<std::string> suitabilityMapHeaderLines(const SuitabilityMapHeader& header) {
    return {headerKeyLine("ncols", header.ncols), headerKeyLine("nrows", header.nrows),
            headerKeyLine("xllcorner", shortestText(header.xllcorner)),
            headerKeyLine("yllcorner", shortestText(header.yllcorner)), headerKeyLine("cellsize", header.cellsize)};
}

ScaleRange scaleRange(const CompositeRange& range) {
    if (range.empty) return ScaleRange{1, 2};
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
    return rescale(composite, mask, range, decimals, callbacks, [](const std::vector<double>&) {});
}

Grid<float> writeSuitabilityMap(const std::string& path, const SuitabilityMapHeader& header,
                                const CompositeGrid& composite, const ConstraintMask& mask,
                                const CompositeRange& range, int decimals, const RescaleCallbacks& callbacks) {
    checkedScaleRange(composite, mask, range);  // before the file is started
    AsciiGridWriter writer(path, suitabilityMapHeaderLines(header));
    Grid<float> values = rescale(composite, mask, range, decimals, callbacks,
                                 [&writer, decimals](const std::vector<double>& scaled) {
                                     writer.writeRow(scaled, RoundedCells{decimals});
                                 });
    writer.commit();
    return values;
}

}  // namespace vorda
