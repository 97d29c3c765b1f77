// Step lists: filling from a position with its capacity test, clearing, flipping, moving selected files
// and the position box's texts.
#include "core/timestep/StepLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vorda {
namespace {

using Texts = std::vector<std::string>;

// Labels that read as dates, as the calendar writes them.
Texts labels(int n) {
    Texts t;
    // Counting starts at 1, so index i holds the label of step i + 1: labels(4)[1] is "1/2/2004".
    for (int k = 1; k <= n; ++k) t.push_back("1/" + std::to_string(k) + "/2004");
    return t;
}

// Starts with no step selected and switches on the given zero-based indexes. The indexes are not
// checked, so each must be below n.
StepSelection selection(std::size_t n, std::initializer_list<std::size_t> on) {
    StepSelection s(n, false);
    for (std::size_t i : on) s[i] = true;
    return s;
}

TEST(StepLists, FillFromAPosition) {
    struct Case {
        const char* what;
        int position;
        Texts paths;
        Texts refused;
        int added;
        bool exceeded;
        std::optional<int> next;
        std::vector<std::size_t> filled;  // indexes holding the accepted paths, in order
    };
    // Positions count from 1 and indexes from 0, so position 9 fills indexes 8 and 9 and leaves
    // the third file over: added is 2 and exceeded is true. The next position is the start plus
    // the files added, as in 1 + 2 = 3. It is empty once the last step is filled, so only exceeded
    // tells an overflow from an exact fill. With no file it is 0, not the start position.
    const Case cases[] = {
        {"position 9 of 10, three files", 9, {"/a.asc", "/b.asc", "/c.asc"}, {}, 2, true, std::nullopt, {8, 9}},
        {"position 1, two files", 1, {"/a.asc", "/b.asc"}, {}, 2, false, 3, {0, 1}},
        {"no file", 1, {}, {}, 0, false, 0, {}},
        {"a refused file is skipped", 2, {"/a.asc", "/bad.asc", "/b.asc"}, {"/bad.asc"}, 2, false, 4, {1, 2}},
        {"filling the last step exactly", 9, {"/a.asc", "/b.asc"}, {}, 2, false, std::nullopt, {8, 9}},
        // The capacity test comes first: a refused file past the end still ends the fill.
        {"one more, refused, file", 10, {"/a.asc", "/bad.asc"}, {"/bad.asc"}, 1, true, std::nullopt, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Texts l = labels(10);
        StepList list = dateLabelList(l);
        // The callback returns true to accept a path. A refused one uses up no step: from position
        // 2, "/a.asc" and "/b.asc" land on indexes 1 and 2, side by side.
        const StepFill fill = fillSteps(list, c.position, c.paths, [&](const std::string& p) {
            return std::find(c.refused.begin(), c.refused.end(), p) == c.refused.end();
        });
        EXPECT_EQ(fill.added, c.added);
        EXPECT_EQ(fill.exceeded, c.exceeded);
        EXPECT_EQ(fill.nextPosition, c.next);
        // Steps outside the fill must keep their labels, so the expected list starts as the
        // labels. The bound on n covers accepted paths that found no step, such as "/c.asc" in the
        // first case.
        Texts expected = l;
        std::size_t n = 0;
        for (const std::string& p : c.paths)
            if (std::find(c.refused.begin(), c.refused.end(), p) == c.refused.end() && n < c.filled.size())
                expected[c.filled[n++]] = p;
        EXPECT_EQ(list, expected);
    }
}

TEST(StepLists, ClearFlipAndMove) {
    const Texts l = labels(4);
    StepList list{"/A", "/B", "/C", "/D"};
    clearSteps(list, l, selection(4, {1, 2}));
    EXPECT_EQ(list, (Texts{"/A", l[1], l[2], "/D"}));

    // Files are mirrored but labels belong to their position. The empty steps 1 and 2 trade
    // places, yet index 1 still reads l[1], not l[2].
    flipSteps(list, l);
    EXPECT_EQ(list, (Texts{"/D", l[1], l[2], "/A"}));

    const Texts l3 = labels(3);
    StepList odd{"/A", "/B", l3[2]};
    flipSteps(odd, l3);
    EXPECT_EQ(odd, (Texts{l3[0], "/B", "/A"}));

    struct Move {
        const char* what;
        StepList before;
        std::initializer_list<std::size_t> selected;
        bool earlier;
        StepList after;
        StepSelection selectedAfter;
    };
    // A step left empty by a move takes the label of its own index: "/B" going from 1 to 0 leaves
    // l[1] behind. The selection follows the moved files, and stays where it is when nothing can
    // move.
    const Move moves[] = {
        {"B up over an empty step", {l[0], "/B", l[2], l[3]}, {1}, true, {"/B", l[1], l[2], l[3]}, selection(4, {0})},
        {"B up over A", {"/A", "/B", l[2], l[3]}, {1}, true, {"/B", "/A", l[2], l[3]}, selection(4, {0})},
        {"a block up", {l[0], "/B", "/C", l[3]}, {1, 2}, true, {"/B", "/C", l[2], l[3]}, selection(4, {0, 1})},
        {"a block down", {l[0], "/B", "/C", l[3]}, {1, 2}, false, {l[0], l[1], "/B", "/C"}, selection(4, {2, 3})},
        {"the first entry does not move up", {"/A", l[1], l[2], l[3]}, {0}, true, {"/A", l[1], l[2], l[3]}, selection(4, {0})},
        {"the last entry does not move down", {l[0], l[1], l[2], "/D"}, {3}, false, {l[0], l[1], l[2], "/D"}, selection(4, {3})},
        {"a date does not move", {"/A", l[1], l[2], l[3]}, {1}, true, {"/A", l[1], l[2], l[3]}, selection(4, {1})},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        StepList moved = m.before;
        StepSelection s = selection(4, m.selected);
        if (m.earlier)
            moveStepsEarlier(moved, l, s);
        else
            moveStepsLater(moved, l, s);
        EXPECT_EQ(moved, m.after);
        EXPECT_EQ(s, m.selectedAfter);
    }
}

TEST(StepLists, PositionBox) {
    // A position above the last step is cut to the last one and comes back with a leading blank,
    // which positionIndex and isValidAddPosition must therefore accept.
    EXPECT_EQ(clampedPositionText("25", 10), " 10");
    EXPECT_EQ(clampedPositionText("", 10), "1");
    EXPECT_EQ(clampedPositionText("abc", 10), "1");
    EXPECT_EQ(clampedPositionText("0", 10), "1");
    EXPECT_EQ(clampedPositionText("7", 10), "7");
    EXPECT_EQ(positionIndex(" 10", 10), 9);
    EXPECT_EQ(positionIndex("1", 10), 0);
    EXPECT_EQ(positionIndex("11", 10), std::nullopt);
    // The first selected index counts, turned into a position: index 1 gives 2.
    EXPECT_EQ(echoedPosition({false, true, true}), 2);
    EXPECT_EQ(echoedPosition({false, false}), 3) << "none selected: one past the last";

    for (const char* bad : {"2.5", "0", "abc", "11", ""}) EXPECT_FALSE(isValidAddPosition(bad, 10)) << bad;
    for (const char* good : {"1", "10", " 10"}) EXPECT_TRUE(isValidAddPosition(good, 10)) << good;
    EXPECT_EQ(invalidAddPositionMessage(10), "Not a Valid Add Position (must be a time step between 1 and 10)!");
}

}  // namespace
}  // namespace vorda
