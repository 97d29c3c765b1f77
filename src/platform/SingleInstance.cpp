#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>
#include <unistd.h>

namespace vorda {

namespace {

// A hand-off: magic, payload length (32-bit big-endian), UTF-8 payload (the path and "?").
constexpr char kMagic[4] = {'V', 'H', 'O', '1'};
constexpr qint64 kHeaderSize = 8;
// A path is far shorter; anything longer is not a hand-off.
constexpr quint32 kMaxPayload = 64 * 1024;
constexpr char kReceived = '\x06';
// A connection that does not complete its hand-off in this time is dropped.
constexpr int kDefaultIdleMs = 5000;
constexpr int kProbeMs = 1000;

QString socketSafe(const QString& text) {
    QString safe;
    for (QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'.' || c == u'-';
        safe += plain ? c : QChar(u'_');
    }
    return safe;
}

QString userSuffix() { return QStringLiteral("-u") + QString::number(::getuid()); }

bool answers(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

}  // namespace

SingleInstance::SingleInstance(QString programTitle, QString caption, QObject* parent)
    : QObject(parent), title_(std::move(programTitle)), caption_(std::move(caption)), idleMs_(kDefaultIdleMs) {}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setIdleTimeout(int ms) { idleMs_ = ms; }

QString SingleInstance::presenceName(const QString& programTitle) {
    return socketSafe(programTitle) + QStringLiteral(".running") + userSuffix();
}

QString SingleInstance::handOffName(const QString& caption) {
    return socketSafe(caption) + QStringLiteral(".handoff") + userSuffix();
}

bool SingleInstance::anotherCopyRunning() const {
    if (claimed_) return false;
    return answers(presenceName(title_), kProbeMs);
}

bool SingleInstance::claim() {
    if (claimed_) return true;
    // Copies starting together take turns here, so only one of them finds no running copy.
    QLockFile turn(QDir::temp().filePath(presenceName(title_) + QStringLiteral(".lock")));
    turn.tryLock(5000);
    if (anotherCopyRunning()) return false;

    // A socket file left by a copy that crashed answers no one; it is replaced.
    presence_ = std::make_unique<QLocalServer>(this);
    presence_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(presenceName(title_));
    presence_->listen(presenceName(title_));
    connect(presence_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* probe = presence_->nextPendingConnection()) {
            connect(probe, &QLocalSocket::disconnected, probe, &QObject::deleteLater);
            probe->disconnectFromServer();
        }
    });

    handOff_ = std::make_unique<QLocalServer>(this);
    handOff_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(handOffName(caption_));
    handOff_->listen(handOffName(caption_));
    connect(handOff_.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptHandOff);

    claimed_ = true;
    return true;
}

void SingleInstance::acceptHandOff() {
    while (QLocalSocket* socket = handOff_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOff(socket); });
        QTimer::singleShot(idleMs_, socket, [socket] { socket->abort(); });
        readHandOff(socket);
    }
}

void SingleInstance::readHandOff(QLocalSocket* socket) {
    if (socket->property("done").toBool() || socket->bytesAvailable() < kHeaderSize) return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + 4);
    if (!header.startsWith(QByteArray(kMagic, 4)) || length > kMaxPayload) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + length) return;
    socket->read(kHeaderSize);
    const QString text = QString::fromUtf8(socket->read(length));
    socket->setProperty("done", true);
    // Confirm first: the sender does not wait for the path to be opened.
    socket->write(&kReceived, 1);
    socket->disconnectFromServer();

    // Acting on the path can ask the user questions and run nested event loops; that happens after
    // the socket's signal has returned, so nothing can free the socket under its own signal.
    emit activateRequested();
    emit receiveKey();
    emit receiveText(text);
}

bool SingleInstance::handOff(const QString& path, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(handOffName(caption_));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;

    const QByteArray payload = (path + QStringLiteral("?")).toUtf8();
    if (payload.size() > static_cast<qsizetype>(kMaxPayload)) return false;
    QByteArray message(kMagic, 4);
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), length);
    message.append(length, 4).append(payload);
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
    char answer = 0;
    const bool received = socket.getChar(&answer) && answer == kReceived;
    socket.disconnectFromServer();
    return received;
}

}  // namespace vorda
