#pragma once
// Geometry given in twips (1/1440 inch) is laid out at 15 twips to the pixel.
#include <QRect>

namespace vorda {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel; an integer number of twips is never exactly half-way.
constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr double twipsToPixelsF(double twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A control's Left, Top, Width and Height in twips as a pixel rectangle.
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

}  // namespace vorda
