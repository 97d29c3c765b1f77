#pragma once
// A small map tile server on 127.0.0.1 for the web background tests. It answers "/tile.ashx" requests
// with generated 200 x 200 PNG tiles whose pixels encode the tile's own X and Y, records every request,
// and can be told to let a tile stall, fail or send something that is no picture. It serves only while
// the test's event loop runs (a tile download waits in one), accepts a bounded number of connections
// and closes with the test.
#include <QColor>
#include <QHostAddress>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace vorda::test {

class TileTestServer {
public:
    enum class Reply { Tile, Stall, NotFound, NotAPicture, Oversized, Bigger };

    TileTestServer();
    ~TileTestServer();

    // "http://127.0.0.1:<port>"
    QString address() const;
    // Paths with queries, in the order they arrived ("/tile.ashx?T=1&S=11&X=1&Y=10001&Z=10").
    const QStringList& requests() const { return requests_; }

    // How the tile at column x and row y is answered; every other tile gets Reply::Tile.
    void answer(long long x, long long y, Reply reply) { replies_[{x, y}] = reply; }

    // The colour of pixel (px, py) of tile (x, y): red x mod 256, green y mod 256, blue (px + py) mod 256.
    static QColor tilePixel(long long x, long long y, int px, int py);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer server_;
    QStringList requests_;
    QMap<QPair<long long, long long>, Reply> replies_;
    QMap<QTcpSocket*, QByteArray> received_;
    int connections_ = 0;
};

// An address on 127.0.0.1 where nothing listens.
QString refusingAddress();

}  // namespace vorda::test
