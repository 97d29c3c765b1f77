// The grid reader's block reading: the input's lines after its header are repeated until the text spans
// several blocks (less than 128 KiB of text is read on one thread and never reaches the blocks), then read
// whole, row by row and many rows at a time. Rows read one or many at a time must give the same cells and
// the same failure after the same rows; a difference is a finding.
#include "FuzzInput.h"

#include "core/shell/AsciiGrid.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace vorda;

namespace {

constexpr std::size_t kHeaderLines = 6;
constexpr std::size_t kLeast = std::size_t{192} << 10;  // above the reader's 128 KiB, several 16 KiB blocks
constexpr long long kMostCells = 1 << 16;

// The cells read, or on a failure its message and the rows read before the faulty one (a run of many
// rows that fails gives none of its rows back, only their count).
struct Outcome {
    std::vector<float> cells;
    std::string error;
    int rowsBefore = 0;
};

Outcome readInRuns(const std::string& path, int ncols, int rowsAtATime) {
    Outcome out;
    std::optional<AsciiGridReader> reader;
    try {
        reader.emplace(path);
        std::vector<float> rows(static_cast<std::size_t>(ncols) * static_cast<std::size_t>(rowsAtATime));
        // Each pass reads a row or more, or ends; the header's rows bound the passes.
        for (long long pass = 0; pass <= kMostCells; ++pass) {
            const int got = rowsAtATime == 1 ? (reader->readRow(std::span<float>(rows)) ? 1 : 0)
                                             : reader->readRows(std::span<float>(rows));
            if (got == 0) break;
            out.cells.insert(out.cells.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(got) * ncols);
        }
    } catch (const std::runtime_error& e) {
        out.cells.clear();
        out.error = e.what();
        out.rowsBefore = reader ? reader->rowsRead() : 0;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::bytesOf(data, size);
    std::size_t bodyAt = 0;
    for (std::size_t line = 0; line < kHeaderLines; ++line) {
        bodyAt = input.find('\n', bodyAt);
        if (bodyAt == std::string::npos) return 0;
        ++bodyAt;
    }
    if (bodyAt >= input.size()) return 0;
    std::string text = input.substr(0, bodyAt);
    const std::string_view body(input.data() + bodyAt, input.size() - bodyAt);
    text.reserve(kLeast + body.size());
    while (text.size() < kLeast) text += body;

    const std::string path = "/fuzz/blocks.asc";
    MemoryFiles files;
    files.add(path, text);
    const auto claimed = fuzz::claimedGridSize(path, kMostCells);
    if (!claimed) return 0;
    try {
        readAsciiGrid<float>(path);
    } catch (const std::runtime_error&) {
        // what the user would be told
    }
    const Outcome one = readInRuns(path, claimed->first, 1);
    const Outcome many = readInRuns(path, claimed->first, 37);
    if (one.error != many.error || one.rowsBefore != many.rowsBefore || one.cells.size() != many.cells.size() ||
        (!one.cells.empty() && std::memcmp(one.cells.data(), many.cells.data(), one.cells.size() * sizeof(float)) != 0))
        std::abort();
    return 0;
}
