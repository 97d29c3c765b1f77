#pragma once
// Input as it arrives from the user, through the program's event filters (while long work yields only
// its Stop takes it), unlike click(), which calls the control directly: a left click in the middle of a
// widget, a key typed into a widget, and the shortcut of a menu item.
#include <QString>
#include <Qt>

class QAction;
class QWidget;

namespace vorda::test {

void userClick(QWidget& widget);
void userKey(QWidget& widget, Qt::Key key, const QString& text = {});
void userShortcut(QAction& action);

}  // namespace vorda::test
