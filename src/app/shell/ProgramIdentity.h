#pragma once
// The program's name, version and icon as its windows show them.
#include <QPixmap>
#include <QString>

namespace vorda {

// "VORDA"
QString programTitle();
// Major, minor and revision joined by ".": "1.0.0".
QString programVersion();
// The main window's caption, "VORDA Model " and the version; a second copy finds the running one by it.
QString mainWindowCaption();

// The program icon drawn at size x size pixels.
QPixmap programIcon(int size);

}  // namespace vorda
