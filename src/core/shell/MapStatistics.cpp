#include "core/shell/MapStatistics.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <memory>
#include <vector>

namespace vorda {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Skips the header lines; returns the text of the sixth ("" when there are fewer).
std::string skipHeader(ItemReader& in) {
    const GridHeaderLines header = readGridHeaderLines(in);
    return header.headerLines() >= 6 ? std::string(header.value(5)) : std::string();
}

}  // namespace

MapStatistics GetMapStats(const std::string& mapPath, const std::string& constraintPath) {
    MapStatistics s;
    std::unique_ptr<ItemReader> map;
    try {
        map = std::make_unique<ItemReader>(mapPath);
    } catch (const FileReadError&) {
        return s;
    }
    std::unique_ptr<ItemReader> constraint;
    if (!constraintPath.empty()) {
        constraint = std::make_unique<ItemReader>(constraintPath);
        skipHeader(*constraint);
    }

    std::int64_t count = 0;
    double sum = 0, hi = 0, lo = 0;
    try {
        const std::string nodataText = skipHeader(*map);
        const bool hasNoData = !nodataText.empty();
        const double nodata = hasNoData ? leadingNumber(nodataText) : 0.0;
        std::vector<double> values(kChunk), keep(kChunk);
        double lastKeep = 1;
        for (;;) {
            NumberRun run = map->readNumbers(values.data(), values.size(), false);
            std::size_t kept = 0;
            if (constraint) kept = constraint->readNumbers(keep.data(), run.count, false).count;
            for (std::size_t i = 0; i < run.count; ++i) {
                double c = 1;
                if (constraint) {
                    if (i < kept) lastKeep = keep[i];
                    c = lastKeep;
                }
                const double v = values[i];
                if (c != 1 || (hasNoData && v == nodata)) continue;
                ++count;
                sum += v;
                if (count == 1 || v > hi) hi = v;
                if (count == 1 || v < lo) lo = v;
            }
            if (run.count < values.size()) break;
        }
    } catch (const FileReadError&) {
        // a read failure ends the pass; the cells counted so far stand
    }
    s.CellCount = count;
    s.CellSum = sum;
    s.Maximum = hi;
    s.Minimum = lo;
    s.Mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
    return s;
}

}  // namespace vorda
