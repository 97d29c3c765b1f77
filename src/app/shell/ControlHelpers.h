#pragma once
// Small helpers the windows build their controls with: a control named for the tests and the other
// windows, a control in bold, a frame with a bold caption whose contents keep the regular font, and a
// window centred on its screen.
#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace vorda {

template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

template <class W>
W* named(W* widget, const char* name, const QRect& place) {
    widget->setGeometry(place);
    return named(widget, name);
}

// A control written in the bold of its own font.
template <class W>
W* bold(W* widget) {
    QFont heavy = widget->font();
    heavy.setBold(true);
    widget->setFont(heavy);
    return widget;
}

// A control in a bold frame keeps the regular font.
template <class W>
W* plain(W* widget) {
    QFont normal = widget->font();
    normal.setBold(false);
    widget->setFont(normal);
    return widget;
}

// A frame with a bold caption; what it holds is written with plain().
inline QGroupBox* boldFrame(const QString& title, QWidget* parent) { return bold(new QGroupBox(title, parent)); }

inline void centreOnScreen(QWidget& window) {
    if (QScreen* screen = window.screen()) {
        QRect place = window.frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        window.move(place.topLeft());
    }
}

}  // namespace vorda
