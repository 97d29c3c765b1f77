/*
 * Streams the cells of a map in chunks, drops those excluded by the no-data value or the
 * constraint, and folds the rest into count, sum, extremes and mean. The CountedCells constructor
 * opens the files and moves past their headers; each call of next then reads one chunk from the
 * map and as many cells from the constraint. GetMapStats drives that loop and decides which read
 * failures reach its caller.
 */
#include "core/shell/MapStatistics.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"

#include <new>

namespace vorda {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}  // namespace

CountedCells::CountedCells(const std::string& mapPath, const std::string& constraintPath, ShortConstraint rule)
    : map_(std::make_unique<ItemReader>(mapPath)), rule_(rule) {
    // A file that ends in its header has no header lines: every item of it counts.
    if (!constraintPath.empty()) {
        constraint_ = std::make_unique<ItemReader>(constraintPath);
        if (readGridHeader(*constraint_).endsInHeader) constraint_->rewind();
    }
    header_ = readGridHeader(*map_);
    if (header_.endsInHeader) map_->rewind();
    const std::size_t chunk = map_->numberBufferSize(kChunk);
    values_.resize(chunk);
    if (constraint_) keep_.resize(chunk);
    // A chunk yields at most this many values, so push_back in next does not reallocate.
    counted_.reserve(chunk);
}

CountedCells::~CountedCells() = default;

bool CountedCells::next(std::span<const double>& counted) {
    counted_.clear();
    counted = {};
    if (done_) return false;
    const NumberRun run = map_->readNumbers(values_.data(), values_.size(), false);
    // A short read marks the end, but its values are still handed out; the following call returns
    // false.
    if (run.count < values_.size()) done_ = true;
    if (run.count == 0) return false;
    std::size_t kept = run.count;
    const bool hasNoData = header_.nodata.has_value();
    const double nodata = header_.nodata.value_or(0.0);
    if (constraint_) {
        // Asking for exactly as many cells as the map gave keeps the two files in step from chunk
        // to chunk.
        kept = constraint_->readNumbers(keep_.data(), run.count, false).count;
        if (kept < run.count && rule_ == ShortConstraint::Fail)
            throw UserError("The constraint \"" + constraint_->path() + "\" holds fewer cells than the map \"" +
                            map_->path() + "\".");
    }
    for (std::size_t i = 0; i < run.count; ++i) {
        double c = 1;
        if (constraint_) {
            // Past the constraint's end lastKeep_ stays as it was, also across calls. With
            // constraint 1, 0 and map 5, 6, 7 only 5 counts. It starts at 1, so a constraint
            // without cells excludes nothing.
            if (i < kept) lastKeep_ = keep_[i];
            c = lastKeep_;
        }
        const double v = values_[i];
        if (c == 1 && !(hasNoData && v == nodata)) counted_.push_back(v);
    }
    // The span views counted_, so it holds only until the next call.
    counted = counted_;
    return true;
}

MapStatistics GetMapStats(const std::string& mapPath, const std::string& constraintPath) {
    MapStatistics s;
    // Tested before the constraint is opened, so an unreadable map gives zeros even when the
    // constraint is missing too.
    if (ByteSource(mapPath, std::nothrow).error() != 0) return s;
    std::unique_ptr<CountedCells> cells;
    try {
        cells = std::make_unique<CountedCells>(mapPath, constraintPath, CountedCells::ShortConstraint::KeepLast);
    } catch (const FileReadError&) {
        // Only the constraint's failure reaches the caller; a map that cannot be read counts nothing.
        if (!constraintPath.empty() && ByteSource(constraintPath, std::nothrow).error() != 0) throw;
        return s;
    }

    std::int64_t count = 0;
    double sum = 0, hi = 0, lo = 0;
    try {
        std::span<const double> chunk;
        while (cells->next(chunk))
            for (const double v : chunk) {
                ++count;
                sum += v;
                // The first value seeds both extremes; otherwise a map of -5 and -3 would report
                // the initial 0 as its maximum.
                if (count == 1 || v > hi) hi = v;
                if (count == 1 || v < lo) lo = v;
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
