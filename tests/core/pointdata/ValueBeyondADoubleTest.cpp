// A value beyond the range of a double ("1e999") in a point file's value column: the record is skipped
// by every reader that takes the value, as a record whose X does not read is, never taken for 0.
#include "core/pointdata/DataConstraintFilter.h"
#include "core/pointdata/PointLoading.h"
#include "core/pointdata/SeriesRun.h"
#include "support/TestFiles.h"
#include "UniqueKindSeries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;

class ValueBeyondADouble : public ScratchDirTest {
protected:
    PointLoadRequest interpolation(const std::string& csv) {
        PointLoadRequest r;
        r.files = {csv};
        r.xName = "X";
        r.yName = "Y";
        r.valueName = "V";
        return r;
    }
    // "Unique" over Kind, nearest neighbour onto a 2 x 2 grid of cells of 10.
    SeriesRunSettings series(const std::string& csv) {
        std::filesystem::create_directories(dir / "out");
        return testing_support::uniqueKindSeries({csv}, {"2", "2", "0", "0", "10"}, path("out"));
    }
    std::string seriesGrid(const SeriesRunSettings& s) {
        runSeries(prepareSeriesRun(s), {});
        const std::string grid = slurp(dir / "out" / "1.asc");
        return grid.substr(grid.find('\n', grid.find("cellsize")) + 1);  // the cells
    }
};

TEST_F(ValueBeyondADouble, EveryReaderOfTheValueSkipsTheRecord) {
    // Three records at one place: values too large, too small, and 2.
    const std::string csv = file("a.csv", "Kind,X,Y,V\na,5,5,1e999\na,5,5,-1e99 9\na,5,5,2\n");
    struct Case {
        const char* reader;
        std::function<std::string()> kept;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"interpolation", [&] { return std::to_string(loadPointRecords(interpolation(csv)).v.size()); }, "1"},
        {"interpolation, count of hits: the value is not read",
         [&] {
             PointLoadRequest r = interpolation(csv);
             r.countHits = true;
             return std::to_string(loadPointRecords(r).x.size());
         },
         "3"},
        {"data constraint row (evaluation, interpolation, data layer)",
         [&] {
             DataConstraintFilter filter({FilterRow{"V", "At Most", {}, {}, "5", std::nullopt}});
             PointLoadRequest r = interpolation(file("b.csv", "X,Y,V\n5,5,1e999\n5,5,-1e999\n5,5,2\n"));
             r.countHits = true;
             r.filter = &filter;
             return std::to_string(loadPointRecords(r).x.size());
         },
         "1"},
        // The nearest neighbour fills every cell.
        {"series interpolation", [&] { return seriesGrid(series(csv)); }, " 2 2\r\n 2 2\r\n"},
        {"series interpolation without field values: the value is not read",
         [&] {
             SeriesRunSettings s = series(csv);
             s.fieldValues = false;
             return seriesGrid(s);
         },
         " 0 0\r\n 3 0\r\n"},
        {"series interpolation, places from the association table",
         [&] {
             SeriesRunSettings s = series(file("fileA.csv", "Kind,V\na,1\n"));
             s.fieldValues = false;
             s.fileNameMode = true;
             s.xField.clear();
             s.associationFile = file("names.csv", "name,x,y\nfileA,1e999,5\nfileA,15,5\n");
             s.associationFields = {"name", "x", "y"};
             return seriesGrid(s);
         },
         " 0 0\r\n 0 1\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept(), c.expected) << c.reader;
}

}  // namespace
}  // namespace vorda
