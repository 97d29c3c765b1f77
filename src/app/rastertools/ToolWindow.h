#pragma once
// Small helpers shared by the raster tool windows.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vorda::rastertools {

// A tool window has closed: its owner, the main window, is shown and brought to the front.
inline void showOwner(QWidget& window) {
    if (QWidget* owner = window.parentWidget()) {
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
}

// Enter and Return press the window's default button while it is enabled; true when the key was taken.
inline bool pressDefaultButton(const QKeyEvent& event, QPushButton& button) {
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || !button.isEnabled()) return false;
    button.click();
    return true;
}

}  // namespace vorda::rastertools
