/*
 * Pure arithmetic for placing custom points: point numbers become horizontal positions, and
 * weights become heights and back. No state is kept, so callers pass the same width, height and
 * scale to each call. pointEditorScale supplies the scale on which weightAtHeight and
 * heightOfWeight undo each other.
 */
#include "core/weighting/PointEditor.h"

#include <cmath>
#include <utility>

namespace vorda {

double pointHandleLeft(int i, int pointCount, double graphWidth) {
    if (pointCount < 2 || i <= 1) return 0;
    if (i >= pointCount) return graphWidth - PointHandleSize;
    // The spacing is a 32-bit float, as the handles were always laid out.
    const float spacing = static_cast<float>(graphWidth / (pointCount - 1));
    // With 3 points on a width of 3260, the spacing is 1630 and handle 2 starts at 1550.
    return static_cast<double>(static_cast<float>(i - 1) * spacing) - PointHandleHalf;
}

double pointColumn(int i, int pointCount, double graphWidth) {
    if (pointCount < 2) return 0;
    return (i - 1) * graphWidth / (pointCount - 1);
}

double pointClickReach(int pointCount) {
    // 5 points give a reach of 600; from 12 points on, the floor of 250 applies.
    const double byCount = pointCount > 0 ? 3000.0 / pointCount : 3000.0;
    return byCount > 250 ? byCount : 250;
}

bool withinClickReach(double handleLeft, double clickX, int pointCount) {
    return std::abs(handleLeft + PointHandleHalf - clickX) <= pointClickReach(pointCount);
}

PointScale pointEditorScale(double max, double min) {
    PointScale s{max + 0.1 * (max - min), min - 0.1 * (max - min)};
    // A reversed range arrives upside down: max 0 and min 10 give -1 and 11, swapped to top 11 and
    // bottom -1.
    if (s.top < s.bottom) std::swap(s.top, s.bottom);
    if (s.top == s.bottom) {
        // heightOfWeight divides by top - bottom, so equal edges have to be moved apart.
        s.bottom -= 0.1;
        s.top += 0.1;
    }
    return s;
}

double weightAtHeight(const PointScale& scale, double y, double height) {
    return scale.bottom + (height - y) * (scale.top - scale.bottom) / height;
}

double heightOfWeight(const PointScale& scale, double w, double height) {
    return height * (scale.top - w) / (scale.top - scale.bottom);
}

}  // namespace vorda
