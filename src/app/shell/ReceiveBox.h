#pragma once
// The receiving side of the single-instance hand-off in the main window: the hidden Receive command
// (F12) and the out-of-sight receive box `txtReceive`, whose text collects a handed-over path until
// its closing "?".
#include <QString>
#include <functional>

class QLineEdit;

namespace vorda {

// The Receive command: enables the box and gives it the focus, so what is typed next lands in it.
void receiveCommand(QLineEdit& txtReceive);

// Text handed over by a second copy, typed into the box (appended to what it holds) as the
// keystrokes would have been.
void typeIntoReceiveBox(QLineEdit& txtReceive, const QString& text);

// The box's Change: a text longer than one character whose last character is "?" is a complete
// path. The box is emptied, then the path without its "?" is opened. Any other text is kept to grow.
void receiveBoxChanged(QLineEdit& txtReceive, const std::function<void(const QString&)>& openByExtension);

}  // namespace vorda
