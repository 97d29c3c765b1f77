#pragma once
// Pictures of windows for a person to look at. They go to the folder named by the environment variable
// VORDA_SCREENSHOT_DIR, else to "screenshots" in the build folder. A test that takes one also checks
// something of the picture (its size, a known pixel); the file alone proves nothing.
#include <QImage>
#include <QString>

namespace vorda::test {

// The folder, made when missing.
QString screenshotFolder();

// Saves picture as name (a file name such as "frmBuild.png") in the folder; false when it cannot be written.
bool saveScreenshot(const QImage& picture, const QString& name);

}  // namespace vorda::test
