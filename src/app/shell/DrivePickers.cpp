/*
 * Fills two linked pickers, one with file-system roots and one with a folder's ancestors and
 * subfolders. Choosing a root raises Change on the first; DriveFallback then asks the second to
 * move there and, if it cannot, returns the first to the drive of a known folder. Folder rows
 * carry their full path as item data, so the indented text is for display. The code's own updates
 * of the drive list run with signals blocked, which keeps them from passing for a user's choice.
 */
#include "app/shell/DrivePickers.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include "platform/Platform.h"

namespace vorda {

namespace {

constexpr int kFolderRole = Qt::UserRole;

bool canEnter(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

QString DriveListBox::driveOf(const QString& path) {
    const QStorageInfo volume(path);
    return volume.isValid() && !volume.rootPath().isEmpty() ? volume.rootPath() : QStringLiteral("/");
}

void DriveListBox::refresh() {
    const QSignalBlocker quiet(this);
    const QString chosen = drive();
    clear();
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
    roots.sort();
    addItems(roots);
    // findText gives -1 when the chosen drive is gone; index 0 is then "/", which sorts ahead of
    // the longer roots.
    setCurrentIndex(std::max(0, findText(chosen)));
}

QString DriveListBox::drive() const { return currentText(); }

void DriveListBox::setDriveOf(const QString& folder) {
    const QSignalBlocker quiet(this);
    const QString root = driveOf(folder);
    int index = findText(root);
    if (index < 0) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The path is copied out of the item first, because setPath clears the list and deletes that
    // item.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setPath(item->data(kFolderRole).toString()); });
}

bool DirListBox::setPath(const QString& folder) {
    const QString target = withoutSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    if (!canEnter(target)) return false;
    const bool changed = target != path_;
    path_ = target;

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain of folders from the root down to the folder itself.
    QStringList chain;
    // For "/data/maps" the chain becomes "/", "/data", "/data/maps", shown at indents 0, 2 and 4,
    // and the subfolders follow at 6. The second test ends the walk at a path that is its own
    // parent.
    for (QString f = path_; ; f = withoutSlash(QFileInfo(f).path())) {
        chain.prepend(f);
        if (f == QStringLiteral("/") || QFileInfo(f).path() == f) break;
    }
    int depth = 0;
    for (const QString& f : chain) {
        const QString name = f == QStringLiteral("/") ? f : QFileInfo(f).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, this);
        item->setData(kFolderRole, f);
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + name, this);
        item->setData(kFolderRole, path_ == QStringLiteral("/") ? path_ + name : path_ + u'/' + name);
    }
    // Raised last, so a handler finds path and rows already updated; showing the same folder again
    // re-lists it silently.
    if (changed) emit Change();
    return true;
}

QString DirListBox::folderAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kFolderRole).toString() : QString();
}

void DriveFallback(DriveListBox& drive, DirListBox& dir, const QString& fallbackFolder, std::optional<QString> title) {
    if (dir.setPath(drive.drive())) return;
    platform().messageBox(QString::fromLatin1(kDriveNotAvailableMessage), MessageButtons::OK, MessageIcon::None,
                          std::move(title));
    // A refused setPath left the folder list untouched, and setDriveOf blocks Change, so this step
    // does not start another fallback.
    drive.setDriveOf(fallbackFolder);
}

}  // namespace vorda
