// The time-step model's per-factor state as step 2's rows change under it: each remaining factor keeps
// its own settings, new factors start from the defaults.
#include <gtest/gtest.h>

#include "app/timestep/TimeStepFunctionState.h"
#include "app/timestep/FactorBehaviourStep.h"

namespace vorda {
namespace {

TEST(StepFunctionStateTest, KeepFactorsRenumbersFunctionsWeightsAndCurves) {
    TimeStepFunctionState state;
    state.resetAll(3, 4);
    for (int f = 1; f <= 3; ++f) {
        state.Functions[static_cast<std::size_t>(f)].displayMax = 10.0 * f;
        for (int s = 1; s <= 4; ++s) state.TimeStepWeights(s, f) = static_cast<float>(10 * f + s);
        state.StepCurveSamples(f, 0) = 100.0 * f;
    }
    // Factor 2 gone, factor 3 moved up, a new factor at the end.
    keepStepFunctions(state, {1, 3, 0}, 4);

    ASSERT_EQ(state.Functions.size(), 4u);
    EXPECT_EQ(state.Functions[1].displayMax, 10.0);
    EXPECT_EQ(state.Functions[2].displayMax, 30.0);
    EXPECT_EQ(state.Functions[3], defaultTimeStepFunction(4));
    EXPECT_EQ(state.TimeStepWeights.last2(), 3);
    EXPECT_EQ(state.TimeStepWeights(4, 2), 34.0F);
    EXPECT_EQ(state.TimeStepWeights(1, 3), 1.0F);
    EXPECT_EQ(state.StepCurveSamples(2, 0), 300.0);
    EXPECT_EQ(state.StepCurveSamples(3, 0), 1.0);

    keepStepFunctions(state, {}, 4);
    EXPECT_EQ(state.Functions.size(), 1u);
}

class RecordingStep3 : public FactorBehaviourStep {
public:
    void setFactorList(const QStringList&) override {}
    QStringList lstFactors() const override { return {}; }
    void updateMe() override {}
    void keepFactors(const std::vector<int>& s) override { sources = s; }
    std::vector<int> sources;
};

TEST(FactorBehaviourStepTest, CountChangeKeepsTheFirstFactors) {
    RecordingStep3 step3;
    step3.ChngTSF(3, 5);
    EXPECT_EQ(step3.sources, (std::vector<int>{1, 2, 3, 0, 0}));
    step3.ChngTSF(3, 1);
    EXPECT_EQ(step3.sources, (std::vector<int>{1}));
    step3.ChngTSF(2, 0);
    EXPECT_TRUE(step3.sources.empty());
}

}  // namespace
}  // namespace vorda
