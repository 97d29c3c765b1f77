#pragma once
// Small helpers shared by the raster tool windows.
#include <QString>
#include <QWidget>
#include <string>

namespace vorda::rastertools {

template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

// A tool window has closed: its owner, the main window, is shown and brought to the front.
inline void showOwner(QWidget& window) {
    if (QWidget* owner = window.parentWidget()) {
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
}

}  // namespace vorda::rastertools
