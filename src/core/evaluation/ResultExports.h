#pragma once
// The files the evaluation's results are saved as: the frequency table (one line per suitability value)
// and the cell-frequency grid (true counts or counts scaled to 0 to 255).
#include "core/evaluation/CellFrequency.h"
#include "core/shell/AsciiGrid.h"

#include <string>

namespace vorda {

// 256 lines "v,count" for v = 0 to 255, each ended by CR LF, no header.
std::string frequencyTableCsv(const FrequencyTable& table);

// The grid of the counts under the map's five header values (keywords padded to 14 characters, values in
// their shortest form, no no-data line). Weighted: 255 x (count - CountMin) / (CountMax - CountMin)
// rounded to decimals (halves to even); every cell 0 when all counts are equal. Otherwise the counts.
// Throws FileWriteError; the old file stays when writing fails.
void writeCellFrequencyGrid(const std::string& path, const GridHeader& map, const Grid<std::int16_t>& counts,
                            bool weighted, int decimals);

}  // namespace vorda
