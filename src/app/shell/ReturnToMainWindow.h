#pragma once
// A tool window that hid the main window while it was open gives it back when it closes.

namespace vorda {

// Shows the main window of Module1 again, in front and active; nothing when there is none.
void returnToMainWindow();

}  // namespace vorda
