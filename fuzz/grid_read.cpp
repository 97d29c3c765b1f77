// Every grid reader over one input: the streaming reader, the whole-grid reads and the shared readers.
#include "FuzzInput.h"

#include "core/shell/AsciiGrid.h"

#include <cstdint>
#include <vector>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/grid.asc";
    fuzz::readAsFile(path, data, size, [&] { readAsciiGrid<float>(path); });
    fuzz::readAsFile(path, data, size, [&] { readAsciiGrid<double>(path, {.strictNumbers = true}); });
    fuzz::readAsFile(path, data, size, [&] { readAsciiGrid<float>(path, {.unreadableAsNaN = true}); });
    fuzz::readAsFile(path, data, size, [&] {
        AsciiGridReader reader(path);
        std::vector<double> row(static_cast<std::size_t>(reader.header().ncols));
        while (reader.readRow(row)) {
        }
    });
    fuzz::readAsFile(path, data, size, [&] { readGridHeader(path); });
    fuzz::readAsFile(path, data, size, [&] {
        Grid<double> cells;
        ReadRasterWithHeader(cells, path);
    });
    fuzz::readAsFile(path, data, size, [&] {
        Grid<double> cells;
        ReadRasterWithNoData(cells, path);
    });
    fuzz::readAsFile(path, data, size, [&] {
        // The callers size the grid from the model; a small one is enough to reach every cell rule.
        Grid<std::uint8_t> bytes(3, 2);
        ReadRasterToArray(path, bytes);
        Grid<std::int16_t> shorts(2, 2);
        ReadRasterToArray(path, shorts);
        Grid<float> floats(4, 1);
        ReadRasterToArray(path, floats);
    });
    fuzz::readAsFile(path, data, size, [&] { RasterRange(path); });
    fuzz::readAsFile(path, data, size, [&] { NoDataText(path); });
    return 0;
}
