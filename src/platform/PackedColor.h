#pragma once
// Colours stored as one number: R + 256 * G + 65536 * B.
#include <QColor>

namespace vorda {

inline QColor colorFromPacked(int packed) {
    return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

inline int packedFromColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

}  // namespace vorda
