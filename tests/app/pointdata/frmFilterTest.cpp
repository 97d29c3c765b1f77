// The proximity filter as the user drives it: its two file lists, the checks before a run, the run and
// its refusals, and how the main window shows it.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <memory>

#include "app/pointdata/frmFilter.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/rastertools/RasterToolTest.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// The raster tools' fixture: a scratch folder that is the working directory, and the dialog script.
class FilterTest : public RasterToolTest {
protected:
    // The base goes first because the window takes its starting output pattern from the working
    // directory, as the check on FilterOutputPath in the first test shows.
    void SetUp() override {
        RasterToolTest::SetUp();
        window = std::make_unique<frmFilter>();
    }
    // The window goes before the folder and the dialog script it was built on.
    void TearDown() override {
        window.reset();
        RasterToolTest::TearDown();
    }
    void go() { click(*window, QStringLiteral("cmdGo")); }

    std::unique_ptr<frmFilter> window;
};

TEST_F(FilterTest, ChecksComeInOrderAndTheRunKeepsTheNearRecords) {
    // Distances are taken from the one filter point (0,0): record 2 lies at sqrt(9 + 16) = 5 and
    // record 3 at about 12.7, so a radius of 5 tests the limit itself.
    const QString data = write(QStringLiteral("data.csv"), "Id,X,Y\n1,0,0\n2,3,4\n3,9,9\n");
    const QString filters = write(QStringLiteral("f.csv"), "Name,FX,FY\na,0,0\n");
    const QString out = folder + QStringLiteral("/near.csv");
    EXPECT_EQ(window->FilterOutputPath, folder + QStringLiteral("/*.csv"));

    ui.expectMessage(QString::fromLatin1(kFilterNoDataMessage));
    go();
    // The same file is picked twice, so its near records must come out twice below.
    ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{data, data});
    click(*window, QStringLiteral("cmdAdd"));
    EXPECT_EQ(window->lstFiles->count(), 2);  // no duplicate test here
    // Three headings, not six: the second listing adds nothing to a filled column list.
    EXPECT_EQ(window->CList[0]->count(), 3);
    ui.expectMessage(QString::fromLatin1(kFilterNoFiltersMessage));
    go();
    ui.expectOpenFiles(QStringLiteral("Add Data Filter(s)"), QStringList{filters});
    click(*window, QStringLiteral("cmdAddF"));
    ui.expectMessage(QString::fromLatin1(kFilterNoColumnsMessage));
    go();
    // The two kinds of file name their coordinates differently, so each side has its own pair of
    // boxes.
    window->CList[0]->setCurrentText(QStringLiteral("X"));
    window->CList[1]->setCurrentText(QStringLiteral("Y"));
    window->CListF[0]->setCurrentText(QStringLiteral("FX"));
    window->CListF[1]->setCurrentText(QStringLiteral("FY"));
    ui.expectMessage(QString::fromLatin1(kFilterNoRadiusMessage));
    go();
    window->txtRadius->setText(QStringLiteral("5"));
    ui.expectMessage(QString::fromLatin1(kFilterNoOutputMessage));
    go();

    ui.expectSaveFile(QStringLiteral("Select Output File"), out);
    click(*window, QStringLiteral("cmdChngOut"));
    EXPECT_EQ(window->txtOutput->text(), QStringLiteral("near"));
    go();
    // Record 2 lies exactly on the radius and is kept, so the limit is inclusive. The output has
    // CRLF line ends although the input has bare LF.
    EXPECT_EQ(fileBytes(out), "Id,X,Y\r\n1,0,0\r\n2,3,4\r\n1,0,0\r\n2,3,4\r\n");
    EXPECT_EQ(window->prog->value(), 100);

    // A data file without its columns: the message, and the earlier output stays.
    const QString other = write(QStringLiteral("other.csv"), "Id,Lon,Lat\n1,0,0\n");
    ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{other});
    click(*window, QStringLiteral("cmdAdd"));
    EXPECT_EQ(window->CList[0]->currentText(), QStringLiteral("X"));  // the list was not empty
    // X is still chosen from data.csv, while other.csv offers only Id, Lon and Lat, so the run is
    // refused at that file.
    ui.expectMessage(QStringLiteral("The Column Header X was not found in ") + other);
    go();
    EXPECT_EQ(fileBytes(out), "Id,X,Y\r\n1,0,0\r\n2,3,4\r\n1,0,0\r\n2,3,4\r\n");

    // The output may not be a listed file.
    ui.expectSaveFile(QStringLiteral("Select Output File"), data);
    click(*window, QStringLiteral("cmdChngOut"));
    ui.expectMessage(QStringLiteral("The output file cannot be one of the data or filter files!"));
    go();
    EXPECT_EQ(fileBytes(data), "Id,X,Y\n1,0,0\n2,3,4\n3,9,9\n");

    // Removing with nothing selected asks; the column boxes are filled again.
    window->lstFiles->clearSelection();
    // The empty selection is what leads to the question. Yes empties the list, and with no file
    // left no headings remain.
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::Yes);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(window->lstFiles->count(), 0);
    EXPECT_EQ(window->CList[0]->count(), 0);
}

TEST_F(FilterTest, TheRadiusMustBeANumber) {
    // Empty text, a word and a decimal comma each bring the message.
    for (const char* text : {"", "ten", "1,5"}) {
        window->txtRadius->setText(QString::fromLatin1(text));
        ui.expectMessage(QString::fromLatin1(kFilterBadRadiusMessage));
        window->txtRadius_LostFocus();
    }
    // Blanks around the number are accepted: no message is scripted for this call.
    window->txtRadius->setText(QStringLiteral(" 2.5 "));
    window->txtRadius_LostFocus();
}

TEST(FilterOpening, OnlyTheMainWindowsOwnCallShowsIt) {
    ScriptedPlatform ui;
    resetModule1();
    {
        // The inner block ends the main window before the shared module state is reset.
        frmMain main;
        // The opener has to be in place before the first call; the second call must find the open
        // window and not build another.
        main.setOpener(MainWindowTool::ProximityFilter, singleToolWindow<frmFilter>(main));
        main.showProximityFilter();
        main.showProximityFilter();
        EXPECT_EQ(main.findChildren<frmFilter*>().size(), 1);
        frmFilter* filter = main.findChild<frmFilter*>();
        EXPECT_EQ(filter->windowTitle(), QStringLiteral("Automatic Sort and Interpolate Vector Data"));
        click(*filter, QStringLiteral("Command1"));
        // No event loop runs here, so a deferred deletion has to be delivered by hand before the
        // search below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main.findChild<frmFilter*>(), nullptr);
    }
    resetModule1();
}

}  // namespace
}  // namespace vorda::test
