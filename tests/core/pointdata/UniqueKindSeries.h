#pragma once
#include "core/pointdata/SeriesRun.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vorda::testing_support {

// A series run as the tests of its readers set it up: "Unique" over the Kind column with X, Y and V,
// nearest neighbour onto the map given.
inline SeriesRunSettings uniqueKindSeries(std::vector<std::string> files, std::array<std::string, 5> mapInfo,
                                          std::string outputFolder) {
    SeriesRunSettings s;
    s.mode = UniqueValues;
    s.categoryField = "Kind";
    s.valueField = "V";
    s.xField = "X";
    s.yField = "Y";
    s.mapInfo = std::move(mapInfo);
    s.method = NearestNeighbour;
    s.exponentText = "2";
    s.outputFolder = std::move(outputFolder);
    s.files = std::move(files);
    return s;
}

}  // namespace vorda::testing_support
