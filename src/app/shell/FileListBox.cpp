/*
 * Lists the names of one folder's files that match a pattern and turns rows back into full paths.
 * Setting the folder or the pattern reads the directory again at once. Rows hold bare names, so a
 * path is built on request from the folder currently set.
 */
#include "app/shell/FileListBox.h"

#include "core/builder/FileListing.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"

#include <QMouseEvent>

namespace vorda {

FileListBox::FileListBox(QWidget* parent, const QString& pattern) : QListWidget(parent), pattern_(pattern) {}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileListBox::setPath(const QString& folder) {
    path_ = folder;
    refresh();
}

void FileListBox::refresh() {
    clear();
    // A pattern set before any folder is just remembered.
    if (path_.isEmpty()) return;
    try {
        for (const std::string& name : listMatchingFiles(path_.toStdString(), pattern_.toStdString()))
            addItem(QString::fromStdString(name));
    } catch (const FileReadError&) {
        // A folder that cannot be listed shows no files.
    }
}

QString FileListBox::filePath(int row) const {
    const QListWidgetItem* entry = item(row);
    if (!entry) return {};
    return QString::fromStdString(joinFolder(path_.toStdString(), entry->text().toStdString()));
}

std::vector<std::string> fixedFilePaths(const FileListBox& list, bool selectedOnly) {
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) {
        if (selectedOnly && !list.item(i)->isSelected()) continue;
        std::string path = list.filePath(i).toStdString();
        FixPath(path);
        paths.push_back(std::move(path));
    }
    return paths;
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // The base class handles the event first; itemAt then drops double clicks on the blank area
    // below the rows.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) emit DblClick();
}

}  // namespace vorda
