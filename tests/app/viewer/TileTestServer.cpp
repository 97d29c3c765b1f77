/*
 * Speaks just enough HTTP over a loopback socket to hand out generated tiles. onConnection hooks
 * up the signals of each accepted socket; onReadable then gathers bytes in received_ until the
 * request head is complete, notes the path, picks the reply set for that tile and, unless the tile
 * stalls, answers and closes. The work runs from Qt signals in the test's own thread, so nothing
 * is answered while that thread blocks.
 */
#include "TileTestServer.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace vorda::test {

namespace {

// Far more than any test needs; a runaway loop of requests ends here.
constexpr int MaxConnections = 256;

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray tilePng(long long x, long long y, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) image.setPixelColor(px, py, TileTestServer::tilePixel(x, y, px, py));
    return pngOf(image);
}

// Content-Length is the body's byte count, and "Connection: close" matches onReadable, which ends
// the connection after one reply.
QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TileTestServer::TileTestServer() {
    server_.setMaxPendingConnections(8);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { onConnection(); });
    // Port 0 lets the system pick a free port, so address() has the real one only after listen().
    if (!server_.listen(QHostAddress::LocalHost, 0)) ADD_FAILURE() << "the tile server cannot listen on 127.0.0.1";
}

TileTestServer::~TileTestServer() {
    server_.close();
    // Sockets still open (a stalled tile) go first, without their handlers, which use this object.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        // This is QObject::disconnect: it drops the signal handlers, not the network link.
        // Deleting a connected socket can emit disconnected, whose handler would touch received_.
        socket->disconnect();
        delete socket;
    }
}

QString TileTestServer::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

QColor TileTestServer::tilePixel(long long x, long long y, int px, int py) {
    // The mask keeps the low byte, also of large or negative numbers: y = 10001 gives green 17.
    return QColor(static_cast<int>(x & 0xFF), static_cast<int>(y & 0xFF), (px + py) & 0xFF);
}

void TileTestServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (++connections_ > MaxConnections) {
            server_.close();
            socket->abort();
            ADD_FAILURE() << "the tile server got more than " << MaxConnections << " connections";
            return;
        }
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadable(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            // The map is keyed by pointer; an entry left behind could pass old bytes to a later
            // socket at the same address.
            received_.remove(socket);
            socket->deleteLater();
        });
    }
}

void TileTestServer::onReadable(QTcpSocket* socket) {
    QByteArray& received = received_[socket];
    received += socket->readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    // A request may come in pieces; what has arrived waits in received_ for the blank line.
    if (end < 0) return;
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    received.clear();
    // A malformed request line gives an empty path, which is still recorded and gets the 404.
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    requests_ << path;

    const QUrlQuery query(path.section(QLatin1Char('?'), 1));
    const long long x = query.queryItemValue(QStringLiteral("X")).toLongLong();
    const long long y = query.queryItemValue(QStringLiteral("Y")).toLongLong();
    const Reply reply = path.startsWith(QLatin1String("/tile.ashx?")) ? replies_.value({x, y}, Reply::Tile) : Reply::NotFound;
    switch (reply) {
    case Reply::Stall: return;  // keeps the connection open and says nothing
    case Reply::Tile: socket->write(response("200 OK", "image/png", tilePng(x, y, 200))); break;
    case Reply::Bigger: socket->write(response("200 OK", "image/png", tilePng(x, y, 256))); break;
    case Reply::NotFound: socket->write(response("404 Not Found", "text/plain", "no such tile")); break;
    case Reply::NotAPicture:
        socket->write(response("200 OK", "text/html", "<html><body>Service busy</body></html>"));
        break;
    case Reply::Oversized: socket->write(response("200 OK", "image/png", QByteArray(100000, 'x'))); break;
    }
    // Bytes still waiting to be written are sent before the socket closes.
    socket->disconnectFromHost();
}

QString refusingAddress() {
    // A port that was just free: listen, note it, stop listening.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return QStringLiteral("http://127.0.0.1:1");
    const quint16 port = probe.serverPort();
    // Closing the probe gives the port up, so nothing of ours accepts there.
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace vorda::test
