/*
 * Drives the splash window by hand through start-up and closing: Form_Load() claims the single
 * instance and shows the main window, then the fifth tick, a click, a key or a loss of focus
 * closes the splash. The hooks given to the splash write their calls into the shared steps list,
 * from which the tests read the order of the work. Closing runs show, grow, open and show again,
 * with open left out when the command line is empty. Messages go to the scripted platform, which
 * is told of them before the call that raises them.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/shell/frmSplash.h"
#include "core/shell/UserError.h"
#include "platform/SingleInstance.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// The first copy of the program, with the main window's part recorded.
class SplashTest : public ::testing::Test {
protected:
    // The hooks record through this, so the fixture must outlive the splash that holds them. The
    // name picks how growing fails: one text throws a std::runtime_error, another a UserError, and
    // any other, the empty default included, throws nothing.
    frmSplash::Hooks hooks(const QString& name = {}) {
        frmSplash::Hooks h;
        h.showMainWindow = [this] { steps << QStringLiteral("show"); };
        h.growMainWindow = [this, name] {
            // Recorded before the throw, so a failing grow still appears in steps.
            steps << QStringLiteral("grow");
            if (name == QStringLiteral("grow fails")) throw std::runtime_error("no toolbar");
            if (name == QStringLiteral("grow refuses")) throw UserError("The toolbar settings cannot be read.");
        };
        h.openByExtension = [this](const QString& path) { steps << QStringLiteral("open ") + path; };
        return h;
    }

    ScriptedPlatform ui;
    // Process id and test name keep parallel runs and the tests of one run from meeting each
    // other's claim. Only the first 20 characters of the name count, so two tests that agree in
    // those would share a title.
    QString title = QStringLiteral("VORDAsplash-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QString::fromLatin1(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name())
                                 .left(20));
    // Built from title, so it must stay declared after it.
    SingleInstance instance{title, title + QStringLiteral(" Model 1.0.0")};
    QStringList steps;
};

TEST_F(SplashTest, FirstCopyShowsTheMainWindowAndTheSplashThenClosesOnTheFifthTick) {
    frmSplash splash(instance, QStringLiteral("/data/valley.asc"), hooks());
    ASSERT_EQ(splash.Form_Load(), frmSplash::Start::FirstCopy);
    EXPECT_TRUE(instance.claimed());
    EXPECT_EQ(steps, QStringList{QStringLiteral("show")});
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.timer->isActive());
    EXPECT_EQ(splash.timer->interval(), 1000);
    EXPECT_EQ(splash.ticks(), 0);
    EXPECT_FALSE(splash.picSS2->isVisible());

    // The cache key tells pictures apart without comparing pixels.
    const qint64 first = splash.picture().cacheKey();
    // Calling the tick directly spares the test five waits of 1000 ms.
    splash.timer_Timer();
    EXPECT_EQ(splash.picture().cacheKey(), first);
    splash.timer_Timer();
    EXPECT_EQ(splash.picture().cacheKey(), splash.picSS2->pixmap().cacheKey());  // second picture at tick 2
    splash.timer_Timer();
    splash.timer_Timer();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.unloaded());
    splash.timer_Timer();
    EXPECT_TRUE(splash.unloaded());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.timer->isActive());
    // The first show is from Form_Load(); the other four entries are from the closing on the fifth
    // tick.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("show"), QStringLiteral("show"), QStringLiteral("grow"),
                                  QStringLiteral("open /data/valley.asc"), QStringLiteral("show")}));
}

TEST_F(SplashTest, ClickKeyOrFocusLossClosesAtOnceAndTheClosingRunsOnce) {
    for (const QString& how : {QStringLiteral("click"), QStringLiteral("key"), QStringLiteral("focus")}) {
        SCOPED_TRACE(how.toStdString());
        // Each round claims names of its own, so a claim from the round before cannot change the
        // FirstCopy result.
        SingleInstance own(title + how, title + how + QStringLiteral(" Model"));
        frmSplash splash(own, QString(), hooks());
        ASSERT_EQ(splash.Form_Load(), frmSplash::Start::FirstCopy);
        // Drops the show recorded by Form_Load(), so that the list below holds the closing alone.
        steps.clear();
        if (how == QStringLiteral("click")) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers before it returns, so the checks below need no event loop.
            QCoreApplication::sendEvent(&splash, &press);
        } else if (how == QStringLiteral("key")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(&splash, &key);
        } else {
            splash.Form_LostFocus();
        }
        EXPECT_TRUE(splash.unloaded());
        EXPECT_FALSE(splash.isVisible());
        // Nothing is opened for an empty command line.
        EXPECT_EQ(steps, (QStringList{QStringLiteral("show"), QStringLiteral("grow"), QStringLiteral("show")}));
        // Five ticks would be enough to close a fresh splash; here they and one more click must
        // leave the three entries as they are.
        for (int tick = 0; tick < 5; ++tick) splash.timer_Timer();
        splash.Form_Click();
        EXPECT_EQ(steps.size(), 3);
    }
}

TEST_F(SplashTest, QuotedCommandLineReachesOpenByExtensionUnchanged) {
    frmSplash splash(instance, QStringLiteral("\"/data/my maps/a.asc\""), hooks());
    ASSERT_EQ(splash.Form_Load(), frmSplash::Start::FirstCopy);
    splash.Form_Click();
    EXPECT_TRUE(steps.contains(QStringLiteral("open \"/data/my maps/a.asc\"")));
}

TEST_F(SplashTest, FailingClosingStepIsToldAndDoesNotStopTheLaterOnes) {
    // A fault of the program is told as an internal error, a failure the user is meant to read by its
    // own text; the closing goes on either way.
    const struct {
        // Must match a text tested in hooks() exactly, or nothing is thrown and the expected
        // message never comes.
        QString hook;
        QString shown;
    } cases[] = {
        {QStringLiteral("grow fails"),
         QStringLiteral("An internal error stopped Form_Unload: no toolbar\n\nThis is a fault of the program, not of "
                        "your data. The action was not completed; the program goes on.")},
        {QStringLiteral("grow refuses"), QStringLiteral("The toolbar settings cannot be read.")},
    };
    for (const auto& c : cases) {
        steps.clear();
        SingleInstance own(title + c.hook, title + c.hook + QStringLiteral(" Model"));
        frmSplash splash(own, QStringLiteral("/a.mif"), hooks(c.hook));
        ASSERT_EQ(splash.Form_Load(), frmSplash::Start::FirstCopy);
        // Has to be queued before Form_KeyDown(), because the message appears in the middle of the
        // closing.
        ui.expectMessage(c.shown);
        splash.Form_KeyDown();
        EXPECT_EQ(steps, (QStringList{QStringLiteral("show"), QStringLiteral("show"), QStringLiteral("grow"),
                                      QStringLiteral("open /a.mif"), QStringLiteral("show")}))
            << c.hook.toStdString();
        EXPECT_FALSE(splash.isVisible());
        ui.verifyAllAnswered();
    }
}

TEST_F(SplashTest, SplashIsTheSpecifiedSizeWithoutATitleBar) {
    // Form_Load() is not called, so size, window flags and the idle timer are those the
    // constructor leaves.
    frmSplash splash(instance, QString(), hooks());
    EXPECT_EQ(splash.size(), QSize(540, 319));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(splash.timer->isActive());  // until the start-up completes
}

}  // namespace
}  // namespace vorda
