#pragma once
// The 0 to 255 stretch of a value range onto a palette's entries, and the rounding of a place on that
// scale to an entry (halves to the even neighbour). Inline: painters call these once per cell.
#include <cstdint>

namespace vorda {

inline constexpr int kNoEntry = -1;

namespace detail {
// Halves to even for |s| well below 2^51, without a library call: adding and taking away 1.5 * 2^52
// leaves the nearest whole number under the default rounding mode.
inline double roundSmall(double s) {
    constexpr double kMagic = 6755399441055744.0;
    return (s + kMagic) - kMagic;  // IEEE arithmetic: not folded away without fast-math
}
}  // namespace detail

// The entry at place s: s rounded, halves to even; kNoEntry when that lies outside 0 to 255 (NaN too).
inline int byteEntry(double s) {
    if (!(s >= -0.5 && s <= 255.5)) return kNoEntry;
    const int e = static_cast<int>(detail::roundSmall(s));
    return e >= 0 && e <= 255 ? e : kNoEntry;
}

// The entry at place s held within 0 to 255: below 0 (and NaN) is 0, 255 and above is 255.
inline int clampedByteEntry(double s) {
    if (!(s > 0)) return 0;
    if (s >= 255) return 255;
    return static_cast<int>(detail::roundSmall(s));
}

// The linear map of lo..hi onto 0..255. The writers and painters that use it differ on purpose in two
// ways, kept as options because their outputs are compared to the last bit:
// - Order: 255 x (v - lo) / (hi - lo), or the fraction (v - lo) / (hi - lo) first and then x 255;
// - Flat (hi == lo): divide anyway (infinite or NaN places, which no entry takes), stretch over lo..lo + 1,
//   or place every value at 0.
class ByteStretch {
public:
    enum class Order : std::uint8_t { ScaleThenDivide, DivideThenScale };
    enum class Flat : std::uint8_t { Divide, UnitSpan, Zero };

    ByteStretch(double lo, double hi, Order order = Order::ScaleThenDivide, Flat flat = Flat::Divide)
        : lo_(lo), span_(hi == lo && flat == Flat::UnitSpan ? (lo + 1) - lo : hi - lo), order_(order),
          zero_(hi == lo && flat == Flat::Zero) {}

    double place(double v) const {
        if (zero_) return 0;
        return order_ == Order::ScaleThenDivide ? 255 * (v - lo_) / span_ : (v - lo_) / span_ * 255;
    }
    // The stretch over lo..lo + span, for a caller that holds the span rather than the upper end.
    static ByteStretch withSpan(double lo, double span, Order order = Order::ScaleThenDivide) {
        ByteStretch s(lo, lo, order);
        s.span_ = span;
        return s;
    }

    int entry(double v) const { return byteEntry(place(v)); }
    int clampedEntry(double v) const { return clampedByteEntry(place(v)); }

private:
    double lo_;
    double span_;
    Order order_;
    bool zero_;
};

}  // namespace vorda
