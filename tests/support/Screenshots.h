#pragma once
// Pictures of windows for a person to look at. They go to the folder named by the environment variable
// VORDA_SCREENSHOT_DIR, else to "screenshots" in the build folder. A test that takes one also checks
// something of the picture (its size, a known pixel); the file alone proves nothing.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

class QWidget;

namespace vorda::test {

// The folder, made when missing.
QString screenshotFolder();

// Saves picture as name (a file name such as "frmBuild.png") in the folder; false when it cannot be written.
bool saveScreenshot(const QImage& picture, const QString& name);

// Renders window, checks that the picture has the window's size, saves it as name and returns it for the
// test's checks of known pixels.
QImage takeScreenshot(QWidget& window, const QString& name);

// The colour at the centre of control in a picture of window (control lies inside window).
QColor centreColour(const QImage& picture, const QWidget& window, const QWidget& control);

}  // namespace vorda::test
