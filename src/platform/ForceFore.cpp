/*
 * Makes the window visible first, so that raising and activating it can take effect.
 */
#include "platform/ForceFore.h"

#include <QWidget>

namespace vorda {

void ForceForeground(QWidget& window) {
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace vorda
