/*
 * Checks the weighting curves against formulas, worked values and refusals. sampleCurve turns a
 * type and four parameters into samples; generate and generateStepCurve do the same for a
 * WeightingFunction and, on success, also record the type, parameters, display range and points in
 * it. weightTable and stepCurve compute from a stored function again, so a recorded function has
 * to reproduce its curve. graphScale and graphY then turn the display range, which may arrive in
 * either order, into drawing positions.
 */
#include "core/weighting/CurveGenerators.h"

#include <cmath>
#include <gtest/gtest.h>

#include "core/weighting/CustomPoints.h"

namespace vorda {
namespace {

constexpr double kPi = 3.14159265358979;

// The formulas written out plainly, one sample at a time, to check the generators against.
double reference(GraphType type, const GraphParameters& p, int i, int n) {
    const double t = static_cast<double>(i) / n;
    switch (type) {
        case GraphType::Linear:
            return p[0] + (p[1] - p[0]) * t;
        case GraphType::Triangle: {
            const double x = 2 * t;
            // The peak p[1] sits at mid axis, with straight lines from p[0] and down or up to
            // p[2]. With {0, 255, 255} the second half is flat.
            return x <= 1 ? p[0] + (p[1] - p[0]) * x : p[2] + (p[1] - p[2]) * (2 - x);
        }
        case GraphType::Bell: {
            // A normal curve centred on p[2] with deviation p[3]. Subtracting the lower of its two
            // end values and dividing by what remains puts that end exactly on p[0] and the centre
            // on p[1]. A centre off the axis, such as 1.7, means p[1] is never reached.
            auto g = [&](double x) { return std::exp(-std::pow(x - p[2], 2) / (2 * p[3] * p[3])); };
            const double m = std::min(g(0), g(1));
            return p[0] + (p[1] - p[0]) * (g(t) - m) / (1 - m);
        }
        case GraphType::Sine:
            // The quarter-turn offset makes the curve start at p[1] when the phase p[3] is 0. A
            // full cycle takes 2 x p[2] of the axis, so 0.5 gives exactly one; adding 1 and
            // halving maps the sine onto 0 to 1.
            return p[0] + (p[1] - p[0]) * (std::sin(kPi * t / p[2] + kPi / 2 + p[3]) + 1) / 2;
        case GraphType::Exponential: {
            // Flag 1 negates the rate, and a negative rate stands for the reciprocal of its size:
            // 10 inverted becomes -10 and then 0.1, while -10 inverted is plain 10. A final k of 1
            // would divide by zero.
            double k = p[3] == 1 ? -p[2] : p[2];
            if (k < 0) k = -1 / k;
            return p[0] + (p[1] - p[0]) * (std::pow(k, t) - 1) / (k - 1);
        }
        default:
            // NaN fails any EXPECT_NEAR, so a type without a formula here can't pass unnoticed.
            return NAN;
    }
}

struct FormulaCase {
    GraphType type;
    GraphParameters p;
};

TEST(CurveGenerators, EveryGeneratorMatchesItsFormulaOverTheWholeAxis) {
    const FormulaCase cases[] = {
        {GraphType::Linear, {0, 255, 0, 0}},        {GraphType::Linear, {255, 0, 0, 0}},
        {GraphType::Linear, {-3.5, 12.25, 0, 0}},   {GraphType::Triangle, {0, 255, 255, 0}},
        {GraphType::Triangle, {0.5, 1.5, 0.5, 0}},  {GraphType::Triangle, {10, -2, 4, 0}},
        {GraphType::Bell, {0, 255, 0.5, 0.2}},      {GraphType::Bell, {1.5, 0.5, 0.3, 0.1}},
        {GraphType::Bell, {0, 100, 1.7, 0.4}},      {GraphType::Sine, {0, 255, 0.5, 0}},
        {GraphType::Sine, {0.5, 1.5, 1, 1.570796325}}, {GraphType::Sine, {-1, 1, 0.25, 3}},
        {GraphType::Exponential, {0, 255, 10, 0}},  {GraphType::Exponential, {0, 255, 10, 1}},
        {GraphType::Exponential, {0.5, 1.5, -4, 0}}, {GraphType::Exponential, {2, -2, 0.3, 1}},
    };
    for (const auto& c : cases) {
        // 255 is the weight table's interval count; 150 and 201 occur for time steps. 150 is even,
        // so sample 75 falls exactly on the triangle's peak, which the odd counts step over.
        for (int n : {255, 150, 201}) {
            CurveResult r = sampleCurve(c.type, c.p, n);
            ASSERT_TRUE(r.ok()) << r.refusal;
            ASSERT_EQ(r.curve.samples.size(), static_cast<size_t>(n + 1));
            // The tolerance grows with p[1], since rounding errors scale with the size of the
            // values.
            for (int i = 0; i <= n; ++i)
                EXPECT_NEAR(r.curve.samples[i], reference(c.type, c.p, i, n), 1e-9 * (1 + std::abs(c.p[1])))
                    << "type " << static_cast<int>(c.type) << " n " << n << " sample " << i;
        }
    }
}

struct Worked {
    const char* name;
    GraphType type;
    GraphParameters p;
    // The sample index, which in the 256-entry weight table is also the data value being weighted.
    int row;
    double value;
    double tolerance;
};

TEST(CurveGenerators, WorkedValuesOfTheWeightingTable) {
    // A tolerance of 0 demands the exact value. Rate 0 works as a step: 0 to the power 0 is 1,
    // giving the initial value at row 0, and 0 to a positive power is 0, giving the final value
    // from row 1 on.
    const Worked cases[] = {
        {"linear row 0", GraphType::Linear, {0, 255, 0, 0}, 0, 0, 0},
        {"linear row 200", GraphType::Linear, {0, 255, 0, 0}, 200, 200, 1e-12},
        {"flat linear", GraphType::Linear, {1, 1, 0, 0}, 77, 1, 0},
        {"falling linear", GraphType::Linear, {255, 0, 0, 0}, 255, 0, 1e-12},
        {"triangle row 127", GraphType::Triangle, {0, 255, 255, 0}, 127, 254, 1e-9},
        {"triangle row 128", GraphType::Triangle, {0, 255, 255, 0}, 128, 255, 0},
        {"triangle row 255", GraphType::Triangle, {0, 255, 255, 0}, 255, 255, 0},
        {"peak row 0", GraphType::Triangle, {0.5, 1.5, 0.5, 0}, 0, 0.5, 0},
        {"peak row 127", GraphType::Triangle, {0.5, 1.5, 0.5, 0}, 127, 1.4961, 5e-5},
        {"peak row 128", GraphType::Triangle, {0.5, 1.5, 0.5, 0}, 128, 1.4961, 5e-5},
        {"peak row 255", GraphType::Triangle, {0.5, 1.5, 0.5, 0}, 255, 0.5, 1e-12},
        {"bell row 0", GraphType::Bell, {0, 255, 0.5, 0.2}, 0, 0, 1e-12},
        {"bell row 127", GraphType::Bell, {0, 255, 0.5, 0.2}, 127, 254.987, 5e-4},
        {"bell row 128", GraphType::Bell, {0, 255, 0.5, 0.2}, 128, 254.987, 5e-4},
        {"bell row 255", GraphType::Bell, {0, 255, 0.5, 0.2}, 255, 0, 1e-12},
        {"sine row 0", GraphType::Sine, {0, 255, 0.5, 0}, 0, 255, 1e-9},
        {"sine row 64", GraphType::Sine, {0, 255, 0.5, 0}, 64, 126.71, 5e-3},
        {"sine row 127", GraphType::Sine, {0, 255, 0.5, 0}, 127, 0.0097, 5e-5},
        {"sine row 128", GraphType::Sine, {0, 255, 0.5, 0}, 128, 0.0097, 5e-5},
        {"sine row 191", GraphType::Sine, {0, 255, 0.5, 0}, 191, 126.71, 5e-3},
        {"sine row 255", GraphType::Sine, {0, 255, 0.5, 0}, 255, 255, 1e-9},
        {"exp row 0", GraphType::Exponential, {0, 255, 10, 0}, 0, 0, 0},
        {"exp row 128", GraphType::Exponential, {0, 255, 10, 0}, 128, 61.67, 5e-3},
        {"exp row 255", GraphType::Exponential, {0, 255, 10, 0}, 255, 255, 1e-9},
        {"inverted exp row 128", GraphType::Exponential, {0, 255, 10, 1}, 128, 194.14, 5e-3},
        {"inverted exp row 255", GraphType::Exponential, {0, 255, 10, 1}, 255, 255, 1e-9},
        {"negative rate row 128", GraphType::Exponential, {0, 255, -10, 1}, 128, 61.67, 5e-3},
        {"rate 0 row 0", GraphType::Exponential, {0.5, 1.5, 0, 0}, 0, 0.5, 0},
        {"rate 0 row 1", GraphType::Exponential, {0.5, 1.5, 0, 0}, 1, 1.5, 0},
        {"rate 0 row 255", GraphType::Exponential, {0.5, 1.5, 0, 0}, 255, 1.5, 0},
    };
    for (const auto& c : cases) {
        CurveResult r = sampleCurve(c.type, c.p, WeightCurveSteps);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.refusal;
        EXPECT_NEAR(r.curve.samples[c.row], c.value, c.tolerance) << c.name;
    }
}

TEST(CurveGenerators, TheSineUsesTheFifteenDigitPi) {
    // Repeats the sine's arithmetic at the end of the axis, including terms that look redundant.
    // The comparison below is for exact equality, so tidying the expression could change the last
    // bit and fail the test.
    auto lastSample = [](double pi) {
        const double x = 0 + (pi - 0) * 1.0;
        const double r = std::sin(x / 0.7 + pi / 2 + 0.3);
        return (1.0 - 0.0) * ((r + 1) / 2) + 0.0;
    };
    CurveResult r = sampleCurve(GraphType::Sine, {0, 1, 0.7, 0.3}, WeightCurveSteps);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.curve.samples[255], lastSample(3.14159265358979));
    // Shows that the chosen parameters can tell the two values of pi apart; without this the
    // equality above would prove little.
    EXPECT_NE(r.curve.samples[255], lastSample(std::acos(-1.0)));
}

TEST(CurveGenerators, TheDisplayRangeIsHandedOnAsTheTypeDefinesIt) {
    struct Case {
        GraphType type;
        GraphParameters p;
        double max, min;
    } const cases[] = {
        {GraphType::Linear, {255, 0, 0, 0}, 0, 255},           // final, initial: not ordered
        {GraphType::Triangle, {3, 1, 7, 0}, 7, 1},             // largest and smallest of the three
        {GraphType::Triangle, {5, 9, -2, 0}, 9, -2},
        {GraphType::Bell, {1.5, 0.5, 0.5, 0.2}, 0.5, 1.5},     // peak, base
        {GraphType::Sine, {2, 1, 0.5, 0}, 1, 2},               // max, min as typed
        {GraphType::Exponential, {4, 3, 10, 0}, 3, 4},         // final, initial
    };
    // Only the triangle sorts its values. The other types may hand on a max below the min, which
    // graphScale puts in order later.
    for (const auto& c : cases) {
        CurveResult r = sampleCurve(c.type, c.p, WeightCurveSteps);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.curve.rangeMax, c.max) << static_cast<int>(c.type);
        EXPECT_EQ(r.curve.rangeMin, c.min) << static_cast<int>(c.type);
    }
}

// Several cases fail in the arithmetic, not on a plain bad value. A deviation of 1e200 overflows
// when squared, leaving the bell at 1 everywhere and a zero divisor. A rate of -1 turns into 1,
// and -1e-310 into 1e310, beyond a double, as is the linear span of 3e308. Points and Unassigned
// have no formula to sample.
TEST(CurveGenerators, InvalidParametersLeaveTheFunctionAsItWasAndSayWhy) {
    struct Case {
        const char* name;
        GraphType type;
        GraphParameters p;
    } const cases[] = {
        {"bell without deviation", GraphType::Bell, {0, 255, 0.5, 0}},
        {"bell too wide to compute", GraphType::Bell, {0, 255, 0.5, 1e200}},
        {"growth rate 1", GraphType::Exponential, {0.5, 1.5, 1, 0}},
        {"growth rate 1 inverted", GraphType::Exponential, {0.5, 1.5, 1, 1}},
        {"growth rate -1", GraphType::Exponential, {0.5, 1.5, -1, 0}},
        {"growth rate -1 inverted", GraphType::Exponential, {0.5, 1.5, -1, 1}},
        {"sine without period", GraphType::Sine, {0, 255, 0, 0}},
        {"invert flag 2", GraphType::Exponential, {0, 255, 10, 2}},
        {"linear overflow", GraphType::Linear, {-1.5e308, 1.5e308, 0, 0}},
        {"exponential overflow", GraphType::Exponential, {0, 255, -1e-310, 0}},
        {"points", GraphType::Points, {0, 0, 0, 0}},
        {"unassigned", GraphType::Unassigned, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        WeightingFunction fn = defaultWeightingFunction();
        // Starts from a sine instead of the default, so a refusal that reset the function would
        // show up as a difference.
        ASSERT_TRUE(generate(fn, GraphType::Sine, {0, 255, 0.5, 0}).ok());
        const WeightingFunction before = fn;
        WeightTableResult r = generate(fn, c.type, c.p);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_FALSE(r.refusal.empty()) << c.name;
        EXPECT_TRUE(r.table.empty()) << c.name;
        EXPECT_EQ(fn, before) << c.name;

        WeightingFunction step = defaultTimeStepFunction(40);
        const WeightingFunction stepBefore = step;
        EXPECT_FALSE(generateStepCurve(step, c.type, c.p, 40).ok()) << c.name;
        EXPECT_EQ(step, stepBefore) << c.name;
    }
    WeightingFunction fn = defaultWeightingFunction();
    EXPECT_EQ(generate(fn, GraphType::Bell, {0, 255, 0.5, 0}).refusal, "The standard deviation must not be 0.");
    EXPECT_EQ(generate(fn, GraphType::Exponential, {0, 255, -1, 1}).refusal, "A growth rate of 1 or -1 gives no curve.");
    EXPECT_EQ(generate(fn, GraphType::Sine, {0, 255, 0, 0}).refusal, "The period must not be 0.");
}

TEST(CurveGenerators, AFreshFactorRegeneratesToWeightEqualsValue) {
    WeightingFunction fn = defaultWeightingFunction();
    WeightTableResult r = generate(fn, GraphType::Linear, fn.parametersOf(GraphType::Linear));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.table.size(), 256u);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(r.table[v], v);
    EXPECT_EQ(fn.type, GraphType::Linear);
    EXPECT_EQ(fn.displayMax, 255);
    EXPECT_EQ(fn.displayMin, 0);
    // Weight equals value in this table, so each point's weight also tells its position: 32 points
    // over 0 to 255 lie about 8.23 apart, which puts the second on 8.
    ASSERT_EQ(fn.pointCount(), 32);
    EXPECT_EQ(fn.points[1], 8);  // point 2 sits on value 8
    EXPECT_EQ(fn.points[31], 255);
}

TEST(CurveGenerators, GenerateRecordsTypeParametersAndPointsReadOffTheCurve) {
    WeightingFunction fn = defaultWeightingFunction();
    const GraphParameters bell{0.5, 1.5, 0.3, 0.15};
    WeightTableResult r = generate(fn, GraphType::Bell, bell);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(fn.type, GraphType::Bell);
    EXPECT_EQ(fn.parametersOf(GraphType::Bell), bell);
    EXPECT_EQ(fn.parametersOf(GraphType::Linear), (GraphParameters{0, 255, 0, 0}));  // other types keep theirs
    EXPECT_EQ(fn.displayMax, 1.5);  // peak, base
    EXPECT_EQ(fn.displayMin, 0.5);
    // pointPosition counts points from 1, the vector from 0. The points are table entries, so they
    // must match exactly.
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(fn.points[k - 1], r.table[pointPosition(k, 32, 255)]) << k;
    // The stored function gives the same table again.
    WeightTableResult again = weightTable(fn);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.table, r.table);
}

TEST(CurveGenerators, TheTableOfACustomGraphIsItsInterpolatedPoints) {
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = GraphType::Points;
    // Two points are enough: they sit at the ends of the axis and the rest is interpolated.
    fn.points = {0, 255};
    WeightTableResult r = weightTable(fn);
    ASSERT_TRUE(r.ok());
    for (int v = 0; v < 256; ++v) EXPECT_DOUBLE_EQ(r.table[v], v);
    fn.type = GraphType::Unassigned;
    EXPECT_FALSE(weightTable(fn).ok());
}

TEST(CurveGenerators, TimeStepCurvesSpanTheStepsAndGiveOneWeightPerStep) {
    // A new model's functions: flat at 1 over 201 intervals for 200 steps.
    WeightingFunction fn = defaultTimeStepFunction(200);
    // The point count follows the steps up to 30: 10 steps get 10 points, 200 get 30.
    EXPECT_EQ(fn.pointCount(), 30);
    StepCurveResult r = stepCurve(fn, 200);
    ASSERT_TRUE(r.ok());
    // 201 intervals have 202 samples, while the weights stay one per step.
    EXPECT_EQ(r.samples.size(), 202u);
    ASSERT_EQ(r.stepWeights.size(), 200u);
    for (float w : r.stepWeights) EXPECT_EQ(w, 1.0f);

    EXPECT_EQ(timeStepCurveSteps(10), 150);
    // The interval count is the larger of 150 and steps + 1, so 149 steps still give 150 and 150
    // steps are the first to give more.
    EXPECT_EQ(timeStepCurveSteps(149), 150);
    EXPECT_EQ(timeStepCurveSteps(150), 151);
    EXPECT_EQ(defaultTimeStepFunction(10).pointCount(), 10);

    // Rate 0 in the time-step editor: the first sample is the initial value, all others the final.
    WeightingFunction exp = defaultTimeStepFunction(12);
    StepCurveResult e = generateStepCurve(exp, GraphType::Exponential, {0.5, 1.5, 0, 0}, 12);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.samples.front(), 0.5);
    for (size_t j = 1; j < e.samples.size(); ++j) EXPECT_EQ(e.samples[j], 1.5);
    EXPECT_EQ(exp.type, GraphType::Exponential);
    EXPECT_EQ(exp.displayMax, 1.5);
    EXPECT_EQ(exp.displayMin, 0.5);
}

TEST(CurveGenerators, TimeStepPointsFollowTheCurve) {
    // As many points as steps: the points are the step weights themselves.
    WeightingFunction fn = defaultTimeStepFunction(20);
    StepCurveResult r = generateStepCurve(fn, GraphType::Sine, {0.5, 1.5, 0.5, 0}, 20);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(fn.pointCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fn.points[i], r.stepWeights[i]) << i;

    // Fewer points than steps: the points follow the whole curve, so spreading them over the steps
    // again gives the curve back rather than a stretch of its first steps.
    WeightingFunction few = defaultTimeStepFunction(100);
    StepCurveResult c = generateStepCurve(few, GraphType::Exponential, {0, 99, 10, 0}, 100);
    ASSERT_TRUE(c.ok());
    ASSERT_EQ(few.pointCount(), 30);
    // Points are held as doubles but carry float precision, like the step weights they are
    // compared with.
    for (double v : few.points) EXPECT_EQ(v, static_cast<float>(v));
    std::vector<float> spread = expandStepPoints(few.points, 100);
    for (int k = 0; k < 100; ++k) EXPECT_NEAR(spread[k], c.stepWeights[k], 1.0) << k;  // 1% of the range
}

TEST(CurveGenerators, GraphScaleOrdersWidensAndAddsMargins) {
    // Equal limits would leave no height to divide by, so they are moved apart by the widening,
    // here 1 each way. A tenth of the resulting range is then added at both ends: 2 + 0.2 and 0 -
    // 0.2.
    GraphScale flat = graphScale(1, 1, WeightRangeWidening);
    EXPECT_EQ(flat.curMax, 2);
    EXPECT_EQ(flat.curMin, 0);
    EXPECT_DOUBLE_EQ(flat.top, 2.2);
    EXPECT_DOUBLE_EQ(flat.bottom, -0.2);
    // y grows downwards from the top: (2.2 - 1) / 2.4 x 600 = 300.
    EXPECT_DOUBLE_EQ(graphY(flat, 1, 600), 300);  // a flat line at mid height

    GraphScale flatStep = graphScale(1, 1, StepRangeWidening);
    EXPECT_DOUBLE_EQ(flatStep.curMax, 1.1);
    EXPECT_DOUBLE_EQ(flatStep.curMin, 0.9);

    GraphScale falling = graphScale(0, 255, WeightRangeWidening);
    EXPECT_EQ(falling.curMax, 255);
    EXPECT_EQ(falling.curMin, 0);

    GraphScale s = graphScale(1.5, 0.5, WeightRangeWidening);
    // The margin is 0.1 of a total height of 1.2, hence a twelfth: 0.1 / 1.2 x 1200 = 100.
    EXPECT_NEAR(graphY(s, 1.5, 1200), 100, 1e-9);   // one twelfth from the top
    EXPECT_NEAR(graphY(s, 0.5, 1200), 1100, 1e-9);  // one twelfth from the bottom
}

}  // namespace
}  // namespace vorda
