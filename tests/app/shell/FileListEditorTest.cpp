/*
 * Drives a file list with its Add and Remove buttons and checks both the list and what the editor
 * reports through its callbacks. The fixture records each report and refills two column boxes from
 * the header of the first listed file: after an add only if the list had been empty, after a
 * removal every time. Each test creates its own scripted platform and queues the file dialogs and
 * questions before the click that opens them.
 */
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/shell/FileListEditor.h"
#include "app/shell/modLBScrl.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;

const QString kTitle = QStringLiteral("Add Data File(s)");
const QString kFilter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");

// A window with a file list, its two buttons and two column boxes, recording what the editor reports.
class FileListEditorTest : public ::testing::Test {
protected:
    // The callbacks use editor, which is assigned only at the end, so they may run only once
    // construction is over. They refill the boxes from the whole list, not from the files just
    // added.
    FileListEditorTest() {
        list = new QListWidget(&window);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        add = new QPushButton(&window);
        remove = new QPushButton(&window);
        xBox = new QComboBox(&window);
        xBox->setEditable(true);
        yBox = new QComboBox(&window);
        yBox->setEditable(true);
        FileListEditorOptions options;
        options.title = kTitle;
        options.filter = kFilter;
        options.duplicates = DuplicateRule::SkipListed;
        options.afterAdd = [this](const FileListAdd& a) {
            adds.push_back(a);
            if (a.wasEmpty) loadFieldNames(editor->files(), {xBox, yBox});
        };
        options.afterRemove = [this](const FileListRemove& r) {
            removes.push_back(r);
            loadFieldNames(editor->files(), {xBox, yBox});
        };
        editor = new FileListEditor(*list, *add, *remove, std::move(options), &window);
    }

    QString csv(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    QWidget window;
    QListWidget* list;
    QPushButton* add;
    QPushButton* remove;
    QComboBox* xBox;
    QComboBox* yBox;
    FileListEditor* editor;
    std::vector<FileListAdd> adds;
    std::vector<FileListRemove> removes;
};

TEST_F(FileListEditorTest, AddSkipsListedFilesAndFillsTheColumnBoxesFromTheFirstFile) {
    ScriptedPlatform ui;
    // The empty third field of the header must stay as an empty entry, so that a name's place in
    // the box equals its column number.
    const QString a = csv("a b.csv", "X,Y,,Date\r\n1,2,,3\r\n");
    const QString b = csv("b.csv", "E,N\n");
    ui.expectOpenFiles(kTitle, QStringList{a});
    add->click();
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFiles)->file.filter, kFilter);
    EXPECT_EQ(items(xBox), (QStringList{"X", "Y", "", "Date"}));
    EXPECT_EQ(items(yBox), items(xBox));
    // An editable Qt combo box takes the first item added to it as its text, so an empty text here
    // means that the loading cleared it.
    EXPECT_EQ(xBox->currentText(), "");
    xBox->setEditText("X");

    // The listed file is skipped, the others added in the dialog's order; the boxes keep their text.
    ui.expectOpenFiles(kTitle, QStringList{b, a, b + "2"});
    add->click();
    // The last file was never written to disk and is listed all the same; with the list not empty
    // before the add, no header is read.
    EXPECT_EQ(editor->files(), (QStringList{a, b, b + "2"}));
    EXPECT_EQ(xBox->currentText(), "X");
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_FALSE(adds[1].wasEmpty);
    EXPECT_EQ(adds[1].added, (QStringList{b, b + "2"}));
    // The dialog proposes the title of the first file chosen last time.
    ui.expectOpenFiles(kTitle, Cancelled);
    add->click();
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFiles)->file.fileName, "b");
    // A cancelled dialog is reported too, with no chosen value and nothing added, so a handler has
    // to expect that case.
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_FALSE(adds[2].chosen.has_value());
    EXPECT_TRUE(adds[2].added.isEmpty());
    EXPECT_GT(listHorizontalExtent(*list), 0);
}

// An unreadable first file differs from having no file: the boxes get one empty entry, while an
// emptied list leaves them with none.
TEST_F(FileListEditorTest, AFirstFileThatCannotBeReadListsOneEmptyName) {
    ScriptedPlatform ui;
    ui.expectOpenFiles(kTitle, QStringList{dir.filePath("missing.csv")});
    add->click();
    EXPECT_EQ(items(xBox), QStringList{""});
    EXPECT_EQ(items(yBox), QStringList{""});
}

TEST_F(FileListEditorTest, RemoveDropsTheSelectionOrEverythingAfterTheQuestion) {
    ScriptedPlatform ui;
    const QString a = csv("a.csv", "A1,A2\n");
    const QString b = csv("b.csv", "B1,B2\n");
    const QString c = csv("c.csv", "C1\n");
    ui.expectOpenFiles(kTitle, QStringList{a, b, c});
    add->click();
    EXPECT_EQ(items(xBox), (QStringList{"A1", "A2"}));

    // Removing the first entry refills the boxes from the new first file and empties their texts.
    xBox->setEditText("A1");
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    remove->click();
    EXPECT_EQ(editor->files(), QStringList{b});
    EXPECT_EQ(items(xBox), (QStringList{"B1", "B2"}));
    EXPECT_EQ(xBox->currentText(), "");
    ASSERT_EQ(removes.size(), 1u);
    // Rows are reported from the bottom up. Removing row 2 before row 0 keeps the remaining index
    // valid, whereas the other order would shift it.
    EXPECT_EQ(removes[0].rows, (std::vector<int>{2, 0}));

    // Nothing selected: No keeps the list and reports nothing, Yes empties list and boxes.
    list->clearSelection();
    ui.expectMessage(QString::fromLatin1(kRemoveAllQuestion), Answer::No, QStringLiteral("VORDA"), MessageButtons::YesNo);
    remove->click();
    EXPECT_EQ(editor->files(), QStringList{b});
    // Answering No runs no afterRemove callback, so the column boxes are not reloaded either.
    EXPECT_EQ(removes.size(), 1u);
    ui.expectMessage(QString::fromLatin1(kRemoveAllQuestion), Answer::Yes);
    remove->click();
    EXPECT_TRUE(editor->files().isEmpty());
    EXPECT_EQ(xBox->count(), 0);
    ASSERT_EQ(removes.size(), 2u);
    EXPECT_TRUE(removes[1].all);
    // The width for horizontal scrolling has to shrink with the list, or a scroll range for paths
    // no longer there would remain.
    EXPECT_EQ(listHorizontalExtent(*list), 0);

    // An empty list asks nothing.
    remove->click();
    EXPECT_EQ(removes.size(), 2u);
}

}  // namespace
}  // namespace vorda
