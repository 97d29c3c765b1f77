// The map-series video window as the user drives it: sequences, frame settings, the display matrix, the
// map size, the step lists and their editing, and "Write AVI" through the recording AVI writer.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/animation/frmAVI.h"
#include "app/builder/BuilderWidgets.h"
#include "app/rastertools/RasterToolTest.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/shell/PackedColor.h"
#include "core/shell/WriteFaultScope.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedAviWriter.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

const QString kOutputTitle = QStringLiteral("Select Output AVI File");
const QString kFinished = QStringLiteral("Finished");
const QString kNoFrames = QStringLiteral("You Have No Frames!");
// Starts with a space because the tests put the grid's path directly in front of it.
const QString kDoesNotFit = QStringLiteral(" Does Not Fit the Current Map Specifications!");

// Drives one frmAVI window over a folder of small grids. The inherited ui scripts the dialogs and
// avi records what would be encoded, so a test queues its expected dialogs first, then acts, then
// compares steps, messages and pixels.
class AviTest : public RasterToolTest {
protected:
    void SetUp() override {
        RasterToolTest::SetUp();
        QDir(folder).mkdir(QStringLiteral("maps"));
        maps = path(QStringLiteral("maps"));
        // The window is built after the base fixture is ready and then pointed at the still empty
        // maps folder; grids written later need a refresh of the file list before they can be
        // chosen.
        window = std::make_unique<frmAVI>();
        browse(maps);
    }
    void TearDown() override {
        // The window is destroyed before the base fixture's teardown, the reverse of the order in
        // SetUp.
        window.reset();
        RasterToolTest::TearDown();
    }

    // A grid of ncols x nrows in the maps folder; cells as written, the sixth header line when given.
    QString grid(const QString& name, int ncols, int nrows, const QByteArray& cells, const QByteArray& nodata = {},
                 const QByteArray& corner = "0") {
        // The corner argument changes xllcorner alone, so grids that differ in it still have the
        // same number of columns and rows. Without a nodata value the header ends after cellsize.
        QByteArray text = "ncols " + QByteArray::number(ncols) + "\r\nnrows " + QByteArray::number(nrows) +
                          "\r\nxllcorner " + corner + "\r\nyllcorner 0\r\ncellsize 1\r\n";
        if (!nodata.isEmpty()) text += "NODATA_value " + nodata + "\r\n";
        const QString p = maps + u'/' + name;
        writeFileBytes(p, text + cells);
        return p;
    }
    // A palette whose entry k is red k (or blue k).
    QString palette(const QString& name, bool blue = false) {
        QByteArray text;
        // A packed colour keeps red in its lowest byte and blue 16 bits higher, so entry 5 is 5 in
        // the red palette and 5 * 65536 in the blue one.
        for (int k = 0; k < 256; ++k) text += QByteArray::number(blue ? k * 65536 : k) + "\r\n";
        return write(name, text);
    }

    // Sets the folder and then calls the change handler directly, as the helpers below do with the
    // click and focus handlers.
    void browse(const QString& dir) {
        window->Dir1->setPath(dir);
        window->Dir1_Change();
    }
    // Enters a frame count and leaves the box, expecting it to be accepted. Tests of refused
    // counts set the text themselves, since this helper would record a failure.
    void setFrames(const QString& n) {
        window->txtNF->setText(n);
        EXPECT_TRUE(window->txtNF_LostFocus());
    }
    void addSequences(int count) {
        for (int i = 0; i < count; ++i) click(*window, QStringLiteral("cmdAdd"));
    }
    // Sequences are numbered from 1 and list rows from 0, hence the subtraction.
    void selectSequence(int s) {
        window->lstF->setCurrentRow(s - 1);
        window->lstF_Click();
    }
    // A missing name is recorded as a test failure and row 0 is returned, so the caller goes on
    // but the test cannot pass.
    int fileRow(const QString& name) const {
        for (int i = 0; i < window->File->count(); ++i)
            if (window->File->item(i)->text() == name) return i;
        ADD_FAILURE() << "no file " << name.toStdString();
        return 0;
    }
    // Places the named file of the maps folder at position p of the current sequence (double click).
    void place(const QString& name, int p) {
        // The list is refreshed before the row is looked up, because the grid may have been
        // written after the last listing and a refresh can shift rows. The position is typed
        // before the double click, which uses it to pick the step.
        window->File->refresh();
        window->txtAddPos->setText(QString::number(p));
        window->File->setCurrentRow(fileRow(name));
        window->File_DblClick();
    }
    // An empty list of names leaves no file selected, which
    // AddSelectedFillsFromThePositionAndStopsAtTheLastStep uses for its first case.
    void selectFiles(const QStringList& names) {
        window->File->refresh();
        window->File->clearSelection();
        for (const QString& n : names) window->File->item(fileRow(n))->setSelected(true);
    }
    // The array is indexed by sequence number, so slot 2 belongs to sequence 2. The result follows
    // CurrentSequence and needs a current sequence whose list exists; after a sequence change,
    // call it again.
    QListWidget& stepList() { return *window->lstTSFF[static_cast<std::size_t>(window->CurrentSequence)]; }
    // Returns the selected steps as numbers counted from 1, in list order, in the same text form
    // as the labels of empty steps.
    QStringList selectedSteps() {
        QStringList out;
        for (int i = 0; i < stepList().count(); ++i)
            if (stepList().item(i)->isSelected()) out << QString::number(i + 1);
        return out;
    }
    // Replaces the selection; the numbers count from 1 and must lie within the current list.
    void selectSteps(const QList<int>& steps) {
        stepList().clearSelection();
        for (int k : steps) stepList().item(k - 1)->setSelected(true);
    }
    // Reads any sequence's list, current or not. A step without a map shows its own number, and a
    // step with a map holds the grid's full path.
    QStringList steps(int s) const { return window->stepEntries(s); }
    // The expected content of steps that hold no map: labels(1, 4) gives 1, 2, 3, 4.
    QStringList labels(int from, int to) const {
        QStringList out;
        for (int k = from; k <= to; ++k) out << QString::number(k);
        return out;
    }
    // The path at which frame f is expected while a video is being written; frames count from 1.
    QString scratchFrame(int f) {
        return ui.programFolder().scratchFolder() + QStringLiteral("Avi999Tmp_") + QString::number(f) +
               QStringLiteral(".bmp");
    }
    // Matches by prefix, so a leftover is found whatever its frame number. The tests expect an
    // empty list after success, after a cancelled compressor choice and after a write error.
    QStringList leftFrames() {
        return QDir(ui.programFolder().scratchFolder()).entryList({QStringLiteral("Avi999Tmp_*")}, QDir::Files);
    }
    void writeAvi() { click(*window, QStringLiteral("cmdWriteAVI")); }

    // Declared before window, so the recorder is still there if the window is destroyed as a
    // member.
    ScriptedAviWriter avi;
    QString maps;
    std::unique_ptr<frmAVI> window;
};

// The pixel bytes of a 24-bit bitmap of these packed colours (rows top-down as given).
QByteArray bitmapBytes(int width, int height, const std::vector<PackedColor>& topDown) {
    QByteArray bytes;
    // Bitmap rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and become 12, 5
    // pixels take 15 and become 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    // Bitmaps store the bottom row first, so the rows given from the top are walked backwards.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const PackedColor c = topDown[static_cast<std::size_t>(y * width + x)];
            // The file order is blue, green, red, while a packed colour has red lowest, so the
            // highest of the three bytes goes out first.
            row += static_cast<char>((c >> 16) & 0xFF);
            row += static_cast<char>((c >> 8) & 0xFF);
            row += static_cast<char>(c & 0xFF);
        }
        row.append(stride - row.size(), '\0');
        bytes += row;
    }
    return bytes;
}

// Copies one recorded frame, counted from 0, into a form that compares with bitmapBytes. A missing
// frame makes at() throw, which fails the test instead of reading past the end.
QByteArray recorded(const RecordedAviExport& e, std::size_t frame) {
    const auto& f = e.frames.at(frame);
    return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
}

// --- Writing ----------------------------------------------------------------------------------------------

TEST_F(AviTest, OneFrameOfOneSequenceIsOneBitmapAndAOneFrameVideo) {
    const QString red = palette(QStringLiteral("red.ptf"));
    // The cells probe the ends of the palette: 254.5 must be drawn with entry 254, while 255.4 and
    // -1 must get the no-data colour.
    grid(QStringLiteral("a.asc"), 3, 2, "0 1 2\r\n254.5 255.4 -1\r\n");
    addSequences(1);
    window->txtPal->setText(red);
    setFrames(QStringLiteral("1"));
    place(QStringLiteral("a.asc"), 1);
    // Green occurs nowhere in the red palette, so a no-data pixel cannot be mistaken for a palette
    // colour.
    window->picNDC->setColor(composeColor(0, 200, 0));
    window->txtFPS->setText(QStringLiteral(".5"));
    const QString out = path(QStringLiteral("video.avi"));

    // Dialog answers are queued before the click because the dialogs open while it is being
    // handled: first the file choice, then the closing message.
    ui.expectSaveFile(kOutputTitle, out).expectMessage(kFinished);
    writeAvi();

    ASSERT_EQ(avi.calls().size(), 1u);
    EXPECT_EQ(avi.calls()[0].frames, QStringList{scratchFrame(1)});
    // The window passes the typed rate of .5 on unrounded; the whole number checked below appears
    // in the recorded export.
    EXPECT_EQ(avi.calls()[0].rate, 0.5);
    ASSERT_EQ(avi.exports().size(), 1u);
    const RecordedAviExport& video = avi.exports()[0];
    EXPECT_EQ(video.rate, 1);  // 0 by halves to even, then held at 1
    EXPECT_EQ(video.format.width, 3);
    ASSERT_EQ(video.frames.size(), 1u);
    const PackedColor nd = composeColor(0, 200, 0);
    EXPECT_EQ(recorded(video, 0), bitmapBytes(3, 2, {0, 1, 2, 254, nd, nd}));
    EXPECT_TRUE(QFile::exists(out));
    // The frame files are temporary and must be gone once the video exists.
    EXPECT_TRUE(leftFrames().isEmpty());
    EXPECT_EQ(window->lblProg->text(), QString());
    EXPECT_EQ(window->prog->value(), 100);
}

TEST_F(AviTest, FramesShowEachStepsMapInItsSequencesCellThroughTheSlotsPalette) {
    const QString red = palette(QStringLiteral("red.ptf"));
    const QString blue = palette(QStringLiteral("blue.ptf"), true);
    grid(QStringLiteral("a1.asc"), 2, 1, "10 20\r\n");
    // Here 0 is the grid's no-data value, so its second cell must take the no-data colour and not
    // palette entry 0, which is black.
    grid(QStringLiteral("a2.asc"), 2, 1, "30 0\r\n", "0");
    grid(QStringLiteral("b1.asc"), 2, 1, "5 6\r\n");
    const QString gone = grid(QStringLiteral("b2.asc"), 2, 1, "7 8\r\n");
    addSequences(2);
    // Three steps and two sequences leave gaps on purpose: sequence 1 has no map at step 3 and
    // sequence 2 has none at step 2.
    setFrames(QStringLiteral("3"));
    selectSequence(1);
    window->txtPal->setText(red);
    place(QStringLiteral("a1.asc"), 1);
    place(QStringLiteral("a2.asc"), 2);
    selectSequence(2);
    window->txtPal->setText(blue);
    place(QStringLiteral("b1.asc"), 1);
    place(QStringLiteral("b2.asc"), 3);
    // The file goes after placing, since a missing file could not have been chosen from the list
    // at all.
    ASSERT_TRUE(QFile::remove(gone));  // a placed map that can no longer be read
    const PackedColor bg = composeColor(9, 9, 9), nd = composeColor(0, 99, 0);
    window->picBC->setColor(bg);
    window->picNDC->setColor(nd);
    // A frame width of 1 puts one background column between the two maps, so a frame is 2 + 1 + 2
    // = 5 pixels wide and 1 high.
    window->txtFW->setText(QStringLiteral("1"));

    ui.expectSaveFile(kOutputTitle, path(QStringLiteral("v.avi"))).expectMessage(kFinished);
    writeAvi();

    ASSERT_EQ(avi.exports().size(), 1u);
    const RecordedAviExport& video = avi.exports()[0];
    ASSERT_EQ(video.frames.size(), 3u);
    // Cells 10 and 20 go through the red palette, then comes the gap, then 5 and 6 through the
    // blue one. This shows that each sequence keeps its own palette although both were typed into
    // the same box.
    EXPECT_EQ(recorded(video, 0), bitmapBytes(5, 1, {10, 20, bg, 5 * 65536, 6 * 65536}));
    EXPECT_EQ(recorded(video, 1), bitmapBytes(5, 1, {30, nd, bg, bg, bg})) << "no map of sequence 2 at step 2";
    // A step without a map leaves its cell in the background colour, while a map that cannot be
    // read fills its cell with the no-data colour. The two cases must stay distinguishable.
    EXPECT_EQ(recorded(video, 2), bitmapBytes(5, 1, {bg, bg, bg, nd, nd})) << "the unreadable map";
    EXPECT_EQ(avi.calls()[0].frames, (QStringList{scratchFrame(1), scratchFrame(2), scratchFrame(3)}));
}

TEST_F(AviTest, CancelInTheCompressorChoiceWritesNothingAndDeletesTheFrames) {
    grid(QStringLiteral("a.asc"), 2, 2, "1 2 3 4\r\n");
    addSequences(1);
    // Twelve frames reach two-digit numbers, where sorting by name would put frame 10 before frame
    // 2. The check of the last entry below catches such an order.
    setFrames(QStringLiteral("12"));
    place(QStringLiteral("a.asc"), 5);
    const QString out = path(QStringLiteral("old.avi"));
    // The output exists already, which brings up the overwrite question between the file dialog
    // and the writing.
    writeFileBytes(out, "old video");

    // The choice is cancelled inside the writer, after the frames have been drawn, so twelve frame
    // files exist by then and have to be removed. The closing message is still expected.
    avi.expectCompressor(Cancelled);
    ui.expectSaveFile(kOutputTitle, out)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Export AVI"))
        .expectMessage(kFinished);
    writeAvi();

    ASSERT_EQ(avi.calls().size(), 1u);
    ASSERT_EQ(avi.calls()[0].frames.size(), 12);
    EXPECT_EQ(avi.calls()[0].frames[11], scratchFrame(12));
    EXPECT_EQ(avi.outcomes(), std::vector<AviOutcome>{AviOutcome::Cancelled});
    EXPECT_EQ(fileBytes(out), QByteArray("old video")) << "the old video stays until a new one is complete";
    EXPECT_TRUE(leftFrames().isEmpty());
}

TEST_F(AviTest, ChecksComeBeforeTheFileDialogInTheirOrder) {
    // Two entries are too few for a palette, so this file serves as the invalid one.
    const QString bad = write(QStringLiteral("bad.ptf"), "1\r\n2\r\n");
    grid(QStringLiteral("a.asc"), 2, 2, "1 2 3 4\r\n");

    // Each stage mends just what the previous message complained about, so the next check in line
    // is the one that answers. A reordered check would bring up a different message than the one
    // queued.
    ui.expectMessage(kNoFrames);
    writeAvi();  // no sequence
    addSequences(3);
    ui.expectMessage(kNoFrames);
    writeAvi();  // no frames yet
    // The text is set without leaving the box, so the refusal has to come from the write command
    // and not from the focus handler.
    window->txtNF->setText(QStringLiteral("-3"));
    ui.expectMessage(kNoFrames);
    writeAvi();
    setFrames(QStringLiteral("2"));
    window->txtFPS->setText(QStringLiteral("0"));
    ui.expectMessage(QStringLiteral("You Must Specify a Valid Number of Frames/Second!"));
    writeAvi();
    window->txtFPS->setText(QStringLiteral("5"));
    selectSequence(2);
    window->txtPal->setText(bad);
    ui.expectMessage(QStringLiteral("You have not chosen a valid palette for frame 2"));
    writeAvi();
    window->txtPal->setText(QStringLiteral("default"));
    // The cells count from 0, so index 2 is the cell that the message calls frame 3.
    window->txtPFC[2]->setText(QString());
    ui.expectMessage(QStringLiteral("You Have Not Specified the Picture/Frame Correspondence for Frame 3"));
    writeAvi();
    window->txtPFC[2]->setText(QStringLiteral("3"));
    ui.expectMessage(QString::fromLatin1(kNoMapsToWriteMessage));
    writeAvi();
    place(QStringLiteral("a.asc"), 1);
    // Three sequences need two rows and two columns of maps. With 2-pixel maps and a 2-pixel gap a
    // side is 2 + 2 + 2 = 6, above the limit of 3.
    avi.setLargestSide(3);  // the frame is 2 x 2 + 2 wide
    ui.expectMessage(QStringLiteral("Frames of 6 x 6 pixels are too large for a video (at most about 3 x 3 pixels)!"));
    writeAvi();
    avi.setLargestSide(100);
    // With the limit raised the checks pass and the file dialog opens at last. Cancelling it ends
    // the export without a message, a writer call or a frame file.
    ui.expectSaveFile(kOutputTitle, Cancelled);
    writeAvi();
    EXPECT_TRUE(avi.calls().empty());
    EXPECT_TRUE(leftFrames().isEmpty());
}

TEST_F(AviTest, AFrameThatCannotBeSavedIsReportedAndNoFrameIsLeft) {
    grid(QStringLiteral("a.asc"), 2, 2, "1 2 3 4\r\n");
    addSequences(1);
    setFrames(QStringLiteral("3"));
    place(QStringLiteral("a.asc"), 1);
    // The second of three frames fails, so the first is already on disk and its removal is tested
    // as well.
    const WriteFaultScope fault = WriteFaultScope::failingWriteTo("Avi999Tmp_2.bmp");
    ui.expectSaveFile(kOutputTitle, path(QStringLiteral("v.avi")))
        .expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(scratchFrame(2)));
    writeAvi();
    // Confirms that the fault was really met; without it the remaining checks could pass for
    // another reason.
    EXPECT_TRUE(fault.fired());
    EXPECT_TRUE(avi.calls().empty());
    EXPECT_TRUE(leftFrames().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("v.avi"))));
    EXPECT_TRUE(window->cmdAdd->isEnabled()) << "the controls come back";
}

TEST_F(AviTest, EditingControlsTakeNoInputWhileFramesAreDrawn) {
    grid(QStringLiteral("a.asc"), 2, 2, "1 2 3 4\r\n");
    addSequences(1);
    setFrames(QStringLiteral("2"));
    place(QStringLiteral("a.asc"), 1);
    window->show();
    bool seen = false;
    // Runs whenever the window processes events and acts once, at the first moment a frame is
    // being drawn. The flag is set before the clicks, so events they cause cannot start the block
    // again.
    ui.onProcessEvents([&] {
        if (seen || !window->lblProg->text().startsWith(QStringLiteral("Drawing Frame"))) return;
        seen = true;
        test::userClick(*window->cmdWriteAVI);  // a second export inside the first
        test::userClick(*window->cmdRemove);    // the sequence being drawn
        window->txtNF->setFocus();
        test::userKey(*window->txtNF, Qt::Key_5, QStringLiteral("5"));
    });
    ui.expectSaveFile(kOutputTitle, path(QStringLiteral("v.avi"))).expectMessage(kFinished);
    writeAvi();
    // The callback refers to local variables, so it is removed before they go out of scope.
    ui.onProcessEvents({});
    EXPECT_TRUE(seen);
    // One writer call means that the inner export did not start, one sequence that the removal was
    // ignored, and the text 2 that the key did not reach the box.
    EXPECT_EQ(avi.calls().size(), 1u);
    EXPECT_EQ(window->lstF->count(), 1);
    EXPECT_EQ(window->txtNF->text(), QStringLiteral("2"));
    EXPECT_TRUE(window->cmdAddSelected->isEnabled());
}

// --- Sequences, frames and the matrix ---------------------------------------------------------------------

TEST_F(AviTest, NumberOfFramesPadsAndTrimsEveryList) {
    grid(QStringLiteral("a.asc"), 2, 2, "1 2 3 4\r\n");
    addSequences(1);
    EXPECT_TRUE(steps(1).isEmpty());
    place(QStringLiteral("a.asc"), 1);
    click(*window, QStringLiteral("cmdAddSelected"));
    EXPECT_TRUE(steps(1).isEmpty()) << "placing does nothing without steps";
    // The map size is held as columns, then rows, and two zeros mean that no map has fixed it yet.
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));

    setFrames(QStringLiteral("10"));
    EXPECT_EQ(steps(1), labels(1, 10));
    EXPECT_EQ(window->lstInts->count(), 10);
    addSequences(1);
    EXPECT_EQ(steps(2), labels(1, 10)) << "Add pads the new list";
    // Maps go to steps 4 and 8 so that the shortening below keeps one and drops the other.
    selectSequence(1);
    place(QStringLiteral("a.asc"), 4);
    place(QStringLiteral("a.asc"), 8);
    // The fraction is cut off: 6.7 gives 6 steps, where rounding would give 7. The map at step 4
    // stays and the one at step 8 goes with its step.
    setFrames(QStringLiteral("6.7"));
    EXPECT_EQ(steps(1), (QStringList{"1", "2", "3", maps + "/a.asc", "5", "6"}));
    setFrames(QStringLiteral("0"));
    EXPECT_EQ(steps(1).size(), 6) << "0 changes no list";
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{2, 2}));
}

TEST_F(AviTest, FrameBoxesRefuseBadValuesAndKeepTheFocus) {
    // Pairs a box with the handler for leaving it, so one loop covers three boxes. The limits are
    // probed just outside: 0 and 31 for the rate, -1 and 21 for the width.
    const struct {
        QLineEdit* box;
        bool (frmAVI::*leave)();
        const char* text;
        const char* message;
    } cases[] = {
        {window->txtNF, &frmAVI::txtNF_LostFocus, "x", "Not a valid number of frames!"},
        {window->txtFPS, &frmAVI::txtFPS_LostFocus, "x", "Not a valid number of frames per second!"},
        {window->txtFPS, &frmAVI::txtFPS_LostFocus, "31", "Please specify a number of frames/second between 1 and 30"},
        {window->txtFPS, &frmAVI::txtFPS_LostFocus, "0", "Please specify a number of frames/second between 1 and 30"},
        {window->txtFW, &frmAVI::txtFW_LostFocus, "", "Not a valid frame width"},
        {window->txtFW, &frmAVI::txtFW_LostFocus, "21", "Please specify a frame witdth between 0 and 20"},
        {window->txtFW, &frmAVI::txtFW_LostFocus, "-1", "Please specify a frame witdth between 0 and 20"},
    };
    for (const auto& c : cases) {
        const QString before = c.box->text();
        c.box->setText(QString::fromLatin1(c.text));
        ui.expectMessage(QString::fromLatin1(c.message));
        // False means that the box refuses to be left. The old text is put back afterwards, so one
        // case's bad value cannot disturb the next.
        EXPECT_FALSE(((*window).*c.leave)()) << c.message;
        c.box->setText(before);
    }
    addSequences(1);
    // Leaving the frame count also checks the rate, so a good count of 5 beside a rate of 0 is
    // refused and the list stays empty. At a rate of 30, the highest allowed, the same count is
    // accepted.
    window->txtFPS->setText(QStringLiteral("0"));
    window->txtNF->setText(QStringLiteral("5"));
    ui.expectMessage(QStringLiteral("Please specify a number of frames/second between 1 and 30"));
    EXPECT_FALSE(window->txtNF_LostFocus());
    EXPECT_TRUE(steps(1).isEmpty()) << "a refused box changes nothing";
    window->txtFPS->setText(QStringLiteral("30"));
    EXPECT_TRUE(window->txtNF_LostFocus());
    EXPECT_EQ(steps(1).size(), 5);
    EXPECT_TRUE(window->txtFW_LostFocus());
}

TEST_F(AviTest, AddStopsAtFourAndRemovalMovesListsButNotPalettesOrCells) {
    const QString red = palette(QStringLiteral("red.ptf"));
    grid(QStringLiteral("c.asc"), 2, 2, "1 2 3 4\r\n");
    // The fourth sequence is both the limit and, being added last, the current one, so Remove
    // takes that one.
    addSequences(4);
    EXPECT_FALSE(window->cmdAdd->isEnabled());
    click(*window, QStringLiteral("cmdRemove"));  // the fourth, selected
    EXPECT_TRUE(window->cmdAdd->isEnabled());
    EXPECT_EQ(window->lstF->count(), 3);
    EXPECT_EQ(window->lstTSFF[4], nullptr);
    EXPECT_EQ(window->CurrentSequence, 1) << "after removing the last one, sequence 1 is current";

    setFrames(QStringLiteral("2"));
    // Slot 2 gets a palette and sequence 3 a map. Removing sequence 2 must then move the map down
    // to slot 2, while the red palette stays with the slot.
    selectSequence(2);
    window->txtPal->setText(red);
    selectSequence(3);
    place(QStringLiteral("c.asc"), 2);
    selectSequence(2);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(window->lstF->count(), 2);
    EXPECT_EQ(window->CurrentSequence, 2);
    EXPECT_EQ(steps(2), (QStringList{"1", maps + "/c.asc"})) << "sequence 3 moved into slot 2";
    EXPECT_EQ(window->SequencePalettePaths[2], red) << "slot 2 keeps its palette";
    EXPECT_EQ(window->txtPal->text(), red);
    // The window is not shown in this test, so isVisibleTo asks whether a list would appear if it
    // were. The current sequence's list must be the one in view.
    EXPECT_TRUE(window->lstTSFF[2]->isVisibleTo(window.get()));
    EXPECT_FALSE(window->lstTSFF[1]->isVisibleTo(window.get()));

    // Removing every sequence frees the map size.
    click(*window, QStringLiteral("cmdRemove"));
    // Removing sequence 2, the last one, makes sequence 1 current, so the second click has
    // something to remove.
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(window->CurrentSequence, 0);
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));
}

TEST_F(AviTest, MatrixCellsHoldEachSequenceOnce) {
    QLineEdit* cell0 = window->txtPFC[0];
    // The cell is emptied first and then takes 2. The second cell held 2 and must give it up,
    // receiving 1, the number that has become free.
    cell0->setText(QString());
    cell0->setText(QStringLiteral("2"));
    QStringList cells;
    for (QLineEdit* c : window->txtPFC) cells << c->text();
    EXPECT_EQ(cells, (QStringList{"2", "1", "3", "4"}));
    // Typed keys other than 1 to 4 are discarded.
    cell0->setText(QString());
    // A real key event is sent because setText would bypass the handling of typed keys.
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(cell0, &five);
    EXPECT_EQ(cell0->text(), QString());
    QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QCoreApplication::sendEvent(cell0, &three);
    EXPECT_EQ(cell0->text(), QStringLiteral("3"));
    // Before the key the other cells hold 1, 3 and 4. Typing 3 takes that number from the third
    // cell, and the smallest one then unused is 2.
    EXPECT_EQ(window->txtPFC[2]->text(), QStringLiteral("2")) << "the smallest number no cell holds";
}

TEST_F(AviTest, TheFirstMapFixesTheSizeUntilNoMapIsLeft) {
    grid(QStringLiteral("a.asc"), 2, 3, "1 2 3 4 5 6\r\n");
    grid(QStringLiteral("moved.asc"), 2, 3, "1 2 3 4 5 6\r\n", {}, "500");
    const QString wide = grid(QStringLiteral("wide.asc"), 3, 3, "1 2 3 4 5 6 7 8 9\r\n");
    // The helper is called for the path; the next line replaces the content with a single header
    // line and no cells.
    const QString oneLine = grid(QStringLiteral("oneline.asc"), 0, 0, {});
    writeFileBytes(oneLine, "ncols 2");
    addSequences(2);
    setFrames(QStringLiteral("4"));
    selectSequence(1);
    place(QStringLiteral("a.asc"), 1);
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{2, 3}));
    place(QStringLiteral("moved.asc"), 2);
    EXPECT_EQ(steps(1)[1], maps + "/moved.asc") << "another corner fits";
    // Both refusals are queued in the order of the two attempts at step 3, which must still show
    // its label afterwards.
    ui.expectMessage(wide + kDoesNotFit).expectMessage("The grid \"" + oneLine + "\" holds no cell values.");
    place(QStringLiteral("wide.asc"), 3);
    place(QStringLiteral("oneline.asc"), 3);
    EXPECT_EQ(steps(1)[2], QStringLiteral("3"));

    setFrames(QStringLiteral("1"));
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{2, 3})) << "lowering the frames does not free it";
    setFrames(QStringLiteral("4"));
    // Reset empties the steps and so frees the size; the 3 by 3 grid that was refused before can
    // now set it.
    click(*window, QStringLiteral("cmdReset"));
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));

    place(QStringLiteral("wide.asc"), 1);
    place(QStringLiteral("wide.asc"), 2);
    selectSequence(2);
    place(QStringLiteral("wide.asc"), 4);
    selectSequence(1);
    selectSteps({1, 2});
    // Codes 46 here and 8 below both turn the selected steps back into labels. The size is freed
    // by the second call, when the last map of the last sequence goes.
    window->lstTSFF_KeyDown(46);
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{3, 3})) << "sequence 2 still holds a map";
    selectSequence(2);
    selectSteps({4});
    window->lstTSFF_KeyDown(8);
    EXPECT_EQ(steps(2), labels(1, 4));
    EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));
}

TEST_F(AviTest, AHeaderNoGridCanHaveNeverFixesTheSize) {
    // Sizes no grid reader accepts: taken as the map size they would make frames nobody can draw (two
    // maps of 1.5e9 columns side by side are wider than any frame size can count). Each is named with
    // what is wrong.
    struct Case {
        // The values lie outside 1 to 32767 on both sides, and each case has one bad dimension, so
        // the message can name it exactly.
        const char* ncols;
        const char* nrows;
        const char* wrong;
    } cases[] = {{"1500000000", "1", "ncols as \"1500000000\""},
                 {"2", "0", "nrows as \"0\""},
                 {"-2", "2", "ncols as \"-2\""},
                 {"2", "40000", "nrows as \"40000\""}};
    addSequences(2);
    setFrames(QStringLiteral("1"));
    const QString p = maps + QStringLiteral("/odd.asc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrong);
        // The same file is rewritten for each case, so the size is read afresh from its new header
        // each time.
        writeFileBytes(p, QByteArray("ncols ") + c.ncols + "\r\nnrows " + c.nrows +
                              "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n1 2\r\n");
        ui.expectMessage("The grid \"" + p + "\" gives " + c.wrong + "; it must be a whole number from 1 to 32767.");
        place(QStringLiteral("odd.asc"), 1);
        EXPECT_EQ(steps(1), labels(1, 1));
        EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));
    }
    // The hostile files: each named, never placed, the size still free.
    for (const auto& g : testing_support::makeHostileGrids(maps.toStdString())) {
        SCOPED_TRACE(g.name);
        window->File->refresh();
        // The file list shows bare names, so the part after the last slash is compared.
        const QString name = QString::fromStdString(g.path).section(u'/', -1);
        bool listed = false;  // a folder or a pipe may not be listed as a file
        for (int i = 0; i < window->File->count(); ++i) listed = listed || window->File->item(i)->text() == name;
        if (!listed) continue;
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
        place(name, 1);
        EXPECT_EQ(steps(1), labels(1, 1));
        EXPECT_EQ(window->MapSpecs, (std::array<int, 2>{0, 0}));
        // A refused file must leave the window usable, ready for the next one.
        EXPECT_TRUE(window->isEnabled());
    }
    QFile::remove(maps + QStringLiteral("/sparse.asc"));
    // Nothing was placed by the cases above, so the write command must report that there are no
    // maps and leave the writer uncalled.
    ui.expectMessage(QString::fromLatin1(kNoMapsToWriteMessage));
    writeAvi();
    EXPECT_TRUE(avi.calls().empty());
}

// --- Step editing -----------------------------------------------------------------------------------------

TEST_F(AviTest, AddSelectedFillsFromThePositionAndStopsAtTheLastStep) {
    for (const char* n : {"m1.asc", "m2.asc", "m3.asc", "m4.asc"}) grid(QString::fromLatin1(n), 1, 1, "1\r\n");
    addSequences(1);
    setFrames(QStringLiteral("10"));

    // With no file selected the command fills nothing; it moves the position from 6 back to 1 and
    // selects that step.
    selectFiles({});
    window->txtAddPos->setText(QStringLiteral("6"));
    click(*window, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(window->txtAddPos->text(), QStringLiteral("1"));
    EXPECT_EQ(selectedSteps(), QStringList{"1"});

    // Three files from step 2 fill steps 2 to 4, and the position moves on to 5, the next free
    // step.
    window->txtAddPos->setText(QStringLiteral("2"));
    selectFiles({"m1.asc", "m2.asc", "m3.asc"});
    click(*window, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(steps(1).mid(0, 5), (QStringList{"1", maps + "/m1.asc", maps + "/m2.asc", maps + "/m3.asc", "5"}));
    EXPECT_EQ(window->txtAddPos->text(), QStringLiteral("5"));
    EXPECT_EQ(selectedSteps(), QStringList{"5"});

    // Four files from step 9 meet two steps, 9 and 10. The first two are placed, the message tells
    // of the rest, and the position stays at 9.
    window->txtAddPos->setText(QStringLiteral("9"));
    selectFiles({"m1.asc", "m2.asc", "m3.asc", "m4.asc"});
    ui.expectMessage(QString::fromLatin1(kSelectedMapsExceedMessage));
    click(*window, QStringLiteral("cmdAddSelected"));
    EXPECT_EQ(steps(1).mid(8), (QStringList{maps + "/m1.asc", maps + "/m2.asc"}));
    EXPECT_EQ(window->txtAddPos->text(), QStringLiteral("9"));
}

TEST_F(AviTest, ReadDirectoryFillsEveryFittingFileInOrder) {
    // Listed as a, b, big, c; big is wider than the map a fixes.
    for (const char* n : {"a.asc", "b.asc", "c.asc"}) grid(QString::fromLatin1(n), 2, 1, "1 2\r\n");
    // Four columns against two: the file is skipped without a message and without using up a step,
    // so c.asc lands on step 3.
    grid(QStringLiteral("big.asc"), 4, 1, "1 2 3 4\r\n");
    addSequences(1);
    setFrames(QStringLiteral("4"));
    window->File->refresh();
    click(*window, QStringLiteral("cmdReadDir"));
    EXPECT_EQ(steps(1), (QStringList{maps + "/a.asc", maps + "/b.asc", maps + "/c.asc", "4"}));
    EXPECT_EQ(window->prog->value(), 100);
    EXPECT_EQ(window->txtAddPos->text(), QStringLiteral("1"));

    click(*window, QStringLiteral("cmdReset"));
    // Two steps are filled by a and b. The third file is the one that would not fit anyway, and
    // the message is expected all the same.
    setFrames(QStringLiteral("2"));
    ui.expectMessage(QString::fromLatin1(kDirectoryMapsExceedMessage));
    click(*window, QStringLiteral("cmdReadDir"));  // the third file meets no step, fitting or not
    EXPECT_EQ(steps(1), (QStringList{maps + "/a.asc", maps + "/b.asc"}));
    EXPECT_TRUE(stepList().isVisibleTo(window.get()));
}

TEST_F(AviTest, ReadDirectoryKeepsTheWindowAndItsListsWhileItYields) {
    // The names run from m10 to m21, all with two digits, so name order equals number order and
    // m21 belongs on step 12.
    for (int i = 10; i < 22; ++i) grid(QStringLiteral("m%1.asc").arg(i), 1, 1, "1\r\n");
    addSequences(1);
    setFrames(QStringLiteral("12"));
    window->File->refresh();
    // While the folder is read the user closes the window and removes the sequence being filled.
    window->show();
    int refused = 0;
    // Tries to close the window and to remove the sequence whenever the reading yields. A close()
    // that returns false counts as refused.
    ui.onProcessEvents([&] {
        refused += window->close() ? 0 : 1;
        test::userClick(*window->cmdRemove);
    });
    click(*window, QStringLiteral("cmdReadDir"));
    ui.onProcessEvents({});
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->lstF->count(), 1);
    EXPECT_EQ(steps(1).size(), 12);
    EXPECT_EQ(steps(1)[11], maps + QStringLiteral("/m21.asc"));
    EXPECT_TRUE(window->cmdRemove->isEnabled());
    // The close held meanwhile is carried out once the reading has ended.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AviTest, FlipMovesAndThePositionBox) {
    for (const char* n : {"A.asc", "B.asc"}) grid(QString::fromLatin1(n), 1, 1, "1\r\n");
    addSequences(1);
    setFrames(QStringLiteral("5"));
    place(QStringLiteral("A.asc"), 1);
    place(QStringLiteral("B.asc"), 2);
    const QString a = maps + "/A.asc", b = maps + "/B.asc";
    // Flip reverses the positions: maps at steps 1 and 2 go to 5 and 4. Labels do not travel,
    // since an empty step shows the number of the place it is in.
    click(*window, QStringLiteral("cmdFlip"));
    EXPECT_EQ(steps(1), (QStringList{"1", "2", "3", b, a}));
    click(*window, QStringLiteral("cmdFlip"));
    EXPECT_EQ(steps(1), (QStringList{a, b, "3", "4", "5"}));

    // Moving down shifts both maps by one step towards the end. The empty step they pass ends up
    // in front of them and shows 1, and the selection moves along with the maps.
    selectSteps({1, 2});
    window->SpMove_SpinDown();
    EXPECT_EQ(steps(1), (QStringList{"1", a, b, "4", "5"}));
    EXPECT_EQ(selectedSteps(), (QStringList{"2", "3"}));
    window->SpMove_SpinDown();
    EXPECT_EQ(steps(1), (QStringList{"1", "2", a, b, "5"}));
    EXPECT_EQ(selectedSteps(), (QStringList{"3", "4"}));
    EXPECT_EQ(window->txtAddPos->text(), QStringLiteral("3"));

    // A map whose file has gone is still a map: moving past it keeps it.
    ASSERT_TRUE(QFile::remove(b));
    // B stands at step 4 but its file is gone. Treating it as an empty step would replace its path
    // with a number when A passes.
    selectSteps({3});
    window->SpMove_SpinDown();
    EXPECT_EQ(steps(1), (QStringList{"1", "2", b, a, "5"}));
    selectSteps({4});
    window->SpMove_SpinUp();
    EXPECT_EQ(steps(1), (QStringList{"1", "2", a, b, "5"}));
    // Step 1 holds no map, so neither direction may change the list, and moving up from the first
    // step must not run off its start.
    selectSteps({1});
    window->SpMove_SpinUp();
    window->SpMove_SpinDown();
    EXPECT_EQ(steps(1), (QStringList{"1", "2", a, b, "5"})) << "a selected label does not move";

    // Typed text, the text shown afterwards and the selected step. With five steps, 0, empty and
    // unreadable text become 1, 9 becomes 5, and 3 stays.
    const struct {
        const char* typed;
        const char* shown;
        int selected;
    } positions[] = {{"0", "1", 1}, {"", "1", 1}, {"x", "1", 1}, {"9", "5", 5}, {"3", "3", 3}};
    for (const auto& p : positions) {
        window->txtAddPos->setText(QString::fromLatin1(p.typed));
        EXPECT_EQ(window->txtAddPos->text(), QString::fromLatin1(p.shown)) << p.typed;
        EXPECT_EQ(selectedSteps(), QStringList{QString::number(p.selected)}) << p.typed;
    }
    // A click on the step the box already shows leaves typing working.
    selectSteps({3});
    window->lstTSFF_Click();
    EXPECT_FALSE(window->PositionEcho);
    window->txtAddPos->setText(QStringLiteral("2"));
    EXPECT_EQ(selectedSteps(), QStringList{"2"});
}

TEST_F(AviTest, DoubleClickOnAStepChoosesItsFile) {
    const QString a = grid(QStringLiteral("a.asc"), 1, 1, "1\r\n");
    addSequences(1);
    setFrames(QStringLiteral("3"));
    // The dialog's title carries the selected step. Cancelling keeps the label there, and a chosen
    // file replaces it.
    selectSteps({2});
    ui.expectOpenFile(QStringLiteral("Step File for 2"), Cancelled);
    window->lstTSFF_DblClick();
    EXPECT_EQ(steps(1), labels(1, 3));
    ui.expectOpenFile(QStringLiteral("Step File for 2"), a);
    window->lstTSFF_DblClick();
    EXPECT_EQ(steps(1), (QStringList{"1", a, "3"}));
    // Typing 7 is corrected to 3, the last step. Placing then sets the box to the 3 it already
    // shows, and the map must still reach step 3.
    window->txtAddPos->setText(QStringLiteral("3"));
    window->txtAddPos->setText(QStringLiteral("7"));  // shows 3
    place(QStringLiteral("a.asc"), 3);
    EXPECT_EQ(steps(1)[2], a);
}

// --- Opening and closing ----------------------------------------------------------------------------------

TEST(AviOpening, ExitHidesWithTheStateAndClosingStartsAfresh) {
    // This test opens the window from the main window's menu, so it stands outside the fixture and
    // makes its own scripted platform. Module1's state is reset before and after, so nothing
    // carries over between tests.
    ScriptedPlatform ui;
    resetModule1();
    {
        // The inner block ends the main window before the final reset.
        frmMain main;
        main.setOpener(MainWindowTool::WriteAvi, singleToolWindow<frmAVI>(main));
        EXPECT_TRUE(main.mAVI->isEnabled());
        main.mAVI->trigger();
        frmAVI* avi = main.findChild<frmAVI*>();
        ASSERT_NE(avi, nullptr);
        EXPECT_EQ(avi->windowTitle(), QStringLiteral("Generate .AVI Files"));
        click(*avi, QStringLiteral("cmdAdd"));
        // Exit hides the window without destroying it, so the menu must bring back the same object
        // with its one sequence.
        click(*avi, QStringLiteral("cmdExit"));
        EXPECT_FALSE(avi->isVisible());
        main.mAVI->trigger();
        EXPECT_EQ(main.findChild<frmAVI*>(), avi);
        EXPECT_EQ(avi->lstF->count(), 1);
        avi->close();
        // No event loop runs here, so the deletion that closing has posted is carried out by hand;
        // until then the window would still be found as a child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main.findChild<frmAVI*>(), nullptr);
        main.mAVI->trigger();
        ASSERT_NE(main.findChild<frmAVI*>(), nullptr);
        // Opening after a real close builds a new window, which starts without sequences.
        EXPECT_EQ(main.findChild<frmAVI*>()->lstF->count(), 0);
    }
    resetModule1();
}

}  // namespace
}  // namespace vorda::test
