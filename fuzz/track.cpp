// Tracks of fixes with a date and a time: the attribute groups with the track written back and the
// groups' rings, and the positions of the file on a calendar of months measured against themselves.
#include "FuzzInput.h"

#include <algorithm>

#include "core/shell/PointFile.h"
#include "core/vector/Association.h"
#include "core/vector/AttributeGroupOutputs.h"
#include "core/vector/AttributeGroups.h"
#include "core/vector/CsvOverlays.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/track.csv";
    std::vector<std::string> names;
    fuzz::readAsFile(path, data, size, [&] { names = PointFileReader(path).columnNames(); });
    if (names.empty()) return 0;
    // X, Y, date and time are the first four columns (the last one standing in for missing ones).
    const auto column = [&](std::size_t k) { return names[std::min(k, names.size() - 1)]; };
    fuzz::readAsFile(path, data, size, [&] {
        LoadedTrack track = LoadCsvTrack(path, OverlayProjection{}, column(0), column(1), column(2), column(3));
        GroupSettings settings;
        settings.minGroupTime = 60;
        settings.minGroupSize = 2;
        settings.useMinRadius = true;
        settings.maxGroups = 20;
        const std::vector<TrackGroup> groups = AttributeGroups(track.fixes, settings);
        groupedCsvText(path, track.fixes);
        groupRings(track.fixes, groups);
    });
    fuzz::readAsFile(path, data, size, [&] {
        const DateIntervalRequest range{*DateTime::fromParts(2000, 1, 31), *DateTime::fromParts(2030, 1, 1), "start",
                                        "end", DateUnit::Month, 1};
        const AssociationGrid grid = buildAssociationGrid(range, 2);
        PositionTable table(2, grid.steps());
        const AssociationColumns columns{column(0), column(1), column(2), column(3)};
        interpolateIndividual(table, 0, path, columns, grid);
        interpolateIndividual(table, 1, path, columns, grid);
        incompleteDataQuestion(missingPercent(table));
        const std::string individuals[] = {"a", "b"};
        const AssociationMatrices m = associate(table, individuals, AssociationRule{10, 50, false, true});
        groupIndividuals(m);
    });
    return 0;
}
