#pragma once
// The suitability surface behind the title of the second splash picture: a smooth made-up surface,
// coloured from low (green) to high (red).
#include "core/shell/PackedColor.h"

#include <vector>

namespace vorda {

// width x height pixels, rows from the top. The surface's height s (0 to 1, a little beyond at its peaks)
// at (x / width, y / height) gives the red level 255 x s, cut to a whole number and held within 0 to 255
// (a cut, not a rounding: the picture is decoration, and the cut is what it has always shown); green falls
// by three quarters of red from 200, blue is 40.
std::vector<Pixel> splashSurface(int width, int height);

}  // namespace vorda
