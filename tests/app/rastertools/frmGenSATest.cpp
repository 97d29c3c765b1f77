// The slope and aspect window as the user drives it from the main window.
#include "app/rastertools/frmGenSA.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;

// These titles tell the scripted dialogs apart, so they have to match the window's own caption
// text exactly.
const QString kDemTitle = QStringLiteral("Specify DEM");
const QString kSlopeTitle = QStringLiteral("Specify Slope Output");
const QString kAspectTitle = QStringLiteral("Specify Aspect Output");

// Drives the slope and aspect window through a real main window, with message boxes and file
// dialogs answered from a script. SetUp wires the menu entry to the tool window, open() clicks
// that entry and keeps hold of the window it creates, and choose() fills its boxes. Answers are
// queued on ui before the click that needs them, because the dialog runs inside that click. Files
// live in a temporary directory made anew for each test.
class frmGenSATest : public ::testing::Test {
protected:
    frmGenSATest() { resetModule1(); }
    // The main window goes first, then deletions still waiting in the event queue are carried out,
    // and only then is the shared Module1 state reset, so no window outlives the state it may use.
    ~frmGenSATest() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetModule1();
    }
    // The setup sits here rather than in the constructor because ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        main = std::make_unique<frmMain>();
        main->setOpener(MainWindowTool::SlopeAspect, singleToolWindow<frmGenSA>(*main));
        main->show();
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    // Each call overwrites the same dem.asc, so only the latest text is on disk. The file is
    // opened without text mode, which keeps the line ends as given, and is flushed and closed when
    // f goes out of scope.
    QString writeDem(const QByteArray& text) const {
        QFile f(file(QStringLiteral("dem.asc")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // Finds the window as a child of the main window. After an earlier one was closed, its
    // deferred deletion must be delivered first, or the search could return the old window.
    frmGenSA& open() {
        test::click(*main, QStringLiteral("mGenerateSA"));
        window = main->findChild<frmGenSA*>();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Fills the three boxes through their dialogs.
    void choose(frmGenSA& w, const QString& dem, const QString& slope, const QString& aspect) {
        ui.expectOpenFile(kDemTitle, dem).expectSaveFile(kSlopeTitle, slope).expectSaveFile(kAspectTitle, aspect);
        test::click(w, QStringLiteral("cmdLoadDEM"));
        test::click(w, QStringLiteral("cmdLoadSlope"));
        test::click(w, QStringLiteral("cmdLoadAspect"));
    }

    QTemporaryDir dir;
    test::ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
    // Turns null by itself when the window is deleted, which is how the tests see that a close
    // really destroyed it.
    QPointer<frmGenSA> window;
};

// A plane rising 10 per column with a cell size of 10, so the gradient is 1 everywhere and the
// ground falls towards the west.
const QByteArray kDem =
    "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 10\nNODATA_value -9999\n"
    "10 20 30 40\n10 20 30 40\n10 20 30 40\n";

TEST_F(frmGenSATest, GoWritesBothGridsFromTheMainWindowsEntry) {
    ASSERT_TRUE(main->mGenerateSA->isEnabled());
    frmGenSA& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generate Slope and Aspect from DEM"));
    EXPECT_TRUE(w.optSlope[0]->isChecked());
    EXPECT_EQ(w.optSlope[3]->text(), QStringLiteral("Vorda - Queen's"));
    EXPECT_TRUE(w.optSF[0]->isChecked());
    EXPECT_EQ(w.optSF[0]->text(), QStringLiteral("Tan(gradient)"));
    EXPECT_TRUE(w.txtSlopeOut->isReadOnly());

    choose(w, writeDem(kDem), file(QStringLiteral("slope.asc")), file(QStringLiteral("aspect.asc")));
    EXPECT_EQ(w.txtDEM->text(), file(QStringLiteral("dem.asc")));
    EXPECT_EQ(ui.lastShown(test::DialogKind::SaveFile)->file.defaultExtension, QStringLiteral("asc"));
    // Moves both choices off the defaults checked above, so the output shows that the selected
    // options are used.
    test::click(w, QStringLiteral("optSlope(3)"));
    test::click(w, QStringLiteral("optSF(2)"));

    // Go and Exit take no click while the run yields, and the window's close waits for the run.
    int yields = 0;
    ui.onProcessEvents([&] {
        // Acts on the third yield only, when yields is 2, so the clicks land in the middle of the
        // run and happen once.
        if (yields++ != 2) return;
        test::userClick(*w.cmdGo);
        test::userClick(*w.cmdExit);
        EXPECT_FALSE(w.close());
    });
    ui.expectMessage(QStringLiteral("Done"), Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
    test::click(w, QStringLiteral("cmdGo"));
    // Drops the handler, which refers to locals of this test.
    ui.onProcessEvents({});
    // The held close must not have destroyed the window yet, since the next checks still read w.
    ASSERT_TRUE(window);
    EXPECT_GE(ui.processEventsCount(), 6);
    EXPECT_EQ(w.prog->value(), 100);
    EXPECT_TRUE(w.cmdGo->isEnabled());

    // The input ends its lines with LF, but the output is expected with CRLF and a space before
    // each value.
    const QByteArray header = "ncols 4\r\nnrows 3\r\nxllcorner 10\r\nyllcorner 20\r\ncellsize 10\r\nNODATA_value -9999\r\n";
    // Only the two inner cells of the 4 by 3 grid have all eight neighbours; the border gets
    // NODATA. The gradient is 10 / 10 = 1, whose arctangent is 45 degrees.
    EXPECT_EQ(test::fileBytes(file(QStringLiteral("slope.asc"))),
              header + " -9999 -9999 -9999 -9999\r\n -9999 45 45 -9999\r\n -9999 -9999 -9999 -9999\r\n");
    // Downhill is due west, which is 270 degrees clockwise from north.
    EXPECT_EQ(test::fileBytes(file(QStringLiteral("aspect.asc"))),
              header + " -9999 -9999 -9999 -9999\r\n -9999 270 270 -9999\r\n -9999 -9999 -9999 -9999\r\n");
    // The close held during the run is carried out after it.
    QCoreApplication::sendPostedEvents();
    // The first pass delivers the held close, which queues the deletion. Deferred deletions need
    // this explicit request, because no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(frmGenSATest, EachRefusalNamesItsProblemAndWritesNothing) {
    frmGenSA& w = open();
    const QString slope = file(QStringLiteral("slope.asc"));
    const QString aspect = file(QStringLiteral("aspect.asc"));
    const QString dem = writeDem(kDem);
    struct Case {
        QString dem, slope, aspect;
        QString message;
    };
    const Case cases[] = {
        {{}, slope, aspect, QStringLiteral("Specify the DEM to derive slope and aspect from.")},
        {dem, {}, aspect, QStringLiteral("Specify the file the slope grid is to be written to.")},
        {dem, slope, {}, QStringLiteral("Specify the file the aspect grid is to be written to.")},
        {dem, slope, slope,
         QStringLiteral("The slope and the aspect grid cannot be written to the same file \"%1\".").arg(slope)},
    };
    for (const Case& k : cases) {
        // setText also fills read-only boxes, so the dialogs can be bypassed to reach blank and
        // duplicate paths.
        w.txtDEM->setText(k.dem);
        w.txtSlopeOut->setText(k.slope);
        w.txtAspectOut->setText(k.aspect);
        ui.expectMessage(k.message);
        test::click(w, QStringLiteral("cmdGo"));
        // Checked inside the loop, so a message that never came is reported against its own case.
        ui.verifyAllAnswered();
        EXPECT_FALSE(QFile::exists(slope));
        EXPECT_FALSE(QFile::exists(aspect));
        EXPECT_TRUE(w.cmdGo->isEnabled());
        EXPECT_TRUE(w.cmdExit->isEnabled());
    }
    // Grids the core refuses: the message names the DEM.
    const struct {
        // The %1 in each message stays open until writeDem has returned the path.
        QByteArray text;
        QString message;
    } badDems[] = {
        {"ncols 0\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n",
         QStringLiteral("The grid \"%1\" gives ncols as \"0\"; it must be a whole number from 1 to 32767.")},
        {"ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize -2\n1 2 3 4 5 6 7 8 9\n",
         QStringLiteral("The grid \"%1\" gives cellsize as \"-2\"; it must be a number above 0.")},
        {"ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4 5 6 7 8\n",
         QStringLiteral("The grid \"%1\" ends after 8 of its 9 cells.")},
        {"", QStringLiteral("The grid \"%1\" holds no cell values.")},
    };
    // The last case above left the slope path in both output boxes; without this reset the
    // same-file refusal would come instead of the grid's own message.
    w.txtSlopeOut->setText(slope);
    w.txtAspectOut->setText(aspect);
    for (const auto& k : badDems) {
        w.txtDEM->setText(writeDem(k.text));
        ui.expectMessage(k.message.arg(w.txtDEM->text()));
        test::click(w, QStringLiteral("cmdGo"));
        ui.verifyAllAnswered();
        EXPECT_FALSE(QFile::exists(slope));
        EXPECT_FALSE(QFile::exists(aspect));
    }
    w.txtDEM->setText(file(QStringLiteral("missing.asc")));
    ui.expectMessage(QStringLiteral("Cannot open \"%1\": No such file or directory").arg(w.txtDEM->text()));
    test::click(w, QStringLiteral("cmdGo"));
    // Named before anything is read past the header; nothing is written and the window stays usable.
    for (const auto& g : testing_support::makeHostileGrids(dir.path().toStdString())) {
        // Adds the grid's name to any failure, since all of them run through the same lines.
        SCOPED_TRACE(g.name);
        w.txtDEM->setText(QString::fromStdString(g.path));
        ui.expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
        test::click(w, QStringLiteral("cmdGo"));
        ui.verifyAllAnswered();
        EXPECT_FALSE(QFile::exists(slope));
        EXPECT_FALSE(QFile::exists(aspect));
        EXPECT_TRUE(w.cmdGo->isEnabled());
    }
    QFile::remove(file(QStringLiteral("sparse.asc")));
}

TEST_F(frmGenSATest, CancelledDialogsKeepTheBoxes) {
    frmGenSA& w = open();
    // The boxes are filled first so that a kept value can be told from one that was cleared. The
    // paths need not exist, as no run is started.
    choose(w, QStringLiteral("/d/dem.asc"), QStringLiteral("/d/s.asc"), QStringLiteral("/d/a.asc"));
    ui.expectOpenFile(kDemTitle, Cancelled).expectSaveFile(kSlopeTitle, Cancelled).expectSaveFile(kAspectTitle, Cancelled);
    test::click(w, QStringLiteral("cmdLoadDEM"));
    test::click(w, QStringLiteral("cmdLoadSlope"));
    test::click(w, QStringLiteral("cmdLoadAspect"));
    EXPECT_EQ(w.txtDEM->text(), QStringLiteral("/d/dem.asc"));
    EXPECT_EQ(w.txtSlopeOut->text(), QStringLiteral("/d/s.asc"));
    EXPECT_EQ(w.txtAspectOut->text(), QStringLiteral("/d/a.asc"));
}

TEST_F(frmGenSATest, ExitShowsTheMainWindowTheCloseBoxDoesNot) {
    open();
    // Hidden beforehand, so that its visibility afterwards shows whether closing the tool window
    // brought it back.
    main->hide();
    test::click(*window, QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(main->isVisible());

    open();
    // Leaves a mark in the box, so the last check can tell a new window from one that carried its
    // text over.
    window->txtDEM->setText(QStringLiteral("kept?"));
    main->hide();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(main->isVisible());
    // A new window starts afresh.
    EXPECT_TRUE(open().txtDEM->text().isEmpty());
}

}  // namespace
}  // namespace vorda
