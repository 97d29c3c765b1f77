// A whole run of a small model, linear and non-linear: mask, accumulation, rescaling, the written map
// and its information file, compared byte for byte with hand-written files.
#include "MapgenTestSupport.h"

#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/OutputInfoFile.h"
#include "core/mapgen/SuitabilityMap.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

using namespace mapgen_test;

// As the builder records factor 1's header: the text after the last blank of each line.
const GridHeader kModelGridHeader = gridHeaderOfValues("3", "4", "100.50", "200", "30");
const std::vector<std::string> kListedConstraints{"/data/valley/constraint.asc"};

ConstraintMask valleyMask() {
    ConstraintMask mask(3, 4);
    BuildConstraintMask(mask, {dataFile("constraint.asc")});
    return mask;
}

class ValleyModelTest : public ScratchTest {};

TEST_F(ValleyModelTest, LinearRunWritesTheExpectedMapAndInformationFile) {
    const ConstraintMask mask = valleyMask();
    const std::vector<LinearFactor> factors{{dataFile("slope.asc"), 10, true},
                                            {dataFile("dist_roads.asc"), -5, false}};
    const AccumulationResult acc = accumulateLinear(mask, factors);

    // The range is that of the final sums: after the first pass the largest sum was 2550, but the
    // negative weight leaves 2525 as the best cell, which must be written as 255.
    ASSERT_FALSE(acc.range.empty);
    EXPECT_EQ(acc.range.min, -1225);
    EXPECT_EQ(acc.range.max, 2525);
    EXPECT_FALSE(acc.outOfRangeFound);
    EXPECT_EQ(acc.warning(), "");
    EXPECT_EQ(acc.factors[0].noDataCells, 1u);
    EXPECT_EQ(acc.composite.at(2, 2), 0.0f);  // masked
    EXPECT_EQ(acc.composite.at(1, 3), -1225.0f);  // no-data in slope: only dist_roads adds

    const std::string map = path("valley.asc");
    const Grid<float> written =
        writeSuitabilityMap(map, kModelGridHeader, acc.composite, mask, acc.range, 2);
    const std::string inf = outputInfoPath(map);
    writeOutputInfoFile(inf, outputInfoText(LinearOutputInfo{"Valley test model",
                                                             testClock(),
                                                             {{"slope.asc", 10, true}, {"dist_roads.asc", -5, false}},
                                                             kListedConstraints}));

    EXPECT_EQ(slurp(map), slurp(dataFile("expected_linear.asc")));
    EXPECT_EQ(inf, path("valley.inf"));
    EXPECT_EQ(slurp(inf), slurp(dataFile("expected_linear.inf")));

    // The values kept for the read-out are the written numbers.
    EXPECT_EQ(written.at(1, 1), 83.3f);
    EXPECT_EQ(written.at(3, 2), 255.0f);
    EXPECT_EQ(written.at(2, 2), 0.0f);
    EXPECT_EQ(written.at(3, 4), 98.94f);
}

TEST_F(ValleyModelTest, NonLinearRunWritesTheExpectedMapAndInformationFile) {
    const ConstraintMask mask = valleyMask();
    std::vector<double> identity(256), falling(256);
    for (int v = 0; v <= 255; ++v) {
        identity[static_cast<std::size_t>(v)] = v;
        falling[static_cast<std::size_t>(v)] = -2.0 * v;
    }
    const std::vector<NonLinearFactor> factors{{dataFile("slope.asc"), identity},
                                               {dataFile("dist_roads.asc"), falling}};
    const AccumulationResult acc = accumulateNonLinear(mask, factors);
    EXPECT_EQ(acc.range.min, -510);
    EXPECT_EQ(acc.range.max, 150);
    EXPECT_EQ(acc.composite.at(3, 4), 0.5f);  // 120.5 weighs the mean of entries 120 and 121
    EXPECT_EQ(acc.factors[0].weightedMin, 0);
    EXPECT_EQ(acc.factors[0].weightedMax, 255);
    EXPECT_EQ(acc.factors[1].weightedMin, -510);
    EXPECT_EQ(acc.factors[1].weightedMax, 0);
    EXPECT_EQ(acc.factors[0].message, "");

    WeightingFunction slopeFn = defaultWeightingFunction();
    slopeFn.type = GraphType::Linear;
    slopeFn.parametersOf(GraphType::Linear) = {0, 255, 0, 0};
    WeightingFunction roadsFn = defaultWeightingFunction();
    roadsFn.type = GraphType::Points;
    roadsFn.points = {0, -510};

    const std::string map = path("valley_nl.asc");
    writeOutputInfoFile(outputInfoPath(map),
                        outputInfoText(NonLinearOutputInfo{"Valley test model",
                                                           testClock(),
                                                           {{"slope.asc", slopeFn}, {"dist_roads.asc", roadsFn}},
                                                           kListedConstraints}));
    writeSuitabilityMap(map, kModelGridHeader, acc.composite, mask, acc.range, 2);

    EXPECT_EQ(slurp(map), slurp(dataFile("expected_nonlinear.asc")));
    EXPECT_EQ(slurp(path("valley_nl.inf")), slurp(dataFile("expected_nonlinear.inf")));
}

}  // namespace
}  // namespace vorda
