#pragma once
// The drive and folder pickers of the windows that choose a folder. There are no drive letters:
// the "drives" are the file-system roots, "/" and the mounted volumes.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <optional>

namespace vorda {

inline constexpr char kDriveNotAvailableMessage[] = "Drive not Available!";

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The root of the volume that holds path ("/" when no mounted volume does).
    static QString driveOf(const QString& path);

    // Lists "/" and the mounted volumes again, keeping the chosen drive.
    void refresh();
    // The chosen drive's root.
    QString drive() const;
    // Puts the picker on the drive of folder without raising Change (the folder picker stays where
    // its caller puts it, not on the drive's root). A drive that is not listed is added.
    void setDriveOf(const QString& folder);

signals:
    // The user (or code through setCurrentIndex) chose another drive.
    void Change();
};

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    // The folder shown, without a trailing "/" except the root.
    QString path() const { return path_; }
    // Shows the folder: its ancestors from the root down to it, then its subfolders. A folder that
    // cannot be entered changes nothing and gives false. Raises Change when the folder differs.
    bool setPath(const QString& folder);
    // The folder listed in row i.
    QString folderAt(int row) const;

signals:
    void Change();

private:
    QString path_;
};

// A drive change in a window with a drive and a folder picker: the folder picker moves to the
// chosen drive. When it cannot, "Drive not Available!" is shown under title (the program's title
// when none is given) and the drive picker goes back to the drive of fallbackFolder.
void DriveFallback(DriveListBox& drive, DirListBox& dir, const QString& fallbackFolder,
                   std::optional<QString> title = std::nullopt);

}  // namespace vorda
