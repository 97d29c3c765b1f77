/*
 * Pins the exact text that describes a weighting function or a time step function, down to tabs,
 * blanks and CR LF line ends. A helper builds a function of a given type, and the tests compare
 * whole strings, so a change in wording or spacing fails here. The two descriptions share the part
 * after "Type: " for curves and unassigned types, but differ in heading and ending.
 */
#include "core/weighting/FunctionDescription.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

WeightingFunction withType(GraphType type, GraphParameters p) {
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = type;
    // Only the types from Linear to Exponential have a parameter set to fill. For the others p is
    // dropped, which lets the tests pass unassigned and out-of-range types.
    if (type >= GraphType::Linear && type <= GraphType::Exponential) fn.parametersOf(type) = p;
    return fn;
}

TEST(FunctionDescription, LinearWeightingFunctionBlock) {
    const std::string expected =
        "\r\n"
        "\tSingle factor weighting function: \r\n"
        "\t    Type: Linear Graph\r\n"
        "\t\t    Initial value:   0.5\r\n"
        "\t\t    Final value:   1.5\r\n";
    EXPECT_EQ(describeWeightingFunction(withType(GraphType::Linear, {0.5, 1.5, 0, 0})), expected);
}

TEST(FunctionDescription, EveryTypeListsItsValuesInItsOwnOrder) {
    struct Case {
        GraphType type;
        GraphParameters p;
        const char* typePart;
    } const cases[] = {
        {GraphType::Triangle, {0, -2.5, 255, 9},
         "Bent Line Graph\r\n\t\t    Initial value:   0\r\n\t\t    Value at center:  -2.5\r\n\t\t    Final value:   255"},
        {GraphType::Bell, {0.5, 1.5, 0.4, 0.2},
         "Bell Curve\r\n\t\t    Peak value:   1.5\r\n\t\t    Base value:   0.5\r\n"
         "\t\t    Standard deviation (screen widths):   0.2"},
        {GraphType::Sine, {0.5, 1.5, 0.5, 3.14159265},
         "Periodic Function\r\n\t\t    Maximum value:   1.5\r\n\t\t    Minimum value:   0.5\r\n"
         "\t\t    Period:   0.5\r\n\t\t    Phase:   3.14159265"},
        {GraphType::Exponential, {0, 255, 10, 1},
         "Exponential function\r\n\t\t    Initial value:   0\r\n\t\t    Final value:   255\r\n"
         "\t\t    Growth constant:   10\r\n\t\t    Inverted:   1"},
        {GraphType::Unassigned, {}, "\t\t    Graph type unassigned"},
        {static_cast<GraphType>(9), {}, "\t\t    Graph type unassigned"},
    };
    for (const auto& c : cases) {
        const WeightingFunction fn = withType(c.type, c.p);
        const std::string head = "\r\n\tSingle factor weighting function: \r\n\t    Type: ";
        // The weighting block closes with a line break; the time step block below has none.
        EXPECT_EQ(describeWeightingFunction(fn), head + c.typePart + "\r\n");
        const std::string stepHead = "\r\n\tTime step function: \r\n\t    Type: ";
        EXPECT_EQ(describeTimeStepFunction(fn), stepHead + c.typePart);
    }
}

TEST(FunctionDescription, CustomGraphsGiveTheirPointCount) {
    WeightingFunction fn = withType(GraphType::Points, {});
    EXPECT_EQ(describeWeightingFunction(fn),
              "\r\n\tSingle factor weighting function: \r\n\t    Type: Custom graph containing 32 points\r\n");
    fn.points.assign(30, 1.0);
    EXPECT_EQ(describeTimeStepFunction(fn), "\r\n\tTime step function: \r\n\t    Type: Custom Graph Containing 30 points");
}

TEST(FunctionDescription, JoinedBlocksAreSeparatedByOneEmptyLine) {
    const std::string joined = describeWeightingFunction(withType(GraphType::Linear, {0, 255, 0, 0})) +
                               describeTimeStepFunction(withType(GraphType::Linear, {1, 1, 0, 0}));
    // The first block ends with a line break and the second begins with one, which together make
    // the empty line.
    EXPECT_NE(joined.find("Final value:   255\r\n\r\n\tTime step function: "), std::string::npos);
}

}  // namespace
}  // namespace vorda
