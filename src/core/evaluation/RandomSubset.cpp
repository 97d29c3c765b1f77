/*
 * Draws a random subset of event records in two passes over the files. Collecting reads every file
 * once and keeps only where each candidate stands. An answer is then checked against the number of
 * candidates, distinct indices are drawn, and writing goes back to the files to copy the chosen
 * records. The indices have meaning only for the candidates they were drawn from, and the files
 * must stay unchanged until the subset is written.
 */
#include "core/evaluation/RandomSubset.h"

#include "core/evaluation/EventCount.h"
#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointFile.h"
#include "core/shell/RecordFilter.h"
#include "core/shell/UserError.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace vorda {

namespace {
constexpr int kProgressLines = 30;
}

SubsetCandidates collectSubsetCandidates(const SubsetRequest& request) {
    SubsetCandidates out;
    PassAllRecords passAll;
    RecordFilter& filter = request.filter ? *request.filter : passAll;
    const ConstraintMask* mask = request.mask;
    // With a mask of another size this stays false and every record is turned down below.
    const bool maskFits = mask && mask->ncols() == request.map.ncols && mask->nrows() == request.map.nrows;
    auto report = [&](const std::string& message) {
        if (request.report) request.report(message);
    };
    const double files = static_cast<double>(request.files.size());
    for (std::size_t f = 0; f < request.files.size(); ++f) {
        const std::string& path = request.files[f];
        // The index counts files that gave candidates, not requested ones: if the second of three
        // files gives none, the third gets index 1.
        const auto fileIndex = static_cast<std::uint32_t>(out.files.size());
        bool used = false;
        readOneOfFiles(
            [&] {
                PointFileReader in(path);
                if (!in.hasHeader()) return;
                filter.prepare(in.header(), path);
                CoordinateColumns xy;
                if (mask) {
                    xy = findCoordinateColumns(in.header(), request.xName, request.yName);
                    if (!xy.complete()) {
                        report(missingCoordinatesMessage(xy, request.xName, request.yName, path));
                        return;
                    }
                }
                const double length = static_cast<double>(in.fileSize());
                std::string_view line;
                std::uint64_t lines = 0;
                // The position is taken before each read, so start is the byte where the record
                // begins, to which writeSubset seeks.
                for (std::uint64_t start = in.position(); in.nextRecord(line); start = in.position()) {
                    if (++lines == 1) filter.firstRecord(line);
                    bool candidate = filter.passes(line);
                    if (candidate && mask) {
                        const auto x = numericField(line, xy.x);
                        const auto y = numericField(line, xy.y);
                        const auto cell = x && y ? eventCell(request.map, *x, *y) : std::nullopt;
                        candidate = maskFits && cell && mask->at(cell->column, cell->row) == 1;
                    }
                    // The length is stored in 32 bits; a longer line is left out, since a cut
                    // length would copy only part of it.
                    if (candidate && line.size() <= std::numeric_limits<std::uint32_t>::max()) {
                        out.records.push_back({fileIndex, static_cast<std::uint32_t>(line.size()), start});
                        used = true;
                    }
                    // Halfway through the second of four files this gives 100 * (1 + 0.5) / 4 =
                    // 37.5.
                    if (lines % kProgressLines == 0 && request.progress && length > 0)
                        request.progress(100.0 * (static_cast<double>(f) + static_cast<double>(in.position()) / length) / files);
                }
            },
            report);
        if (used) out.files.push_back(path);
    }
    if (request.progress) request.progress(100.0);
    return out;
}

SubsetSize subsetSizeFromAnswer(std::string_view answer, std::size_t total) {
    const double n = leadingNumber(answer);
    if (n == 0) return {0, "Not a valid number of points!"};
    // The range is tested before rounding, so with a total of 10 the answer 10.4 is refused, while
    // 2.5 passes and becomes 2. Rounding cannot leave the range, as both its ends are whole.
    if (n < 1 || n > static_cast<double>(total))
        return {0, "You must enter a number of points between 1 and your total (" + std::to_string(total) + ")"};
    return {static_cast<std::size_t>(roundHalfEven(n, 0)), {}};
}

std::vector<std::size_t> drawSubset(std::size_t total, std::size_t count, std::mt19937_64& random) {
    if (count > total) throw std::invalid_argument("drawSubset: more points than candidates");
    std::vector<std::size_t> index(total);
    for (std::size_t i = 0; i < total; ++i) index[i] = i;
    // A partial shuffle: position i takes a uniform choice among the candidates not yet drawn.
    for (std::size_t i = 0; i < count; ++i) {
        // Starting at i keeps earlier draws out of reach: with total 5 and count 2, the picks come
        // from 0 to 4, then 1 to 4.
        std::uniform_int_distribution<std::size_t> pick(i, total - 1);
        std::swap(index[i], index[pick(random)]);
    }
    index.resize(count);
    return index;
}

void writeSubset(const std::string& path, const SubsetCandidates& candidates, const std::vector<std::size_t>& order) {
    // Each source is opened at its first drawn record and kept open, because the drawn order jumps
    // between files.
    std::vector<std::unique_ptr<ByteSource>> sources(candidates.files.size());
    std::string line;
    FileWriter out(path);
    for (const std::size_t k : order) {
        const SubsetCandidates::Record& record = candidates.records.at(k);
        auto& source = sources.at(record.file);
        if (!source) source = std::make_unique<ByteSource>(candidates.files[record.file]);
        line.resize(record.length);
        source->seek(record.offset);
        std::size_t got = 0;
        // A read may return fewer bytes than asked for; 0 means the file ended inside the record.
        while (got < line.size()) {
            const std::size_t n = source->read(line.data() + got, line.size() - got);
            if (n == 0) break;
            got += n;
        }
        if (got != line.size())
            throw FileReadError(candidates.files[record.file] + " changed while the points were drawn.");
        out.write(line);
        out.write(CRLF);
    }
    out.commit();
}

}  // namespace vorda
