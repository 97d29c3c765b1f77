/*
 * Grabs windows into image files and reads single pixels back, converting between a window's
 * logical coordinates and the picture's device pixels.
 */
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace vorda::test {

QString screenshotFolder() {
    QString folder = qEnvironmentVariable("VORDA_SCREENSHOT_DIR");
    // The test binaries live in bin/ of the build folder.
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
    // The result is not checked here; a folder that cannot be made shows up as a failed save.
    QDir().mkpath(folder);
    return folder;
}

bool saveScreenshot(const QImage& picture, const QString& name) {
    return picture.save(QDir(screenshotFolder()).filePath(name));
}

// Both checks are non-fatal, so the caller gets the picture even when saving fails.
QImage takeScreenshot(QWidget& window, const QString& name) {
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.size(), window.size() * picture.devicePixelRatio()) << name.toStdString();
    EXPECT_TRUE(saveScreenshot(picture, name)) << name.toStdString();
    return picture;
}

QColor centreColour(const QImage& picture, const QWidget& window, const QWidget& control) {
    const QPoint centre = control.mapTo(&window, control.rect().center());
    // At ratio 2, a centre at 50,20 is read from pixel 100,40.
    return picture.pixelColor(centre * picture.devicePixelRatio());
}

}  // namespace vorda::test
