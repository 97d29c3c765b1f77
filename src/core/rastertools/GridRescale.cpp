/*
 * Stretches a grid in one or two passes with a single row buffer. Without a given range, ScaleF
 * first has dataRange read the whole input for its bounds, then opens it again and sends each row
 * through a per-cell formatter to the writer, committed last. ScaleProgress keeps the bar's
 * position between row callbacks, and the two find functions compare file lists pair by pair.
 */
#include "core/rastertools/GridRescale.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/FileNames.h"
#include "core/shell/NumberText.h"

#include <optional>
#include <vector>

namespace vorda {

namespace {

// The range of the data cells, nullopt when there is none.
std::optional<GridValueRange> dataRange(const std::string& path) {
    AsciiGridReader reader(path);
    const auto& nodata = reader.header().nodata;
    std::vector<double> row(static_cast<std::size_t>(reader.header().ncols));
    std::optional<GridValueRange> range;
    while (reader.readRow(row)) {
        for (double v : row) {
            if (nodata && v == *nodata) continue;
            // The first data cell sets both bounds, so a later one can pass at most one of them.
            if (!range) {
                range = GridValueRange{v, v};
            } else if (v < range->Min) {
                range->Min = v;
            } else if (v > range->Max) {
                range->Max = v;
            }
        }
    }
    return range;
}

}  // namespace

GridValueRange GetMinMax(const std::string& path) { return dataRange(path).value_or(GridValueRange{0, 1}); }

void ScaleF(const std::string& ifilen, const std::string& ofilen, std::optional<GridValueRange> range, int decimals,
            const std::function<void(int, int)>& onRow) {
    const GridValueRange r = range ? *range : dataRange(ifilen).value_or(GridValueRange{});

    // Built only once the header lines are known, yet declared out here so that it outlives the
    // reader.
    std::optional<AsciiGridWriter> writer;
    {
        // The input is closed before the finished output may replace it.
        AsciiGridReader reader(ifilen);
        const GridHeader& header = reader.header();
        const bool hasNoData = header.nodata.has_value();
        const double nodata = header.nodata.value_or(0);
        const ByteStretch stretch(r.Min, r.Max, ByteStretch::Order::DivideThenScale, ByteStretch::Flat::UnitSpan);
        // No-data cells bypass the stretch. With the range 10 to 30 and one decimal, 15 gives 0.25
        // x 255 = 63.75, written as 63.8.
        auto cell = [=](char* out, double v) {
            if (hasNoData && v == nodata) return writeShortestText(out, v);
            return writeRoundedText(out, stretch.place(v), decimals);
        };
        writer.emplace(ofilen, reader.header().lines);
        std::vector<double> row(static_cast<std::size_t>(header.ncols));
        while (reader.readRow(row)) {
            writer->writeRow(row, cell);
            if (onRow) onRow(reader.rowsRead(), header.nrows);
        }
    }
    writer->commit();
}

// With 200 rows, a count of 2 and a weight of 1 a step is 12.5, so the grid's four steps add 50.
void ScaleProgress::afterRow(int row, int nrows) {
    if (row % 50 != 0) return;
    const double next = value_ + step(nrows);
    value_ = next > 100 ? 99 : next;
}

void ScaleProgress::afterGrid(int nrows) {
    // A bar at 99 with a step of 12.5 drops to 94.05.
    if (nrows > 50 && value_ + step(nrows) > 100) value_ *= 0.95;
}

std::optional<std::pair<std::size_t, std::size_t>> findOutputOverLaterInput(const std::vector<std::string>& inputs,
                                                                           const std::vector<std::string>& outputs) {
    // Starting at i + 1 lets a grid be scaled onto itself or onto an input already read.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < inputs.size(); ++j)
            if (sameFile(outputs[i], inputs[j])) return std::pair{i, j};
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> findSharedOutput(const std::vector<std::string>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (sameFile(outputs[i], outputs[j])) return std::pair{i, j};
    return std::nullopt;
}

}  // namespace vorda
