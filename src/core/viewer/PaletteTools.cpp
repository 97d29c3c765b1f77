/*
 * Edits a colour table in place, working on red, green and blue separately as doubles and packing
 * them again after rounding. Gaps are filled by weighting the two nearest set entries, and the
 * ends by extending a straight line through two anchors. Smoothing thins the table, then runs the
 * end steps before the gap filling, which leaves no gaps for them to work from.
 */
#include "core/viewer/PaletteTools.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vorda {

namespace {

constexpr int kLast = 255;

bool isSet(const Palette& palette, int i) { return palette[static_cast<std::size_t>(i)] != 0; }

std::array<double, 3> components(PackedColor c) {
    const Rgb rgb = SplitColor(c);
    return {double(rgb.r), double(rgb.g), double(rgb.b)};
}

PackedColor colorOfRounded(const std::array<double, 3>& x) {
    return composeColor(roundToInteger(x[0]), roundToInteger(x[1]), roundToInteger(x[2]));
}

// The colour on the straight line through anchors a and b at index i, set when no component is
// negative. Returns whether it was set.
bool setOnLine(Palette& palette, int i, int a, int b) {
    const auto xa = components(palette[static_cast<std::size_t>(a)]);
    const auto xb = components(palette[static_cast<std::size_t>(b)]);
    std::array<double, 3> x{};
    for (std::size_t k = 0; k < 3; ++k) {
        // With anchors 10 and 20 holding 50 and 80, entry 0 gets 50 * 2 - 80 * 1 = 20. With 50 and
        // 120 it would get -20 and be refused.
        x[k] = xa[k] * (i - b) / double(a - b) + xb[k] * (i - a) / double(b - a);
        if (!(x[k] >= 0)) return false;
    }
    // Written only after all three components have passed, so a refused entry keeps its old value.
    palette[static_cast<std::size_t>(i)] = colorOfRounded(x);
    return true;
}

}  // namespace

void AutoFillPalette(Palette& palette) {
    for (int i = 0; i <= kLast; ++i) {
        if (isSet(palette, i)) continue;
        // Without a set entry above, this distance leads to entry 255, which is then unset and
        // read as black.
        int up = kLast - i;
        for (int j = i + 1; j <= kLast; ++j)
            if (isSet(palette, j)) {
                up = j - i;
                break;
            }
        int down = i;
        for (int j = i - 1; j >= 0; --j)
            if (isSet(palette, j)) {
                down = i - j;
                break;
            }
        const auto above = components(palette[static_cast<std::size_t>(i + up)]);
        const auto below = components(palette[static_cast<std::size_t>(i - down)]);
        std::array<double, 3> x{};
        // The divisor is at least 1, since up is 0 only at entry 255 and down only at entry 0.
        // Between 100 at entry 10 and 200 at entry 20, entry 11 gets (1 * 200 + 9 * 100) / 10 =
        // 110.
        for (std::size_t k = 0; k < 3; ++k) x[k] = (down * above[k] + up * below[k]) / (up + down);
        palette[static_cast<std::size_t>(i)] = colorOfRounded(x);
    }
}

void ExtrapolateFirstColor(Palette& palette) {
    int f = 1;
    while (f <= kLast && !isSet(palette, f)) ++f;
    int s = f + 1;
    while (s <= kLast && !isSet(palette, s)) ++s;
    // This also covers a table with nothing set above 0, where f is 256 and s is 257.
    if (s > kLast) return;
    for (int i = 0; i < f; ++i)
        if (setOnLine(palette, i, f, s)) return;
}

void ExtrapolateLastColor(Palette& palette) {
    int l = kLast;
    while (l >= 0 && !isSet(palette, l)) --l;
    int p = l - 1;
    while (p > 0 && !isSet(palette, p)) --p;
    // Entry 0 is no anchor here either, so a table with only entry 0 and one other entry set is
    // left alone.
    if (l < 0 || p <= 0) return;
    for (int i = kLast; i > l; --i)
        if (setOnLine(palette, i, l, p)) return;
}

void SmoothPalette(Palette& palette, int step) {
    step = std::max(step, 1);
    // The loop stops short of entry 255 to keep it. A step of 100 leaves entries 0, 100, 200 and
    // 255.
    for (int i = 0; i < kLast; ++i)
        if (i % step != 0) palette[static_cast<std::size_t>(i)] = 0;
    // Both ends go before the filling, which would otherwise blend them towards black.
    ExtrapolateFirstColor(palette);
    ExtrapolateLastColor(palette);
    AutoFillPalette(palette);
}

void ReversePalette(Palette& palette) { std::reverse(palette.begin(), palette.end()); }

void ClearRange(Palette& palette, int lower, int upper) {
    lower = std::max(lower, 0);
    upper = std::min(upper, kLast);
    for (int i = lower; i <= upper; ++i) palette[static_cast<std::size_t>(i)] = 0;
}

bool moveRangeFits(int lower, int count, int start) {
    const int size = kLast + 1;
    return lower >= 0 && count >= 0 && start >= 0 && lower + count <= size && start + count <= size;
}

void MoveRange(Palette& palette, int lower, int count, int start) {
    if (!moveRangeFits(lower, count, start)) return;
    const auto from = palette.begin() + lower;
    // The copy is needed because the fill below wipes the source. Moving 5 entries from 10 to 12
    // clears 10 and 11 and puts the old 10 to 14 in 12 to 16.
    const Palette old = palette;
    std::fill(from, from + count, 0);
    std::copy(old.begin() + lower, old.begin() + lower + count, palette.begin() + start);
}

}  // namespace vorda
