#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("VORDA Model %1.%2.%3")
                         .arg(VORDA_VERSION_MAJOR).arg(VORDA_VERSION_MINOR).arg(VORDA_VERSION_PATCH));
    w.show();
    return app.exec();
}
