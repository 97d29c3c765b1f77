/*
 * Drives the options window through its real controls and checks three things against each other:
 * the settings file, the settings in memory and what the controls show. The fixture tests build
 * the window over shared settings and call Form_Load, which reads or creates the file, before any
 * click. A dialog the window is going to raise has to be scripted on the platform object before
 * the step that raises it. Save writes the controls to the file, while OK applies them to memory
 * and asks about saving only if something changed. The last test exercises the folder picker
 * alone, without the window.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/frmOptions.h"
#include "core/shell/WriteFaultScope.h"
#include "platform/ProgramFolder.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;
using test::fileBytes;
using test::writeFileBytes;

// Builds a palette file of 256 CRLF-ended lines holding consecutive numbers, so an entry reveals
// its own index: palette(1000) gives 1000 at entry 0 and 1255 at entry 255.
QByteArray palette(int first) {
    QByteArray text;
    for (int i = 0; i < 256; ++i) text += QByteArray::number(first + i) + "\r\n";
    return text;
}

// Supplies the scripted platform and the settings that the window edits. Both are fixture members,
// so they outlive the window, which is a local of the test body and still updates the settings
// when OK is clicked.
class OptionsTest : public ::testing::Test {
protected:
    QString folder() const { return ui.programFolder().path(); }  // ends with "/"
    // The file and the folder picker use the directory without its final slash, while the settings
    // in memory keep the slash. Tests therefore compare against bare() for the first two and
    // folder() for the last.
    QString bare() const { return folder().chopped(1); }
    QString settingsFile() const { return ui.programFolder().settingsFile(); }
    QString defaultPalette() const { return ui.programFolder().defaultPalette(); }
    // The file is five CRLF-ended lines in fixed order: working directory, decimal places, palette
    // path, colour, datum number. The defaults are 2 places, colour 0 and datum 23.
    QByteArray defaultLines() const {
        return (bare() + QStringLiteral("\r\n2\r\n") + defaultPalette() + QStringLiteral("\r\n0\r\n23\r\n")).toUtf8();
    }
    // Expected in-memory settings. The directory passed as wd must end with a slash, because that
    // is the form Form_Load stores.
    GlobalSettings values(const QString& wd, int places, const QString& pal, int color, int datum) const {
        return GlobalSettings{wd.toStdString(), places, pal.toStdString(), color, datum};
    }

    // Mutable so that the const path helpers above can call into it without restrictions.
    mutable ScriptedPlatform ui;
    GlobalSettings settings;
};

TEST_F(OptionsTest, WithoutASettingsFileTheDefaultsAreWrittenAndTheFirstOKOffersToKeepThem) {
    ASSERT_FALSE(QFile::exists(settingsFile()));
    frmOptions window(settings);
    window.Form_Load();
    // Form_Load itself creates the missing file; no Save has happened yet.
    EXPECT_EQ(fileBytes(settingsFile()), defaultLines());
    EXPECT_EQ(settings, values(folder(), 2, defaultPalette(), 0, 23));
    EXPECT_EQ(window.Dir->path(), bare());
    EXPECT_EQ(window.Drive->drive(), DriveListBox::driveOf(folder()));
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("2"));
    EXPECT_EQ(window.txtPal->text(), QStringLiteral("default.ptf"));
    EXPECT_EQ(window.palettePath(), defaultPalette());
    EXPECT_EQ(window.DCC->color(), 0);
    // Datum numbers count from 1 and list positions from 0, so datum 23 is the last of the 23
    // entries, at index 22.
    EXPECT_EQ(window.cmbDatum->currentText(), QStringLiteral("WGS-84"));
    EXPECT_EQ(window.cmbDatum->count(), 23);
    EXPECT_EQ(window.cmbDatum->itemText(3), QStringLiteral("Bessel 1841 (Nambia) "));
    ASSERT_TRUE(window.PicPP->colors().has_value());
    // Freshly written defaults count as a change, which is why the first OK asks its question even
    // though no control was touched.
    EXPECT_TRUE(window.changed());

    window.show();
    ui.expectMessage(QStringLiteral("Make Changes Program Default for Future Use?"), Answer::No,
                     QStringLiteral("Save as Default?"), MessageButtons::YesNoCancel);
    test::click(window, QStringLiteral("cmdOK"));
    EXPECT_FALSE(window.isVisible());
    // Answering No to the question still closes the window and leaves these values in force.
    EXPECT_EQ(settings, values(folder(), 2, defaultPalette(), 0, 23));
}

TEST_F(OptionsTest, ShortFileIsCompletedAndOutOfRangeValuesCorrected) {
    // Only three of the five lines are present: too many decimal places, with a fraction, and a
    // palette path that leads nowhere.
    writeFileBytes(settingsFile(), (bare() + QStringLiteral("\r\n12.7\r\n/none.ptf\r\n")).toUtf8());
    frmOptions window(settings);
    window.Form_Load();
    // Completion only appends the missing colour and datum lines. The existing 12.7 and /none.ptf
    // stay in the file as they were; their corrections live in the controls and the settings.
    EXPECT_EQ(fileBytes(settingsFile()), (bare() + QStringLiteral("\r\n12.7\r\n/none.ptf\r\n0\r\n23\r\n")).toUtf8());
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("9"));
    // 12.7 is above the upper limit of 9, so both the text and the arrows settle on 9.
    EXPECT_EQ(window.spnSpin->value(), 9);
    EXPECT_EQ(window.palettePath(), defaultPalette());  // the palette named does not exist
    EXPECT_EQ(settings, values(folder(), 9, defaultPalette(), 0, 23));
    // Correcting the number and the palette does not mark the form as changed, so the OK below
    // closes without a dialog.
    EXPECT_FALSE(window.changed());

    window.show();
    test::click(window, QStringLiteral("cmdOK"));  // nothing changed: no question
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OptionsTest, UnusableWorkingDirectoryIsReplacedAfterAMessage) {
    // One bad value per rule: a missing directory, -3 places that become 0, an empty palette line
    // that becomes the default, and a datum that is no number and becomes 23. Colour 255 is valid
    // and kept.
    writeFileBytes(settingsFile(), QByteArray("/no/such/folder\r\n-3\r\n\r\n255\r\nabc\r\n"));
    // Scripted before Form_Load because the message appears during loading, not on a later click.
    ui.expectMessage(QStringLiteral("The Default Working Directory is not Valid!"), Answer::OK,
                     QStringLiteral("Invalid Working Directory"));
    frmOptions window(settings);
    window.Form_Load();
    EXPECT_EQ(settings, values(folder(), 0, defaultPalette(), 255, 23));
    EXPECT_EQ(window.Dir->path(), bare());
    // Here the form does count as changed after loading, unlike in the previous test, so OK offers
    // to save.
    EXPECT_TRUE(window.changed());

    window.show();
    ui.expectMessage(QStringLiteral("Make Changes Program Default for Future Use?"), Answer::Yes);
    test::click(window, QStringLiteral("cmdOK"));
    // Answering Yes writes the corrected values over the bad lines, with the directory again
    // without its slash.
    EXPECT_EQ(fileBytes(settingsFile()),
              (bare() + QStringLiteral("\r\n0\r\n") + defaultPalette() + QStringLiteral("\r\n255\r\n23\r\n")).toUtf8());
}

TEST_F(OptionsTest, BadPaletteBlocksOKUntilAnotherIsChosen) {
    const QString bad = folder() + QStringLiteral("Palettes/short.ptf");
    const QString good = folder() + QStringLiteral("Palettes/warm.ptf");
    // Three lines instead of 256 make the file exist but not load as a palette.
    writeFileBytes(bad, "1\r\n2\r\n3\r\n");
    writeFileBytes(good, palette(1000));
    writeFileBytes(settingsFile(),
                   (bare() + QStringLiteral("\r\n2\r\n") + bad + QStringLiteral("\r\n0\r\n23\r\n")).toUtf8());
    frmOptions window(settings);
    window.Form_Load();
    // An existing but unreadable palette keeps its path, whereas a missing one is replaced by the
    // default. The empty colours are what mark it as bad.
    EXPECT_EQ(window.palettePath(), bad);
    EXPECT_FALSE(window.PicPP->colors().has_value());
    window.show();

    // Either answer to the message must leave the window open, so OK cannot apply a bad palette.
    for (Answer answer : {Answer::OK, Answer::Cancel}) {
        ui.expectMessage(QStringLiteral("Bad Palette File, Please Choose Another!"), answer, QStringLiteral("Bad Palette"),
                         MessageButtons::OKCancel);
        test::click(window, QStringLiteral("cmdOK"));
        EXPECT_TRUE(window.isVisible());
    }

    // "..." refuses the bad file and asks again; the good one is taken.
    ui.expectOpenFile(QStringLiteral("Select the Default Palette"), bad)
        .expectMessage(QStringLiteral("Bad Palette File, Please Choose Another!"), Answer::OK, QStringLiteral("Bad Palette"))
        .expectOpenFile(QStringLiteral("Select the Default Palette"), good);
    test::click(window, QStringLiteral("cmdLoadPal"));
    EXPECT_EQ(window.palettePath(), good);
    EXPECT_EQ(window.txtPal->text(), QStringLiteral("warm.ptf"));
    ASSERT_TRUE(window.PicPP->colors().has_value());
    // The colours match palette(1000) at both ends: 1000 + 0 here and 1000 + 255 below.
    EXPECT_EQ((*window.PicPP->colors())[0], 1000u);
    EXPECT_EQ((*window.PicPP->colors())[255], 1255u);

    ui.expectMessage(QStringLiteral("Make Changes Program Default for Future Use?"), Answer::No);
    test::click(window, QStringLiteral("cmdOK"));
    EXPECT_FALSE(window.isVisible());
    // No declines only the saving as default; the chosen palette is still applied to the settings.
    EXPECT_EQ(settings.DefaultPalettePath, good.toStdString());
    const FileDialogRequest* asked = nullptr;
    // There is no break, so the pointer ends on the last file dialog in the list, the one shown
    // after the refusal.
    for (const auto& shown : ui.shown())
        if (shown.kind == test::DialogKind::OpenFile) asked = &shown.file;
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->filter, QStringLiteral("Palette Files (.ptf)|*.ptf"));
    EXPECT_EQ(asked->fileName, QStringLiteral("*.ptf"));
}

TEST_F(OptionsTest, CancelledPaletteAndColourDialogsChangeNothing) {
    frmOptions window(settings);
    window.Form_Load();
    // Saving first clears the changed state that a newly created file leaves behind. Without it
    // the final check could not show that the cancelled dialogs changed nothing.
    window.cmdSave_Click();
    window.show();
    ui.expectOpenFile(QStringLiteral("Select the Default Palette"), test::Cancelled)
        .expectColor(QStringLiteral("Constraint Color"), test::Cancelled);
    test::click(window, QStringLiteral("cmdLoadPal"));
    window.DCC_Click();
    EXPECT_EQ(window.palettePath(), defaultPalette());
    EXPECT_EQ(window.DCC->color(), 0);
    EXPECT_FALSE(window.changed());
}

TEST_F(OptionsTest, SaveWritesTheControlsWithoutTouchingTheSettingsInForce) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    window.spnSpin->setValue(4);
    ui.expectColor(QStringLiteral("Constraint Color"), 65280);
    window.DCC_Click();
    // Index 0 is datum 1, which is the last line expected in the file below.
    window.cmbDatum->setCurrentIndex(0);
    EXPECT_TRUE(window.changed());
    test::click(window, QStringLiteral("cmdSave"));
    EXPECT_FALSE(window.changed());
    EXPECT_EQ(fileBytes(settingsFile()),
              (bare() + QStringLiteral("\r\n4\r\n") + defaultPalette() + QStringLiteral("\r\n65280\r\n1\r\n")).toUtf8());
    // After Save the file holds 4 places, colour 65280 and datum 1, but memory still has the
    // loaded defaults. Only the OK below carries the new values over.
    EXPECT_EQ(settings, values(folder(), 2, defaultPalette(), 0, 23));

    test::click(window, QStringLiteral("cmdOK"));  // saved: no question
    EXPECT_EQ(settings, values(folder(), 4, defaultPalette(), 65280, 1));
}

TEST_F(OptionsTest, DecimalPlacesShowOnceBesideTheirArrows) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    // The number is in txtDecimal only: no box of the arrows repeats it.
    EXPECT_TRUE(window.findChildren<QAbstractSpinBox*>().isEmpty());
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("2"));
    window.spnSpin->upButton()->click();
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("3"));
    EXPECT_TRUE(window.changed());
    window.spnSpin->setValue(9);
    // At the upper limit of 9 another step up has no effect, and the step down that follows gives
    // 8 at once.
    window.spnSpin->upButton()->click();
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("9"));
    window.spnSpin->downButton()->click();
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("8"));
}

TEST_F(OptionsTest, SaveFailureIsReported) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    // Form_Load has already created the file, and mkdir would fail while a file of that name
    // exists.
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkdir(settingsFile()));  // a folder where the file should go
    ui.expectMessage(QStringLiteral("Cannot write \"") + settingsFile() + QStringLiteral("\": Is a directory"),
                     Answer::OK, QStringLiteral("Error Writing File!"));
    test::click(window, QStringLiteral("cmdSave"));
    // A failed save must leave the form marked as changed, so the edits are not taken for saved.
    EXPECT_TRUE(window.changed());
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir());
}

TEST_F(OptionsTest, AFullDiskKeepsTheOldSettingsAndSaysSo) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    const QByteArray old = fileBytes(settingsFile());
    window.spnSpin->setValue(5);
    // The disk fills up once while data is being written and once at the final commit; the outcome
    // must be the same for both.
    for (const bool atCommit : {false, true}) {
        // The fault lasts as long as this object, so it has to exist before the click and ends
        // with each pass of the loop.
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(1);
        ui.expectMessage(QStringLiteral("Cannot write \"") + settingsFile() + QStringLiteral("\": the disk is full"),
                         Answer::OK, QStringLiteral("Error Writing File!"));
        test::click(window, QStringLiteral("cmdSave"));
        // Confirms that the save really ran into the planned fault.
        EXPECT_TRUE(full.fired());
        EXPECT_TRUE(window.changed());
        EXPECT_EQ(fileBytes(settingsFile()), old);
        // The trailing wildcard would also catch a temporary file left beside the settings file,
        // so exactly one match means the failed save cleaned up.
        EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("Settings.inf*")}, QDir::Files),
                  QStringList{QStringLiteral("Settings.inf")});
    }
}

TEST_F(OptionsTest, CancelRestoresTheFileValuesAndResetTheDefaults) {
    QDir(folder()).mkdir(QStringLiteral("work"));
    const QString warm = folder() + QStringLiteral("Palettes/warm.ptf");
    writeFileBytes(warm, palette(7));
    // All five values differ from the defaults, so a reset of any one of them shows. The directory
    // is stored without a slash and appears in the settings as "work/".
    writeFileBytes(settingsFile(),
                   (folder() + QStringLiteral("work\r\n5\r\n") + warm + QStringLiteral("\r\n255\r\n4\r\n")).toUtf8());
    frmOptions window(settings);
    window.Form_Load();
    EXPECT_EQ(window.Dir->path(), folder() + QStringLiteral("work"));
    window.show();

    test::click(window, QStringLiteral("cmdReset"));
    EXPECT_EQ(window.Dir->path(), bare());
    EXPECT_EQ(window.palettePath(), defaultPalette());
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("2"));
    EXPECT_EQ(window.DCC->color(), 0);
    EXPECT_EQ(window.cmbDatum->currentText(), QStringLiteral("WGS-84"));
    EXPECT_TRUE(window.changed());
    EXPECT_EQ(settings, values(folder() + QStringLiteral("work/"), 5, warm, 255, 4));  // Reset applies nothing

    // Cancel hides the window and brings back the directory, the 5 places and the warm palette, so
    // reopening does not show the reset values for those.
    test::click(window, QStringLiteral("cmdCancel"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Dir->path(), folder() + QStringLiteral("work"));
    EXPECT_EQ(window.txtDecimal->text(), QStringLiteral("5"));
    EXPECT_EQ(window.palettePath(), warm);
    // The colour and the datum keep what Reset gave them.
    EXPECT_EQ(window.DCC->color(), 0);
    EXPECT_EQ(window.cmbDatum->currentText(), QStringLiteral("WGS-84"));
    EXPECT_EQ(settings, values(folder() + QStringLiteral("work/"), 5, warm, 255, 4));
}

TEST_F(OptionsTest, DriveThatCannotBeEnteredFallsBackToTheProgramFoldersDrive) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    const QString before = window.Dir->path();
    window.Drive->addItem(QStringLiteral("/no-such-volume"));
    ui.expectMessage(QStringLiteral("Drive not Available!"), Answer::OK, QString());
    // Selecting the added entry runs the drive handler at once, so the message must already be
    // scripted. The handler then puts the drive back and leaves the folder as it was.
    window.Drive->setCurrentIndex(window.Drive->count() - 1);
    EXPECT_EQ(window.Drive->drive(), DriveListBox::driveOf(folder()));
    EXPECT_EQ(window.Dir->path(), before);

    // A drive that can be entered moves the folder picker to its root.
    {
        // Signals are blocked only while the entry is selected. The handler then runs exactly
        // once, through the direct call below, even if "/" was already the current drive and
        // selecting it would signal nothing.
        const QSignalBlocker quiet(window.Drive);
        window.Drive->setCurrentIndex(window.Drive->findText(QStringLiteral("/")));
    }
    window.Drive_Change();
    EXPECT_EQ(window.Dir->path(), QStringLiteral("/"));
}

TEST_F(OptionsTest, DatumListTakesNoTypedKeys) {
    frmOptions window(settings);
    window.Form_Load();
    window.show();
    // A standard combo box would search for the typed letter and move up one entry on the arrow
    // key, to index 21. Both keys must leave datum 23 selected.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    QCoreApplication::sendEvent(window.cmbDatum, &key);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window.cmbDatum, &up);
    EXPECT_EQ(window.cmbDatum->currentText(), QStringLiteral("WGS-84"));
    EXPECT_EQ(window.datumSelection(), 23);
}

TEST(DirListBox, ListsAncestorsThenSubfoldersAndRefusesWhatCannotBeEntered) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b/inner")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("A")));
    DirListBox list;
    int changes = 0;
    QObject::connect(&list, &DirListBox::Change, [&] { ++changes; });
    // The trailing slash is dropped from the stored path, and the move raises Change once.
    ASSERT_TRUE(list.setPath(dir.path() + QStringLiteral("/")));
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.folderAt(0), QStringLiteral("/"));
    // Subfolders come after the ancestors in name order, so the last two entries are A and b.
    EXPECT_EQ(list.folderAt(list.count() - 2), dir.path() + QStringLiteral("/A"));
    EXPECT_EQ(list.folderAt(list.count() - 1), dir.path() + QStringLiteral("/b"));
    // A refused folder returns false and leaves the current path in place, with no Change raised.
    EXPECT_FALSE(list.setPath(dir.path() + QStringLiteral("/missing")));
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_TRUE(list.setPath(dir.path()));
    EXPECT_EQ(changes, 1);  // the same folder is no change
    // Activating an entry enters that folder, which raises the second Change.
    emit list.itemActivated(list.item(list.count() - 1));
    EXPECT_EQ(list.path(), dir.path() + QStringLiteral("/b"));
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vorda
