/*
 * Turns evaluation results into their saved form: the frequency table as text for the caller to
 * write, the cell-frequency grid straight to a file.
 */
#include "core/evaluation/ResultExports.h"

#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/NumberText.h"

#include <vector>

namespace vorda {

std::string frequencyTableCsv(const FrequencyTable& table) {
    std::string text;
    // Twelve bytes a line cover a three-digit value, the comma, CR LF and a count of six digits;
    // longer counts only make the string grow.
    text.reserve(256 * 12);
    for (std::size_t v = 0; v < table.size(); ++v) {
        text += std::to_string(v);
        text += ',';
        text += std::to_string(table[v]);
        text += "\r\n";
    }
    return text;
}

void writeCellFrequencyGrid(const std::string& path, const GridHeader& map, const Grid<std::int16_t>& counts,
                            bool weighted, int decimals) {
    const std::vector<std::string> header{
        "ncols         " + shortestText(static_cast<double>(map.ncols)),
        "nrows         " + shortestText(static_cast<double>(map.nrows)),
        "xllcorner     " + shortestText(map.xllcorner),
        "yllcorner     " + shortestText(map.yllcorner),
        "cellsize      " + shortestText(map.cellsize),
    };
    AsciiGridWriter out(path, header);
    if (!weighted) {
        for (int r = 1; r <= counts.nrows(); ++r)
            out.writeRow(counts.row(r), [](char* p, std::int16_t c) { return writeShortestText(p, static_cast<double>(c)); });
    } else {
        // The range is taken over the whole grid before the first row is written, since every cell
        // is scaled by it. With counts from 0 to 10, a count of 4 becomes 255 * 4 / 10 = 102.
        const std::optional<CountRange> range = countRange(counts);
        // Equal counts have no range to scale over: every cell is the lowest, 0.
        const ByteStretch stretch(range ? range->CountMin : 0, range ? range->CountMax : 0,
                                  ByteStretch::Order::ScaleThenDivide, ByteStretch::Flat::Zero);
        std::vector<double> row(static_cast<std::size_t>(counts.ncols()));
        const RoundedCells format{decimals};
        for (int r = 1; r <= counts.nrows(); ++r) {
            const auto cells = counts.row(r);
            for (std::size_t c = 0; c < row.size(); ++c) row[c] = stretch.place(cells[c]);
            out.writeRow(row, format);
        }
    }
    // An exception while writing rows skips both calls, so an unfinished grid is not committed.
    out.finish();
    out.commit();
}

}  // namespace vorda
