// Point files streamed record by record: the column names, the coordinate walk, every field's number,
// a whole count of the records onto a small map, the series count of the last column (as categories and
// as dates among bounds, at one fold level per input) with every step evaluated, the data constraints
// over them and a random subset.
#include "FuzzInput.h"

#include "core/evaluation/EventCount.h"
#include "core/evaluation/RandomSubset.h"
#include "core/evaluation/SeriesRun.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/PointFile.h"

#include <iterator>
#include <vector>

using namespace vorda;

namespace {

// The map the records are counted onto: 3 columns x 2 rows of 10 from (0, 0).
GridHeader smallMap() {
    GridHeader map;
    map.ncols = 3;
    map.nrows = 2;
    map.cellsize = 10;
    map.counted = 5;
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/events.csv";
    std::vector<std::string> names;
    fuzz::readAsFile(path, data, size, [&] {
        PointFileReader in(path);
        names = in.columnNames();
        // The coordinates are named by the first two columns, as a user picks them from the boxes.
        const std::string x = names.front();
        const std::string y = names.size() > 1 ? names[1] : names.front();
        const CoordinateColumns xy = findCoordinateColumns(in.header(), x, y);
        missingCoordinatesMessage(xy, x, y, path);
        in.column(y);
        std::string_view line;
        while (in.nextRecord(line)) {
            // The coordinate columns, the first and last fields and one past them.
            const int last = static_cast<int>(names.size());
            for (int n : {xy.x, xy.y, 0, 1, last, last + 1}) numericField(line, n);
            in.position();
        }
    });
    fuzz::readAsFile(path, data, size, [&] { readPointFileHeader(path); });
    if (names.empty()) return 0;
    fuzz::readAsFile(path, data, size, [&] {
        EventCountRequest request;
        request.map = smallMap();
        request.files = {path};
        request.xName = names.front();
        request.yName = names.size() > 1 ? names[1] : names.front();
        std::vector<Pixel> plot(6);
        request.plot = plot.data();
        request.plotStride = 3;
        request.progress = [](double) {};
        countSummary(countEvents(request));
    });
    fuzz::readAsFile(path, data, size, [&] {
        SeriesCountRequest request;
        request.map = smallMap();
        request.files = {path};
        request.xName = names.front();
        request.yName = names.size() > 1 ? names[1] : names.front();
        request.field = names.back();
        request.report = [](const std::string&) {};
        Grid<float> values(3, 2);
        values.cells() = {1, 2, 3, 4, 5, 6};
        const SeriesRanking ranking = rankSeriesCells(values, 6.0, nullptr, 2);
        auto evaluate = [&] {
            const SeriesEvents events = countSeriesEvents(request);
            for (std::size_t k = 0; k < events.steps(); ++k) evaluateSeriesStep(events.step(k), values, ranking);
        };
        request.kind = SeriesKind::Unique;
        request.categories = {"a", "1", "", "-1", "a"};
        evaluate();
        // Dates with one of the fold levels, as the input chooses: each pass reads the whole file.
        request.kind = SeriesKind::DateInterval;
        request.categories = {"1/1/2000", "6/1/2000 12:30:00 PM", "1/1/2001"};
        constexpr int folds[] = {-1, 0, 2, 4};
        request.foldLevel = folds[fuzz::choice(data, size, std::size(folds))];
        evaluate();
    });
    fuzz::readAsFile(path, data, size, [&] {
        // Rows on the first and last columns, by number or date as the first record decides.
        const std::string last = names.back();
        DataConstraintFilter filter({FilterRow{names.front(), "Between", "1/1/2000", "12/31/2000", {}, std::nullopt},
                                     FilterRow{last, "At Least", {}, {}, "5", std::nullopt},
                                     FilterRow{last, "None of", {}, {}, {}, StoredChoice{{"a", ""}, false}}});
        SubsetRequest request;
        request.files = {path, path};
        request.filter = &filter;
        ConstraintMask mask(3, 2, 1);
        request.mask = &mask;
        request.map.ncols = 3;
        request.map.nrows = 2;
        request.map.cellsize = 10;
        request.xName = names.front();
        request.yName = last;
        const SubsetCandidates candidates = collectSubsetCandidates(request);
        std::mt19937_64 random(1);
        const auto order = drawSubset(candidates.size(), candidates.size(), random);
        for (std::size_t k : order) {
            const auto& record = candidates.records[k];
            if (record.offset + record.length > size) __builtin_trap();
        }
    });
    return 0;
}
