#include "core/shell/ClassColors.h"

#include <cstdlib>

namespace vorda {

int NearestClassColor(std::uint32_t colour) {
    const int blue = static_cast<int>(colour / 65536);
    const int green = static_cast<int>(colour % 65536 / 256);
    const int red = static_cast<int>(colour % 256);
    int best = 0;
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
