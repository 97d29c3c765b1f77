/*
 * Finds the class of a packed colour by splitting it into components and measuring its distance to
 * each table entry.
 */
#include "core/shell/ClassColors.h"

#include "core/shell/PackedColor.h"

#include <cstdlib>

namespace vorda {

int NearestClassColor(std::uint32_t colour) {
    const auto [red, green, blue] = SplitColor(colour);
    int best = 0;
    // Above the largest distance between byte components, 3 x 255 = 765, so the first class
    // replaces it.
    int bestDistance = 1000;
    for (int k = 0; k < static_cast<int>(ClassColors.size()); ++k) {
        const ClassColor& c = ClassColors[k];
        int distance = std::abs(red - c.red) + std::abs(green - c.green) + std::abs(blue - c.blue);
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace vorda
