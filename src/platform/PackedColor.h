#pragma once
// Packed colours (core/shell/PackedColor.h) as Qt colours, for painting and the colour dialog.
#include <QColor>

#include "core/shell/PackedColor.h"

namespace vorda {

inline QColor colorFromPacked(PackedColor packed) { return QColor::fromRgb(pixelFromPacked(packed)); }

inline PackedColor packedFromColor(const QColor& color) { return packedFromPixel(color.rgb()); }

}  // namespace vorda
