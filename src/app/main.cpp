#include <QApplication>

#include "app/shell/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vorda::frmMain main;
    // The windows of the other parts plug in here (main.setOpener, setViewGroupFactory, ...).
    main.show();
    main.growByToolbar();
    return app.exec();
}
