// Time-stamped point files of a viewer's data layer: the records kept and sorted by time, the playback
// calendar, and the record search and colour position of every step.
#include "FuzzInput.h"

#include <algorithm>

#include "core/pointdata/DataLayer.h"
#include "core/shell/PointFile.h"

using namespace vorda;

namespace {
constexpr int kMostSteps = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/layer.csv";
    std::vector<std::string> names;
    fuzz::readAsFile(path, data, size, [&] { names = PointFileReader(path).columnNames(); });
    if (names.empty()) return 0;
    // The columns picked by their names; the first four positions stand in for those not found.
    DataLayerColumns columns = pickDataLayerColumns(names);
    const auto column = [&](std::size_t k) { return names[std::min(k, names.size() - 1)]; };
    if (columns.x.empty()) columns.x = column(0);
    if (columns.y.empty()) columns.y = column(1);
    if (columns.date.empty()) columns.date = column(2);
    if (columns.time.empty()) columns.time = column(3);
    if (!columns.complete()) return 0;
    fuzz::readAsFile(path, data, size, [&] {
        DataLayerLoadRequest request;
        request.files = {path, path};
        request.columns = columns;
        const DataLayerLoad load = loadDataLayer(request);
        std::vector<int> cursors = load.startCursors();
        // A long calendar is sampled: its first and last steps and an even spread between them reach
        // every rule of the search, and all of its up to 10,000 steps would only make the target slow.
        const int steps = load.calendar.numSteps;
        const int samples = std::min(steps, kMostSteps);
        for (int j = 0; j < samples; ++j) {
            const int s = samples == 1 ? 1 : 1 + static_cast<int>(static_cast<long long>(j) * (steps - 1) / (samples - 1));
            const DateTime t = load.stepTime(s);
            for (int k = 1; k <= 2; ++k) {
                const int r = load.recordAt(cursors, k, t);
                if (r < 1) continue;
                const DataLayerFile& f = load.files[static_cast<std::size_t>(k - 1)];
                (void)f.xValue(static_cast<std::size_t>(r - 1));
                (void)f.yValue(static_cast<std::size_t>(r - 1));
                (void)f.timeText(static_cast<std::size_t>(r - 1));
            }
            (void)stepColorFraction(TrailMode::Complete, 0, s, steps);
        }
    });
    return 0;
}
