#include "core/evaluation/ResultExports.h"

#include "core/shell/AsciiGridWriter.h"
#include "core/shell/NumberText.h"

#include <vector>

namespace vorda {

std::string frequencyTableCsv(const FrequencyTable& table) {
    std::string text;
    text.reserve(256 * 12);
    for (std::size_t v = 0; v < table.size(); ++v) {
        text += std::to_string(v);
        text += ',';
        text += std::to_string(table[v]);
        text += "\r\n";
    }
    return text;
}

void writeCellFrequencyGrid(const std::string& path, const RasterHeader& map, const Grid<std::int16_t>& counts,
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
        const std::optional<CountRange> range = countRange(counts);
        const double lo = range ? range->CountMin : 0;
        const double span = range ? static_cast<double>(range->CountMax) - lo : 0;
        std::vector<double> row(static_cast<std::size_t>(counts.ncols()));
        const RoundedCells format{decimals};
        for (int r = 1; r <= counts.nrows(); ++r) {
            const auto cells = counts.row(r);
            // Equal counts have no range to scale over: every cell is the lowest, 0.
            for (std::size_t c = 0; c < row.size(); ++c) row[c] = span > 0 ? 255.0 * (cells[c] - lo) / span : 0.0;
            out.writeRow(row, format);
        }
    }
    out.finish();
    out.commit();
}

}  // namespace vorda
