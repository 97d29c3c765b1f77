// Web background imagery against a tile server on 127.0.0.1: the requests, the mosaic and its crop,
// tiles that fail or time out, the service address setting.
#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TileTestServer.h"
#include "app/viewer/FetchWebTileMosaic.h"
#include "core/viewer/WebTiles.h"
#include "platform/TileService.h"

namespace vorda {
namespace {

using test::TileTestServer;
using Reply = TileTestServer::Reply;

QString tilePath(long long x, long long y, int scale = 11, int theme = 1, int zone = 10) {
    return QString::fromStdString(tileRequestPath({theme, scale, x, y, zone}));
}

// Every pixel of an actual-size mosaic is the tile pixel it covers: canvas pixel (left + i, top + j)
// lies in tile column x0 + (left + i) / 200 and row y1 - (top + j) / 200 (rows grow northward).
void expectPixelsFromTiles(const QImage& image, const TileMosaicPlan& plan) {
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            const long long cx = plan.source.left + i;
            const long long cy = plan.source.top + j;
            const QColor expected = TileTestServer::tilePixel(plan.range.x0 + cx / TilePixels,
                                                              plan.range.y1 - cy / TilePixels,
                                                              static_cast<int>(cx % TilePixels),
                                                              static_cast<int>(cy % TilePixels));
            ASSERT_EQ(image.pixelColor(i, j), expected) << "pixel " << i << "," << j;
        }
    }
}

// Which tile a pixel came from, by its red and green.
QPair<int, int> tileOf(const QImage& image, int i, int j) {
    const QColor c = image.pixelColor(i, j);
    return {c.red(), c.green()};
}

class WebTilesFetch : public ::testing::Test {
protected:
    explicit WebTilesFetch(TileServiceLimits limits = {5000, 4 * 1024 * 1024})
        : service_(std::make_unique<HttpTileService>(server_.address(), limits)), installed_(*service_) {}

    WebMosaic fetch(const UtmBox& box, QSize target, bool actualSize = true) {
        return fetchFrom(*service_, box, target, actualSize);
    }
    WebMosaic fetchFrom(TileService& service, const UtmBox& box, QSize target, bool actualSize = true) {
        WebMosaicRequest request;
        request.corners = box;
        request.zoneText = "10S";
        request.targetSize = target;
        request.actualSize = actualSize;
        progress_.clear();
        return FetchWebTileMosaic(request, service,
                                  [this](double p) { progress_ << QString::fromStdString(progressPercentText(p)); });
    }

    TileTestServer server_;
    std::unique_ptr<HttpTileService> service_;
    ScopedTileService installed_;
    QStringList progress_;
};

// 100 x 100 target pixels over a box of 200 m give 2 m tile pixels: 400 m tiles, S = 11.
TEST_F(WebTilesFetch, RequestsAndCropOfTheBox) {
    const struct {
        const char* name;
        UtmBox box;
        QSize target;
        QStringList requests;
        QRect source;  // the box on the canvas
        QStringList progress;
    } cases[] = {
        {"inside one tile", {500, 4000500, 700, 4000700}, {100, 100}, {tilePath(1, 10001)}, {50, 50, 100, 100},
         {"100%"}},
        {"across both tile edges",
         {700, 4000700, 900, 4000900},
         {100, 100},
         // Columns west to east, within a column rows north to south.
         {tilePath(1, 10002), tilePath(1, 10001), tilePath(2, 10002), tilePath(2, 10001)},
         {150, 150, 100, 100},
         {"25%", "50%", "75%", "100%"}},
        {"corners given the other way round",
         {900, 4000900, 700, 4000700},
         {100, 100},
         {tilePath(1, 10002), tilePath(1, 10001), tilePath(2, 10002), tilePath(2, 10001)},
         {150, 150, 100, 100},
         {"25%", "50%", "75%", "100%"}},
        {"east and north edges on tile boundaries",
         {500, 4000500, 800, 4000800},
         {150, 150},
         // The column and row starting at the edges are fetched; the crop still ends at the edges.
         {tilePath(1, 10002), tilePath(1, 10001), tilePath(2, 10002), tilePath(2, 10001)},
         {50, 200, 150, 150},
         {"25%", "50%", "75%", "100%"}},
        {"six tiles",
         {700, 4000700, 1300, 4000900},
         {300, 100},
         {tilePath(1, 10002), tilePath(1, 10001), tilePath(2, 10002), tilePath(2, 10001), tilePath(3, 10002),
          tilePath(3, 10001)},
         {150, 150, 300, 100},
         {"16.7%", "33.3%", "50%", "66.7%", "83.3%", "100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server_.requests().size();
        const WebMosaic mosaic = fetch(c.box, c.target);
        EXPECT_EQ(server_.requests().mid(before), c.requests);
        EXPECT_TRUE(mosaic.complete()) << mosaic.failureMessage(server_.address()).toStdString();
        EXPECT_EQ(mosaic.tileSize, 400);
        EXPECT_EQ(mosaic.tileCount, c.requests.size());
        EXPECT_EQ(progress_, c.progress);
        const PixelRect& s = mosaic.plan.source;
        EXPECT_EQ(QRect(static_cast<int>(s.left), static_cast<int>(s.top), static_cast<int>(s.width),
                        static_cast<int>(s.height)),
                  c.source);
        ASSERT_EQ(mosaic.image.size(), c.source.size());
        expectPixelsFromTiles(mosaic.image, mosaic.plan);
    }
}

TEST_F(WebTilesFetch, ThemeScaleAndZoneOfTheRequests) {
    WebMosaicRequest request;
    request.corners = {500, 4000500, 700, 4000700};
    request.zoneText = "33T";
    request.theme = 4;
    request.targetSize = {25, 25};  // 8 m per pixel: S = 13, 1600 m tiles
    FetchWebTileMosaic(request, *service_);
    EXPECT_EQ(server_.requests(), QStringList{tilePath(0, 2500, 13, 4, 33)});

    // Geographic corners: every tile in the zone of the first corner.
    request.corners = {-119.501, 45.001, -119.499, 44.999};
    request.isLatLong = true;
    request.zoneText = "ignored";
    const WebMosaic mosaic = FetchWebTileMosaic(request, *service_);
    for (const QString& path : server_.requests().mid(1)) EXPECT_TRUE(path.endsWith("&Z=11")) << path.toStdString();
    EXPECT_EQ(mosaic.zoneText, "ignored");
}

TEST_F(WebTilesFetch, StretchedOntoTheTarget) {
    // 150 m shown on 50 x 50 pixels: 3 m per pixel, 2 m tile pixels, the box 75 canvas pixels square.
    const WebMosaic mosaic = fetch({700, 4000700, 850, 4000850}, {50, 50}, false);
    ASSERT_EQ(mosaic.image.size(), QSize(50, 50));
    EXPECT_EQ(mosaic.plan.source.width, 75);
    EXPECT_EQ(tileOf(mosaic.image, 0, 0), qMakePair(1, 10002 % 256));
    EXPECT_EQ(tileOf(mosaic.image, 49, 0), qMakePair(2, 10002 % 256));
    EXPECT_EQ(tileOf(mosaic.image, 0, 49), qMakePair(1, 10001 % 256));
    EXPECT_EQ(tileOf(mosaic.image, 49, 49), qMakePair(2, 10001 % 256));
}

TEST_F(WebTilesFetch, FittedToSize) {
    WebMosaicRequest request;
    request.corners = {700, 4000700, 900, 4000800};  // twice as wide as high
    request.zoneText = "10S";
    request.targetSize = {100, 100};
    request.fitSize = 1500;
    const WebMosaic mosaic = FetchWebTileMosaic(request, *service_);
    ASSERT_TRUE(mosaic.fittedSize);
    EXPECT_EQ(mosaic.fittedSize->width, 1500);
    EXPECT_EQ(mosaic.fittedSize->height, 750);
    EXPECT_EQ(mosaic.image.size(), QSize(100, 50));
}

TEST_F(WebTilesFetch, FailedTilesAreListedAndLeftBlack) {
    server_.answer(1, 10001, Reply::NotFound);
    server_.answer(2, 10002, Reply::NotAPicture);
    server_.answer(2, 10001, Reply::Bigger);  // another size is scaled to the tile
    const WebMosaic mosaic = fetch({700, 4000700, 900, 4000900}, {100, 100});

    EXPECT_EQ(server_.requests().size(), 4);  // a failure does not stop the others
    EXPECT_EQ(progress_.last(), "100%");
    ASSERT_EQ(mosaic.failures.size(), 2u);
    EXPECT_EQ(mosaic.failures[0].x, 1);
    EXPECT_EQ(mosaic.failures[0].y, 10001);
    EXPECT_EQ(mosaic.failures[0].reason, "The service answered 404 Not Found");
    EXPECT_EQ(mosaic.failures[1].x, 2);
    EXPECT_EQ(mosaic.failures[1].y, 10002);
    EXPECT_TRUE(mosaic.failures[1].reason.startsWith("The reply is not a picture")) << mosaic.failures[1].reason.toStdString();
    const QString message = mosaic.failureMessage(server_.address());
    EXPECT_TRUE(message.startsWith("2 of 4 Map Tiles could not be Loaded from " + server_.address() + "\n"
                                   "X=1, Y=10001: The service answered 404 Not Found\nX=2, Y=10002: "))
        << message.toStdString();

    // The image's quarters: NW tile (1, 10002), SW (1, 10001) failed, NE (2, 10002) failed, SE (2, 10001) scaled.
    EXPECT_EQ(tileOf(mosaic.image, 10, 10), qMakePair(1, 10002 % 256));
    EXPECT_EQ(mosaic.image.pixelColor(10, 90), QColor(Qt::black));
    EXPECT_EQ(mosaic.image.pixelColor(90, 10), QColor(Qt::black));
    EXPECT_EQ(tileOf(mosaic.image, 90, 90), qMakePair(2, 10001 % 256));
}

TEST_F(WebTilesFetch, NoServerAtAll) {
    HttpTileService nobody(test::refusingAddress());
    const WebMosaic mosaic = fetchFrom(nobody, {700, 4000700, 900, 4000900}, {100, 100});
    EXPECT_EQ(mosaic.failures.size(), 4u);
    EXPECT_EQ(progress_.last(), "100%");
    for (const FailedTile& f : mosaic.failures) EXPECT_FALSE(f.reason.isEmpty());
    ASSERT_EQ(mosaic.image.size(), QSize(100, 100));
    EXPECT_EQ(mosaic.image.pixelColor(50, 50), QColor(Qt::black));
}

TEST_F(WebTilesFetch, RefusesAnExtentTheServiceCannotCover) {
    WebMosaicRequest request;
    request.zoneText = "10S";
    request.targetSize = {1, 1};
    request.corners = {0, 0, 1e7, 1e7};  // 512 m pixels: far more tiles than a mosaic may have
    EXPECT_THROW(FetchWebTileMosaic(request, *service_), WebTileError);
    request.corners = {0, 0, 1e6, 1e6};
    request.targetSize = {0, 10};
    EXPECT_THROW(FetchWebTileMosaic(request, *service_), WebTileError);
    request.targetSize = {10, 10};
    request.zoneText = "S";
    EXPECT_THROW(FetchWebTileMosaic(request, *service_), UtmError);
    EXPECT_TRUE(server_.requests().isEmpty());
}

class WebTilesFetchLimits : public WebTilesFetch {
protected:
    WebTilesFetchLimits() : WebTilesFetch({300, 20000}) {}
};

TEST_F(WebTilesFetchLimits, ATileThatTimesOutStopsTheRequests) {
    server_.answer(2, 10002, Reply::Stall);
    const WebMosaic mosaic = fetch({700, 4000700, 900, 4000900}, {100, 100});
    // The third tile stalls; the fourth is not asked for.
    EXPECT_EQ(server_.requests(), (QStringList{tilePath(1, 10002), tilePath(1, 10001), tilePath(2, 10002)}));
    ASSERT_EQ(mosaic.failures.size(), 2u);
    EXPECT_EQ(mosaic.failures[0].x, 2);
    EXPECT_EQ(mosaic.failures[0].y, 10002);
    EXPECT_EQ(mosaic.failures[0].reason, "No answer within 0.3 seconds");
    EXPECT_EQ(mosaic.failures[1].y, 10001);
    EXPECT_EQ(mosaic.failures[1].reason, "Not requested: the service did not answer");
    EXPECT_EQ(progress_.last(), "100%");
    EXPECT_EQ(tileOf(mosaic.image, 10, 10), qMakePair(1, 10002 % 256));
    EXPECT_EQ(tileOf(mosaic.image, 10, 90), qMakePair(1, 10001 % 256));
    EXPECT_EQ(mosaic.image.pixelColor(90, 10), QColor(Qt::black));
    EXPECT_EQ(mosaic.image.pixelColor(90, 90), QColor(Qt::black));
}

TEST_F(WebTilesFetchLimits, AReplyLargerThanTheLimitIsRefused) {
    server_.answer(1, 10001, Reply::Oversized);
    const WebMosaic mosaic = fetch({500, 4000500, 700, 4000700}, {100, 100});
    ASSERT_EQ(mosaic.failures.size(), 1u);
    EXPECT_EQ(mosaic.failures[0].reason, "The reply is larger than 20000 bytes");
}

TEST(TileService, AddressSetting) {
    const QByteArray saved = qgetenv(kTileServerVariable);
    const bool wasSet = qEnvironmentVariableIsSet(kTileServerVariable);
    qunsetenv(kTileServerVariable);
    EXPECT_EQ(tileServerAddress(), QString::fromLatin1(kDefaultTileServer));
    qputenv(kTileServerVariable, "  ");
    EXPECT_EQ(tileServerAddress(), QString::fromLatin1(kDefaultTileServer));
    qputenv(kTileServerVariable, "http://tiles.example.org:8000/map");
    EXPECT_EQ(tileServerAddress(), "http://tiles.example.org:8000/map");
    EXPECT_EQ(HttpTileService().address(), "http://tiles.example.org:8000/map");
    if (wasSet)
        qputenv(kTileServerVariable, saved);
    else
        qunsetenv(kTileServerVariable);
}

TEST(TileService, AddressWithTrailingSlashOrPathPrefix) {
    TileTestServer server;
    HttpTileService slash(server.address() + "/");
    EXPECT_TRUE(slash.get("/tile.ashx?T=1&S=10&X=1&Y=2&Z=10").ok());
    HttpTileService prefixed(server.address() + "/maps");
    EXPECT_EQ(prefixed.get("/tile.ashx?T=1&S=10&X=1&Y=2&Z=10").error, "The service answered 404 Not Found");
    EXPECT_EQ(server.requests(), (QStringList{"/tile.ashx?T=1&S=10&X=1&Y=2&Z=10", "/maps/tile.ashx?T=1&S=10&X=1&Y=2&Z=10"}));

    for (const char* bad : {"", "127.0.0.1:8080", "ftp://127.0.0.1/", "http://"}) {
        const TileReply reply = HttpTileService(QString::fromLatin1(bad)).get("/tile.ashx?T=1&S=10&X=1&Y=2&Z=10");
        EXPECT_FALSE(reply.ok()) << bad;
        EXPECT_TRUE(reply.error.startsWith("Not a valid map tile service address")) << reply.error.toStdString();
    }
}

TEST(TileDecoding, PicturesOfAnySizeAndOthers) {
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(QColor(1, 2, 3));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
    }
    const QImage tile = decodeTile(png);
    EXPECT_EQ(tile.size(), QSize(TilePixels, TilePixels));
    EXPECT_EQ(tile.pixelColor(199, 199), QColor(1, 2, 3));

    QImage huge(5000, 1, QImage::Format_Mono);
    huge.fill(0);
    QByteArray hugePng;
    {
        QBuffer buffer(&hugePng);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
    }
    QString reason;
    EXPECT_TRUE(decodeTile(hugePng, &reason).isNull());
    EXPECT_EQ(reason, "The picture is 5000 x 1 pixels");
    EXPECT_TRUE(decodeTile("<html>error</html>", &reason).isNull());
    EXPECT_TRUE(reason.startsWith("The reply is not a picture"));
    EXPECT_TRUE(decodeTile(QByteArray(), &reason).isNull());
}

}  // namespace
}  // namespace vorda
