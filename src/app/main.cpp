#include <QApplication>

#include "app/shell/OpenByExtension.h"
#include "app/shell/frmMain.h"
#include "app/viewer/frmPEdit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vorda::frmMain main;

    // The windows of the other parts, plugged into the main window's menus and toolbar.
    using vorda::MainWindowTool;
    main.setOpener(MainWindowTool::PaletteEditor, [&main] { vorda::frmPEdit::open(&main); });
    main.setPaletteLoader([&main](const QString& path) { vorda::frmPEdit::open(&main)->loadpal(path); });

    main.show();
    main.growByToolbar();
    // A file named on the command line, quotes and all.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    if (!commandLine.isEmpty()) vorda::OpenByExtension(commandLine);
    return app.exec();
}
