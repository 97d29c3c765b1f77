// The series run over point files (prepareSeriesRun, runSeries): the bytes are the point file, whose
// first four columns stand for the category, X, Y and the value, and in one of the four settings
// (fuzz::choice) also the association file of the file-name mode. Grids go to a scratch folder; a run
// stops after a few maps, as one with many categories would only write.
#include "FuzzInput.h"

#include "core/pointdata/SeriesRun.h"
#include "core/shell/PointFile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorda;

namespace {

constexpr int kMostMaps = 1;

const std::string& outputFolder() {
    static const std::string folder = [] {
        const std::string f = fuzz::scratchFolder() + "series/";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string csv = "/fuzz/points.csv", association = "/fuzz/association.csv", constraint = "/fuzz/c.asc";
    const std::size_t use = fuzz::choice(data, size, 4);
    fuzz::readAsFile(csv, data, size, [&] {
        MemoryFiles more;
        more.add(association, fuzz::bytesOf(data, size));
        more.add(constraint, "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n"
                             "1 1 0 1\n1 -9999 1 1\n1 1 1 1\n");
        const std::vector<std::string> names = PointFileReader(csv).columnNames();
        if (names.empty()) return;
        auto name = [&](std::size_t k) { return names[std::min(k, names.size() - 1)]; };
        SeriesRunSettings s;
        s.mode = use == 2 ? DateIntervalMode : UniqueValues;
        s.categoryField = name(0);
        s.xField = name(1);
        s.yField = name(2);
        s.valueField = name(3);
        s.fieldValues = use != 1;
        s.numericNames = use != 1;
        s.method = use == 2 ? NearestNeighbour : InverseDistance;
        s.exponentText = "2";
        s.mapInfo = {"4", "3", "0", "0", "10"};
        s.outputFolder = outputFolder();
        s.files = {csv};
        s.intervals.start = {"2004", "January", "1", "0", "0", "0"};
        s.intervals.end = {"2004", "January", "10", "0", "0", "0"};
        s.intervals.unitName = "Day";
        s.intervals.increment = "2";
        if (use == 3) {
            s.fileNameMode = true;
            s.associationFile = association;
            s.associationFields = {name(0), name(1), name(2)};
            s.useConstraint = true;
            s.constraintPath = constraint;
            s.noDataText = "-9999";
        }
        int maps = 0;
        SeriesRunObserver observer;
        observer.stage = [&](const std::string& label) { maps += label.starts_with("Step 4/4") ? 1 : 0; };
        observer.progress = [&](double) { return maps <= kMostMaps; };
        runSeries(prepareSeriesRun(s), observer);
    });
    return 0;
}
