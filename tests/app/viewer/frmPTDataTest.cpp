/*
 * Checks how the form's numbered label pairs follow SetLabels: where new ones stand, which are
 * visible, and that a smaller count hides pairs instead of discarding them.
 */
#include "app/viewer/frmPTData.h"

#include "platform/Twips.h"
#include "support/WindowTest.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace vorda {
namespace {

// Pairs 1 ... count visible, the rest of those created hidden.
void expectVisiblePairs(const frmPTData& w, int count) {
    for (int i = 1; i <= w.highestPair(); ++i) {
        SCOPED_TRACE(i);
        // The form is never shown here, so isVisible() would be false throughout; isVisibleTo()
        // tells whether the label would appear with it.
        EXPECT_EQ(w.lblCH(i)->isVisibleTo(&w), i <= count);
        EXPECT_EQ(w.lblCV(i)->isVisibleTo(&w), i <= count);
    }
    EXPECT_TRUE(w.lblCH(0)->isVisibleTo(&w));
    EXPECT_TRUE(w.lblCV(0)->isVisibleTo(&w));
}

TEST(frmPTData, NewPairsStandThreeHundredTwipsApart) {
    frmPTData w;
    EXPECT_EQ(pixelsToTwips(w.lblCH(0)->x()), 120);
    EXPECT_EQ(pixelsToTwips(w.lblCV(0)->x()), 360);
    w.SetLabels(3);
    // Stops here if pairs are missing, before the loop dereferences their labels.
    ASSERT_EQ(w.highestPair(), 3);
    // Tops are 120 + 300 * i, so pair 3 stands at 1020.
    const int tops[] = {120, 420, 720, 1020};
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixelsToTwips(w.lblCH(i)->y()), tops[i]);
        EXPECT_EQ(pixelsToTwips(w.lblCV(i)->y()), tops[i]);
        EXPECT_EQ(w.lblCH(i)->objectName(), QStringLiteral("lblCH(%1)").arg(i));
    }
    expectVisiblePairs(w, 3);
    EXPECT_EQ(w.lblCH(4), nullptr);
}

TEST(frmPTData, SmallerCountHidesAndLargerShowsAgain) {
    frmPTData w;
    w.SetLabels(5);
    QLabel* third = w.lblCH(3);
    w.SetLabels(2);
    expectVisiblePairs(w, 2);
    EXPECT_EQ(w.highestPair(), 5);
    w.SetLabels(4);
    expectVisiblePairs(w, 4);
    EXPECT_EQ(w.highestPair(), 5);
    // The same pointer shows that the label was reused, not created anew.
    EXPECT_EQ(w.lblCH(3), third);
    EXPECT_EQ(pixelsToTwips(third->y()), 1020);
}

TEST(frmPTData, NoFieldsLeavesOnlyTheHeading) {
    frmPTData w;
    w.SetLabels(3);
    w.SetLabels(0);
    expectVisiblePairs(w, 0);
    // A negative count acts like 0.
    w.SetLabels(-2);
    expectVisiblePairs(w, 0);
}

}  // namespace
}  // namespace vorda
