/*
 * Runs the Add and Remove buttons of a file list, with the list widget itself as the store of the
 * files. Both handlers gather a record of what changed, let the shared list rules decide which
 * entries come or go, update the widget and its horizontal scroll extent, and then hand the record
 * to the window's callback. The window can follow up there, for instance by calling loadFieldNames
 * to refill its column boxes from the first file.
 */
#include "app/shell/FileListEditor.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "app/shell/modLBScrl.h"
#include "core/shell/PointFile.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

std::vector<std::string> toStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& s : list) out.push_back(s.toStdString());
    return out;
}

}  // namespace

FileListEditor::FileListEditor(QListWidget& list, QPushButton& add, QPushButton& remove,
                               FileListEditorOptions options, QObject* parent)
    : QObject(parent), list_(list), options_(std::move(options)) {
    connect(&add, &QPushButton::clicked, this, handlerSlot("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(&remove, &QPushButton::clicked, this, handlerSlot("cmdRemove_Click", [this] { cmdRemove_Click(); }));
}

QStringList FileListEditor::files() const { return listedFiles(list_); }

void FileListEditor::cmdAdd_Click() {
    FileListAdd add;
    // Read before the chosen files are appended, since the count no longer tells the earlier state
    // afterwards.
    add.wasEmpty = list_.count() == 0;
    FileDialogRequest request;
    request.title = options_.title;
    request.filter = options_.filter;
    request.fileName = QString::fromStdString(proposedFileName(lastFirstChosen_.toStdString()));
    add.chosen = platform().openFiles(request);
    if (add.chosen && !add.chosen->isEmpty()) {
        // Remembered before the duplicate rule runs, so a file that the list refuses still shapes
        // the next proposal.
        lastFirstChosen_ = add.chosen->front();
        for (const auto& file : filesToAdd(toStd(files()), toStd(*add.chosen), options_.duplicates)) {
            const QString path = QString::fromStdString(file);
            list_.addItem(path);
            add.added.push_back(path);
        }
    }
    SetListHScroll(list_);
    if (options_.afterAdd) options_.afterAdd(add);
}

void FileListEditor::cmdRemove_Click() {
    std::vector<int> selected;
    for (int i = 0; i < list_.count(); ++i)
        if (list_.item(i)->isSelected()) selected.push_back(i);
    const RemovePlan plan = planRemove(list_.count(), selected);
    FileListRemove removed;
    switch (plan.kind) {
    case RemovePlan::Kind::Nothing:
        return;
    case RemovePlan::Kind::AskRemoveAll:
        if (platform().messageBox(QString::fromLatin1(kRemoveAllQuestion), MessageButtons::YesNo) != Answer::Yes) return;
        // Recorded while the count is still known: three entries give rows 2, 1, 0.
        for (int i = list_.count() - 1; i >= 0; --i) removed.rows.push_back(i);
        removed.all = true;
        list_.clear();
        break;
    case RemovePlan::Kind::RemoveSelected:
        // takeItem hands over ownership, hence the delete. Rows run from last to first, so
        // removing 3 and then 1 leaves the lower index valid; the other way round, old row 3 would
        // have become 2.
        for (int row : plan.rows) delete list_.takeItem(row);
        removed.rows = plan.rows;
        break;
    }
    SetListHScroll(list_);
    if (options_.afterRemove) options_.afterRemove(removed);
}

QStringList listedFiles(const QListWidget& list) {
    QStringList out;
    out.reserve(list.count());
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text());
    return out;
}

QStringList loadFieldNames(const QStringList& files, std::initializer_list<QComboBox*> boxes) {
    auto emptyText = [](QComboBox* box) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    };
    for (QComboBox* box : boxes) {
        box->clear();
        emptyText(box);
    }
    if (files.isEmpty()) return {};
    QStringList names;
    for (const auto& name : csvFieldNames(readPointFileHeader(files.front().toStdString()).value_or(std::string())))
        names.push_back(QString::fromStdString(name));
    for (QComboBox* box : boxes) {
        box->addItems(names);
        // Adding items to an empty box makes Qt select the first one, so the text is emptied a
        // second time.
        emptyText(box);
    }
    return names;
}

}  // namespace vorda
