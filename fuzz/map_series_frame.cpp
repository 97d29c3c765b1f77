// A map-series video frame (MapSeriesFrame::drawMap): the grid drawn into the second of two pictures of
// the size it claims (3 x 2 when it claims none or a large one), and into a 4 x 3 frame as well, which
// most grids do not fit.
#include "FuzzInput.h"

#include "core/animation/MapSeriesFrames.h"

#include <array>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/map.asc";
    std::array<Pixel, 256> palette{};
    for (std::size_t k = 0; k < palette.size(); ++k) palette[k] = 0xFF000000u | static_cast<Pixel>(k * 0x010101u);
    fuzz::readAsFile(path, data, size, [&] {
        const auto [ncols, nrows] = fuzz::maskSize(path);
        for (const auto& [c, r] : {std::pair{ncols, nrows}, std::pair{4, 3}}) {
            MapSeriesFrame frame(mapSeriesLayout(c, r, 2, {1, 2, 0, 0}, 2), c, r, 0xFF808080u);
            int yields = 0;
            frame.drawMap(path, 2, palette, 0xFFFF0000u, [&] { ++yields; });
        }
    });
    return 0;
}
