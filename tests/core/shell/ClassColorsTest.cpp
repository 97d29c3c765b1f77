/*
 * Checks that a packed colour is assigned to the class whose reference colour is nearest.
 */
#include "core/shell/ClassColors.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

// Red takes the lowest byte: 255, 234, 0 packs to 255 + 256 x 234 = 60159.
std::uint32_t packed(int r, int g, int b) { return static_cast<std::uint32_t>(r + 256 * g + 65536 * b); }

TEST(ClassColors, EveryReferenceColourMapsToItsOwnClass) {
    // This holds only while the table has no duplicate colours: on a tie the lower class wins, so
    // a repeated colour would return the earlier index.
    for (int k = 0; k < static_cast<int>(ClassColors.size()); ++k) {
        const ClassColor& c = ClassColors[k];
        EXPECT_EQ(NearestClassColor(packed(c.red, c.green, c.blue)), k);
    }
    EXPECT_EQ(NearestClassColor(packed(255, 234, 0)), 7);
    EXPECT_EQ(NearestClassColor(packed(255, 255, 255)), 1);
}

TEST(ClassColors, NearestByComponentDistance) {
    struct Case {
        int r, g, b;
        int cls;
    };
    const Case cases[] = {
        {255, 0, 0, 3},  // distance 75 to class 3, 368 to class 9
        {10, 10, 10, 0},
        {208, 208, 208, 11},
        {250, 240, 5, 7},
        {129, 51, 78, 4},  // distance 58 to both class 4 and class 6: the lower class wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestClassColor(packed(c.r, c.g, c.b)), c.cls) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
}  // namespace vorda
