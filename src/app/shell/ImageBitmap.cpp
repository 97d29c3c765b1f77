/*
 * Flattens a picture into one array of 32-bit pixels, top row first, and hands it to the bitmap
 * writer, turning a UserError into a message box and a false result.
 */
#include "app/shell/ImageBitmap.h"

#include "core/shell/BitmapFile.h"
#include "core/shell/UserError.h"
#include "platform/Platform.h"

#include <cstdint>
#include <vector>

namespace vorda {

bool saveImageAsBitmap(const QImage& image, const QString& path) {
    // Format_RGB32 keeps each pixel in one 32-bit word, which is what lets a scan line be read as
    // width integers below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + rgb.width());
    }
    try {
        writeBitmap(path.toStdString(), rgb.width(), rgb.height(), pixels);
    } catch (const UserError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

}  // namespace vorda
