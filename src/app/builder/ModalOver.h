#pragma once
// The builders' dialogs are modal over the window that opens them and centred on it.
class QWidget;

namespace vorda {

// Makes owner the dialog's owner (the dialog then goes with it), centres the dialog on owner and shows
// it modally through the platform; returns when the dialog is closed.
void showModalOver(QWidget& dialog, QWidget* owner);

}  // namespace vorda
