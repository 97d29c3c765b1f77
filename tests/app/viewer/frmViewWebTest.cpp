// The viewer's web layers as the user works them: "Get Map from Web" adds the view's extent in imagery
// from a tile server on 127.0.0.1 as one more map, "Convert to Raster Data" writes the selected one as a
// grid.
#include <QAction>
#include <QMenu>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "TileTestServer.h"
#include "ViewerTestSupport.h"
#include "app/viewer/StatusPanels.h"
#include "core/shell/AsciiGrid.h"
#include "core/viewer/LatLongUtm.h"
#include "core/viewer/WebTiles.h"
#include "platform/TileService.h"
#include "platform/LongWork.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::TileTestServer;

const QString kZonePrompt = QStringLiteral("Zone?");
const QString kConvertTitle = QStringLiteral("Convert to Raster Data");
const QString kModeQuestion = QStringLiteral("Export Unaltered Proportions to Preserve Image Integrity?");

QString tilePath(int theme, long long x, long long y) {
    return QString::fromStdString(tileRequestPath({theme, 11, x, y, 10}));
}

// Red and green of a tile pixel name its tile: X and Y modulo 256.
QPair<int, int> tileOf(const QColor& c) { return {c.red(), c.green()}; }
QPair<int, int> tile(long long x, long long y) { return {int(x % 256), int(y % 256)}; }

int packed(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

class ViewerWeb : public test::ViewerTest {
protected:
    ViewerWeb() : service_(server_.address(), {5000, 4 * 1024 * 1024}), installed_(service_) {
        // Every tile, message and status text the view shows passes a yield; note what the status panel
        // and the window's state are then.
        ui.onProcessEvents([this] {
            if (!view_) return;
            const QString text = view_->sbView->text(view_->sbView->count());
            if (status_.isEmpty() || status_.last() != text) status_ << text;
            if (view_->isEnabled()) enabledWhileBusy_ = true;
            if (!longWork().busy()) unownedYield_ = true;
        });
    }

    // A view of 50 x 50 cells of 3 m at (700, 4000700): 150 m at 3 m per pixel takes 400 m tiles (S = 11),
    // two columns (X = 1, 2) and two rows (Y = 10001, 10002).
    void openView(frmView& v, int ncols = 50, int nrows = 50, double cellsize = 3) {
        GridSpec spec{ncols, nrows};
        spec.xllcorner = 700;
        spec.yllcorner = 4000700;
        spec.cellsize = cellsize;
        // 0 and 255 among the values: a scaled map, no question.
        open(v, grid(QStringLiteral("view.asc"), spec, [](int c, int r) { return c == 1 && r == 1 ? 0 : r == 2 ? 255 : 7; }));
        view_ = &v;
    }

    // File > Get Map from Web > item i, answering the zone question with zone.
    void getMapFromWeb(frmView& v, int i, const QString& zone = QStringLiteral("10")) {
        ui.expectInput(kZonePrompt, zone);
        clickWebItem(v, i);
    }

    static void clickWebItem(frmView& v, int i) {
        ASSERT_TRUE(v.mGMFW->menuAction()->isEnabled()) << "Get Map from Web is disabled";
        test::click(v, QStringLiteral("mTerraServer(%1)").arg(i));
    }

    void select(frmView& v, int n) { v.picMap_MouseDown(n, 1, 0, 0, 0); }

    const AsciiGrid<double> readGrid(const QString& path) { return readAsciiGrid<double>(path.toStdString()); }

    TileTestServer server_;
    HttpTileService service_;
    ScopedTileService installed_;
    frmView* view_ = nullptr;
    QStringList status_;
    bool enabledWhileBusy_ = false;
    bool unownedYield_ = false;  // a yield outside the long-work service
};

TEST_F(ViewerWeb, TheMenuItemsAreAControlArrayByTheme) {
    frmView v;
    const QList<QAction*> items = v.mGMFW->actions();
    ASSERT_EQ(items.size(), 3);
    const struct {
        int index;
        const char* caption;
    } expected[] = {{1, "Aerial Photograph"}, {2, "Topographic Map"}, {4, "Urban Area"}};
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(items[qsizetype(n)]->objectName(), QStringLiteral("mTerraServer(%1)").arg(expected[n].index));
        EXPECT_EQ(items[qsizetype(n)]->text(), expected[n].caption);
        EXPECT_EQ(v.mTerraServer(expected[n].index), items[qsizetype(n)]);
    }
    EXPECT_EQ(v.mTerraServer(3), nullptr);
}

TEST_F(ViewerWeb, GetMapFromWebAddsTheImageryAsOneMoreMap) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 2);

    // Columns west to east, rows north to south.
    EXPECT_EQ(server_.requests(),
              (QStringList{tilePath(2, 1, 10002), tilePath(2, 1, 10001), tilePath(2, 2, 10002), tilePath(2, 2, 10001)}));
    const test::ShownDialog* zone = ui.lastShown(test::DialogKind::Input);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->title, QStringLiteral("Specify UTM Zone"));
    EXPECT_EQ(zone->defaultText, QStringLiteral("10"));
    // Progress per tile, then "Done"; the window takes no input until the layer is in place.
    EXPECT_EQ(status_, (QStringList{"25%", "50%", "75%", "100%", "Done"}));
    EXPECT_FALSE(enabledWhileBusy_);
    EXPECT_TRUE(v.isEnabled());

    ASSERT_EQ(v.NumPictures(), 2);
    EXPECT_EQ(v.MapFiles(2), QStringLiteral("Topographic Map"));
    EXPECT_TRUE(v.isWebLayer(2));
    ASSERT_NE(v.picMap(2), nullptr);
    ASSERT_NE(v.PSclP(2), nullptr);
    // One pixel per cell; the north-west corner from tile (1, 10002), the south-east one from (2, 10001).
    const QImage& image = v.picR(2);
    ASSERT_EQ(image.size(), QSize(50, 50));
    EXPECT_EQ(tileOf(image.pixelColor(0, 0)), tile(1, 10002));
    EXPECT_EQ(tileOf(image.pixelColor(49, 0)), tile(2, 10002));
    EXPECT_EQ(tileOf(image.pixelColor(0, 49)), tile(1, 10001));
    EXPECT_EQ(tileOf(image.pixelColor(49, 49)), tile(2, 10001));
    // Shown whole in its box.
    EXPECT_EQ(v.ZW(2), 1);
    EXPECT_EQ(v.x1(2), 0);
    v.show();
    EXPECT_EQ(screen(v, 2).pixelColor(0, 0), image.pixelColor(0, 0));
    const QImage shown = screen(v, 2);
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), image.pixelColor(49, 49));

    // The layer has no values of its own: its read-out is 0, its range 0 to 255, its palette the default.
    EXPECT_EQ(v.CellValues().value(25, 25, 2), 0.0);
    EXPECT_EQ(v.MapRanges(2).Min, 0);
    EXPECT_EQ(v.MapRanges(2).Max, 255);
    EXPECT_FALSE(v.MapRanges(2).nodata);
    EXPECT_EQ(v.MapPalettes(2)[17], 17u);
    EXPECT_EQ(v.PSclP(2)->image().pixelColor(5, 0), entry(255));

    // Its value panel, in front of the title panel; the menus of several maps.
    ASSERT_EQ(v.sbView->count(), 6);
    EXPECT_EQ(v.sbView->key(4), QStringLiteral("Value2"));
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("Value:"));
    EXPECT_TRUE(v.sbView->autoSize(4));
    EXPECT_EQ(v.sbView->text(6), QStringLiteral("Done"));
    EXPECT_FALSE(v.mClose->isVisible());
    EXPECT_TRUE(v.mCloseSelected->isVisible());
    EXPECT_TRUE(v.mCloseAll->isVisible());
    EXPECT_TRUE(v.mInsert->isEnabled());
    EXPECT_TRUE(v.mGMFW->menuAction()->isEnabled());
    // Two boxes side by side.
    EXPECT_EQ(v.picMap(2)->size(), v.picMap(1)->size());
    EXPECT_GT(v.picMap(2)->x(), v.picMap(1)->x());

    // Selecting the layer names it and offers its conversion instead of the region export.
    select(v, 2);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Topographic Map"));
    EXPECT_EQ(v.sbView->bevel(4), StatusPanels::Bevel::Raised);
    EXPECT_TRUE(v.mConvertASC->isVisible());
    EXPECT_FALSE(v.mExpCur->isEnabled());
    v.picMap_MouseMove(2, 0, 0, 15, 15);
    EXPECT_EQ(v.sbView->text(4), QStringLiteral("0"));
    EXPECT_EQ(v.sbView->text(3), QStringLiteral("0"));  // the view's cell (1, 1)
    select(v, 1);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("view"));
    EXPECT_FALSE(v.mConvertASC->isVisible());
    EXPECT_TRUE(v.mExpCur->isEnabled());
}

TEST_F(ViewerWeb, EachItemAsksForItsThemeAndNamesTheLayer) {
    for (const WebTheme& theme : WebThemes) {
        SCOPED_TRACE(theme.caption);
        const qsizetype before = server_.requests().size();
        frmView v;
        openView(v);
        getMapFromWeb(v, theme.theme, QStringLiteral("11"));
        const QStringList requests = server_.requests().mid(before);
        ASSERT_EQ(requests.size(), 4);
        for (const QString& r : requests)
            EXPECT_TRUE(r.startsWith(QStringLiteral("/tile.ashx?T=%1&S=11&").arg(theme.theme)) && r.endsWith("&Z=11"))
                << r.toStdString();
        EXPECT_EQ(v.MapFiles(2).toStdString(), theme.caption);
        view_ = nullptr;
    }
}

TEST_F(ViewerWeb, TheWindowStaysOpenWhileItsWorkYields) {
    frmView v;
    openView(v);
    v.show();
    // The user closes the window while a tile comes in, and again while the grid is written.
    int refused = 0;
    ui.onProcessEvents([&] { refused += v.close() ? 0 : 1; });
    getMapFromWeb(v, 1);
    EXPECT_EQ(refused, 5);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.NumPictures(), 2);
    select(v, 2);
    ui.expectSaveFile(kConvertTitle, dir.filePath(QStringLiteral("a.asc"))).expectMessage(kModeQuestion, Answer::No);
    test::click(v, QStringLiteral("mConvertASC"));
    EXPECT_EQ(refused, 10);
    EXPECT_TRUE(v.isVisible());
    // Afterwards it closes.
    ui.onProcessEvents({});
    EXPECT_TRUE(v.close());
}

TEST_F(ViewerWeb, AnUnansweredZoneQuestionLeavesTheViewAsItWas) {
    frmView v;
    openView(v);
    ui.expectInput(kZonePrompt, test::Cancelled);
    clickWebItem(v, 1);
    ui.expectInput(kZonePrompt, QString());
    clickWebItem(v, 1);
    ui.expectInput(kZonePrompt, QStringLiteral("61"))
        .expectMessage(QStringLiteral("Not a Valid Zone Number (1 to 60)"), Answer::Cancel, QStringLiteral("VORDA"),
                       MessageButtons::OKCancel);
    clickWebItem(v, 1);
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.sbView->count(), 5);
    EXPECT_TRUE(v.mClose->isVisible());
    EXPECT_TRUE(status_.isEmpty());
}

TEST_F(ViewerWeb, ATileThatTimesOutIsReportedAndLeftBlack) {
    HttpTileService impatient(server_.address(), {300, 4 * 1024 * 1024});
    ScopedTileService installed(impatient);
    server_.answer(2, 10002, TileTestServer::Reply::Stall);
    frmView v;
    openView(v);
    ui.expectInput(kZonePrompt, QStringLiteral("10"))
        .expectMessage("2 of 4 Map Tiles could not be Loaded from " + server_.address() +
                       "\nX=2, Y=10002: No answer within 0.3 seconds"
                       "\nX=2, Y=10001: Not requested: the service did not answer");
    clickWebItem(v, 1);
    // The third tile stalls; the service is asked nothing more.
    EXPECT_EQ(server_.requests(), (QStringList{tilePath(1, 1, 10002), tilePath(1, 1, 10001), tilePath(1, 2, 10002)}));
    // The layer is kept with the tiles there are; the missing squares are black.
    ASSERT_EQ(v.NumPictures(), 2);
    EXPECT_TRUE(v.isWebLayer(2));
    const QImage& image = v.picR(2);
    EXPECT_EQ(tileOf(image.pixelColor(0, 0)), tile(1, 10002));
    EXPECT_EQ(tileOf(image.pixelColor(0, 49)), tile(1, 10001));
    EXPECT_EQ(image.pixelColor(49, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(49, 49), QColor(Qt::black));
    EXPECT_EQ(status_, (QStringList{"25%", "50%", "75%", "100%", "Done"}));
    EXPECT_EQ(v.sbView->count(), 6);
    EXPECT_TRUE(v.isEnabled());
}

TEST_F(ViewerWeb, AnExtentTheServiceCannotCoverTakesTheNewSlotAwayAgain) {
    frmView v;
    GridSpec huge{1, 1};
    huge.cellsize = 1e7;
    open(v, grid(QStringLiteral("huge.asc"), huge, [](int, int) { return 3; }), Answer::No);
    view_ = &v;
    ui.expectInput(kZonePrompt, QStringLiteral("10"))
        .expectMessage(QStringLiteral("Too Many Map Tiles for this Extent (more than 4096)"));
    clickWebItem(v, 1);
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.PSclP(2), nullptr);
    EXPECT_EQ(v.MapFiles(2), QString());
    EXPECT_FALSE(v.CellValues().hasLayer(2));
    EXPECT_EQ(v.sbView->count(), 5);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done"));
    EXPECT_TRUE(v.mClose->isVisible());
    EXPECT_FALSE(v.mCloseSelected->isVisible());
    EXPECT_TRUE(v.isEnabled());
    // The view goes on as before: another layer still fits.
    EXPECT_TRUE(v.mGMFW->menuAction()->isEnabled());
}

TEST_F(ViewerWeb, TheGlobalDatumPlacesTheView) {
    // The same corners on another ellipsoid lie elsewhere on WGS-84, so other tiles cover them.
    const auto requests = [](const UtmBox& corners, int datum) {
        const MosaicCorners wgs = cornersOnWgs84(corners, "10S", false, datum);
        const TileMosaicPlan plan = planTileMosaic(wgs.box, 50, 50);
        QStringList out;
        for (const TilePlacement& p : tilePlacements(plan.range))
            out << QString::fromStdString(tileRequestPath({1, plan.level.scaleLevel, p.x, p.y, wgs.zoneNumber}));
        return out;
    };
    const UtmBox view{700, 4000700, 850, 4000850};
    const int datum = 3;
    ASSERT_NE(requests(view, datum), requests(view, WGS84DatumNumber)) << "pick a datum further from WGS-84";
    module1().Settings.DatumNumber = datum;
    frmView v;
    openView(v);
    getMapFromWeb(v, 1);
    EXPECT_EQ(server_.requests(), requests(view, datum));
}

TEST_F(ViewerWeb, TheFourthMapMayBeAWebLayerAndClosedLikeAnyOther) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 1);
    GridSpec spec{50, 50};
    spec.xllcorner = 700;
    spec.yllcorner = 4000700;
    spec.cellsize = 3;
    insert(v, grid(QStringLiteral("b.asc"), spec, [](int c, int) { return c == 1 ? 0 : 255; }));
    getMapFromWeb(v, 4);
    ASSERT_EQ(v.NumPictures(), 4);
    EXPECT_EQ(v.MapFiles(4), QStringLiteral("Urban Area"));
    EXPECT_EQ(v.sbView->count(), 8);
    EXPECT_EQ(v.sbView->key(6), QStringLiteral("Value4"));
    EXPECT_FALSE(v.mInsert->isEnabled());
    EXPECT_FALSE(v.mGMFW->menuAction()->isEnabled());

    // Closing map 1 moves every map down a slot, the web layers with their imagery and their kind.
    const QImage aerial = v.picR(2);
    select(v, 1);
    v.mCloseSelected_Click();
    ASSERT_EQ(v.NumPictures(), 3);
    EXPECT_EQ(v.MapFiles(1), QStringLiteral("Aerial Photograph"));
    EXPECT_TRUE(v.isWebLayer(1));
    EXPECT_FALSE(v.isWebLayer(2));
    EXPECT_TRUE(v.isWebLayer(3));
    EXPECT_EQ(v.picR(1), aerial);
    EXPECT_EQ(v.CurrentPicture, 1);
    EXPECT_EQ(v.sbView->text(v.sbView->count() - 1), QStringLiteral("Aerial Photograph"));
    EXPECT_TRUE(v.mConvertASC->isVisible());
    EXPECT_FALSE(v.mExpCur->isEnabled());
    EXPECT_TRUE(v.mInsert->isEnabled());
    EXPECT_TRUE(v.mGMFW->menuAction()->isEnabled());
}

TEST_F(ViewerWeb, ANewPaletteRedrawsTheBarButLeavesTheImagery) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 1);
    const QImage before = v.picR(2);
    select(v, 2);
    ui.expectOpenFile(QStringLiteral("Select Palette"), palette(QStringLiteral("blue.ptf"), [](int i) { return 65536 * i; }));
    v.mChngPal_Click();
    EXPECT_EQ(v.picR(2), before);
    EXPECT_EQ(v.MapPalettes(2)[255], 65536u * 255);
    EXPECT_EQ(v.PSclP(2)->image().pixelColor(5, 0), QColor(0, 0, 255));
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));
}

TEST_F(ViewerWeb, ConvertTheSelectedLayerOntoTheViewsGrid) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 1);
    select(v, 2);
    status_.clear();
    const QString target = dir.filePath(QStringLiteral("aerial.asc"));
    ui.expectSaveFile(kConvertTitle, target)
        .expectMessage(kModeQuestion, Answer::No, kConvertTitle, MessageButtons::YesNoCancel);
    test::click(v, QStringLiteral("mConvertASC"));

    const test::ShownDialog* save = ui.lastShown(test::DialogKind::SaveFile);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->file.fileName, dir.path() + QStringLiteral("/*.asc"));
    EXPECT_EQ(server_.requests().size(), 4);  // the layer's own download only
    EXPECT_EQ(status_, (QStringList{"20%", "40%", "60%", "80%", "100%"}));
    EXPECT_FALSE(unownedYield_);  // the window takes no input meanwhile
    EXPECT_TRUE(v.isEnabled());
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));

    const AsciiGrid<double> grid = readGrid(target);
    ASSERT_EQ(grid.header.ncols, 50);
    ASSERT_EQ(grid.header.nrows, 50);
    EXPECT_EQ(grid.header.xllcorner, 700);
    EXPECT_EQ(grid.header.yllcorner, 4000700);
    EXPECT_EQ(grid.header.cellsize, 3);
    // Each cell is the blue of the layer's pixel that spacing 50 / 49 picks, the edges sampling the edges.
    const QImage& image = v.picR(2);
    for (int r = 1; r <= 50; ++r)
        for (int c = 1; c <= 50; ++c) {
            const int x = std::min(int(std::nearbyint(50.0 * (c - 1) / 49)), 49);
            const int y = std::min(int(std::nearbyint(50.0 * (r - 1) / 49)), 49);
            ASSERT_EQ(grid.cells.at(c, r), image.pixelColor(x, y).blue()) << c << "," << r;
        }
    EXPECT_EQ(grid.cells.at(1, 1), image.pixelColor(0, 0).blue());
    EXPECT_EQ(grid.cells.at(50, 50), image.pixelColor(49, 49).blue());
}

TEST_F(ViewerWeb, TheGridOfAMapShownIsNotReplacedByAConversion) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 1);
    select(v, 2);
    // Map 1 is drawn from view.asc and its region export reads that file again: the conversion may
    // not put the layer's numbers in its place.
    const QString shown = v.MapFiles(1);
    QFile file(shown);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ui.expectSaveFile(kConvertTitle, shown)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Export Cropped Region"))
        .expectMessage(QStringLiteral("\"%1\" is a map of this view and cannot be replaced.").arg(shown));
    test::click(v, QStringLiteral("mConvertASC"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(v.isEnabled());
}

TEST_F(ViewerWeb, ConvertAtFullResolutionDownloadsTheLayersThemeAgain) {
    frmView v;
    openView(v);
    getMapFromWeb(v, 4);
    select(v, 2);
    const qsizetype before = server_.requests().size();
    const QString target = dir.filePath(QStringLiteral("urban.asc"));
    ui.expectSaveFile(kConvertTitle, target)
        .expectMessage(kModeQuestion, Answer::Yes)
        .expectInput(QStringLiteral("Please Re-Enter Zone"), QStringLiteral("10"));
    test::click(v, QStringLiteral("mConvertASC"));
    EXPECT_EQ(server_.requests().mid(before),
              (QStringList{tilePath(4, 1, 10002), tilePath(4, 1, 10001), tilePath(4, 2, 10002), tilePath(4, 2, 10001)}));
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));

    // 150 m at 2 m tile pixels: 75 x 75 cells of 2 m, each the packed colour of its tile pixel; the box
    // starts at canvas pixel (150, 175) of tile (1, 10002).
    const AsciiGrid<double> grid = readGrid(target);
    ASSERT_EQ(grid.header.ncols, 75);
    ASSERT_EQ(grid.header.nrows, 75);
    EXPECT_EQ(grid.header.cellsize, 2);
    EXPECT_EQ(grid.cells.at(1, 1), packed(TileTestServer::tilePixel(1, 10002, 150, 175)));
    EXPECT_EQ(grid.cells.at(75, 75), packed(TileTestServer::tilePixel(2, 10001, 24, 49)));
}

TEST_F(ViewerWeb, AViewOneCellWide) {
    frmView v;
    openView(v, 1, 20);
    getMapFromWeb(v, 1);
    // 3 m x 60 m inside one tile.
    EXPECT_EQ(server_.requests(), QStringList{tilePath(1, 1, 10001)});
    const QImage& image = v.picR(2);
    ASSERT_EQ(image.size(), QSize(1, 20));
    for (int y = 0; y < 20; ++y) EXPECT_EQ(tileOf(image.pixelColor(0, y)), tile(1, 10001)) << y;

    // Converted onto the view's grid, the one column samples the layer's only pixel column.
    select(v, 2);
    const QString target = dir.filePath(QStringLiteral("column.asc"));
    ui.expectSaveFile(kConvertTitle, target).expectMessage(kModeQuestion, Answer::No);
    test::click(v, QStringLiteral("mConvertASC"));
    const AsciiGrid<double> grid = readGrid(target);
    ASSERT_EQ(grid.header.ncols, 1);
    ASSERT_EQ(grid.header.nrows, 20);
    for (int r = 1; r <= 20; ++r) {
        const int y = std::min(int(std::nearbyint(20.0 * (r - 1) / 19)), 19);
        EXPECT_EQ(grid.cells.at(1, r), image.pixelColor(0, y).blue()) << r;
    }
}

}  // namespace
}  // namespace vorda
