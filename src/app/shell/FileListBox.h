#pragma once
// The file list of the windows that browse with a drive and a folder picker: the files of one folder
// that a pattern matches ("*.asc"; several joined by ";"), sorted by name, letter case ignored.
#include <QListWidget>
#include <QString>
#include <string>
#include <vector>

namespace vorda {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr, const QString& pattern = QStringLiteral("*.*"));

    QString pattern() const { return pattern_; }
    // Lists the folder's files again under the new pattern.
    void setPattern(const QString& pattern);

    // The folder listed, as given.
    QString path() const { return path_; }
    // Lists the files of folder; a folder that cannot be listed leaves the list empty.
    void setPath(const QString& folder);
    // Lists the folder again (files may have come or gone).
    void refresh();

    // The full path of the file in row i: the folder, "/" and its name.
    QString filePath(int row) const;

signals:
    // A double click on a file.
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString pattern_;
    QString path_;
};

// The full paths of the listed files (only the selected ones when selectedOnly), in list order, each
// with FixPath applied.
std::vector<std::string> fixedFilePaths(const FileListBox& list, bool selectedOnly);

}  // namespace vorda
