#include "app/viewer/frmPEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/shell/Module1.h"
#include "core/shell/WriteFaultScope.h"
#include "core/viewer/PaletteTools.h"
#include "core/viewer/PaletteWriter.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"
#include "support/Screenshots.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;
using test::fileBytes;

const QString kBadPalette = QStringLiteral("Bad Palette File, attempt to read anyway?");
const QString kLoadTitle = QStringLiteral("Load Palettte");
const QString kSaveTitle = QStringLiteral("Save Palette");

PackedColor rgb(int r, int g, int b) { return composeColor(r, g, b); }

// Types text into a line edit key by key, as the user would (replacing what it held).
void typeKeys(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &del);
    }
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(5, 5);
    QMouseEvent event(type, at, target->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class PaletteEditorTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QString writeText(const QString& name, const QByteArray& content) const {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file(name);
    }
    QString writePalette(const QString& name, const Palette& palette) const {
        writePaletteFile(file(name).toStdString(), palette);
        return file(name);
    }
    // Loads a palette that passes the check, without any dialog.
    void load(const Palette& palette) { window.loadpal(writePalette(QStringLiteral("given.ptf"), palette)); }
    QString readout() const {
        return window.txtValue->text() + QLatin1Char(':') + window.txtRed->text() + QLatin1Char(',') +
               window.txtGreen->text() + QLatin1Char(',') + window.txtBlue->text();
    }
    QString defaultPalette() { return ui.programFolder().defaultPalette(); }

    ScriptedPlatform ui;
    QTemporaryDir dir;
    frmPEdit window;
};

Palette distinctPalette() {
    Palette p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = rgb(int(i), int(255 - i), int((i * 7) % 256));
    return p;
}

TEST_F(PaletteEditorTest, OpensEmptyWithSixteenRowsOfSwatches) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Palette Editor"));
    EXPECT_EQ(window.size(), QSize(twipsToPixels(7860), twipsToPixels(6420)));
    EXPECT_EQ(window.table(), Palette{});
    EXPECT_EQ(window.currentFile(), QString());
    EXPECT_TRUE(window.CLock->isHidden());
    EXPECT_EQ(window.prog->value(), 100);
    const QString captions[][2] = {{"cmdAuto", "&Auto Fill"},        {"cmdSmooth", "S&mooth"},
                                   {"cmdReverse", "Fli&p"},           {"Command2", "&Clear All"},
                                   {"cmdClrRng", "Clear &Range"},     {"cmdMove", "Mo&ve Range"},
                                   {"cmdLoadPal", "&Load Palette"},   {"Command3", "&Save Palette"},
                                   {"cmdTranslate", "&Translate BMP"}, {"cmdExit", "E&xit"}};
    for (const auto& c : captions) EXPECT_EQ(test::control<QPushButton>(window, c[0])->text(), c[1]);
    // Row 0 holds entries 0 to 15 left to right; swatch 37 is row 2, column 5.
    QLabel* swatch = test::control<QLabel>(window, QStringLiteral("PCol(37)"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->geometry(), twipsRect(120 + 375 * 5, 240 + 375 * 2, 360, 360));
    EXPECT_EQ(swatch->parentWidget(), window.FrPCol);
    EXPECT_NE(test::control<QLabel>(window, QStringLiteral("PCol(255)")), nullptr);
}

TEST_F(PaletteEditorTest, SaveAndReloadGiveTheSameBytes) {
    window.loadpal(defaultPalette());
    EXPECT_EQ(window.currentFile(), defaultPalette());
    EXPECT_EQ(window.FrPCol->toolTip(), defaultPalette());
    EXPECT_EQ(window.table(), readPaletteFile(defaultPalette().toStdString()));

    const QString copy = file(QStringLiteral("copy.ptf"));
    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::No, kSaveTitle, MessageButtons::YesNoCancel)
        .expectSaveFile(kSaveTitle, copy);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(fileBytes(copy), fileBytes(defaultPalette()));
    EXPECT_EQ(CheckPaletteFile(copy.toStdString()), "GOOD");
    EXPECT_EQ(window.currentFile(), copy);
    const auto request = ui.lastShown(test::DialogKind::SaveFile)->file;
    EXPECT_EQ(request.filter, QStringLiteral("Palette File (.ptf)|*.ptf"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("ptf"));

    const Palette saved = window.table();
    test::click(window, QStringLiteral("Command2"));
    window.loadpal(copy);
    EXPECT_EQ(window.table(), saved);
}

TEST_F(PaletteEditorTest, SaveOverTheLoadedFileAsksFirst) {
    const QString path = writePalette(QStringLiteral("mine.ptf"), distinctPalette());
    window.loadpal(path);
    mouse(window.PCol[0], QEvent::MouseButtonRelease, Qt::LeftButton);
    typeKeys(window.txtRed, QStringLiteral("9"));

    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Cancel, kSaveTitle);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(readPaletteFile(path.toStdString()), distinctPalette());

    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, kSaveTitle);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(readPaletteFile(path.toStdString())[0], rgb(9, 255, 0));
    EXPECT_EQ(window.currentFile(), path);
}

TEST_F(PaletteEditorTest, SaveOfANewPaletteAsksForTheFile) {
    const QString existing = writePalette(QStringLiteral("old.ptf"), distinctPalette());
    // Save As over an existing file: No shows the dialog again, Cancel ends without writing.
    ui.expectSaveFile(kSaveTitle, existing)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::No, kSaveTitle, MessageButtons::YesNoCancel)
        .expectSaveFile(kSaveTitle, existing)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Cancel, kSaveTitle);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(readPaletteFile(existing.toStdString()), distinctPalette());
    EXPECT_EQ(window.currentFile(), QString());

    ui.expectSaveFile(kSaveTitle, existing)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, kSaveTitle);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(readPaletteFile(existing.toStdString()), Palette{});
    EXPECT_EQ(window.currentFile(), existing);

    // A new palette: never a question about the last file, straight to the dialog.
    test::click(window, QStringLiteral("Command2"));
    EXPECT_EQ(window.currentFile(), QString());
    ui.expectSaveFile(kSaveTitle, Cancelled);
    test::click(window, QStringLiteral("Command3"));
}

TEST_F(PaletteEditorTest, FailedWriteIsReportedAndKeepsTheCaption) {
    const QString target = file(QStringLiteral("no such folder/p.ptf"));
    ui.expectSaveFile(kSaveTitle, target)
        .expectMessage(QStringLiteral("Cannot write \"%1\": No such file or directory").arg(target), Answer::OK,
                       kSaveTitle);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(window.currentFile(), QString());
}

TEST_F(PaletteEditorTest, AFullDiskKeepsTheOldPaletteAndSaysSo) {
    const QString path = writePalette(QStringLiteral("mine.ptf"), distinctPalette());
    const QByteArray old = fileBytes(path);
    window.loadpal(path);
    mouse(window.PCol[0], QEvent::MouseButtonRelease, Qt::LeftButton);
    typeKeys(window.txtRed, QStringLiteral("9"));
    for (const bool atCommit : {false, true}) {
        const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(1);
        ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, kSaveTitle)
            .expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(path), Answer::OK, kSaveTitle);
        test::click(window, QStringLiteral("Command3"));
        EXPECT_TRUE(full.fired());
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.ptf")});
    }
}

TEST_F(PaletteEditorTest, ShortAndLongFilesAreReadOnlyWhenTheUserAgrees) {
    QByteArray hundred, threeHundred;
    for (int i = 1; i <= 100; ++i) hundred += QByteArray::number(i) + "\r\n";
    for (int i = 1; i <= 300; ++i) threeHundred += QByteArray::number(i) + "\r\n";
    const QString shortFile = writeText(QStringLiteral("short.ptf"), hundred);
    const QString longFile = writeText(QStringLiteral("long.ptf"), threeHundred);

    load(distinctPalette());
    const QString before = window.currentFile();
    ui.expectMessage(kBadPalette, Answer::No, kLoadTitle, MessageButtons::YesNo);
    window.loadpal(shortFile);
    EXPECT_EQ(window.table(), distinctPalette());
    EXPECT_EQ(window.currentFile(), before);

    ui.expectMessage(kBadPalette, Answer::Yes, kLoadTitle);
    window.loadpal(shortFile);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(window.table()[i], i + 1) << i;
    for (std::size_t i = 100; i < 256; ++i) EXPECT_EQ(window.table()[i], 0u) << i;
    EXPECT_EQ(window.currentFile(), shortFile);

    ui.expectMessage(kBadPalette, Answer::Yes, kLoadTitle);
    window.loadpal(longFile);
    EXPECT_EQ(window.table()[0], 1u);
    EXPECT_EQ(window.table()[255], 256u);
}

TEST_F(PaletteEditorTest, UnreadableFileIsReportedAndChangesNothing) {
    load(distinctPalette());
    const QString missing = file(QStringLiteral("missing.ptf"));
    ui.expectMessage(kBadPalette, Answer::Yes, kLoadTitle)
        .expectMessage(QStringLiteral("Cannot open \"%1\": No such file or directory").arg(missing));
    window.loadpal(missing);
    EXPECT_EQ(window.table(), distinctPalette());
}

TEST_F(PaletteEditorTest, LoadButtonAsksForTheFile) {
    ui.expectOpenFile(QStringLiteral("Open Palette"), Cancelled);
    test::click(window, QStringLiteral("cmdLoadPal"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.filter, QStringLiteral("Palette File (.ptf)|*.ptf"));
    EXPECT_EQ(window.currentFile(), QString());

    ui.expectOpenFile(QStringLiteral("Open Palette"), defaultPalette());
    test::click(window, QStringLiteral("cmdLoadPal"));
    EXPECT_EQ(window.currentFile(), defaultPalette());
}

TEST_F(PaletteEditorTest, ClickLocksTheReadOutAndRightClickReleasesIt) {
    load(distinctPalette());
    mouse(window.PCol[5], QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(readout(), QStringLiteral("5:5,250,35"));

    mouse(window.PCol[37], QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(window.PCol[37], QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(window.CLock->isHidden());
    mouse(window.PCol[40], QEvent::MouseMove, Qt::NoButton);
    mouse(window.PCol[41], QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(readout(), QStringLiteral("37:37,218,3"));

    mouse(window.PCol[12], QEvent::MouseButtonPress, Qt::RightButton);
    mouse(window.PCol[12], QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_TRUE(window.CLock->isHidden());
    EXPECT_EQ(readout(), QStringLiteral("12:12,243,84"));
    mouse(window.PCol[40], QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(window.txtValue->text(), QStringLiteral("40"));
}

TEST_F(PaletteEditorTest, TypedComponentsSetTheSelectedEntry) {
    mouse(window.PCol[5], QEvent::MouseButtonRelease, Qt::LeftButton);  // selects 5, boxes read 0, 0, 0
    EXPECT_EQ(readout(), QStringLiteral("5:0,0,0"));
    typeKeys(window.txtRed, QStringLiteral("300"));  // above 255 counts as 255
    EXPECT_EQ(window.table()[5], rgb(255, 0, 0));
    typeKeys(window.txtBlue, QStringLiteral("7"));
    EXPECT_EQ(window.table()[5], rgb(255, 0, 7));
    EXPECT_EQ(window.PCol[5]->palette().color(QPalette::Window), QColor(255, 0, 7));

    const Palette before = window.table();
    for (const char* value : {"", "x", "256", "-1", "1.5x"}) {
        window.txtValue->setText(QString::fromLatin1(value));
        typeKeys(window.txtGreen, QStringLiteral("9"));
        EXPECT_EQ(window.table(), before) << value;
    }
    window.txtValue->setText(QStringLiteral("5"));
    for (const char* component : {"", "-3", "a"}) {
        typeKeys(window.txtGreen, QString::fromLatin1(component));
        EXPECT_EQ(window.table(), before) << component;
    }
    // A whole number with halves to even: 2.5 is entry 2.
    window.txtValue->setText(QStringLiteral("2.5"));
    typeKeys(window.txtGreen, QStringLiteral("1"));
    EXPECT_EQ(window.table()[2], rgb(255, 1, 7));  // the red box still holds 300
    EXPECT_EQ(window.txtRed->maxLength(), 3);
}

TEST_F(PaletteEditorTest, DoubleClickPicksAColour) {
    ui.expectColor(QString(), Cancelled);
    mouse(window.PCol[9], QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(window.table(), Palette{});

    ui.expectColor(QString(), rgb(10, 20, 30));
    mouse(window.PCol[9], QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(window.table()[9], rgb(10, 20, 30));
    EXPECT_EQ(window.txtRed->text() + window.txtGreen->text() + window.txtBlue->text(), QStringLiteral("102030"));
    EXPECT_EQ(window.PCol[9]->palette().color(QPalette::Window), QColor(10, 20, 30));

    ui.expectColor(QString(), Cancelled);
    mouse(window.PCol[9], QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(window.table()[9], rgb(10, 20, 30));
    EXPECT_EQ(ui.lastShown(test::DialogKind::Color)->initialColor, static_cast<int>(rgb(10, 20, 30)));
}

TEST_F(PaletteEditorTest, AutoFillAsksAboutBlackEnds) {
    const QString first = QStringLiteral("Do you wish to use black as your first color?");
    const QString last = QStringLiteral("Do you wish to use black as your last color?");
    const QString title = QStringLiteral("Use Black");

    Palette p{};
    p[100] = rgb(255, 0, 0);
    load(p);
    ui.expectMessage(first, Answer::Yes, title, MessageButtons::YesNo).expectMessage(last, Answer::Yes, title);
    test::click(window, QStringLiteral("cmdAuto"));
    EXPECT_EQ(window.table()[0], 0u);
    EXPECT_EQ(window.table()[1], rgb(3, 0, 0));
    EXPECT_EQ(window.table()[2], rgb(6, 0, 0));
    EXPECT_EQ(window.table()[50], rgb(130, 0, 0));
    EXPECT_EQ(window.table()[200], rgb(82, 0, 0));
    EXPECT_EQ(window.table()[255], 0u);

    p = Palette{};
    p[10] = rgb(200, 100, 50);
    p[20] = rgb(100, 150, 60);
    load(p);
    window.txtValue->setText(QStringLiteral("5"));
    ui.expectMessage(first, Answer::No, title).expectMessage(last, Answer::Yes, title);
    test::click(window, QStringLiteral("cmdAuto"));
    EXPECT_EQ(window.table()[0], rgb(255, 50, 40));
    EXPECT_EQ(window.table()[5], rgb(228, 75, 45));
    EXPECT_EQ(window.table()[15], rgb(150, 125, 55));
    EXPECT_EQ(window.table()[21], rgb(100, 149, 60));
    EXPECT_EQ(readout(), QStringLiteral("5:228,75,45"));  // the redraw shows the selected entry

    // Set ends ask nothing.
    Palette full = distinctPalette();
    full[0] = rgb(1, 1, 1);
    load(full);
    test::click(window, QStringLiteral("cmdAuto"));
    EXPECT_EQ(window.table(), full);
}

TEST_F(PaletteEditorTest, SmoothChecksItsFactor) {
    const QString prompt = QStringLiteral("Please enter the smoothing factor (2-20 Recommended, 2-128 Max):");
    const QString outOfBounds = QStringLiteral("Smoothing factor out of bounds");
    load(distinctPalette());
    for (const char* answer : {"1", "129", "abc", "1.99"}) {
        ui.expectInput(prompt, QString::fromLatin1(answer)).expectMessage(outOfBounds);
        test::click(window, QStringLiteral("cmdSmooth"));
    }
    ui.expectInput(prompt, QString()).expectInput(prompt, Cancelled);
    test::click(window, QStringLiteral("cmdSmooth"));
    test::click(window, QStringLiteral("cmdSmooth"));
    EXPECT_EQ(window.table(), distinctPalette());
    const auto* input = ui.lastShown(test::DialogKind::Input);
    EXPECT_EQ(input->title, QStringLiteral("Smooth Palette"));
    EXPECT_EQ(input->defaultText, QStringLiteral("5"));

    // 2.7 acts as 2.
    ui.expectInput(prompt, QStringLiteral("2.7"));
    test::click(window, QStringLiteral("cmdSmooth"));
    Palette expected = distinctPalette();
    SmoothPalette(expected, 2);
    EXPECT_EQ(window.table(), expected);
}

TEST_F(PaletteEditorTest, FlipTwiceRestores) {
    load(distinctPalette());
    test::click(window, QStringLiteral("cmdReverse"));
    EXPECT_EQ(window.table()[0], distinctPalette()[255]);
    EXPECT_EQ(window.PCol[0]->palette().color(QPalette::Window),
              colorFromPacked(int(distinctPalette()[255])));
    test::click(window, QStringLiteral("cmdReverse"));
    EXPECT_EQ(window.table(), distinctPalette());
}

TEST_F(PaletteEditorTest, ClearRangeAsksForBothBounds) {
    const QString lower = QStringLiteral("Lower Bound:");
    const QString upper = QStringLiteral("Upper:");
    const QString swap = QStringLiteral("Your lower bound is greater than your upper bound! Switch the values?");
    auto clearedOnly = [&](int from, int to) {
        for (int i = 0; i < 256; ++i)
            if (window.table()[i] != ((i >= from && i <= to) ? 0u : distinctPalette()[i])) return false;
        return true;
    };

    load(distinctPalette());
    ui.expectInput(lower, QStringLiteral("20")).expectInput(upper, QStringLiteral("100"));
    test::click(window, QStringLiteral("cmdClrRng"));
    EXPECT_TRUE(clearedOnly(20, 100));
    EXPECT_EQ(ui.lastShown(test::DialogKind::Input)->defaultText, QStringLiteral("255"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::Input)->title, QStringLiteral("Clear Range"));

    load(distinctPalette());
    ui.expectInput(lower, QStringLiteral("100"))
        .expectInput(upper, QStringLiteral("20"))
        .expectMessage(swap, Answer::No, std::nullopt, MessageButtons::YesNoCancel)
        .expectInput(lower, QStringLiteral("255"))
        .expectMessage(QStringLiteral("You must enter a numeric lower bound between 0 and 254"))
        .expectInput(lower, QStringLiteral("100"))
        .expectInput(upper, QStringLiteral("0"))
        .expectMessage(QStringLiteral("You must enter a numeric upper bound between 1 and 255"))
        .expectInput(lower, QStringLiteral("100"))
        .expectInput(upper, QStringLiteral("20"))
        .expectMessage(swap, Answer::Yes);
    test::click(window, QStringLiteral("cmdClrRng"));
    EXPECT_TRUE(clearedOnly(20, 100));

    load(distinctPalette());
    ui.expectInput(lower, QStringLiteral("100")).expectInput(upper, QStringLiteral("20")).expectMessage(swap, Answer::Cancel);
    test::click(window, QStringLiteral("cmdClrRng"));
    ui.expectInput(lower, QStringLiteral("3")).expectInput(upper, QString());
    test::click(window, QStringLiteral("cmdClrRng"));
    EXPECT_EQ(window.table(), distinctPalette());
}

TEST_F(PaletteEditorTest, MoveRangeRefusesARegionThatDoesNotFit) {
    const QString lower = QStringLiteral("Lower Bound of Colors to Move:");
    const QString count = QStringLiteral("Number of Colors to Move:");
    const QString start = QStringLiteral("First Square to Move Block to:");
    const QString region = QStringLiteral("Not a Valid Region to Move the Colors to!");

    load(distinctPalette());
    ui.expectInput(lower, QStringLiteral("0"))
        .expectInput(count, QStringLiteral("16"))
        .expectInput(start, QStringLiteral("241"))
        .expectMessage(region, Answer::OK, std::nullopt, MessageButtons::OKCancel)
        .expectInput(start, QStringLiteral("240"));
    test::click(window, QStringLiteral("cmdMove"));
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(window.table()[i], 0u) << i;
        EXPECT_EQ(window.table()[240 + i], distinctPalette()[i]) << i;
    }
    EXPECT_EQ(ui.lastShown(test::DialogKind::Input)->title, QStringLiteral("Move Colors"));

    // Invalid answers: OK asks again, Cancel ends; a block running past entry 255 is refused too.
    load(distinctPalette());
    ui.expectInput(lower, QStringLiteral("256"))
        .expectMessage(QStringLiteral("You Must Enter a Valid Number for a Lower Bound!"), Answer::OK)
        .expectInput(lower, QStringLiteral("250"))
        .expectInput(count, QStringLiteral("10"))
        .expectMessage(QStringLiteral("You Must Enter a Valid Number for the Number of Colors to Move!"), Answer::OK)
        .expectInput(count, QStringLiteral("6"))
        .expectInput(start, QStringLiteral("x"))
        .expectMessage(QStringLiteral("You Must Enter a Valid Number for the Starting Block to Move to!"), Answer::OK)
        .expectInput(start, QStringLiteral("251"))
        .expectMessage(region, Answer::Cancel);
    test::click(window, QStringLiteral("cmdMove"));
    ui.expectInput(lower, QStringLiteral("1")).expectInput(count, QString());
    test::click(window, QStringLiteral("cmdMove"));
    EXPECT_EQ(window.table(), distinctPalette());
}

TEST_F(PaletteEditorTest, ClearAllKeepsTheSelection) {
    load(distinctPalette());
    window.txtValue->setText(QStringLiteral("7"));
    test::click(window, QStringLiteral("Command2"));
    EXPECT_EQ(window.table(), Palette{});
    EXPECT_EQ(window.currentFile(), QString());
    EXPECT_EQ(window.FrPCol->toolTip(), QString());
    EXPECT_EQ(window.txtValue->text(), QStringLiteral("7"));
    EXPECT_EQ(window.PCol[7]->palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(PaletteEditorTest, FileDialogsStartInTheWorkingDirectory) {
    const std::string before = module1().Settings.WorkingDirectory;
    const QString folder = dir.path() + QLatin1Char('/');
    module1().Settings.WorkingDirectory = folder.toStdString();
    ui.expectOpenFile(QStringLiteral("Open Palette"), Cancelled)
        .expectSaveFile(kSaveTitle, Cancelled)
        .expectOpenFile(QString(), Cancelled);
    test::click(window, QStringLiteral("cmdLoadPal"));
    const test::ShownDialog* open = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->file.folder, folder);
    EXPECT_EQ(open->file.fileName, QStringLiteral("*"));  // the default file name of "<folder>*.ptf"
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::SaveFile)->file.fileName, folder + QStringLiteral("*.ptf"));
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::OpenFile)->file.fileName, folder + QStringLiteral("*.bmp"));
    module1().Settings.WorkingDirectory = before;
}

class TranslateBitmapTest : public PaletteEditorTest {
protected:
    QString bitmap(const QString& name, int width, int height, const std::function<QColor(int x, int y)>& colorAt) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixelColor(x, y, colorAt(x, y));
        const QString path = file(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    static QColor band(int k) { return QColor(10 * k + 5, 255 - 10 * k, 3 * k); }
};

TEST_F(TranslateBitmapTest, SixteenBandsGiveSixteenColours) {
    const QString path = bitmap(QStringLiteral("bands.bmp"), 32, 64, [](int, int y) { return band(y / 4); });
    int yields = 0;
    ui.onProcessEvents([&] {
        ++yields;
        EXPECT_FALSE(window.isEnabled());
    });
    ui.expectOpenFile(QString(), path).expectMessage(QStringLiteral("16 Colors Read, Scale to 256?"), Answer::No,
                                                     std::nullopt, MessageButtons::YesNo);
    test::click(window, QStringLiteral("cmdTranslate"));
    const auto request = ui.lastShown(test::DialogKind::OpenFile)->file;
    EXPECT_EQ(request.filter, QStringLiteral("Bitmaps (.bmp)|*.bmp"));
    EXPECT_TRUE(request.fileName.endsWith(QStringLiteral("*.bmp")));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(window.table()[k], PackedColor(packedFromColor(band(k)))) << k;
    for (std::size_t i = 16; i < 256; ++i) EXPECT_EQ(window.table()[i], 0u) << i;
    EXPECT_EQ(yields, 64);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.prog->value(), 100);
    EXPECT_EQ(window.currentFile(), path);

    // The palette carries the bitmap's name: Save asks for a palette file instead of writing over it.
    ui.expectSaveFile(kSaveTitle, Cancelled);
    test::click(window, QStringLiteral("Command3"));
    EXPECT_EQ(fileBytes(path).left(2), QByteArray("BM"));
}

TEST_F(TranslateBitmapTest, TheEditorStaysOpenWhileThePictureIsRead) {
    const QString path = bitmap(QStringLiteral("rows.bmp"), 4, 3, [](int, int y) { return band(y); });
    window.show();
    // Closing the editor (which deletes it) while it yields would pull it from under the reading.
    int refused = 0;
    ui.onProcessEvents([&] { refused += window.close() ? 0 : 1; });
    ui.expectOpenFile(QString(), path).expectMessage(QStringLiteral("3 Colors Read, Scale to 256?"), Answer::No);
    test::click(window, QStringLiteral("cmdTranslate"));
    ui.onProcessEvents({});
    EXPECT_EQ(refused, 3);  // one yield a row
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.table()[2], PackedColor(packedFromColor(band(2))));
    EXPECT_TRUE(window.close());
}

TEST_F(TranslateBitmapTest, TwoHalvesScaledSpanThePalette) {
    const QString path =
        bitmap(QStringLiteral("halves.bmp"), 20, 10, [](int x, int) { return x < 10 ? QColor(200, 0, 0) : QColor(0, 0, 200); });
    ui.expectOpenFile(QString(), path).expectMessage(QStringLiteral("2 Colors Read, Scale to 256?"), Answer::Yes);
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(window.table()[0], rgb(200, 0, 0));
    EXPECT_EQ(window.table()[255], rgb(0, 0, 200));
    for (std::size_t i = 1; i < 256; ++i) {
        const Rgb c = SplitColor(window.table()[i]), previous = SplitColor(window.table()[i - 1]);
        EXPECT_LE(c.r, previous.r) << i;
        EXPECT_GE(c.b, previous.b) << i;
        EXPECT_EQ(c.g, 0) << i;
    }
}

TEST_F(TranslateBitmapTest, FullAndOverfullPictures) {
    // Every pixel its own colour: 16 x 16 gives exactly 256.
    const QString full = bitmap(QStringLiteral("full.bmp"), 16, 16, [](int x, int y) { return QColor(x * 16 + 1, y * 16 + 1, 9); });
    ui.expectOpenFile(QString(), full).expectMessage(QStringLiteral("Full Palette Read"));
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(window.table()[0], rgb(1, 1, 9));
    EXPECT_EQ(window.table()[17], rgb(17, 17, 9));
    EXPECT_EQ(window.table()[255], rgb(241, 241, 9));

    // 20 x 15 = 300 colours: declined, the first 256 are taken.
    const QString over = bitmap(QStringLiteral("over.bmp"), 20, 15, [](int x, int y) { return QColor(x + 1, y + 1, 50); });
    ui.expectOpenFile(QString(), over).expectMessage(QStringLiteral("300 Colors Read, Scale to 256?"), Answer::No);
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(window.table()[0], rgb(1, 1, 50));
    EXPECT_EQ(window.table()[255], rgb(16, 13, 50));  // colour 255 is row 12, column 15
    EXPECT_EQ(window.currentFile(), over);

    ui.expectOpenFile(QString(), over).expectMessage(QStringLiteral("300 Colors Read, Scale to 256?"), Answer::Yes);
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(window.table()[128], rgb(11, 8, 50));  // colour floor(128 * 300 / 256) = 150
}

TEST_F(TranslateBitmapTest, NotAPictureIsReported) {
    load(distinctPalette());
    const QString before = window.currentFile();
    const QString path = writeText(QStringLiteral("text.bmp"), "this is no picture\r\n");
    ui.expectOpenFile(QString(), path).expectMessage(QStringLiteral("There was an error reading the specified file!"));
    test::click(window, QStringLiteral("cmdTranslate"));
    EXPECT_EQ(window.table(), distinctPalette());
    EXPECT_EQ(window.currentFile(), before);
    EXPECT_TRUE(window.isEnabled());

    ui.expectOpenFile(QString(), Cancelled);
    test::click(window, QStringLiteral("cmdTranslate"));
}

TEST(PaletteEditorWindow, OneEditorOverItsOwnerAndAFreshOneAfterClosing) {
    ScriptedPlatform ui;
    QWidget owner;
    frmPEdit* editor = frmPEdit::open(&owner);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(frmPEdit::instance(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), &owner);
    EXPECT_TRUE(editor->isWindow());
    EXPECT_EQ(frmPEdit::open(&owner), editor);

    editor->loadpal(ui.programFolder().defaultPalette());
    test::click(*editor, QStringLiteral("cmdExit"));
    EXPECT_TRUE(owner.isVisible());  // closing brings the main window to the front
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPEdit::instance(), nullptr);

    frmPEdit* again = frmPEdit::open(&owner);
    EXPECT_EQ(again->table(), Palette{});
    EXPECT_EQ(again->currentFile(), QString());
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PaletteEditorTest, SwatchesShowTheLoadedPalette) {
    window.loadpal(defaultPalette());
    window.show();
    mouse(window.PCol[37], QEvent::MouseButtonRelease, Qt::LeftButton);
    const QImage shot = window.grab().toImage();
    for (int k : {0, 1, 17, 100, 128, 200, 255}) {
        const QLabel* swatch = window.PCol[static_cast<std::size_t>(k)];
        const QPoint centre = swatch->mapTo(&window, swatch->rect().center());
        const QPoint pixel = centre * shot.devicePixelRatio();
        EXPECT_EQ(shot.pixelColor(pixel).rgb(), colorFromPacked(int(window.table()[k])).rgb()) << k;
    }
    EXPECT_TRUE(test::saveScreenshot(shot, QStringLiteral("frmPEdit.png")));
}

}  // namespace
}  // namespace vorda
