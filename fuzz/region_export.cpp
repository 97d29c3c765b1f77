// The viewer's reads of a grid and the source read of a region export.
#include "FuzzInput.h"

#include "core/viewer/MapCells.h"
#include "core/viewer/RegionExport.h"

#include <filesystem>
#include <vector>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/map.asc";
    fuzz::readAsFile(path, data, size, [&] {
        const auto specs = readGridGeometry(path);
        if (!specs) return;
        const int ncols = specs->ncols, nrows = specs->nrows;
        // The viewer asks before maps of more than 2^20 cells; a map of more than can be in the input's
        // bytes only makes the target slow.
        if (static_cast<long long>(ncols) * nrows > 1 << 16) return;
        std::vector<double> cells(static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows));
        AsciiGridReader grid(path, kViewerGridReading);
        grid.valueRange();
        readMapCells(grid, ncols, nrows, cells, [](int, int) {});
        // A region of at most 2 x 2 cells, written to a scratch file that is removed again.
        const std::string target = fuzz::scratchFolder() + "region.asc";
        exportRegion(grid, target, *specs, GridRegion{0, 0, std::min(ncols, 2), std::min(nrows, 2)});
        std::error_code ec;
        std::filesystem::remove(target, ec);
    });
    return 0;
}
