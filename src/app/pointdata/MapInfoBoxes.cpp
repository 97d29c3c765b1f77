/*
 * Fills five map boxes from the header of a grid file picked in a dialog. Both loaders end in
 * fill(); the constraint loader first has the file tested. A cancelled dialog leaves the boxes as
 * they were, and a read error is shown as a message instead of leaving the function.
 */
#include "app/pointdata/MapInfoBoxes.h"

#include <QLineEdit>

#include "app/shell/ModelLifecycle.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileReadError.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

const QString kGridFilter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");

// Throws FileReadError when the grid cannot be read.
void fill(const MapInfoBoxes& boxes, const std::string& path) {
    // The whole header is read before a box is touched, so a grid that cannot be read leaves all
    // boxes unchanged.
    const GridHeader header = checkGrid(path);
    for (std::size_t i = 0; i < boxes.size() && i < 6; ++i)
        boxes[i]->setText(QString::fromStdString(std::string(header.value(i))));
}

}  // namespace

std::optional<QString> loadConstraintMapInfo(const MapInfoBoxes& boxes) {
    const auto chosen = chooseConstraintFile();
    if (!chosen) return std::nullopt;
    const std::string path = chosen->toStdString();
    // Stays false when the test below throws, so an unreadable file gets the same refusal as a
    // grid that is no constraint.
    bool constraint = false;
    try {
        constraint = IsConstraintFile(path);
    } catch (const FileReadError&) {
    }
    if (!constraint) {
        platform().messageBox(QStringLiteral("Bad Constraint!"));
        return std::nullopt;
    }
    try {
        fill(boxes, path);
    } catch (const FileReadError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
        return std::nullopt;
    }
    return chosen;
}

void loadMapInfo(const MapInfoBoxes& boxes, const QString& fileName) {
    FileDialogRequest request;
    request.title = QStringLiteral("Load Map Info");
    request.filter = kGridFilter;
    request.fileName = fileName;
    const auto chosen = platform().openFile(request);
    if (!chosen) return;
    try {
        fill(boxes, chosen->toStdString());
    } catch (const FileReadError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    }
}

}  // namespace vorda
