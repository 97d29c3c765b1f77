#include "app/shell/ReceiveBox.h"

#include <QLineEdit>

namespace vorda {

void receiveCommand(QLineEdit& txtReceive) {
    txtReceive.setEnabled(true);
    txtReceive.setFocus(Qt::ShortcutFocusReason);
}

void typeIntoReceiveBox(QLineEdit& txtReceive, const QString& text) {
    if (!text.isEmpty()) txtReceive.setText(txtReceive.text() + text);
}

void receiveBoxChanged(QLineEdit& txtReceive, const std::function<void(const QString&)>& openByExtension) {
    const QString text = txtReceive.text();
    if (text.size() <= 1 || !text.endsWith(u'?')) return;
    // Emptied before opening: the open may wait on a message box while a further hand-off arrives.
    txtReceive.clear();
    if (openByExtension) openByExtension(text.chopped(1));
}

}  // namespace vorda
