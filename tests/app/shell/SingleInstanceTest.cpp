// The single-instance hand-off between two real processes: this test binary runs itself again as
// the second copy (the SecondCopyProcess test, which does nothing unless asked to by the
// environment), while the test itself plays the running copy.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/shell/ReceiveBox.h"
#include "app/shell/frmSplash.h"
#include "platform/SingleInstance.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

constexpr char kChildVariable[] = "VORDA_TEST_SECOND_COPY";

// Names of the test's own, so no real running copy and no parallel test is disturbed.
QString uniqueTitle() {
    return QStringLiteral("VORDAtest-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(24));
}

// Runs the event loop until done() holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done()) loop.exec();
    return done();
}

// The running copy's receiving side as the main window wires it: F12 to the Receive command, the
// text into the receive box, whose change opens a completed path.
struct RunningCopy {
    explicit RunningCopy(const QString& title, const QString& caption) : instance(title, caption) {
        QObject::connect(&instance, &SingleInstance::receiveKey, &txtReceive, [this] {
            events << QStringLiteral("F12");
            receiveCommand(txtReceive);
        });
        QObject::connect(&instance, &SingleInstance::receiveText, &txtReceive, [this](const QString& text) {
            events << QStringLiteral("text");
            typeIntoReceiveBox(txtReceive, text);
        });
        QObject::connect(&txtReceive, &QLineEdit::textChanged, &txtReceive, [this] {
            receiveBoxChanged(txtReceive, [this](const QString& path) { opened << path; });
        });
        QObject::connect(&instance, &SingleInstance::activateRequested, &txtReceive,
                         [this] { events << QStringLiteral("front"); });
        txtReceive.setEnabled(false);
    }

    SingleInstance instance;
    QLineEdit txtReceive;
    QStringList events;
    QStringList opened;
};

struct SecondCopyRun {
    int exitCode = -1;
    QString output;
};

void startSecondCopy(QProcess& child, const QString& title, const QString& caption, const QString& commandLine,
                     const QString& expectedMessage) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("VORDA_TEST_TITLE"), title);
    env.insert(QStringLiteral("VORDA_TEST_CAPTION"), caption);
    env.insert(QStringLiteral("VORDA_TEST_COMMAND_LINE"), commandLine);
    env.insert(QStringLiteral("VORDA_TEST_EXPECT_MESSAGE"), expectedMessage);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SecondCopyProcess.HandsOverAndEnds")});
}

// Starts the second copy and lets the running copy answer it until it ends.
SecondCopyRun runSecondCopy(const QString& title, const QString& caption, const QString& commandLine,
                            const QString& expectedMessage) {
    QProcess child;
    startSecondCopy(child, title, caption, commandLine, expectedMessage);
    SecondCopyRun run;
    if (!child.waitForStarted(10000)) return run;
    const bool ended = pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    if (ended && child.exitStatus() == QProcess::NormalExit) run.exitCode = child.exitCode();
    return run;
}

// The second copy: exactly what the program does at start-up while another copy runs.
TEST(SecondCopyProcess, HandsOverAndEnds) {
    if (qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "runs only as the second copy of a hand-off test";
    ScriptedPlatform ui;
    const QString expected = qEnvironmentVariable("VORDA_TEST_EXPECT_MESSAGE");
    if (!expected.isEmpty()) ui.expectMessage(expected, Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);

    SingleInstance instance(qEnvironmentVariable("VORDA_TEST_TITLE"), qEnvironmentVariable("VORDA_TEST_CAPTION"));
    frmSplash::Hooks hooks;
    hooks.showMainWindow = [] { ADD_FAILURE() << "the second copy showed a main window"; };
    hooks.openByExtension = [](const QString&) { ADD_FAILURE() << "the second copy opened a file itself"; };
    frmSplash splash(instance, qEnvironmentVariable("VORDA_TEST_COMMAND_LINE"), hooks);
    EXPECT_EQ(splash.Form_Load(), frmSplash::Start::HandedOver);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(instance.claimed());
}

class HandOffTest : public ::testing::Test {
protected:
    QString title = uniqueTitle();
    QString caption = title + QStringLiteral(" Model 1.0.0");
};

TEST_F(HandOffTest, SecondCopyWithAPathMakesTheRunningCopyOpenItAndEnds) {
    RunningCopy first(title, caption);
    ASSERT_TRUE(first.instance.claim());
    const QString path = QStringLiteral("/data/maps/suit ability?.asc");
    const SecondCopyRun run = runSecondCopy(title, caption, path, QString());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(first.opened, QStringList{path});
    EXPECT_EQ(first.events, (QStringList{QStringLiteral("front"), QStringLiteral("F12"), QStringLiteral("text")}));
    EXPECT_TRUE(first.txtReceive.isEnabled());
    EXPECT_TRUE(first.txtReceive.text().isEmpty());

    // The running copy keeps answering: a third copy hands over too.
    const SecondCopyRun again = runSecondCopy(title, caption, QStringLiteral("/b.ptf"), QString());
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(first.opened, (QStringList{path, QStringLiteral("/b.ptf")}));
}

TEST_F(HandOffTest, AQuestionLeftOpenLongerThanTheConnectionMayIdleDoesNotTouchTheSocket) {
    // The running copy acts on a path by asking "Close Current MCE?" first; a question left open runs
    // a nested event loop past the time a hand-off connection may idle.
    RunningCopy first(title, caption);
    first.instance.setIdleTimeout(100);
    int questionsAsked = 0;
    int connectionsOpenWhileAsking = 0;
    QObject::connect(&first.instance, &SingleInstance::receiveKey, &first.txtReceive, [&] {
        ++questionsAsked;
        // The connection is done with before anything is acted on: nothing can free it under its own
        // read signal while the question waits.
        for (QLocalSocket* socket : first.instance.findChildren<QLocalSocket*>())
            connectionsOpenWhileAsking += socket->state() == QLocalSocket::ConnectedState;
        QEventLoop question;
        QTimer::singleShot(600, &question, &QEventLoop::quit);
        question.exec();
    });
    ASSERT_TRUE(first.instance.claim());
    // The hand-off arrives while a long run yields to the event loop between its rows.
    QProcess child;
    startSecondCopy(child, title, caption, QStringLiteral("/data/b.mif"), QString());
    const QDeadlineTimer deadline(20000);
    while ((child.state() != QProcess::NotRunning || first.opened.isEmpty()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_EQ(questionsAsked, 1);
    EXPECT_EQ(connectionsOpenWhileAsking, 0);
    EXPECT_EQ(first.opened, QStringList{QStringLiteral("/data/b.mif")});
    // Let the connection's own timers and deferred deletions run out.
    pumpUntil([] { return false; }, 300);
}

TEST_F(HandOffTest, SecondCopyWithoutAPathSaysTheProgramIsRunning) {
    RunningCopy first(title, caption);
    ASSERT_TRUE(first.instance.claim());
    const SecondCopyRun run = runSecondCopy(title, caption, QString(), QString::fromLatin1(kAlreadyRunningMessage));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(first.events.isEmpty());
    EXPECT_TRUE(first.opened.isEmpty());
}

TEST_F(HandOffTest, RunningCopyOfAnotherVersionIsNotFound) {
    RunningCopy first(title, title + QStringLiteral(" Model 0.9.0"));
    ASSERT_TRUE(first.instance.claim());
    const SecondCopyRun run =
        runSecondCopy(title, caption, QStringLiteral("/data/a.asc"), QString::fromLatin1(kNotAvailableMessage));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(first.events.isEmpty());
    EXPECT_TRUE(first.opened.isEmpty());
}

TEST_F(HandOffTest, OnlyOneCopyClaims) {
    SingleInstance first(title, caption);
    SingleInstance second(title, title + QStringLiteral(" Model 2.0.0"));
    EXPECT_FALSE(first.anotherCopyRunning());
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.claimed());
    EXPECT_TRUE(second.anotherCopyRunning());
    EXPECT_FALSE(second.claim());
    // Another program title is another program.
    SingleInstance other(title + QStringLiteral("x"), caption + QStringLiteral("x"));
    EXPECT_FALSE(other.anotherCopyRunning());
}

TEST_F(HandOffTest, SocketLeftByACrashedCopyDoesNotCountAsRunning) {
    // A bound socket file nobody listens on, as a copy that crashed leaves it.
    const QByteArray file = QDir::temp().filePath(SingleInstance::presenceName(title)).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(file.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    ::unlink(file.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    SingleInstance instance(title, caption);
    EXPECT_FALSE(instance.anotherCopyRunning());
    EXPECT_TRUE(instance.claim());
    SingleInstance later(title, caption);
    EXPECT_TRUE(later.anotherCopyRunning());
}

TEST_F(HandOffTest, NothingIsHandedOverWithoutARunningCopy) {
    SingleInstance alone(title, caption);
    EXPECT_FALSE(alone.handOff(QStringLiteral("/a.asc"), 500));
}

TEST_F(HandOffTest, MalformedHandOffIsDroppedWithoutEffect) {
    RunningCopy first(title, caption);
    ASSERT_TRUE(first.instance.claim());
    for (const QByteArray& junk : {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray("VHO1\xff\xff\xff\xff", 8)}) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::handOffName(caption));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        socket.flush();
        EXPECT_TRUE(pumpUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
    }
    EXPECT_TRUE(first.events.isEmpty());
}

TEST(ReceiveBox, CompletedPathsOpenAndTheBoxEmpties) {
    QLineEdit txtReceive;
    QStringList opened;
    QObject::connect(&txtReceive, &QLineEdit::textChanged, &txtReceive,
                     [&] { receiveBoxChanged(txtReceive, [&](const QString& p) { opened << p; }); });

    typeIntoReceiveBox(txtReceive, QStringLiteral("?"));  // a lone "?" does nothing
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(txtReceive.text(), QStringLiteral("?"));
    txtReceive.clear();

    for (QChar c : QStringLiteral("abc?")) typeIntoReceiveBox(txtReceive, QString(c));
    EXPECT_EQ(opened, QStringList{QStringLiteral("abc")});
    EXPECT_TRUE(txtReceive.text().isEmpty());

    // Typed key by key, a text grows until a later "?" ends it.
    typeIntoReceiveBox(txtReceive, QStringLiteral("?"));
    typeIntoReceiveBox(txtReceive, QStringLiteral("x"));
    typeIntoReceiveBox(txtReceive, QStringLiteral("?"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("abc"), QStringLiteral("?x")}));

    // A handed-over path arrives in one piece, so a "?" inside it stays in the path.
    typeIntoReceiveBox(txtReceive, QStringLiteral("/maps/a?b.asc?"));
    EXPECT_EQ(opened.last(), QStringLiteral("/maps/a?b.asc"));
}

TEST(ReceiveBox, ReceiveCommandEnablesAndFocusesTheBox) {
    QWidget window;
    auto* txtReceive = new QLineEdit(&window);
    txtReceive->setEnabled(false);
    window.show();
    receiveCommand(*txtReceive);
    EXPECT_TRUE(txtReceive->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), txtReceive);
}

TEST(CommandLine, RelativeExistingPathsBecomeAbsolute) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath(QStringLiteral("grid one.asc"))).open(QIODevice::WriteOnly);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(commandLineText({QStringLiteral("grid"), QStringLiteral("one.asc")}), dir.filePath(QStringLiteral("grid one.asc")));
    EXPECT_EQ(commandLineText({QStringLiteral("\"grid one.asc\"")}), dir.filePath(QStringLiteral("grid one.asc")));
    QDir::setCurrent(before);
    EXPECT_EQ(commandLineText({}), QString());
    EXPECT_EQ(commandLineText({QStringLiteral("\"/no/such file.asc\"")}), QStringLiteral("\"/no/such file.asc\""));
    EXPECT_EQ(commandLineText({QStringLiteral("missing.asc")}), QStringLiteral("missing.asc"));
}

}  // namespace
}  // namespace vorda
