/*
 * Runs the analysis window and the two result windows it opens, with file dialogs and message
 * boxes answered from a script. Each test writes a small map and an event file, loads and counts
 * them through the window's own buttons, then presses the button under test. Results are checked
 * as label and list texts, as pixels of a grabbed window and as the bytes of exported files.
 * Answers must be queued before the click that needs them, and counting must come before an
 * analysis or export.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmROCA.h"
#include "app/shell/Module1.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::click;
using test::ScriptedPlatform;
using test::typeText;

const QString kWeighted =
    QStringLiteral("Would You Like to Export the Weighted (0-255) Values Rather than the True Cell Frequency Count?");
const QString kOverwrite = QStringLiteral("File already exists! Overwrite?");
const QString kBins = QStringLiteral("Not a Valid Number of Bins!");

// 3 x 2 cells of 10 with the lower-left corner at (0, 0); values 1 2 3 / 4 5 6.
const QByteArray kSmallMap = "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 1 2 3\r\n 4 5 6\r\n";

// An unreadable or missing file gives an empty array, so a comparison with expected content fails
// instead of crashing.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ResultWindowsTest : public ::testing::Test {
protected:
    // The settings are written after the reset, which would otherwise undo them, and before the
    // window is created, so that it starts with them in place.
    ResultWindowsTest() {
        resetModule1();
        module1().Settings.WorkingDirectory = dir.path().toStdString() + "/";
        module1().Settings.DecimalPlaces = 2;
        window = std::make_unique<frmAnalyze1>();
    }
    ~ResultWindowsTest() override {
        // The window is destroyed by hand because members are released after this body has run,
        // and the module state should not be reset beneath a living window.
        window.reset();
        resetModule1();
    }
    // Also used to put an old file in place where a test needs something to overwrite.
    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    // Loads the map, adds one event file of "X,Y" lines and counts.
    void count(const QByteArray& map, const QByteArray& events) {
        // The picker opens during the click and takes its answer from the script, so the
        // expectation has to come first.
        ui.expectOpenFile(QStringLiteral("Select Suitability Map"), file("map.asc", map));
        click(*window, "cmdLoadMap");
        ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{file("e.csv", "X,Y\r\n" + events)});
        click(*window, "cmdAdd");
        // The two combo boxes name the columns that hold the coordinates; "X" and "Y" match the
        // header line added to the events above.
        typeText(*window, "CList0", "X");
        typeText(*window, "CList1", "Y");
        click(*window, "cmdGenerate");
        // Stops here if a picker did not open, so that later failures are not blamed on the
        // analysis.
        ui.verifyAllAnswered();
    }
    // The colour of a grab's pixel at a point given in twips.
    static QColor at(const QImage& grab, double xTwips, double yTwips) {
        // Positions are given in twips as the form lays them out; the cast drops the fraction and
        // picks the pixel that contains the point.
        return grab.pixelColor(static_cast<int>(twipsToPixelsF(xTwips)), static_cast<int>(twipsToPixelsF(yTwips)));
    }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    std::unique_ptr<frmAnalyze1> window;
};

TEST_F(ResultWindowsTest, RocOfThreeBinsWithOneEventEach) {
    // Bins of two cells: {6, 5}, {4, 3}, {2, 1}; one event in the cells of 6, 4 and 2.
    count(kSmallMap, "25,5\r\n5,5\r\n15,15\r\n");
    typeText(*window, "txtNBins", "3");
    click(*window, "cmdROC");
    frmROCA* roc = window->rocWindow();
    ASSERT_NE(roc, nullptr);
    EXPECT_TRUE(roc->isVisible());
    EXPECT_EQ(roc->windowTitle(), "ROC Analysis");
    // The area equals the mean of the three cumulative heights: (1/3 + 2/3 + 1) / 3 = 2/3.
    EXPECT_EQ(roc->lblArea->text(), "0.666666666666667");
    EXPECT_EQ(roc->lblXMax->text(), "3");
    ASSERT_EQ(roc->lstBins->count(), 3);
    EXPECT_EQ(roc->lstBins->item(0)->text(), "3: 1");
    EXPECT_EQ(roc->lstBins->item(2)->text(), "1: 1");
    EXPECT_EQ(window->RocBinEvents(), (std::vector<std::int64_t>{1, 1, 1}));
    // The long digits are expected. One third in single precision is 0.333333343267441, and adding
    // it up in double precision gives 0.666666686534882 and 1.00000002980232. A change of number
    // type in the calculation would alter this text.
    EXPECT_EQ(roc->txtExport(), "Suitability Class,Number of Events,Ratio,Cumulative Ratio\r\n"
                                "3,1,0.3333333,0.333333343267441\r\n2,1,0.3333333,0.666666686534882\r\n"
                                "1,1,0.3333333,1.00000002980232");

    // The bars stand at a third, two thirds and the whole axis height.
    const double base = roc->LX().y1(), axis = roc->LX().y1() - roc->LY().y1();
    QImage grab = roc->grab().toImage();
    const QColor blue = colorFromPacked(frmROCA::kBarColor);
    for (int i = 1; i <= 3; ++i) {
        const QRectF bar = roc->Bar(i);
        EXPECT_NEAR(bar.height(), axis * i / 3, 1e-6) << i;
        EXPECT_DOUBLE_EQ(bar.bottom(), base);
        // 45 twips are three pixels at 96 dpi, enough to stay clear of the bar's edge on either
        // side.
        EXPECT_EQ(at(grab, bar.center().x(), bar.top() + 45), blue) << i;
        // The third bar fills the axis, so there is no free plot area above it to compare.
        if (i < 3) {
            EXPECT_NE(at(grab, bar.center().x(), bar.top() - 45), blue) << i;
        }
    }
    // Selected lines' bars turn red, deselected ones back.
    roc->lstBins->item(1)->setSelected(true);
    // A grab is a snapshot, so it has to be taken again after the selection changes.
    grab = roc->grab().toImage();
    // Just above the base line a point lies inside even the lowest bar, so the same height serves
    // for both bars.
    EXPECT_EQ(at(grab, roc->Bar(2).center().x(), base - 45), QColor(Qt::red));
    EXPECT_EQ(at(grab, roc->Bar(1).center().x(), base - 45), blue);
    roc->lstBins->item(1)->setSelected(false);
    EXPECT_EQ(roc->BarFillColor(2), frmROCA::kBarColor);

    // While the window shows, the button does nothing.
    typeText(*window, "txtNBins", "2");
    click(*window, "cmdROC");
    EXPECT_EQ(window->rocWindow(), roc);
    // The 2 typed above is not taken up yet. It stays in the text box and shows in the last check
    // of this test, after the window has been closed.
    EXPECT_EQ(roc->lstBins->count(), 3);

    // Export replaces a file without asking and ends it with CR LF.
    const QString out = file("roc.csv", "old");
    ui.expectSaveFile("Export ROC Data", out);
    click(*roc, "cmdExportROC");
    EXPECT_EQ(bytes(out), QByteArray::fromStdString(roc->txtExport()) + "\r\n");
    EXPECT_EQ(ui.lastShown(test::DialogKind::SaveFile)->file.filter, "Comma Separated Data (.csv)|*.csv");

    // Closing it lets the button analyse again.
    click(*roc, "cmdExit");
    // The closed window is deleted through a deferred event. No event loop runs here to deliver
    // it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->rocWindow(), nullptr);
    click(*window, "cmdROC");
    ASSERT_NE(window->rocWindow(), nullptr);
    EXPECT_EQ(window->rocWindow()->lstBins->count(), 2);
}

TEST_F(ResultWindowsTest, RocWithoutEventsInTheConsideredCells) {
    // The only events fall into the no-data cell.
    count("ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value 6\r\n 1 2 3\r\n 4 5 6\r\n",
          "25,5\r\n25,5\r\n");
    ui.expectMessage("No data points fell within the specified region!");
    click(*window, "cmdROC");
    ASSERT_NE(window->rocWindow(), nullptr);
    // The window object exists but stays hidden, and a hidden window does not block the button:
    // the click at the end of this test gets as far as the constraint check.
    EXPECT_FALSE(window->rocWindow()->isVisible());
    EXPECT_TRUE(window->cmdROC->isEnabled());

    // A table without events is its header alone.
    window->WriteROCExport(*window->rocWindow(), {0, 0});
    // Two bins with a total of 0 give no rows, and the header then has no line break behind it.
    EXPECT_EQ(window->rocWindow()->txtExport(), "Suitability Class,Number of Events,Ratio,Cumulative Ratio");

    // "Use Constraint" without a constraint refuses the analysis.
    window->ckUseConstraint->setChecked(true);
    ui.expectMessage("You have chosen to use a constraint without specifying one!");
    click(*window, "cmdROC");
}

TEST_F(ResultWindowsTest, BinCountIsCheckedOnFocusLossAndOnClick) {
    count(kSmallMap, "5,5\r\n");
    // Zero, a negative number, a word and a fraction: the count has to be a whole number of at
    // least 1.
    for (const char* text : {"0", "-3", "abc", "2.5"}) {
        typeText(*window, "txtNBins", text);
        ui.expectMessage(kBins);
        // The handler is called directly, so the check does not depend on real focus changes. The
        // button repeats the check by itself, hence the second message.
        window->txtNBins_LostFocus();
        ui.expectMessage(kBins);
        click(*window, "cmdROC");
        // Checked on every pass, so a missing message is tied to the text that caused it.
        ui.verifyAllAnswered();
        EXPECT_EQ(window->txtNBins->text(), text);  // kept for the user to correct
        EXPECT_EQ(window->rocWindow(), nullptr);
    }
    typeText(*window, "txtNBins", "9999");
    window->txtNBins_LostFocus();
    click(*window, "cmdROC");
    ASSERT_NE(window->rocWindow(), nullptr);
    // Far more bins than the map's six cells are accepted, and each still gets a list line and a
    // bar.
    EXPECT_EQ(window->rocWindow()->lstBins->count(), 9999);
    EXPECT_EQ(window->rocWindow()->BarCount(), 9999);
}

TEST_F(ResultWindowsTest, HistogramOfTenEventsAtValue200) {
    QByteArray events;
    // All ten events hit the same cell, the left one with value 200, so a single bar carries the
    // whole count.
    for (int i = 0; i < 10; ++i) events += "5,5\r\n";
    count("ncols 2\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n 200 7\r\n", events);
    click(*window, "cmdPlotHistogram");
    frmFreq* freq = window->freqWindow();
    ASSERT_NE(freq, nullptr);
    EXPECT_TRUE(freq->isVisible());
    EXPECT_EQ(freq->windowTitle(), "Frequency Histogram");
    EXPECT_EQ(freq->lblYMax->text(), "10");
    EXPECT_EQ(freq->lblXMax->text(), "255");
    ASSERT_EQ(freq->lstBins->count(), 256);
    // The list runs downwards from 255, so a value's line is 255 minus the value: 255 - 200 = 55.
    EXPECT_EQ(freq->lstBins->item(55)->text(), "200: 10");
    EXPECT_EQ(freq->lstBins->item(0)->text(), "255: 0");
    const QRectF bar = freq->Bar(200);
    // The largest count sets the scale, so the bar with all 10 events reaches the top of the axis.
    EXPECT_DOUBLE_EQ(bar.top(), freq->LY().y1());
    EXPECT_DOUBLE_EQ(bar.bottom(), freq->LX().y1());
    EXPECT_EQ(freq->Bar(199).height(), 0);
    const QImage grab = freq->grab().toImage();
    EXPECT_EQ(at(grab, bar.center().x(), bar.center().y()), colorFromPacked(frmFreq::kBarColor));

    // Line 0 is value 255.
    freq->lstBins->item(0)->setSelected(true);
    EXPECT_EQ(freq->BarFillColor(255), frmFreq::kSelectedColor);
    EXPECT_EQ(freq->BarFillColor(200), frmFreq::kBarColor);
    freq->lstBins->item(55)->setSelected(true);
    EXPECT_EQ(at(freq->grab().toImage(), bar.center().x(), bar.center().y()), QColor(Qt::green));
    // Two lines are selected at this point; releasing one resets its own bar.
    freq->lstBins->item(0)->setSelected(false);
    EXPECT_EQ(freq->BarFillColor(255), frmFreq::kBarColor);

    // Export: the 256 lines and one empty line.
    const QString out = dir.filePath("fh.csv");
    ui.expectSaveFile("Export ROC Data", out);
    click(*freq, "cmdExportROC");
    const QByteArray text = bytes(out);
    EXPECT_EQ(text.count("\r\n"), 257);
    // The export runs upwards from 0, opposite to the order of the list.
    EXPECT_TRUE(text.startsWith("0,0\r\n1,0\r\n"));
    EXPECT_TRUE(text.contains("\r\n200,10\r\n"));
    EXPECT_TRUE(text.endsWith("255,0\r\n\r\n"));

    // Open, the button does nothing; all counts 0 make the axis read 1.
    click(*window, "cmdPlotHistogram");
    EXPECT_EQ(window->freqWindow(), freq);
    frmFreq empty;
    empty.LoadFreqData(FrequencyTable{});
    // The axis label falls back to 1 when the largest count is 0, and the bars then have no
    // height.
    EXPECT_EQ(empty.lblYMax->text(), "1");
    EXPECT_EQ(empty.Bar(0).height(), 0);
}

TEST_F(ResultWindowsTest, CountGridAndWeightedGrid) {
    // Counts 0 1 0 / 2 0 0.
    count(kSmallMap, "15,15\r\n5,5\r\n5,5\r\n");
    // Selects the cell frequency output, which decides which map cmdExport writes.
    click(*window, "optDrawGen0");
    const QString out = dir.filePath("counts.asc");
    // The last argument is the chosen entry of the file type list: 1 writes the ASCII grid here, 2
    // the bitmap in the next test. The weighted question belongs to the ASCII grid.
    ui.expectSaveFile("Export Cell Frequency Map", out, 1).expectMessage(kWeighted, Answer::No, "Export ASCII Map");
    click(*window, "cmdExport");
    EXPECT_EQ(bytes(out), "ncols         3\r\nnrows         2\r\nxllcorner     0\r\nyllcorner     0\r\n"
                          "cellsize      10\r\n 0 1 0\r\n 2 0 0\r\n");
    // The chosen path is kept in the shared module state after the export.
    EXPECT_EQ(module1().SharedDialogFileName, out.toStdString());

    // Overwriting: Yes, then the weighted question; Cancel there leaves the old file as it was.
    const QByteArray old = bytes(out);
    ui.expectSaveFile("Export Cell Frequency Map", out, 1)
        .expectMessage(kOverwrite, Answer::Yes, "Export", MessageButtons::YesNoCancel)
        .expectMessage(kWeighted, Answer::Cancel);
    click(*window, "cmdExport");
    EXPECT_EQ(bytes(out), old);
    ui.expectSaveFile("Export Cell Frequency Map", out, 1)
        .expectMessage(kOverwrite, Answer::Yes, "Export")
        .expectMessage(kWeighted, Answer::Yes);
    click(*window, "cmdExport");
    // Weighted values scale the largest count to 255: with a maximum of 2, a count of 1 gives 1 *
    // 255 / 2 = 127.5 and a count of 2 gives 255.
    EXPECT_TRUE(bytes(out).endsWith(" 0 127.5 0\r\n 255 0 0\r\n"));
}

TEST_F(ResultWindowsTest, BitmapsOfThePlotAndTheCellFrequency) {
    count(kSmallMap, "15,15\r\n5,5\r\n");
    // The bitmap entry turns x.asc into x.bmp, and the overwrite question is about x.bmp.
    click(*window, "optDrawGen0");
    const QString bmp = file("x.bmp", "old");
    // Answering No brings the file dialog back instead of ending the export. The second name has
    // no extension at all and leads to the same x.bmp.
    ui.expectSaveFile("Export Cell Frequency Map", dir.filePath("x.asc"), 2)
        .expectMessage(kOverwrite, Answer::No, "Export")
        .expectSaveFile("Export Cell Frequency Map", dir.filePath("x"), 2)
        .expectMessage(kOverwrite, Answer::Yes, "Export");
    click(*window, "cmdExport");
    QImage written(bmp);
    ASSERT_FALSE(written.isNull());
    // One pixel per map cell, so 3 columns by 2 rows.
    EXPECT_EQ(written.size(), QSize(3, 2));
    EXPECT_EQ(written.pixel(1, 0), window->picFreq().pixel(1, 0));
    // The name as typed must not be created beside the bitmap.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.asc")));

    // The location plot.
    click(*window, "optDrawGen1");
    const QString plot = dir.filePath("plot.bmp");
    ui.expectSaveFile("Export Locations Map", plot);
    click(*window, "cmdExport");
    QImage points(plot);
    ASSERT_EQ(points.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(points.pixel(x, y), window->picPoints().pixel(x, y)) << x << "," << y;
    // The event at 15,15 lies in the middle column of the upper row, which is pixel (1, 0), and is
    // drawn in black.
    EXPECT_EQ(points.pixel(1, 0), qRgb(0, 0, 0));

    // A cancel writes nothing.
    ui.expectSaveFile("Export Locations Map", Cancelled);
    click(*window, "cmdExport");
}

}  // namespace
}  // namespace vorda
