#pragma once
// Reference colours of the classes a topographic map tile is reduced to when it becomes a grid.
#include <array>
#include <cstdint>

namespace vorda {

struct ClassColor {
    int red;
    int green;
    int blue;
};

inline constexpr std::array<ClassColor, 13> ClassColors = {{
    {0, 0, 0},       {255, 255, 255}, {0, 151, 164},   {203, 0, 23},    {131, 66, 37},
    {201, 234, 157}, {137, 51, 128},  {255, 234, 0},   {167, 226, 226}, {255, 184, 184},
    {218, 179, 214}, {209, 209, 209}, {207, 164, 142},
}};

// The class 0 to 12 whose reference colour is nearest to the packed colour (red + 256 x green +
// 65536 x blue) by the sum of the absolute component differences; the lowest class wins a tie.
int NearestClassColor(std::uint32_t colour);

}  // namespace vorda
