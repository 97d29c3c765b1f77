#pragma once
// The "Add" and "Remove" buttons of a window's file list. Add shows the window's own multi-select file
// dialog and appends the chosen files by the list's duplicate rule; Remove drops the selected entries,
// or, with nothing selected, every entry once the user agrees. The rules are core/shell/FileListRules.h.
// What follows an Add or a Remove (column boxes refilled, per-file settings grown or closed up, results
// dropped) is the window's own, given as two callbacks:
//
//     FileListEditorOptions options;
//     options.title = "Add Data File(s)";
//     options.filter = "Comma Delineated Files (.csv)|*.csv";
//     options.duplicates = DuplicateRule::SkipListed;
//     options.afterAdd = [this](const FileListAdd& add) { if (add.wasEmpty) LoadFieldNames(); };
//     options.afterRemove = [this](const FileListRemove&) { LoadFieldNames(); HasResults = false; };
//     files_ = new FileListEditor(*lstFiles, *cmdAdd, *cmdRemove, std::move(options), this);
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/shell/FileListRules.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace vorda {

// What an Add did. It is reported after every Add, a cancelled one included, once the list's scroll
// extent is set.
struct FileListAdd {
    bool wasEmpty = false;                // the list was empty before the Add
    std::optional<QStringList> chosen;    // the dialog's files; nullopt when it was cancelled
    QStringList added;                    // the files the list took, in order
};

// What a Remove that changed the list did (a Remove that changes nothing reports nothing).
struct FileListRemove {
    bool all = false;        // the list was emptied after the question
    std::vector<int> rows;   // the rows removed (0-based, as they were), from the last towards the first
};

struct FileListEditorOptions {
    QString title;   // the dialog's title; empty for none of its own
    QString filter;  // "Comma Delineated Files (.csv)|*.csv"
    DuplicateRule duplicates = DuplicateRule::Keep;
    std::function<void(const FileListAdd&)> afterAdd;
    std::function<void(const FileListRemove&)> afterRemove;
};

class FileListEditor : public QObject {
    Q_OBJECT
public:
    // Connects the buttons' clicks to Add and Remove. The list should allow extended selection.
    FileListEditor(QListWidget& list, QPushButton& add, QPushButton& remove, FileListEditorOptions options,
                   QObject* parent = nullptr);

    void cmdAdd_Click();
    void cmdRemove_Click();

    // The listed files, full paths, in list order.
    QStringList files() const;

private:
    QListWidget& list_;
    FileListEditorOptions options_;
    QString lastFirstChosen_;  // the dialog proposes this file's title next time
};

// The files of a list widget, in order.
QStringList listedFiles(const QListWidget& list);

// A window's twin of "load the field names": empties the texts and lists of the column boxes and, when
// there is a first file, fills every box's list with the column names of its first line (an unreadable
// or empty file gives one empty name). Returns the names filled in (none without a first file).
QStringList loadFieldNames(const QStringList& files, std::initializer_list<QComboBox*> boxes);

}  // namespace vorda
