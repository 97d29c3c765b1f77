/*
 * Reads the main window from Module1 at each call and shows it before activating it, as a hidden
 * window cannot become active.
 */
#include "app/shell/ReturnToMainWindow.h"

#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"

namespace vorda {

void returnToMainWindow() {
    if (frmMain* main = module1().MainForm) {
        main->show();
        main->raise();
        main->activateWindow();
    }
}

}  // namespace vorda
