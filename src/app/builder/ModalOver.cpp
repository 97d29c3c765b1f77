/*
 * Centres a dialog on its owner's frame before running it modally.
 */
#include "app/builder/ModalOver.h"

#include <QWidget>

#include "platform/Platform.h"

namespace vorda {

void showModalOver(QWidget& dialog, QWidget* owner) {
    // The flags are passed along because setParent without them would turn the dialog into an
    // embedded child.
    if (owner && dialog.parentWidget() != owner) dialog.setParent(owner, dialog.windowFlags());
    if (owner) {
        const QPoint centre = owner->frameGeometry().center();
        dialog.move(centre.x() - dialog.width() / 2, centre.y() - dialog.height() / 2);
    }
    platform().showModal(dialog);
}

}  // namespace vorda
