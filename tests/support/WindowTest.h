#pragma once
// Reaching a window's controls by name and working them as the user would.
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace vorda::test {

// The child of window with this objectName and type; fails the test and gives nullptr when there is none.
template <class T = QWidget>
T* control(QWidget& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString() << " of type " << T::staticMetaObject.className()
                      << " in " << window.metaObject()->className();
    return found;
}

// Clicks a button or triggers a menu item (QAction). Fails the test when the control is missing,
// disabled or hidden, since the user could not click it then.
void click(QWidget& window, const QString& name);

// Replaces the text of a line edit, text edit or editable combo box, raising its change signals.
void typeText(QWidget& window, const QString& name, const QString& text);

}  // namespace vorda::test
