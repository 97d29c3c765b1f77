// The program ends when its last window is gone, also when the main window was closed while a tool's
// run was going on: no process without windows is left holding the single-instance socket.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <QCloseEvent>
#include <functional>
#include <memory>

#include "app/rastertools/frmGenSA.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// A deadline for a test that hands control to the application's event loop.
constexpr int kDeadlineMs = 3000;

// Ends the application's event loop with 1 when the deadline passes, calling overdue first. It is
// stopped with the test: a deadline left pending would end the event loop of a later test.
class Deadline {
public:
    explicit Deadline(std::function<void()> overdue) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [overdue = std::move(overdue)] {
            overdue();
            QCoreApplication::exit(1);
        });
        timer_.start(kDeadlineMs);
    }

private:
    QTimer timer_;
};

QStringList visibleWindows() {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << w->objectName() + QStringLiteral(" ") + w->windowTitle();
    return shown;
}

TEST(ProgramEnd, ClosingTheMainWindowDuringAToolsRunEndsTheProgramOnceTheRunAndTheToolAreDone) {
    ScriptedPlatform ui;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    resetModule1();
    module1().Settings.WorkingDirectory = (scratch.path() + QStringLiteral("/")).toStdString();
    // A DEM of 200 x 60 cells: the run reports its progress many times.
    QByteArray dem = "ncols 200\r\nnrows 60\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 200; ++c) dem += " " + QByteArray::number((c * 7 + r * 3) % 256);
        dem += "\r\n";
    }
    QFile file(scratch.filePath(QStringLiteral("dem.asc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dem);
    file.close();

    auto main = std::make_unique<frmMain>();  // its program end is the application's quit
    main->setOpener(MainWindowTool::SlopeAspect, singleToolWindow<frmGenSA>(*main));
    main->show();

    QPointer<frmGenSA> tool;
    bool closedMain = false;
    bool timedOut = false;
    ui.expectMessage(QStringLiteral("Done"));
    QTimer::singleShot(0, [&] {
        click(*main, QStringLiteral("mGenerateSA"));
        tool = main->findChild<frmGenSA*>();
        ASSERT_TRUE(tool);
        tool->txtDEM->setText(file.fileName());
        tool->txtSlopeOut->setText(scratch.filePath(QStringLiteral("slope.asc")));
        tool->txtAspectOut->setText(scratch.filePath(QStringLiteral("aspect.asc")));
        // Each report of the run lets the program's events run, as the real yield does.
        ui.onProcessEvents([&] {
            QCoreApplication::processEvents();
            if (closedMain) return;
            closedMain = true;
            main->close();
        });
        click(*tool, QStringLiteral("cmdGo"));
        ui.onProcessEvents({});
        // The user then closes the tool, if it is still to be seen (hiding the main window hides its tools).
        QTimer::singleShot(0, [&] {
            if (tool && tool->isVisible()) tool->close();
        });
    });
    Deadline deadline([&] { timedOut = true; });
    const int ended = QCoreApplication::exec();

    EXPECT_TRUE(closedMain);
    EXPECT_FALSE(timedOut) << "the program went on without windows: " << visibleWindows().join(u',').toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(visibleWindows().isEmpty()) << visibleWindows().join(u',').toStdString();
    EXPECT_TRUE(QFile::exists(scratch.filePath(QStringLiteral("slope.asc"))));
    ui.verifyAllAnswered();
    if (tool) delete tool.data();
    main.reset();
    resetModule1();
}

// A tool window that refuses to close while it asks the user something (a question the user answers
// only later): the end of the program that the main window's close asks for is refused with it.
class AsksBeforeClosing : public QWidget {
public:
    explicit AsksBeforeClosing(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("asksBeforeClosing"));
    }
    bool asking = true;

protected:
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!asking); }
};

TEST(ProgramEnd, AfterAWindowRefusedTheEndTheProgramEndsWithTheLastWindow) {
    ScriptedPlatform ui;
    resetModule1();
    auto main = std::make_unique<frmMain>();
    main->show();
    auto* tool = new AsksBeforeClosing(main.get());
    tool->show();
    bool timedOut = false;
    QTimer::singleShot(0, [&] {
        main->close();
        // The program's events run meanwhile; then the user answers and closes the tool.
        QTimer::singleShot(0, [tool] {
            QTimer::singleShot(0, [tool] {
                tool->asking = false;
                tool->close();
            });
        });
    });
    Deadline deadline([&] { timedOut = true; });
    const int ended = QCoreApplication::exec();
    EXPECT_FALSE(timedOut) << "the program went on without windows: " << visibleWindows().join(u',').toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(visibleWindows().isEmpty()) << visibleWindows().join(u',').toStdString();
    main.reset();
    resetModule1();
}

}  // namespace
}  // namespace vorda::test
