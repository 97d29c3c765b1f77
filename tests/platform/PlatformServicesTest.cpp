// The platform's helpers: file dialog filters and start locations, the save-over question, twips,
// packed colours, the file system and the program folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/shell/Leftovers.h"
#include "platform/FileDialogRequest.h"
#include "platform/FileSystem.h"
#include "platform/OverwritePrompt.h"
#include "platform/PackedColor.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::DialogKind;
using test::ScriptedPlatform;
using test::writeFileBytes;

// A file that cannot be opened reads as a marker text instead of as empty bytes, so a comparison
// that expects content, or expects an empty file, fails visibly when the file is gone.
QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// --- file dialog requests ------------------------------------------------------------------------------

TEST(FileDialogFilter, ConvertsToQtForm) {
    // The first column lists description and pattern pairs split by bars, with semicolons between
    // the patterns of one entry. The second is Qt's form: entries joined by two semicolons,
    // patterns in closing parentheses split by spaces. Parentheses that differ from the real
    // pattern are kept as description and the pattern is appended, so the Grid row ends in
    // (*.asc). An entry with no pattern gets a lone star, and the blank after a semicolon in the
    // second Rasters row is dropped.
    const struct {
        const char* original;
        const char* qt;
    } cases[] = {
        {"", ""},
        {"ASCII Raster (*.asc)|*.asc", "ASCII Raster (*.asc)"},
        // Qt reads the patterns from the closing parentheses, so a description without them gets them.
        {"Palette File (.ptf)|*.ptf", "Palette File (.ptf) (*.ptf)"},
        {".AVI Files|*.avi", ".AVI Files (*.avi)"},
        {"Model Information Files (*.mif)|*.mif|All Files|*.*", "Model Information Files (*.mif);;All Files (*.*)"},
        {"Rasters (*.asc;*.grd)|*.asc;*.grd", "Rasters (*.asc *.grd)"},
        {"Rasters|*.asc; *.grd;*.txt", "Rasters (*.asc *.grd *.txt)"},
        {"Grid (*.grd)|*.asc", "Grid (*.grd) (*.asc)"},
        {"Anything", "Anything (*)"},
        {"Text|", "Text (*)"},
    };
    // The original filter is streamed into the message because a failure inside the loop would
    // otherwise not tell which row it came from.
    for (const auto& c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromLatin1(c.original)), QString::fromLatin1(c.qt)) << c.original;
}

// The name field of a request can hold a plain name, a wildcard pattern or a full path. These rows
// fix how it is split: a last part with a star or question mark is dropped, since it cannot be a
// proposed file name, while the folder in front of it is kept.
TEST(FileDialogFilter, InitialLocation) {
    const struct {
        const char* folder;
        const char* fileName;
        const char* expectFolder;
        const char* expectName;
    } cases[] = {
        {"", "/data/work/*.asc", "/data/work/", ""},       // folder and pattern: only the folder
        {"", "*.gri", "", ""},                              // pattern alone: the dialog's last folder
        {"/data/", "model.mif", "/data/", "model.mif"},
        {"/data/", "/other/model.mif", "/other/", "model.mif"},  // a folder in the name wins
        {"/data/", "", "/data/", ""},
        {"", "/data/work/map?.asc", "/data/work/", ""},
    };
    for (const auto& c : cases) {
        // A new request for each row keeps a folder or name set by one row from reaching the next.
        FileDialogRequest request;
        request.folder = QString::fromLatin1(c.folder);
        request.fileName = QString::fromLatin1(c.fileName);
        const InitialLocation where = initialLocation(request);
        EXPECT_EQ(where.folder, QString::fromLatin1(c.expectFolder)) << c.fileName;
        EXPECT_EQ(where.name, QString::fromLatin1(c.expectName)) << c.fileName;
    }
}

// --- the save-over question ----------------------------------------------------------------------------

class OverwritePromptTest : public ::testing::Test {
protected:
    // Only the existing file is written to disk; the fresh one is just a path. That difference
    // decides whether the question comes up. The request starts from a pattern, not a name, so a
    // test can tell the first dialog's start from a later one's.
    void SetUp() override {
        existing = ui.programFolder().path() + QStringLiteral("model.mif");
        fresh = ui.programFolder().path() + QStringLiteral("new.mif");
        writeFileBytes(existing, "old model");
        request.title = QStringLiteral("Save Model Information");
        request.filter = QStringLiteral("Model Information Files (*.mif)|*.mif");
        request.fileName = ui.programFolder().path() + QStringLiteral("*.mif");
        request.defaultExtension = QStringLiteral("mif");
    }

    // This must be alive before the prompt runs: it becomes the current platform when constructed,
    // and the prompt is handed no platform of its own. SetUp also takes its paths from it.
    ScriptedPlatform ui;
    FileDialogRequest request;
    QString existing;
    QString fresh;
    const QString title = QStringLiteral("Save Model Information");
    // The wording expected when the caller passes no question of its own, as in the calls with two
    // arguments.
    const QString question = QStringLiteral("File already exists! Overwrite?");
};

TEST_F(OverwritePromptTest, NewFileIsTakenWithoutAQuestion) {
    ui.expectSaveFile(title, fresh);
    EXPECT_EQ(OverwritePrompt(request, title), fresh);
    // One entry means the dialog was the sole thing shown, so no question followed it.
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].file.filter, request.filter);
    EXPECT_EQ(ui.shown()[0].file.defaultExtension, QStringLiteral("mif"));
}

// The script also fixes the title and the three buttons of the question. Yes returns the path and
// does nothing else, so the caller still finds the old content.
TEST_F(OverwritePromptTest, YesTakesTheExistingFileAndLeavesItForTheWriter) {
    ui.expectSaveFile(title, existing).expectMessage(question, Answer::Yes, title, MessageButtons::YesNoCancel);
    EXPECT_EQ(OverwritePrompt(request, title), existing);
    // Nothing is deleted before the new file is written whole.
    EXPECT_EQ(readText(existing), QByteArray("old model"));
}

// No leads back to the dialog as often as it is given. The record then alternates: entries 0, 2
// and 4 are file dialogs, entries 1 and 3 are questions.
TEST_F(OverwritePromptTest, NoShowsTheDialogAgainFromTheChosenName) {
    ui.expectSaveFile(title, existing)
        .expectMessage(question, Answer::No)
        .expectSaveFile(title, existing)
        .expectMessage(question, Answer::No)
        .expectSaveFile(title, fresh);
    EXPECT_EQ(OverwritePrompt(request, title), fresh);
    // A fatal check, because the lines below index up to entry 4.
    ASSERT_EQ(ui.shown().size(), 5u);
    EXPECT_EQ(ui.shown()[0].file.fileName, request.fileName);
    // The second dialog starts from the name just refused and no longer from the request's
    // pattern, so the user can edit that name instead of typing a new one.
    EXPECT_EQ(ui.shown()[2].file.fileName, existing);
    EXPECT_EQ(ui.shown()[4].file.title, title);
}

// Three ways out give the same empty result: Cancel on the question, Cancel on the first dialog,
// and Cancel on the dialog that No brought back.
TEST_F(OverwritePromptTest, CancelAnywhereAbandons) {
    ui.expectSaveFile(title, existing).expectMessage(question, Answer::Cancel);
    EXPECT_EQ(OverwritePrompt(request, title), std::nullopt);

    ui.expectSaveFile(title, Cancelled);
    EXPECT_EQ(OverwritePrompt(request, title), std::nullopt);

    ui.expectSaveFile(title, existing).expectMessage(question, Answer::No).expectSaveFile(title, Cancelled);
    EXPECT_EQ(OverwritePrompt(request, title), std::nullopt);
    // Checked after all three rounds, since none of them may touch the file.
    EXPECT_EQ(readText(existing), QByteArray("old model"));
}

// The file dialog takes its title from the request, while the question takes its title and its
// text from the second and third arguments. The test gives the two boxes different titles so that
// a mix-up shows.
TEST_F(OverwritePromptTest, QuestionTextAndTitleAreTheCallers) {
    ui.expectSaveFile(QStringLiteral("Select Output AVI File"), existing)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Export AVI"));
    request.title = QStringLiteral("Select Output AVI File");
    EXPECT_EQ(OverwritePrompt(request, QStringLiteral("Export AVI"), QStringLiteral("Overwrite Existing File?")), existing);
}

// --- the service locator -------------------------------------------------------------------------------

TEST(PlatformServices, TitlesOfMessageAndInputBoxes) {
    ScriptedPlatform ui;
    ui.expectMessage(QStringLiteral("a"))
        .expectMessage(QStringLiteral("b"))
        .expectInput(QStringLiteral("Folder Name:"), QString())
        .expectInput(QStringLiteral("Value:"), Cancelled);
    // No title is passed here, so the program's default applies. The next call passes an empty
    // title on purpose, which must not be replaced by that default.
    platform().messageBox(QStringLiteral("a"));
    platform().messageBox(QStringLiteral("b"), MessageButtons::OK, MessageIcon::None, QString());
    // An empty answer and a cancelled box are told apart.
    EXPECT_EQ(platform().inputBox(QStringLiteral("Folder Name:"), QStringLiteral("Create a New Folder"), QStringLiteral("x")),
              QString());
    EXPECT_EQ(platform().inputBox(QStringLiteral("Value:")), std::nullopt);
    // Message boxes and input boxes share one record in the order of the calls, so entries 0 and 1
    // are messages and 2 and 3 are inputs.
    ASSERT_EQ(ui.shown().size(), 4u);
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("VORDA"));
    EXPECT_EQ(ui.shown()[1].title, QString());  // an empty title stays empty
    EXPECT_EQ(ui.shown()[2].title, QStringLiteral("Create a New Folder"));
    EXPECT_EQ(ui.shown()[2].defaultText, QStringLiteral("x"));
    EXPECT_EQ(ui.shown()[3].title, QStringLiteral("VORDA"));
}

// Constructing a scripted platform makes it the current one, and destroying it brings back the one
// before. This relies on scopes closing in reverse order, inner before outer. Addresses are
// compared, as it is the very same object that must return.
TEST(PlatformServices, ScopedPlatformsNestAndRestore) {
    Platform* real = &platform();
    {
        ScriptedPlatform outer;
        EXPECT_EQ(&platform(), &outer.services());
        {
            ScriptedPlatform inner;
            EXPECT_EQ(&platform(), &inner.services());
        }
        EXPECT_EQ(&platform(), &outer.services());
    }
    EXPECT_EQ(&platform(), real);
}

TEST(PlatformServices, ProcessEventsHookRunsDuringLongLoops) {
    ScriptedPlatform ui;
    bool stop = false;
    ui.onProcessEvents([&] {
        // The count already includes the call that is running, so the hook sets the flag during
        // the third call and the loop ends with three steps.
        if (ui.processEventsCount() == 3) stop = true;
    });
    int steps = 0;
    // The limit of 100 ends the loop if the hook never runs; the step count then fails the test
    // instead of hanging it.
    while (!stop && steps < 100) {
        ++steps;
        platform().processEvents();
    }
    EXPECT_EQ(steps, 3);
}

TEST(PlatformServices, ColourAndFontDialogsAreScripted) {
    ScriptedPlatform ui;
    // The scripted answer, 255, differs from the initial colour 65280 passed below, so a platform
    // that merely echoed its input would fail.
    ui.expectColor(QStringLiteral("Point Color"), 0x0000FF).expectColor(QStringLiteral("Line Color"), Cancelled);
    EXPECT_EQ(platform().chooseColor(65280, QStringLiteral("Point Color")), 0x0000FF);
    EXPECT_EQ(ui.shown()[0].initialColor, 65280);
    // Black is packed as 0, a valid choice, so cancelling needs a result outside the range of
    // colours.
    EXPECT_EQ(platform().chooseColor(0, QStringLiteral("Line Color")), std::nullopt);

    QFont chosen(QStringLiteral("DejaVu Sans"), 14);
    // Both answers are queued before either call and are handed out in that order: the font first,
    // then the cancelled dialog.
    ui.expectFont(chosen).expectFont(Cancelled);
    EXPECT_EQ(platform().chooseFont(QFont()), chosen);
    EXPECT_EQ(platform().chooseFont(QFont()), std::nullopt);
}

// --- twips and colours ---------------------------------------------------------------------------------

TEST(Twips, FifteenToThePixel) {
    // 1440 twips divided by 15 give 96 pixels. Checking with static_assert also requires the
    // conversions to stay usable in constant expressions.
    static_assert(twipsToPixels(1440) == 96);
    // 7 / 15 is about 0.47 and goes down to 0, while 8 / 15 is about 0.53 and goes up to 1.
    static_assert(twipsToPixels(7) == 0 && twipsToPixels(8) == 1);    // nearest pixel
    static_assert(twipsToPixels(-7) == 0 && twipsToPixels(-8) == -1);  // symmetric about 0
    static_assert(pixelsToTwips(96) == 1440);
    // The floating-point form keeps the fraction, here about 6.67, where the integer form would
    // give 7.
    EXPECT_DOUBLE_EQ(twipsToPixelsF(100.0), 100.0 / 15.0);
    // The last two arguments are a width and a height, not a second corner: 1500 / 15 is 100 wide
    // and 465 / 15 is 31 high.
    EXPECT_EQ(twipsRect(150, 300, 1500, 465), QRect(10, 20, 100, 31));
}

TEST(PackedColor, RedIsTheLowByte) {
    EXPECT_EQ(colorFromPacked(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromPacked(65280), QColor(0, 255, 0));
    // Three different channel values catch a swapped order that pure red or green could miss. The
    // packed number is 1 + 512 + 196608 = 197121.
    EXPECT_EQ(colorFromPacked(1 + 256 * 2 + 65536 * 3), QColor(1, 2, 3));
    EXPECT_EQ(packedFromColor(QColor(1, 2, 3)), 1 + 256 * 2 + 65536 * 3);
    // White fills all 24 bits. The round trip must give exactly that number, so the opaque alpha
    // that QColor carries may not end up in the result.
    EXPECT_EQ(packedFromColor(colorFromPacked(16777215)), 16777215);
}

// --- file system ---------------------------------------------------------------------------------------

class FileSystemTest : public ::testing::Test {
protected:
    // Only joins the strings; nothing is created, and a trailing slash in the name is kept, which
    // the folder tests make use of.
    QString at(const char* name) const { return dir.path() + QLatin1Char('/') + QString::fromLatin1(name); }
    // Each test gets its own directory, which QTemporaryDir deletes with its contents when the
    // fixture is destroyed.
    QTemporaryDir dir;
    LocalFileSystem fs;
};

TEST_F(FileSystemTest, ExistenceTellsFilesFromFolders) {
    writeFileBytes(at("a.asc"), "1");
    EXPECT_TRUE(fs.fileExists(at("a.asc")));
    EXPECT_FALSE(fs.folderExists(at("a.asc")));
    EXPECT_TRUE(fs.folderExists(dir.path()));
    // Folder paths are accepted with or without the closing slash, which matters because the
    // program folder's own paths end in one.
    EXPECT_TRUE(fs.folderExists(dir.path() + QLatin1Char('/')));
    EXPECT_FALSE(fs.fileExists(dir.path()));
    EXPECT_FALSE(fs.fileExists(at("b.asc")));
    EXPECT_FALSE(fs.fileExists(QString()));
    EXPECT_FALSE(fs.folderExists(QString()));
}

TEST_F(FileSystemTest, CreateAndDeleteFolder) {
    // Created with a closing slash and looked up without it, so both spellings must mean the same
    // folder.
    fs.createFolder(at("out/"));
    EXPECT_TRUE(fs.folderExists(at("out")));
    writeFileBytes(at("out/x.asc"), "1");
    // The folder still holds a file at this point: deleting takes the contents along and does not
    // ask for an empty folder.
    fs.deleteFolder(at("out"));
    EXPECT_FALSE(fs.folderExists(at("out")));
}

TEST_F(FileSystemTest, EmptyFoldersAndFileDeletion) {
    fs.createFolder(at("out"));
    EXPECT_TRUE(fs.folderIsEmpty(at("out")));
    writeFileBytes(at("out/x.asc"), "1");
    EXPECT_FALSE(fs.folderIsEmpty(at("out")));
    // A file and a missing path both count as not empty. A false result therefore does not prove
    // that there is a folder with something in it.
    EXPECT_FALSE(fs.folderIsEmpty(at("out/x.asc")));
    EXPECT_FALSE(fs.folderIsEmpty(at("missing")));
    fs.deleteFile(at("out/x.asc"));
    EXPECT_FALSE(fs.fileExists(at("out/x.asc")));
    EXPECT_TRUE(fs.folderIsEmpty(at("out")));
}

TEST_F(FileSystemTest, FailuresCarryTheTextShown) {
    writeFileBytes(at("a.asc"), "1");
    fs.createFolder(at("exists"));
    // The pipe must exist for the last row of the table, hence the fatal check. encodeName turns
    // the Qt string into the bytes that the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.asc")).constData(), 0600), 0);
    const struct {
        const char* what;
        // Each lambda has a type of its own, so std::function is what lets them share one column.
        // They run in the loop below, while the fixture they use is still alive.
        std::function<void()> action;
        const char* text;
    } cases[] = {
        {"create existing folder", [&] { fs.createFolder(at("exists")); }, "File already exists"},
        {"create over a file", [&] { fs.createFolder(at("a.asc")); }, "File already exists"},
        {"create without parent", [&] { fs.createFolder(at("missing/sub")); }, "Path not found"},
        {"delete missing folder", [&] { fs.deleteFolder(at("missing")); }, "Path not found"},
        {"delete a file as folder", [&] { fs.deleteFolder(at("a.asc")); }, "Path not found"},
        {"delete missing file", [&] { fs.deleteFile(at("missing.asc")); }, "File not found"},
        {"delete a folder as file", [&] { fs.deleteFile(at("exists")); }, "File not found"},
        {"copy missing file", [&] { fs.copyFile(at("missing.asc"), at("b.asc")); }, "File not found"},
        {"copy a folder", [&] { fs.copyFile(at("exists"), at("b.asc")); }, "File not found"},
        // Never opened: opening a pipe blocks until something writes to it.
        {"copy a pipe", [&] { fs.copyFile(at("pipe.asc"), at("b.asc")); }, "it is a device or a pipe, not a file"},
    };
    for (const auto& c : cases) {
        try {
            c.action();
            // Reached only when the action returned normally. The failure is recorded without
            // leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileSystemError& e) {
            // The exact wording matters because this text is what the user reads; checking the
            // exception type alone would let one message stand in for another.
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text)) << c.what;
        }
    }
}

TEST_F(FileSystemTest, CopyReplacesTheTargetOrLeavesIt) {
    // 3 << 20 is 3145728 bytes. The first and last bytes differ from the filling, so content that
    // is cut short or shifted does not compare equal.
    QByteArray big(3 << 20, 'x');  // more than one block
    big[0] = 'a';
    big[big.size() - 1] = 'z';
    writeFileBytes(at("a.asc"), big);
    writeFileBytes(at("b.asc"), "old");
    fs.copyFile(at("a.asc"), at("b.asc"));
    EXPECT_EQ(readText(at("b.asc")), big);

    writeFileBytes(at("c.asc"), "keep");
    fs.createFolder(at("exists"));
    // The target's parent folder is missing here, so the copy has to fail without creating it.
    EXPECT_THROW(fs.copyFile(at("c.asc"), at("missing/c.asc")), FileSystemError);
    EXPECT_THROW(fs.copyFile(at("c.asc"), at("exists")), FileSystemError);  // a folder is not replaced
    EXPECT_TRUE(fs.folderExists(at("exists")));
    // After two failed copies the listing still holds just the three files written above, so no
    // partial copy is left among them. The expected order is by name, which is how QDir sorts by
    // default.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a.asc"), QStringLiteral("b.asc"), QStringLiteral("c.asc")}));
}

// --- program folder ------------------------------------------------------------------------------------

TEST(ProgramFolderTest, FilesBesideTheProgram) {
    // Given without a closing slash, the path gains one. Folders are returned with that slash, so
    // callers can append a file name directly.
    ProgramFolder folder(QStringLiteral("/opt/vorda"));
    EXPECT_EQ(folder.path(), QStringLiteral("/opt/vorda/"));
    EXPECT_EQ(folder.settingsFile(), QStringLiteral("/opt/vorda/Settings.inf"));
    EXPECT_EQ(folder.palettesFolder(), QStringLiteral("/opt/vorda/Palettes/"));
    EXPECT_EQ(folder.defaultPalette(), QStringLiteral("/opt/vorda/Palettes/default.ptf"));
    EXPECT_EQ(folder.tempFolder(), QStringLiteral("/opt/vorda/Temp/"));

    // Without an argument the folder is the one that holds the running executable.
    ProgramFolder real;
    EXPECT_EQ(real.path(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// Two objects on one folder stand for two running copies. Both live in this process and so share
// the host and process part of the scratch name; what follows that part has to tell them apart.
TEST(ProgramFolderTest, TwoRunningCopiesNeverShareScratchFiles) {
    QTemporaryDir dir;
    ProgramFolder first(dir.path());
    ProgramFolder second(dir.path());
    const QString a = first.scratchFolder();
    const QString b = second.scratchFolder();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(first.tempFolder()));
    EXPECT_TRUE(a.endsWith(QLatin1Char('/')));
    EXPECT_EQ(first.scratchFolder(), a);  // stable within a run
    // The same file name is written in both folders, so a shared folder would show up as
    // overwritten content.
    writeFileBytes(a + QStringLiteral("TEMP999.tmp"), "tile");
    writeFileBytes(b + QStringLiteral("TEMP999.tmp"), "other tile");

    // The first run created Temp/, but the second still works in it: only the first's folder goes.
    first.removeScratchFolder();
    EXPECT_FALSE(QDir(a).exists());
    EXPECT_EQ(readText(b + QStringLiteral("TEMP999.tmp")), QByteArray("other tile"));
    EXPECT_TRUE(QDir(first.tempFolder()).exists());
}

TEST(ProgramFolderTest, TempFolderGoesOnlyWhenThisRunCreatedIt) {
    QTemporaryDir dir;
    {
        ProgramFolder folder(dir.path());
        const QString scratch = folder.scratchFolder();
        // With a file inside, the removal has to delete contents and not just an empty folder.
        writeFileBytes(scratch + QStringLiteral("grid1.asc"), "1");
        folder.removeScratchFolder();
        EXPECT_FALSE(QDir(folder.tempFolder()).exists());
        // Asking again after a removal creates a folder anew, so this object has something to
        // clean up in its destructor when the block ends.
        const QString again = folder.scratchFolder();  // a new one after removal
        EXPECT_TRUE(QDir(again).exists());
    }  // the end of the run cleans up too
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/Temp")).exists());

    // This time Temp exists before the program folder does, so the run did not create it and must
    // leave it in place.
    QDir(dir.path()).mkdir(QStringLiteral("Temp"));
    writeFileBytes(dir.path() + QStringLiteral("/Temp/user.txt"), "mine");
    {
        ProgramFolder folder(dir.path());
        // Called for its effect: it creates the scratch folder that the destructor then has to
        // remove.
        folder.scratchFolder();
    }
    EXPECT_EQ(readText(dir.path() + QStringLiteral("/Temp/user.txt")), QByteArray("mine"));
    // The user's file is the sole entry left, so the run's own folder is gone while Temp and its
    // older content stay.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/Temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("user.txt")});
}

TEST(ProgramFolderTest, StartUpRemovesTheScratchOfRunsThatEndedWithoutCleaningUp) {
    QTemporaryDir dir;
    ProgramFolder running(dir.path());
    const QString mine = running.scratchFolder();
    // The folder name starts with the host and the process id. That is what lets a later start
    // decide whether the owner is still running.
    EXPECT_TRUE(QDir(mine).dirName().startsWith(
        QString::fromStdString(scratchFolderPrefix(leftoverHostName(), QCoreApplication::applicationPid()))));
    // What a run killed by a signal leaves: its folder with its frames.
    const QString killed =
        running.tempFolder() + QString::fromStdString(scratchFolderPrefix(leftoverHostName(), 2147483646)) + "Qx81Zp/";
    // The process id used in this name, 2147483646, is far above what Linux assigns, so no live
    // process can match it and the folder counts as abandoned.
    ASSERT_TRUE(QDir().mkpath(killed));
    writeFileBytes(killed + QStringLiteral("frame1.bmp"), "BM");

    ProgramFolder next(dir.path());
    // The result is the number of folders removed. Two are present, but one carries the id of this
    // live process, so the count is 1.
    EXPECT_EQ(next.removeEndedRunsScratch(), 1);
    EXPECT_FALSE(QDir(killed).exists());
    EXPECT_TRUE(QDir(mine).exists());  // a running copy's folder is never touched
}

TEST(ProgramFolderTest, UnwritableProgramFolderIsReported) {
    // Nothing can be created under /proc, not even by root. The constructor must accept the path
    // all the same: the folder is made, and the error raised, on the first request for scratch
    // space.
    ProgramFolder folder(QStringLiteral("/proc/vorda-no-such-folder"));
    EXPECT_THROW(folder.scratchFolder(), FileSystemError);
}

TEST(ProgramFolderTest, ScriptedPlatformGivesEachTestItsOwnFolderWithThePalette) {
    ScriptedPlatform ui;
    EXPECT_NE(ui.programFolder().path(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // Code under test reaches the folder through platform(), so that has to be the same object the
    // test holds, or the two would look at different files.
    EXPECT_EQ(&platform().programFolder(), &ui.programFolder());
    EXPECT_TRUE(QFile::exists(ui.programFolder().defaultPalette()));
}

}  // namespace
}  // namespace vorda
