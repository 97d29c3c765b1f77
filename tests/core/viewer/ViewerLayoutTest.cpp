#include "core/viewer/ViewerLayout.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

TEST(ViewerLayout, NewViewerHasOneBoxWithItsBarOnTheLeft) {
    const ViewerLayout l = layoutViewer({5550, 5550}, {5475, 4455}, 0, 0, 0);
    EXPECT_EQ(l.window, (TwipsSize{5550, 5550}));
    EXPECT_EQ(l.boxes[1], (TwipsBox{375, 60, 4980, 4275}));
    EXPECT_EQ(l.bars[1], (TwipsBox{60, 60, 255, 4275}));
}

TEST(ViewerLayout, FirstMapWidensOrHeightensTheWindowToItsProportions) {
    // 200 x 100: h = 4275, so w := 8550 and the window becomes 9120 wide.
    ViewerLayout wide = layoutViewer({5550, 5550}, {4980, 4275}, 0, 200, 100);
    EXPECT_EQ(wide.window, (TwipsSize{9120, 5550}));
    EXPECT_EQ(wide.boxes[1], (TwipsBox{375, 60, 8550, 4275}));
    // 100 x 200: w = 4980, so h := 9960 and the window becomes 11235 high.
    ViewerLayout tall = layoutViewer({5550, 5550}, {4980, 4275}, 0, 100, 200);
    EXPECT_EQ(tall.window, (TwipsSize{5550, 11235}));
    EXPECT_EQ(tall.boxes[1], (TwipsBox{375, 60, 4980, 9960}));
}

TEST(ViewerLayout, MapsTwoToFourKeepTheBoxSize) {
    const double w = 8550, h = 4275;
    // A second map: the window widens to 2w + 945, box 2 beside box 1 with its bar on the right.
    ViewerLayout two = layoutViewer({w + 570, h + 1275}, {w, h}, 2, 200, 100);
    EXPECT_EQ(two.window, (TwipsSize{2 * w + 945, h + 1275}));
    EXPECT_EQ(two.box, (TwipsSize{w, h}));
    EXPECT_EQ(two.boxes[2], (TwipsBox{w + 435, 60, w, h}));
    EXPECT_EQ(two.bars[2], (TwipsBox{2 * w + 495, 60, 255, h}));
    // A third map opens a second row at h + 120; the fourth shares it.
    ViewerLayout three = layoutViewer(two.window, two.box, 3, 200, 100);
    EXPECT_EQ(three.window, (TwipsSize{2 * w + 945, 2 * h + 1335}));
    EXPECT_EQ(three.boxes[3], (TwipsBox{375, h + 120, w, h}));
    EXPECT_EQ(three.bars[3], (TwipsBox{60, h + 120, 255, h}));
    ViewerLayout four = layoutViewer(three.window, three.box, 4, 200, 100);
    EXPECT_EQ(four.window, three.window);
    EXPECT_EQ(four.boxes[4], (TwipsBox{w + 435, h + 120, w, h}));
    EXPECT_EQ(four.bars[4], (TwipsBox{2 * w + 495, h + 120, 255, h}));
}

TEST(ViewerLayout, EmptiedColumnOrRowIsDropped) {
    const double w = 8550, h = 4275;
    // Two maps down to one: back to w + 570.
    ViewerLayout one = layoutViewer({2 * w + 945, h + 1275}, {w, h}, 1, 200, 100);
    EXPECT_EQ(one.window, (TwipsSize{w + 570, h + 1275}));
    EXPECT_EQ(one.box, (TwipsSize{w, h}));
    // Three down to two: the second row goes.
    ViewerLayout two = layoutViewer({2 * w + 945, 2 * h + 1335}, {w, h}, 2, 200, 100);
    EXPECT_EQ(two.window, (TwipsSize{2 * w + 945, h + 1275}));
}

TEST(ViewerLayout, SmallWindowGrowsToTheMinimumAndIsFittedAgain) {
    // 1500 x 1500: the height becomes 2000 and is fitted (box 930 x 930), then the width becomes 2000
    // and is fitted again (box 1430 x 1430): the window ends higher than 2000.
    ViewerLayout square = layoutViewer({1500, 1500}, {4980, 4275}, 1, 100, 100);
    EXPECT_EQ(square.window, (TwipsSize{2000, 2705}));
    EXPECT_EQ(square.box, (TwipsSize{1430, 1430}));
    ViewerLayout empty = layoutViewer({1500, 1500}, {4980, 4275}, 0, 0, 0);
    EXPECT_EQ(empty.window, (TwipsSize{2000, 2000}));
}

TEST(ViewerLayout, FitNeverShrinksAndLeavesAWindowWithoutGridAlone) {
    EXPECT_EQ(fitWindowToMap({5550, 5550}, 0, 0, 0), (TwipsSize{5550, 5550}));
    const TwipsSize fitted = fitWindowToMap({9000, 9000}, 1, 80, 60);
    EXPECT_GE(fitted.width, 9000);
    EXPECT_GE(fitted.height, 9000);
    const TwipsSize box = boxSizeFor(fitted, 1);
    EXPECT_DOUBLE_EQ(box.width / box.height, 80.0 / 60.0);
}

TEST(ViewerLayout, ExtremeProportionsAreCappedInsteadOfAskingForAHugeWindow) {
    const TwipsSize fitted = fitWindowToMap({5550, 5550}, 1, 32767, 1);
    EXPECT_EQ(fitted.width, kViewerMaxSide);
    const ViewerLayout l = layoutViewer({5550, 5550}, {4980, 4275}, 1, 32767, 1);
    EXPECT_LE(l.window.width, kViewerMaxSide);
    EXPECT_GT(l.box.width, 0);
    EXPECT_GT(l.box.height, 0);
}

}  // namespace
}  // namespace vorda
