#pragma once
// A picture saved as a bitmap file, one pixel per pixel of the picture.
#include <QImage>
#include <QString>

namespace vorda {

// Writes image to path; a failed write is reported to the user and leaves the old file. False then.
bool saveImageAsBitmap(const QImage& image, const QString& path);

}  // namespace vorda
