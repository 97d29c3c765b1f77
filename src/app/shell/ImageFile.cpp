/*
 * Loads a picture in two steps, the || running image.load only after the kind test passes.
 */
#include "app/shell/ImageFile.h"

#include "core/shell/ByteSource.h"

#include <QFile>

namespace vorda {

QImage readImageFile(const QString& path) {
    QImage image;
    if (pathKind(QFile::encodeName(path).toStdString()) != PathKind::File || !image.load(path)) return {};
    return image;
}

}  // namespace vorda
