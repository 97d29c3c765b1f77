#pragma once
// Bringing a window of this program to the front.
class QWidget;

namespace vorda {

// Restores the window when minimised, otherwise shows it as it is, raises it and asks for the
// focus. The window system has the last word on focus; the window is raised in any case.
void ForceForeground(QWidget& window);

}  // namespace vorda
