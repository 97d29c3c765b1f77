#include "core/builder/FactorRows.h"

#include <cstddef>

namespace vorda {

std::vector<RowMove> compactionMoves(std::vector<bool> kept) {
    std::vector<RowMove> moves;
    const int n = static_cast<int>(kept.size()) - 1;
    auto taken = [&kept](int i) -> std::vector<bool>::reference { return kept[static_cast<std::size_t>(i)]; };
    for (int i = 2; i <= n; ++i) {
        if (!taken(i)) continue;
        // The lowest free slot below row i is right above the nearest taken slot (or slot 1).
        for (int j = i - 1; j >= 1; --j) {
            if (taken(j)) {
                if (j + 1 != i) {
                    moves.push_back({i, j + 1});
                    taken(j + 1) = true;
                    taken(i) = false;
                }
                break;
            }
            if (j == 1) {
                moves.push_back({i, 1});
                taken(1) = true;
                taken(i) = false;
            }
        }
    }
    return moves;
}

}  // namespace vorda
