#pragma once
// The one writer of ESRI ASCII grids. Each caller gives its own header layout (the header lines exactly as
// they are to appear) and the form of a cell value; every value of a data line is preceded by one blank,
// every line ends with CR LF, and the file appears only when commit() succeeds (see FileWriter).
#include "core/shell/FileWriter.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Cell forms: each writes one value at out (kNumberTextCapacity bytes free) and returns the end.
// Rounded to a number of decimals, halves to even, without trailing zeros ("2.5", "3", "-0.12").
struct RoundedCells {
    int decimals = 0;
    char* operator()(char* out, double value) const { return writeRoundedText(out, value, decimals); }
};
// Shortest decimal text: 15 significant digits for doubles, 7 for floats.
struct ShortestCells {
    char* operator()(char* out, double value) const { return writeShortestText(out, value); }
    char* operator()(char* out, float value) const { return writeShortestText(out, value); }
};

class AsciiGridWriter {
public:
    // Starts the file with the header lines. Throws FileWriteError.
    AsciiGridWriter(std::string path, const std::vector<std::string>& headerLines);

    // Writes one data line: " v1 v2 ... vn" CR LF. values is any range of numbers (span, vector, ...).
    template <typename Range, typename Format>
    void writeRow(const Range& values, const Format& format) {
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
        for (const auto& v : values) {
            if (used_ + 1 + kNumberTextCapacity > kBufferSize) flush();
            char* p = buffer_.get() + used_;
            *p++ = ' ';
            used_ = static_cast<std::size_t>(format(p, v) - buffer_.get());
        }
        if (used_ + 2 > kBufferSize) flush();
        buffer_[used_++] = '\r';
        buffer_[used_++] = '\n';
    }

    // Writes data lines formatted apart from the writer with appendRow (rows formatted in parallel).
    void writeLines(std::string_view lines);
    // Writes formatted lines out at once from where they are, without a copy (FileWriter::writeThrough):
    // for a caller whose lines are in pieces of its own (the rows of a grid's parts), written one after
    // the other.
    void writeThrough(std::span<const std::string_view> pieces);

    // Appends one data line to out exactly as writeRow writes it.
    template <typename Range, typename Format>
    static void appendRow(std::string& out, const Range& values, const Format& format) {
        // Formatted into a small buffer and appended a few thousand bytes at a time: out grows by what
        // is written, never by room filled for the longest possible value.
        char chunk[8192];
        std::size_t used = 0;
        for (const auto& v : values) {
            if (used + 1 + kNumberTextCapacity > sizeof chunk) {
                out.append(chunk, used);
                used = 0;
            }
            chunk[used++] = ' ';
            used = static_cast<std::size_t>(format(chunk + used, v) - chunk);
        }
        out.append(chunk, used);
        out += CRLF;
    }

    // Writes out and closes the file without putting it in place yet (FileWriter::finish).
    void finish();
    // Renames the finished file over the target; throws FileWriteError.
    void commit();

private:
    void flush();

    // Rows are gathered this many bytes at a time before they go to the file writer. The buffer is taken
    // at the first row and left unfilled until written: a small grid touches only the little of it that
    // it uses, and a writer given formatted lines (writeLines) takes none.
    static constexpr std::size_t kBufferSize = std::size_t{1} << 18;

    FileWriter file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// Writes a whole grid, rows from the first (northern) one.
template <typename T, typename Format>
void writeAsciiGrid(const std::string& path, const std::vector<std::string>& headerLines, const Grid<T>& cells,
                    const Format& format) {
    AsciiGridWriter writer(path, headerLines);
    for (int r = 1; r <= cells.nrows(); ++r) writer.writeRow(cells.row(r), format);
    writer.commit();
}

}  // namespace vorda
