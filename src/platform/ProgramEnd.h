#pragma once
// The end of the program. Ending asks every window to close; a window that refuses (its question
// answered Cancel) keeps the program going, and Qt would not end it when that window closes later, as
// a tool window of the main window does not count as the last window. So once the end has been asked
// for, the program ends as soon as none of its windows is shown any more.

namespace vorda {

void endProgramWithLastWindow();

}  // namespace vorda
