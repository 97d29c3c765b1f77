// The point monitor's readers: the run header and the fitting test of a map, the map loaded whole, the
// single point and (for small grids) the entire map written out; the map times built from typed texts;
// and a point CSV re-attributed in one of the three ways against a small reference map. The map and the
// CSV are the same bytes; each input is read as one of the four (fuzz::choice). Outputs go to a scratch
// folder; only small grids are written whole.
#include "FuzzInput.h"

#include "core/pointdata/CsvReattribution.h"
#include "core/pointdata/PointMonitor.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/PointFile.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

using namespace vorda;

namespace {

constexpr long long kSmallGrid = 1 << 8;

// The first three comma-separated fields of the first line, for the typed texts of the map times.
std::vector<std::string> firstFields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t k = 0; k < size && data[k] != '\n' && data[k] != '\r' && fields.size() <= 3; ++k) {
        if (data[k] == ',') fields.emplace_back();
        else fields.back() += static_cast<char>(data[k]);
    }
    fields.resize(3);
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string map = fuzz::scratchFolder() + "map.asc";
    const std::string out = fuzz::scratchFolder() + "out.csv";
    const std::vector<MonitorMap> maps{{map, "map"}, {map, "again"}};
    const std::size_t use = fuzz::choice(data, size, 4);

    if (use == 3) fuzz::readAsFile(map, data, size, [&] {
        const std::optional<GridGeometry> header = readGridGeometry(map);
        if (!header) return;
        fitsRunHeader(map, *header);
        const LoadedMap loaded = loadMonitorMap(map);
        const RunGridSize grid = runGridSize(*header, map);
        singlePointLine(maps, *header, grid.cols, grid.rows, "1", "2");
        if (static_cast<long long>(grid.cols) * grid.rows > kSmallGrid) return;
        loaded.at({grid.cols, grid.rows});
        writeEntireMap(maps, *header, map, out, {}, {.openLimit = 1, .memoryBudget = 64});
    });

    const std::vector<std::string> typed = firstFields(data, size);
    try {
        buildMapTimes(typed[0], typed[1], typed[2], 3);
    } catch (const UserError&) {
        // what the user would be told
    }

    // The bytes as a point CSV over a 4 x 3 reference map with three map times a day apart.
    if (use == 3) return 0;
    const std::string csv = fuzz::scratchFolder() + "points.csv";
    const std::string reference = fuzz::scratchFolder() + "reference.asc";
    fuzz::readAsFile(csv, data, size, [&] {
        MemoryFiles grids;
        grids.add(reference,
                  "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                  "1 2 3 4\n5 -9999 7 8\n9 10 11 12\n");
        PointFileReader in(csv);
        const std::vector<std::string> names = in.columnNames();
        if (names.empty()) return;
        auto name = [&](std::size_t k) { return names[std::min(k, names.size() - 1)]; };
        ReattributionRequest request;
        request.csvs = {csv};
        request.xColumn = name(0);
        request.yColumn = name(1);
        request.dateColumn = name(2);
        request.timeColumn = name(3);
        request.prefix = "m_";
        request.valueHeader = "value";
        request.maps = {{reference, "reference"}, {reference, "second"}, {reference, "third"}};
        request.geometry = {0, 0, 10, 4, 3};
        request.mapTimes = buildMapTimes("1/1/2004", "1", "d", 3);
        constexpr std::array kinds{ReattributionKind::ReferenceMap, ReattributionKind::NearestTime,
                                   ReattributionKind::EveryMap};
        reattributeCsvs(kinds[use], request, {}, {.memoryBudget = 2 * 12 * sizeof(double)});
    });
    return 0;
}
