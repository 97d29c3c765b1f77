#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDir>

namespace vorda::test {

QString screenshotFolder() {
    QString folder = qEnvironmentVariable("VORDA_SCREENSHOT_DIR");
    // The test binaries live in bin/ of the build folder.
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(folder);
    return folder;
}

bool saveScreenshot(const QImage& picture, const QString& name) {
    return picture.save(QDir(screenshotFolder()).filePath(name));
}

}  // namespace vorda::test
