// Pictures read by name: a picture file loads; what is no regular file is refused by its kind.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "app/shell/ImageFile.h"

namespace vorda {
namespace {

TEST(ReadImageFile, APictureLoadsAndWhatIsNoRegularFileIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("step.bmp"));
    QImage written(3, 2, QImage::Format_RGB32);
    written.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(written.save(picture));
    EXPECT_EQ(readImageFile(picture).convertToFormat(QImage::Format_RGB32), written);

    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_symlink("/dev/zero", root / "device.bmp");
    ASSERT_EQ(::mkfifo((root / "pipe.bmp").c_str(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    for (const char* name : {"missing.bmp", "device.bmp", "pipe.bmp", "folder.bmp"})
        EXPECT_TRUE(readImageFile(dir.filePath(QString::fromLatin1(name))).isNull()) << name;
}

}  // namespace
}  // namespace vorda
