#pragma once
// HTTP GET of one map tile from the map-tile web service. The windows reach the service through
// tileService(); the program uses HttpTileService, tests install their own with ScopedTileService.
//
//     const TileReply reply = tileService().get("/tile.ashx?T=1&S=14&X=81&Y=1558&Z=10");
//     if (!reply.ok()) failures.push_back(reply.error);
#include <QByteArray>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace vorda {

// The service's base address comes from this environment variable; requests append "/tile.ashx?...".
inline constexpr char kTileServerVariable[] = "VORDA_TILE_SERVER";
// Used when the variable is not set: a tile server on this computer (see README, "Web background imagery").
inline constexpr char kDefaultTileServer[] = "http://127.0.0.1:8080";

// The base address in force: the environment variable when set and not blank, else the default.
QString tileServerAddress();

struct TileReply {
    QByteArray body;   // the reply body when ok()
    QString error;     // why there is no tile; empty when ok()
    bool timedOut = false;  // the service did not answer in time
    bool ok() const { return error.isEmpty(); }
};

class TileService {
public:
    virtual ~TileService() = default;
    // The base address, for messages.
    virtual QString address() const = 0;
    // Fetches the base address followed by path and waits for the whole reply. Never throws.
    virtual TileReply get(const QString& path) = 0;
};

struct TileServiceLimits {
    int timeoutMs = 20000;                     // the whole request, from sending to the last byte
    qint64 maxBytes = 4 * 1024 * 1024;         // a 200 x 200 tile is far smaller even uncompressed
};

// The real service over Qt Network. get() waits in a local event loop that leaves user input queued,
// so windows repaint during a download but no click can start another one inside it.
class HttpTileService final : public TileService {
public:
    explicit HttpTileService(QString address = tileServerAddress(), TileServiceLimits limits = {});
    ~HttpTileService() override;
    HttpTileService(const HttpTileService&) = delete;
    HttpTileService& operator=(const HttpTileService&) = delete;

    QString address() const override { return address_; }
    TileReply get(const QString& path) override;

private:
    QString address_;
    TileServiceLimits limits_;
    // Made on first request as a child of the application, so that it never outlives it.
    QPointer<QNetworkAccessManager> manager_;
};

// The service in force: the innermost ScopedTileService's, else the real one at tileServerAddress().
TileService& tileService();

class ScopedTileService {
public:
    explicit ScopedTileService(TileService& service);
    ~ScopedTileService();
    ScopedTileService(const ScopedTileService&) = delete;
    ScopedTileService& operator=(const ScopedTileService&) = delete;

private:
    TileService* previous_;
};

}  // namespace vorda
