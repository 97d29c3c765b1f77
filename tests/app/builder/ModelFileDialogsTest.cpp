// Which file a builder's Save and Load use, and what the user is told when a model cannot be written
// or read.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/builder/ModelFileDialogs.h"
#include "app/shell/Module1.h"
#include "core/shell/WriteFaultScope.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;
using test::fileBytes;

// Runs saveModelFile and readModelFileFor with scripted dialog answers in a temporary folder.
// Answers are queued on ui before the call that uses them; the return value and the bytes on disk
// are then checked against one fixed record. A save takes its path from the save dialog or, when
// SaveFromMainMenu is set, from CurrentModelFile. Both settings live in the shared module1()
// state, which is reset before and after each test.
ModelFile linearModel(const std::string& title) {
    ModelFile m;
    m.kind = ModelKind::Linear;
    m.rootFolder = "/data";
    ModelFactor f;
    f.folder = "/data/";
    f.fileName = "slope.asc";
    f.weight = "3";
    m.factors = {f};
    m.title = title;
    return m;
}

// The bytes expected for linearModel("Valley"): one quoted record ending in CR LF. The model has
// no constraints, so CST$ holds the NULL marker, and the True after weight 3 is the direction a
// factor has when none is set.
const QByteArray LinearText =
    "\"FRD$/data#FF$*.asc#FAC$/data/slope.asc#3#True#CST$NULLTITLE$Valley#\"\r\n";

class ModelFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModule1();
        ASSERT_TRUE(temp.isValid());
        module1().Settings.WorkingDirectory = (temp.path() + u'/').toStdString();
    }
    void TearDown() override {
        // Also catches a question that was queued but not asked, which the return values alone
        // would not show.
        ui.verifyAllAnswered();
        resetModule1();
    }
    QString file(const QString& name) const { return temp.path() + u'/' + name; }

    ScriptedPlatform ui;
    QTemporaryDir temp;
};

TEST_F(ModelFileDialogsTest, SaveAsksForTheFileAndAboutAnExistingOne) {
    ui.expectSaveFile(QStringLiteral("Save Model Information"), file(QStringLiteral("m.mif")));
    EXPECT_TRUE(saveModelFile(linearModel("Valley")));
    EXPECT_EQ(fileBytes(file(QStringLiteral("m.mif"))), LinearText);
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::SaveFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.fileName, file(QStringLiteral("*.mif")));
    EXPECT_EQ(dialog->file.filter, QStringLiteral("Model Information Files (*.mif)|*.mif"));
    EXPECT_EQ(dialog->file.defaultExtension, QStringLiteral("mif"));

    // The path is now taken by the first save, so the overwrite question follows the dialog.
    // Cancel ends the save, and the file still holds "Valley".
    ui.expectSaveFile(QStringLiteral("Save Model Information"), file(QStringLiteral("m.mif")))
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Cancel,
                       QStringLiteral("Save Model Information"), MessageButtons::YesNoCancel);
    EXPECT_FALSE(saveModelFile(linearModel("Changed")));
    EXPECT_EQ(fileBytes(file(QStringLiteral("m.mif"))), LinearText);

    ui.expectSaveFile(QStringLiteral("Save Model Information"), Cancelled);
    EXPECT_FALSE(saveModelFile(linearModel("Changed")));
}

TEST_F(ModelFileDialogsTest, MainWindowSaveWritesToTheModelFileWithoutADialog) {
    module1().CurrentModelFile = file(QStringLiteral("loaded.mif")).toStdString();
    // With this flag set the path comes from CurrentModelFile, so no save dialog is queued here.
    module1().SaveFromMainMenu = true;
    EXPECT_TRUE(saveModelFile(linearModel("Valley")));
    EXPECT_EQ(fileBytes(file(QStringLiteral("loaded.mif"))), LinearText);
}

TEST_F(ModelFileDialogsTest, ModelTheFileCannotHoldIsRefusedBeforeAnyDialog) {
    // "#" ends the fields of the record, so a title such as "No. #1" would split when read back.
    // Only the message is queued: the check has to come before the save dialog.
    ui.expectMessage(QStringLiteral("Cannot save the model: the title contains the character \"#\", which a model "
                                    "file cannot hold."),
                     Answer::OK, QStringLiteral("Save Model Information"));
    EXPECT_FALSE(saveModelFile(linearModel("No. #1")));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST_F(ModelFileDialogsTest, FileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    // The folder "gone" is not created, so the file cannot be opened for writing.
    const QString path = file(QStringLiteral("gone/m.mif"));
    module1().CurrentModelFile = path.toStdString();
    module1().SaveFromMainMenu = true;
    ui.expectMessage(QStringLiteral("Cannot write \"%1\": No such file or directory").arg(path), Answer::OK,
                     QStringLiteral("Save Model Information"));
    EXPECT_FALSE(saveModelFile(linearModel("Valley")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ModelFileDialogsTest, AFullDiskKeepsTheOldModelAndSaysSo) {
    const QString path = file(QStringLiteral("loaded.mif"));
    module1().CurrentModelFile = path.toStdString();
    module1().SaveFromMainMenu = true;
    ASSERT_TRUE(saveModelFile(linearModel("Valley")));
    // The disk can fill while the data is written or when the finished file replaces the old one.
    // The old model has to survive both.
    for (const bool atCommit : {false, true}) {
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(1);
        ui.expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(path), Answer::OK,
                         QStringLiteral("Save Model Information"));
        EXPECT_FALSE(saveModelFile(linearModel("Changed")));
        // Shows that the save failed through the planned fault and not for another reason.
        EXPECT_TRUE(full.fired());
        EXPECT_EQ(fileBytes(path), LinearText);
        // A temporary file left behind by the failed save would appear as a second entry.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("loaded.mif")});
    }
}

TEST_F(ModelFileDialogsTest, LoadReadsTheWholeFileFirst) {
    QFile good(file(QStringLiteral("good.mif")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(LinearText);
    good.close();
    std::optional<ModelFile> read = readModelFileFor(ModelKind::Linear, file(QStringLiteral("good.mif")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, linearModel("Valley"));

    ui.expectOpenFile(QStringLiteral("Load Saved Model File"), file(QStringLiteral("good.mif")));
    // An empty path makes the reader ask for the file; the call above had a path and showed no
    // dialog.
    EXPECT_TRUE(readModelFileFor(ModelKind::Linear, QString()).has_value());
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.fileName, file(QStringLiteral("*.mif")));

    ui.expectOpenFile(QStringLiteral("Load Saved Model File"), Cancelled);
    EXPECT_FALSE(readModelFileFor(ModelKind::Linear, QString()).has_value());

    ui.expectMessage(QStringLiteral("This is a linear model file (.mif); it cannot be loaded as a non-linear model."),
                     Answer::OK, QStringLiteral("Error Loading File!"));
    // The same file loaded above as a linear model, so only the requested kind causes the refusal.
    EXPECT_FALSE(readModelFileFor(ModelKind::NonLinear, file(QStringLiteral("good.mif"))).has_value());

    ui.expectMessage(QStringLiteral("Cannot open the model file ") + file(QStringLiteral("none.mif")) +
                         QStringLiteral("."),
                     Answer::OK, QStringLiteral("Error Loading File!"));
    EXPECT_FALSE(readModelFileFor(ModelKind::Linear, file(QStringLiteral("none.mif"))).has_value());
}

}  // namespace
}  // namespace vorda
