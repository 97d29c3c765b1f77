#pragma once
// Pictures the user names (step bitmaps, a picture to take colours from) read through Qt's image reader.
#include <QImage>
#include <QString>

namespace vorda {

// The picture at path; a null image when it cannot be read. Only a regular file reaches the image
// reader: a pipe would block its open for good and a device would feed it without end, so those (and
// a folder) are refused by their kind before anything is opened.
QImage readImageFile(const QString& path);

}  // namespace vorda
