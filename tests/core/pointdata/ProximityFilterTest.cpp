/*
 * Checks the filter that keeps data records lying within a radius of at least one filter point,
 * and the point index queries it can be built on. The index is compared with a plain loop over its
 * points and then tried on degenerate sets. The filter tests write data and filter files into a
 * scratch directory, run the filter and compare the output file byte for byte. Refused or failed
 * runs have to leave an earlier output as it was.
 */
#include "core/pointdata/ProximityFilter.h"

#include "core/pointdata/PointIndex.h"

#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "core/shell/WriteFaultScope.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::failureText;
using testing_support::slurp;

TEST(PointIndexAnyWithin, AgreesWithTestingEveryPoint) {
    // The fixed seed gives the same points and queries in each run on a given library, so a
    // disagreement can be repeated.
    std::mt19937 random(7);
    // The radii cover both extremes: with 0 only an identical point is a hit, and 1000 reaches
    // from any query to any point, as the two ranges are at most about 311 apart.
    for (const double radius : {0.0, 0.5, 3.0, 50.0, 1000.0}) {
        std::uniform_real_distribution<double> coordinate(-100, 100);
        std::vector<double> xs, ys;
        for (int k = 0; k < 300; ++k) {
            // Whole numbers now and then, so that some distances equal the radius exactly.
            const bool whole = k % 3 == 0;
            xs.push_back(whole ? std::round(coordinate(random)) : coordinate(random));
            ys.push_back(whole ? std::round(coordinate(random)) : coordinate(random));
        }
        const PointIndex index(xs, ys);
        for (int q = 0; q < 2000; ++q) {
            const bool whole = q % 2 == 0;
            // Queries reach to 120 while the points stop at 100, so some start outside the area
            // the index covers.
            const double x = whole ? std::round(coordinate(random) * 1.2) : coordinate(random) * 1.2;
            const double y = whole ? std::round(coordinate(random) * 1.2) : coordinate(random) * 1.2;
            bool expected = false;
            // The plain loop is the yardstick; a distance equal to the radius counts as a hit, and
            // the search ends at the first one.
            for (std::size_t k = 0; k < xs.size() && !expected; ++k)
                expected = std::sqrt((x - xs[k]) * (x - xs[k]) + (y - ys[k]) * (y - ys[k])) <= radius;
            ASSERT_EQ(index.anyWithin(x, y, radius), expected) << radius << " " << x << " " << y;
        }
    }
}

TEST(PointIndexAnyWithin, DegenerateSets) {
    EXPECT_FALSE(PointIndex({}, {}).anyWithin(0, 0, 10));
    const std::vector<double> oneX{5}, oneY{5};
    const PointIndex one(oneX, oneY);
    EXPECT_TRUE(one.anyWithin(5, 5, 0));
    EXPECT_FALSE(one.anyWithin(5, 5.000001, 0));
    const std::vector<double> lineX{0, 1, 2, 3}, lineY{7, 7, 7, 7};  // no height
    const PointIndex line(lineX, lineY);
    // The query lies 0.5 from both 2 and 3, exactly on the radius. Moved up by 0.5 in the next
    // check, it is about 0.707 from them and misses.
    EXPECT_TRUE(line.anyWithin(2.5, 7, 0.5));
    EXPECT_FALSE(line.anyWithin(2.5, 7.5, 0.5));
    // The width of 2e308 is beyond the largest double and overflows to infinity, so no bucket size
    // can be derived from it; the queries must still find the right point.
    const std::vector<double> farX{-1e308, 1e308}, farY{0, 0};  // too wide for buckets
    const PointIndex far(farX, farY);
    EXPECT_TRUE(far.anyWithin(1e308, 0.5, 1));
    EXPECT_FALSE(far.anyWithin(0, 0, 1));
    EXPECT_EQ(far.nearest(1e308, 3).index, 1u);
    std::vector<PointIndex::Near> near;
    far.within(-1e308, 0, 1, near);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].index, 0u);
}

class ProximityFilterTest : public testing_support::ScratchDirTest {
protected:
    // The column names and the output path are fixed here, so the test files use X and Y for data
    // and FX and FY for filter points.
    ProximityFilterRequest request(std::vector<std::string> data, std::vector<std::string> filters, double radius) {
        return ProximityFilterRequest{std::move(data), "X", "Y", std::move(filters), "FX", "FY", radius, path("out.csv")};
    }
};

TEST_F(ProximityFilterTest, KeepsRecordsWithinTheRadiusOnceAndInOrder) {
    const std::string data1 = file("d1.csv", "Id,X,Y\n1,0,0\n2,3,4\n3,3,4.001\n4,10,10\n5,20,0\n6,2 0,1\n7\n");
    const std::string data2 = file("d2.csv", "Y,X\n0,20\n30,30\n");  // columns in another order
    const std::string filters = file("f.csv", "FX,FY\n0,0\n20,0\n 10 ,10\n");
    std::vector<int> progress;
    // The first file is listed twice and its records are written twice; "once" holds for a record
    // near several filter points. The header comes from the first file alone, and records of the
    // second keep their own column order, so "0,20" is Y before X. Its other record, (30, 30), is
    // about 28 from the nearest filter point and is dropped.
    runProximityFilter(request({data1, data2, data1}, {filters}, 5), [&](int p) { progress.push_back(p); });
    // 1 at the point, 2 at exactly the radius, 5 near a second point and 4 near a third (written once
    // each), 6 reads X as 20; 3 lies just beyond; the short record 7 reads (-1, -1), within reach of (0, 0).
    EXPECT_EQ(slurp(path("out.csv")),
              "Id,X,Y\r\n1,0,0\r\n2,3,4\r\n4,10,10\r\n5,20,0\r\n6,2 0,1\r\n7\r\n"
              "0,20\r\n"
              "1,0,0\r\n2,3,4\r\n4,10,10\r\n5,20,0\r\n6,2 0,1\r\n7\r\n");
    EXPECT_EQ(progress.back(), 100);

    // With radius 0 a record must sit exactly on a filter point. Record 6 reads as (20, 1), one
    // unit from (20, 0), and drops out; record 4 matches because the blanks around the filter's 10
    // do not count.
    runProximityFilter(request({data1}, {filters}, 0));
    EXPECT_EQ(slurp(path("out.csv")), "Id,X,Y\r\n1,0,0\r\n4,10,10\r\n5,20,0\r\n");
}

TEST_F(ProximityFilterTest, HeaderOnlyFiltersGiveTheHeaderAlone) {
    const std::string data = file("d.csv", "X,Y\r\n1,1\r\n");
    // Filter files without points are no error: nothing can be near them, whatever the radius, and
    // the output is the data header by itself.
    runProximityFilter(request({data}, {file("f1.csv", "FX,FY\r\n"), file("f2.csv", "FY,FX\n")}, 100));
    EXPECT_EQ(slurp(path("out.csv")), "X,Y\r\n");
}

TEST_F(ProximityFilterTest, RefusalsLeaveTheOutputAsItWas) {
    const std::string data = file("d.csv", "X,Y\n1,1\n");
    const std::string noY = file("noy.csv", "X,Z\n1,1\n");
    const std::string filters = file("f.csv", "FX,FY\n1,1\n");
    const std::string badFilter = file("bad.csv", "FX,FY\n1,1\n2,x\n");
    const std::string commaFilter = file("comma.csv", "FX,FY\n1,1\n\"2,5\",1\n");
    struct Case {
        ProximityFilterRequest request;
        std::string message;
    } cases[] = {
        {request({data, noY}, {filters}, 1), "The Column Header Y was not found in " + noY},
        {request({data}, {file("nofy.csv", "FX\n1\n")}, 1), "The Column Header FY was not found in " + path("nofy.csv")},
        {request({data}, {badFilter}, 1), "The filter point on line 3 of " + badFilter + " has an X or Y that is no number!"},
        {request({data}, {commaFilter}, 1),
         "The filter point on line 3 of " + commaFilter + " has an X or Y that is no number!"},
    };
    for (Case& c : cases) {
        // The file is written anew for each case, so each refusal is checked against an output
        // that exists.
        file("out.csv", "earlier output");
        EXPECT_EQ(failureText<UserError>([&] { runProximityFilter(c.request); }), c.message);
        EXPECT_EQ(slurp(path("out.csv")), "earlier output");
    }
    // Writing to a listed file would replace data the run still has to read, so the request is
    // refused.
    ProximityFilterRequest listed = request({data}, {filters}, 1);
    listed.output = data;
    EXPECT_EQ(failureText<UserError>([&] { runProximityFilter(listed); }),
              "The output file cannot be one of the data or filter files!");
    EXPECT_THROW(runProximityFilter(request({path("none.csv")}, {filters}, 1)), FileReadError);

    file("out.csv", "earlier output");
    // The second write fails, not the first, so part of the new output has already gone through
    // when the run breaks off.
    auto fault = WriteFaultScope::failingWrite(2);
    EXPECT_THROW(runProximityFilter(request({data}, {filters}, 1)), FileWriteError);
    EXPECT_EQ(slurp(path("out.csv")), "earlier output");
}

}  // namespace
}  // namespace vorda
