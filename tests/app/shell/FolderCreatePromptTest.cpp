/*
 * Checks how a folder prompt builds the new path, creates the folder and moves the directory list
 * into it. The fixture points the list at a fresh work folder, and the scripted platform supplies
 * the typed name, queued before the call. Cancelling, an empty name or a failed creation leaves
 * the list where it was.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;

// The two join modes differ only when the folder already ends in a slash: "/" and "Out" give
// "/Out" repaired and "//Out" as it stands.
TEST(FolderCreatePrompt, NewPathHasOneSlashAlsoAtTheRoot) {
    const struct {
        const char* folder;
        FolderJoin join;
        const char* path;
    } cases[] = {
        {"/data", FolderJoin::RepairDoubledSlash, "/data/Out"},
        {"/", FolderJoin::RepairDoubledSlash, "/Out"},
        {"/data", FolderJoin::AsItStands, "/data/Out"},
        {"/", FolderJoin::AsItStands, "//Out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderCreatePath(QString::fromLatin1(c.folder), QStringLiteral("Out"), c.join),
                  QString::fromLatin1(c.path))
            << c.folder;
}

class FolderCreatePromptTest : public ::testing::Test {
protected:
    // This is not done in a constructor because ASSERT macros need a function returning void.
    void SetUp() override {
        base = ui.programFolder().path() + QStringLiteral("work");
        ASSERT_TRUE(QDir().mkpath(base));
        ASSERT_TRUE(dir.setPath(base));
    }

    ScriptedPlatform ui;
    QString base;
    DirListBox dir;
};

TEST_F(FolderCreatePromptTest, CreatesTheFolderAndMovesIntoIt) {
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), QStringLiteral("Out"));
    FolderCreatePrompt(dir);
    EXPECT_TRUE(QDir(base + QStringLiteral("/Out")).exists());
    EXPECT_EQ(dir.path(), base + QStringLiteral("/Out"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::Input)->title, QString::fromLatin1(kCreateFolderTitle));
}

TEST_F(FolderCreatePromptTest, EmptyAnswerOrCancelChangesNothing) {
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), QString());
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), Cancelled);
    FolderCreatePrompt(dir);
    FolderCreatePrompt(dir);
    EXPECT_EQ(dir.path(), base);
    EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FolderCreatePromptTest, AnExistingNameShowsTheSystemsTextAndStays) {
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("Out")));
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), QStringLiteral("Out"));
    ui.expectMessage(QStringLiteral("File already exists"), Answer::OK, QString::fromLatin1(kErrorCreatingFolderTitle));
    FolderCreatePrompt(dir);
    // The list does not move into the folder that already has the name.
    EXPECT_EQ(dir.path(), base);
}

}  // namespace
}  // namespace vorda
