#pragma once
// What frmView's files share: the cross-hair's arm length, the twips-to-pixels box and the settings in
// force. Only frmView*.cpp include this.
#include <QRect>
#include <cmath>

#include "app/shell/Module1.h"
#include "core/viewer/ViewerLayout.h"
#include "platform/Twips.h"

namespace vorda::view_window {

inline constexpr double kCrossSize = 240;

// The global settings in force.
inline const GlobalSettings& settings() { return module1().Settings; }

inline QRect pixelsOf(const TwipsBox& box) {
    return QRect(static_cast<int>(std::lround(box.left / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.top / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.width / kTwipsPerPixel)),
                 static_cast<int>(std::lround(box.height / kTwipsPerPixel)));
}

}  // namespace vorda::view_window
