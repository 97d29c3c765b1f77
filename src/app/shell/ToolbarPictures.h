#pragma once
// The nine pictures of the main window's toolbar, drawn rather than loaded so that the program needs
// no image files.
#include <QColor>
#include <QPixmap>
#include <array>

namespace vorda {

inline constexpr int kToolbarPictureSize = 64;
// Painted as the background of every picture and then made transparent.
inline const QColor kToolbarTransparentColor(185, 255, 160);

// Pictures 1 to 9 at indexes 0 to 8: viewer, palette editor, data preparation, raster tools, vector
// tools, insolation, single-pass model, time-step model, model evaluation.
std::array<QPixmap, 9> drawToolbarPictures();

}  // namespace vorda
