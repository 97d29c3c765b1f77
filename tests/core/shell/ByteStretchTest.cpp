/*
 * Checks how a number range is mapped onto the table entries 0 to 255. A value first becomes a
 * place, a double that may lie outside 0 to 255, be infinite or be NaN. The place is then rounded
 * to an entry, which either reports kNoEntry outside the table or is clamped to its nearer end.
 * The tests take the two stages apart first, then run them together, and last build the same
 * object from a span instead of an upper end.
 */
#include "core/shell/ByteStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorda {
namespace {

// NaN compares unequal to everything, itself included, so as an expected place it serves as a
// marker that needs its own check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounding comes before the range check. So -0.5 still gives entry 0, while -0.51 rounds to -1 and
// has no entry. Clamping has an answer for NaN too: entry 0.
TEST(ByteStretchTest, PlaceToEntry) {
    struct Case {
        double place;
        int entry;    // byteEntry
        int clamped;  // clampedByteEntry
    } cases[] = {
        {0, 0, 0},
        {255, 255, 255},
        {127.5, 128, 128},  // halves to the even neighbour
        {126.5, 126, 126},
        {0.5, 0, 0},
        {254.5, 254, 254},
        {-0.5, 0, 0},  // rounds to 0, inside
        {-0.51, kNoEntry, 0},
        {255.5, kNoEntry, 255},  // rounds to 256
        {255.49, 255, 255},
        {-3, kNoEntry, 0},
        {300, kNoEntry, 255},
        {1e300, kNoEntry, 255},
        {-1e300, kNoEntry, 0},
        {kInf, kNoEntry, 255},
        {-kInf, kNoEntry, 0},
        {kNaN, kNoEntry, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(byteEntry(c.place), c.entry) << c.place;
        EXPECT_EQ(clampedByteEntry(c.place), c.clamped) << c.place;
    }
}

// ScaleThenDivide computes 255 x (v - lo) / (hi - lo): for 25 in 10..20 that is 255 x 15 / 10 =
// 382.5. With lo equal to hi, Divide lets the division by zero yield NaN or an infinity, UnitSpan
// divides by 1 instead (0.5 x 255 = 127.5), and Zero gives 0 even for a NaN value.
TEST(ByteStretchTest, Places) {
    using Order = ByteStretch::Order;
    using Flat = ByteStretch::Flat;
    constexpr Order kScale = Order::ScaleThenDivide, kDivide = Order::DivideThenScale;
    struct Case {
        double lo, hi;
        Order order;
        Flat flat;
        double v;
        double place;  // NaN: not a number
    } cases[] = {
        {10, 20, kScale, Flat::Divide, 10, 0},
        {10, 20, kScale, Flat::Divide, 20, 255},
        {10, 20, kScale, Flat::Divide, 15, 127.5},
        {10, 20, kScale, Flat::Divide, 25, 382.5},  // outside the range: not held in
        {10, 20, kScale, Flat::Divide, 5, -127.5},
        {20, 10, kScale, Flat::Divide, 10, 255},  // a reversed range stretches reversed
        // The two orders round 255 x 0.1 and 0.1 / 0.6 differently: 42.5 against 42.50000000000001.
        {0, 0.6, kScale, Flat::Divide, 0.1, 42.5},
        {0, 0.6, kDivide, Flat::Divide, 0.1, 42.50000000000001},
        {0, 3, kScale, Flat::Divide, 0.3, 25.5},
        {0, 3, kDivide, Flat::Divide, 0.3, 25.499999999999996},
        // A flat range.
        {5, 5, kScale, Flat::Divide, 5, kNaN},
        {5, 5, kScale, Flat::Divide, 6, kInf},
        {5, 5, kScale, Flat::Divide, 4, -kInf},
        {5, 5, kScale, Flat::UnitSpan, 5.5, 127.5},
        {5, 5, kDivide, Flat::UnitSpan, 6, 255},
        {5, 5, kScale, Flat::Zero, 9, 0},
        {5, 5, kScale, Flat::Zero, kNaN, 0},
        // The flat options leave a range with a span alone.
        {0, 10, kScale, Flat::UnitSpan, 5, 127.5},
        {0, 10, kScale, Flat::Zero, 5, 127.5},
        // No-number values stay no numbers.
        {0, 10, kScale, Flat::Divide, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        const double got = ByteStretch(c.lo, c.hi, c.order, c.flat).place(c.v);
        // The other places are compared exactly, without a tolerance, because the two orders
        // differ only in the last digits. Infinities compare equal and need no branch.
        if (std::isnan(c.place))
            EXPECT_TRUE(std::isnan(got)) << c.lo << ".." << c.hi << " " << c.v << ": " << got;
        else
            EXPECT_EQ(got, c.place) << c.lo << ".." << c.hi << " " << c.v;
    }
}

// The last digits matter once a place is rounded: 0.1 in 0..0.6 lands on 42.5 and goes to the even
// 42 when scaled first, but just above 42.5 and so to 43 when divided first.
TEST(ByteStretchTest, Entries) {
    using Order = ByteStretch::Order;
    struct Case {
        double lo, hi;
        Order order;
        double v;
        int entry;
        int clamped;
    } cases[] = {
        {10, 20, Order::ScaleThenDivide, 15, 128, 128},
        {10, 20, Order::ScaleThenDivide, 9.99, 0, 0},  // -0.255 rounds to 0
        {10, 20, Order::ScaleThenDivide, 9.9, kNoEntry, 0},
        {10, 20, Order::ScaleThenDivide, 20.1, kNoEntry, 255},
        {0, 0.6, Order::ScaleThenDivide, 0.1, 42, 42},
        {0, 0.6, Order::DivideThenScale, 0.1, 43, 43},
        {5, 5, Order::ScaleThenDivide, 5, kNoEntry, 0},  // flat, divided: NaN
        {5, 5, Order::ScaleThenDivide, 6, kNoEntry, 255},
    };
    for (const Case& c : cases) {
        // No flat option is passed, so the two 5..5 rows also fix the default: dividing by the
        // zero span.
        const ByteStretch s(c.lo, c.hi, c.order);
        EXPECT_EQ(s.entry(c.v), c.entry) << c.lo << ".." << c.hi << " " << c.v;
        EXPECT_EQ(s.clampedEntry(c.v), c.clamped) << c.lo << ".." << c.hi << " " << c.v;
    }
}

TEST(ByteStretchTest, SpanGivenRatherThanUpperEnd) {
    EXPECT_EQ(ByteStretch::withSpan(10, 10).place(15), 127.5);
    EXPECT_EQ(ByteStretch::withSpan(10, 1).place(10.5), 127.5);
    // The span as given, not recomputed from an upper end: (0.1 + 0.2) - 0.1 is 0.20000000000000004,
    // over which 0.3 would be at 254.99999999999991.
    EXPECT_EQ(ByteStretch::withSpan(0.1, 0.2).place(0.3), 254.99999999999994);
    // The order reaches the result through this factory as well: the same place as for the range
    // 0..0.6 above.
    EXPECT_EQ(ByteStretch::withSpan(0, 0.6, ByteStretch::Order::DivideThenScale).place(0.1), 42.50000000000001);
}

}  // namespace
}  // namespace vorda
