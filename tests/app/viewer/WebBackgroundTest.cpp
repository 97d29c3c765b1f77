// The viewer's web background actions as the user drives them: the zone question, "Get Map from Web"
// and "Convert to Raster Data", against a tile server on 127.0.0.1.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>

#include "TileTestServer.h"
#include "app/viewer/WebBackground.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ClassColors.h"
#include "core/viewer/LatLongUtm.h"
#include "core/viewer/WebTiles.h"
#include "platform/TileService.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::DialogKind;
using test::ScriptedPlatform;
using test::TileTestServer;

const QString kZoneMessage = QStringLiteral("Not a Valid Zone Number (1 to 60)");
const QString kModeQuestion = QStringLiteral("Export Unaltered Proportions to Preserve Image Integrity?");
// The title of both the save dialog and the question about proportions.
const QString kConvertTitle = QStringLiteral("Convert to Raster Data");

TEST(ZoneQuestion, AnswersAndMessages) {
    // One input dialog and what follows it. An input without a value is a cancelled dialog; a
    // message without a value means that the input is not refused.
    struct Step {
        std::optional<QString> input;
        std::optional<Answer> message;  // the answer to the zone message that follows this input, if any
    };
    // A case without a zone expects the question to end with no result, after an empty input, a
    // cancelled dialog or a cancelled message.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::optional<std::string> zone;
    } cases[] = {
        {"default", {{"10", {}}}, "10S"},
        {"highest", {{"60", {}}}, "60S"},
        {"lowest", {{"1", {}}}, "1S"},
        {"blanks around", {{" 7 ", {}}}, "7S"},
        {"empty ends", {{"", {}}}, std::nullopt},
        {"cancel ends", {{Cancelled, {}}}, std::nullopt},
        {"refused answers, then a good one",
         {{"0", Answer::OK}, {"61", Answer::OK}, {"10.5", Answer::OK}, {"abc", Answer::OK}, {"ten", Answer::OK},
          {"-5", Answer::OK}, {"33", {}}},
         "33S"},
        {"cancel on the message ends", {{"0", Answer::Cancel}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so that dialogs left over from one case cannot answer the
        // next.
        ScriptedPlatform ui;
        for (const Step& step : c.steps) {
            // The dialogs are queued in the order they will appear, before the question is asked,
            // since the call returns only when it is finished.
            ui.expectInput("Zone?", step.input);
            if (step.message) ui.expectMessage(kZoneMessage, *step.message, QStringLiteral("VORDA"), MessageButtons::OKCancel);
        }
        // The result is the trimmed whole number with an S behind it: " 7 " gives 7S. A fraction
        // such as 10.5 is refused, not rounded.
        EXPECT_EQ(askUtmZoneText(QStringLiteral("Zone?")), c.zone);
        // This is the last of the input dialogs, so the default of 10 also holds when the question
        // is asked again after a refusal.
        const test::ShownDialog* input = ui.lastShown(DialogKind::Input);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->title, "Specify UTM Zone");
        EXPECT_EQ(input->defaultText, "10");
    }
}

// A view of 50 x 50 cells of 3 m: 150 m shown at 3 m per pixel, fetched at 2 m tile pixels (400 m
// tiles, S = 11), four tiles; the box covers canvas pixels 150 to 224 across and 175 to 249 down.
const GridGeometry kView{50, 50, 700, 4000700, 3};

// Runs the web background functions against a local tile server, with a temporary folder for the
// grids and a list of the status texts. The service is installed for the length of one test, so
// the functions under test need no server argument.
class WebBackground : public ::testing::Test {
protected:
    WebBackground() : service_(server_.address(), {5000, 4 * 1024 * 1024}), installed_(service_) {}

    QString path(const QString& name) const { return folder_.path() + "/" + name; }
    // The callback keeps a pointer to the fixture. Several conversions in one test write to the
    // same list, so a test that checks one of them has to clear the list first.
    StatusText recordStatus() {
        return [this](const QString& text) { status_ << text; };
    }

    // A picture of width x height pixels whose pixel (x, y) is (x, y, (x + y) mod 256).
    static QImage picture(int width, int height) {
        // Pixels count from 0 and grid cells from 1: cell (c, r) belongs to pixel (c - 1, r - 1),
        // whose blue is c + r - 2 modulo 256.
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        return image;
    }

    QTemporaryDir folder_;
    // The order of these members matters. The service takes its address from the server, and the
    // scope takes the service, so both must exist first. Destruction runs the other way: the scope
    // ends before the service and the service before the server.
    TileTestServer server_;
    HttpTileService service_;
    ScopedTileService installed_;
    QStringList status_;
};

TEST_F(WebBackground, GetMapFromWebGivesOnePixelPerCell) {
    const std::optional<QImage> image = fetchViewBackground(kView, 2, "10S", WGS84DatumNumber, recordStatus());
    ASSERT_TRUE(image);
    // The tiles give 75 x 75 pixels for this view, but the result is brought to one pixel for each
    // of the 50 x 50 cells.
    EXPECT_EQ(image->size(), QSize(50, 50));
    // The tiles are asked for column by column from the west, and from north to south within a
    // column; Y falls towards the south. T is the theme passed in, and Z is the number of zone
    // 10S.
    EXPECT_EQ(server_.requests(),
              (QStringList{"/tile.ashx?T=2&S=11&X=1&Y=10002&Z=10", "/tile.ashx?T=2&S=11&X=1&Y=10001&Z=10",
                           "/tile.ashx?T=2&S=11&X=2&Y=10002&Z=10", "/tile.ashx?T=2&S=11&X=2&Y=10001&Z=10"}));
    EXPECT_EQ(status_, (QStringList{"25%", "50%", "75%", "100%", "Done"}));
    // North-west corner from tile (1, 10002), south-east corner from tile (2, 10001).
    EXPECT_EQ(image->pixelColor(0, 0).red(), 1);
    // The test tiles carry their X in red and their Y modulo 256 in green: 10002 gives 18 and
    // 10001 gives 17, so a colour tells which tile a pixel came from.
    EXPECT_EQ(image->pixelColor(0, 0).green(), 10002 % 256);
    EXPECT_EQ(image->pixelColor(49, 49).red(), 2);
    EXPECT_EQ(image->pixelColor(49, 49).green(), 10001 % 256);
}

TEST_F(WebBackground, GetMapFromWebNamesTheTilesThatFailed) {
    // The reply is set before the fetch. Tile (1, 10001) is the south-west one of the four.
    server_.answer(1, 10001, TileTestServer::Reply::NotFound);
    ScriptedPlatform ui;
    ui.expectMessage("1 of 4 Map Tiles could not be Loaded from " + server_.address()
                     + "\nX=1, Y=10001: The service answered 404 Not Found");
    const std::optional<QImage> image = fetchViewBackground(kView, 1, "10S", WGS84DatumNumber, recordStatus());
    ASSERT_TRUE(image);
    // One failed tile does not cost the whole picture: it is still returned, black where the tile
    // is missing. Pixel (0, 49) is the bottom-left corner.
    EXPECT_EQ(image->pixelColor(0, 49), QColor(Qt::black));
    EXPECT_EQ(status_.last(), "Done");
}

TEST_F(WebBackground, GetMapFromWebRefusesAnExtentTooLargeForTheService) {
    ScriptedPlatform ui;
    ui.expectMessage("Too Many Map Tiles for this Extent (more than 4096)");
    // One cell of 10,000 km is enough to pass the limit. The request list stays empty because the
    // number of tiles is checked before the first one is fetched.
    EXPECT_FALSE(fetchViewBackground({1, 1, 0, 0, 1e7}, 1, "10S", WGS84DatumNumber, recordStatus()));
    EXPECT_TRUE(server_.requests().isEmpty());
    // The status ends with Done even when nothing was fetched, so that the bar does not stay at an
    // earlier text.
    EXPECT_EQ(status_, QStringList{"Done"});
}

TEST_F(WebBackground, ConvertResampledOntoTheViewsGrid) {
    ScriptedPlatform ui;
    const QString target = path("aerial.asc");
    // No to unaltered proportions means that the picture already shown is written on the grid of
    // the view. This needs neither a zone nor a tile.
    ui.expectSaveFile(kConvertTitle, target).expectMessage(kModeQuestion, Answer::No, kConvertTitle,
                                                           MessageButtons::YesNoCancel);
    const GridGeometry view{100, 80, 500000, 4000000, 30};
    EXPECT_TRUE(convertWebLayerToRaster({"Aerial Photograph", picture(100, 80)}, view, folder_.path() + "/",
                                        WGS84DatumNumber, recordStatus()));
    const test::ShownDialog* save = ui.lastShown(DialogKind::SaveFile);
    ASSERT_TRUE(save);
    // The folder is passed with its closing slash, and the pattern is simply put behind it.
    EXPECT_EQ(save->file.fileName, folder_.path() + "/*.asc");
    EXPECT_EQ(save->file.filter, "ASCII Raster Data File (.asc)|*.asc");
    EXPECT_EQ(save->file.defaultExtension, "asc");

    const AsciiGrid<double> grid = readAsciiGrid<double>(target.toStdString());
    EXPECT_EQ(grid.header.ncols, 100);
    EXPECT_EQ(grid.header.nrows, 80);
    EXPECT_EQ(grid.header.xllcorner, 500000);
    EXPECT_EQ(grid.header.yllcorner, 4000000);
    EXPECT_EQ(grid.header.cellsize, 30);
    EXPECT_EQ(grid.cells.at(1, 1), 0);           // blue of the top-left pixel
    // Cell (100, 80) is pixel (99, 79), so its blue is 178, still below 256.
    EXPECT_EQ(grid.cells.at(100, 80), 99 + 79);  // blue of the bottom-right pixel
    EXPECT_EQ(status_, (QStringList{"12.5%", "25%", "37.5%", "50%", "62.5%", "75%", "87.5%", "100%", "Done"}));
    // One call for each of the eight percentages; Done is written without another.
    EXPECT_EQ(ui.processEventsCount(), 8);
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(WebBackground, ConvertAtFullResolution) {
    // The layer name decides the theme of the request and how a colour becomes a cell value: blue
    // alone, the nearest class, or the whole colour number.
    const struct {
        const char* layer;
        int theme;
        std::function<int(const QColor&)> value;
    } cases[] = {
        {"Aerial Photograph", 1, [](const QColor& c) { return c.blue(); }},
        {"Topographic Map", 2,
         [](const QColor& c) {
             // Red is the lowest byte of the colour number: red 1, green 18, blue 0 gives 1 + 256
             // * 18 = 4609.
             return NearestClassColor(static_cast<std::uint32_t>(c.red() + 256 * c.green() + 65536 * c.blue()));
         }},
        {"Urban Area", 4, [](const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        // The server keeps its requests through all three cases, so the number so far marks where
        // those of this case begin. The status list is cleared for the same reason.
        const qsizetype before = server_.requests().size();
        ScriptedPlatform ui;
        const QString target = path(QString::fromLatin1(c.layer) + ".asc");
        ui.expectSaveFile(kConvertTitle, target)
            .expectMessage(kModeQuestion, Answer::Yes, kConvertTitle, MessageButtons::YesNoCancel)
            .expectInput("Please Re-Enter Zone", "10");
        status_.clear();
        // The zone is asked again because this way fetches the tiles anew. The picture of 50 x 50
        // pixels is not the source of the cells, which are compared with the tiles below.
        ASSERT_TRUE(convertWebLayerToRaster({c.layer, picture(50, 50)}, kView, folder_.path() + "/", WGS84DatumNumber,
                                            recordStatus()));
        const QStringList requests = server_.requests().mid(before);
        ASSERT_EQ(requests.size(), 4);
        for (const QString& r : requests)
            EXPECT_TRUE(r.startsWith(QStringLiteral("/tile.ashx?T=%1&S=11&").arg(c.theme)) && r.endsWith("&Z=10"))
                << r.toStdString();
        EXPECT_EQ(status_.first(), "25%");
        EXPECT_EQ(status_.last(), "Done");

        // 150 m at 2 m tile pixels: 75 x 75 cells of 150 / 75 = 2 m.
        const AsciiGrid<double> grid = readAsciiGrid<double>(target.toStdString());
        // The loops below read up to cell (75, 75), so a grid of another size has to end the test
        // first.
        ASSERT_EQ(grid.header.ncols, 75);
        ASSERT_EQ(grid.header.nrows, 75);
        EXPECT_EQ(grid.header.xllcorner, 700);
        EXPECT_EQ(grid.header.yllcorner, 4000700);
        EXPECT_EQ(grid.header.cellsize, 2);
        for (int r = 1; r <= 75; ++r) {
            for (int col = 1; col <= 75; ++col) {
                // Cell (1, 1) is canvas pixel (150, 175) and cell (75, 75) is (224, 249), counted
                // from the north-west corner of the four tiles.
                const int cx = 150 + col - 1, cy = 175 + r - 1;
                // Tiles are 200 pixels wide and high. From column 51 on, cx reaches 200 and the
                // tile is X = 2; from row 26 on, cy reaches 200 and the tile is Y = 10001, as Y
                // falls while the rows go down.
                const QColor pixel = TileTestServer::tilePixel(1 + cx / 200, 10002 - cy / 200, cx % 200, cy % 200);
                // ASSERT ends the test at the first wrong cell, instead of reporting up to 5625 of
                // them.
                ASSERT_EQ(grid.cells.at(col, r), c.value(pixel)) << col << "," << r;
            }
        }
    }
}

TEST_F(WebBackground, ConvertAViewOneCellWideOrHigh) {
    {
        ScriptedPlatform ui;
        ui.expectSaveFile(kConvertTitle, path("column.asc")).expectMessage(kModeQuestion, Answer::No);
        ASSERT_TRUE(convertWebLayerToRaster({"Aerial Photograph", picture(1, 40)}, {1, 40, 0, 0, 30},
                                            folder_.path() + "/", WGS84DatumNumber, recordStatus()));
        const AsciiGrid<double> grid = readAsciiGrid<double>(path("column.asc").toStdString());
        EXPECT_EQ(grid.header.ncols, 1);
        EXPECT_EQ(grid.header.nrows, 40);
        // The last cell is pixel (0, 39) with blue 39. A single column must still reach the last
        // row of the picture, and the single row below its last column.
        EXPECT_EQ(grid.cells.at(1, 40), 39);
    }
    {
        ScriptedPlatform ui;
        ui.expectSaveFile(kConvertTitle, path("row.asc")).expectMessage(kModeQuestion, Answer::No);
        ASSERT_TRUE(convertWebLayerToRaster({"Aerial Photograph", picture(40, 1)}, {40, 1, 0, 0, 30},
                                            folder_.path() + "/", WGS84DatumNumber, recordStatus()));
        const AsciiGrid<double> grid = readAsciiGrid<double>(path("row.asc").toStdString());
        EXPECT_EQ(grid.header.ncols, 40);
        EXPECT_EQ(grid.header.nrows, 1);
        EXPECT_EQ(grid.cells.at(40, 1), 39);
    }
    {
        // 3 m x 60 m at 2 m tile pixels: 2 x 30 cells of 1.5 m across, from one tile.
        ScriptedPlatform ui;
        ui.expectSaveFile(kConvertTitle, path("full.asc"))
            .expectMessage(kModeQuestion, Answer::Yes)
            .expectInput("Please Re-Enter Zone", "10");
        ASSERT_TRUE(convertWebLayerToRaster({"Aerial Photograph", picture(1, 20)}, {1, 20, 700, 4000700, 3},
                                            folder_.path() + "/", WGS84DatumNumber, recordStatus()));
        // The view reaches from 700 to 703 and from 4000700 to 4000760, which lies within the one
        // tile. The list can be compared whole because the two conversions before it fetched
        // nothing.
        EXPECT_EQ(server_.requests(), QStringList{"/tile.ashx?T=1&S=11&X=1&Y=10001&Z=10"});
        const AsciiGrid<double> grid = readAsciiGrid<double>(path("full.asc").toStdString());
        // 3 m at 2 m per pixel would be 1.5 columns, which becomes 2. The cell size is the width
        // divided by the columns, 3 / 2 = 1.5; the rows are 60 / 2 = 30.
        EXPECT_EQ(grid.header.ncols, 2);
        EXPECT_EQ(grid.header.nrows, 30);
        EXPECT_EQ(grid.header.cellsize, 1.5);
    }
}

TEST_F(WebBackground, ConvertEndsWithoutWritingWhenCancelled) {
    const QString existing = path("existing.asc");
    {
        // The inner block closes the file, so that its content is on disk before the first
        // conversion looks at it.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old grid");
    }
    const QByteArray old("old grid");
    // Gives an empty array when the file cannot be opened, so a deleted file fails the comparison
    // just as a changed one does.
    const auto content = [&] {
        QFile f(existing);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const WebLayer layer{"Aerial Photograph", picture(50, 50)};
    {
        // Overwrite agreed, then Cancel at the mode question.
        ScriptedPlatform ui;
        // The question about overwriting follows the save dialog directly and comes before the one
        // about proportions. Agreeing to it must not touch the file yet, since the user can still
        // cancel.
        ui.expectSaveFile(kConvertTitle, existing)
            .expectMessage("Overwrite Existing File?", Answer::Yes, QStringLiteral("Export Cropped Region"),
                           MessageButtons::YesNoCancel)
            .expectMessage(kModeQuestion, Answer::Cancel);
        EXPECT_FALSE(convertWebLayerToRaster(layer, kView, folder_.path() + "/", WGS84DatumNumber, recordStatus()));
    }
    {
        // No to overwriting shows the dialog again; cancelling it ends.
        ScriptedPlatform ui;
        ui.expectSaveFile(kConvertTitle, existing)
            .expectMessage("Overwrite Existing File?", Answer::No)
            .expectSaveFile(kConvertTitle, Cancelled);
        EXPECT_FALSE(convertWebLayerToRaster(layer, kView, folder_.path() + "/", WGS84DatumNumber, recordStatus()));
    }
    {
        // Full resolution, the zone refused and the message cancelled.
        ScriptedPlatform ui;
        ui.expectSaveFile(kConvertTitle, existing)
            .expectMessage("Overwrite Existing File?", Answer::Yes)
            .expectMessage(kModeQuestion, Answer::Yes)
            .expectInput("Please Re-Enter Zone", "ten")
            .expectMessage(kZoneMessage, Answer::Cancel);
        EXPECT_FALSE(convertWebLayerToRaster(layer, kView, folder_.path() + "/", WGS84DatumNumber, recordStatus()));
    }
    EXPECT_EQ(content(), old);
    // The zone is settled before the first tile is asked for, and a cancelled conversion writes no
    // status text, not even Done.
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_TRUE(status_.isEmpty());
}

TEST_F(WebBackground, ConvertWritesNoGridWithMissingTiles) {
    // The server does answer for the north-east tile, but with something that cannot be read as a
    // picture. This counts as a missing tile, just like a 404.
    server_.answer(2, 10002, TileTestServer::Reply::NotAPicture);
    ScriptedPlatform ui;
    ui.expectSaveFile(kConvertTitle, path("missing.asc"))
        .expectMessage(kModeQuestion, Answer::Yes)
        .expectInput("Please Re-Enter Zone", "10")
        .expectMessage("1 of 4 Map Tiles could not be Loaded from " + server_.address()
                       + "\nX=2, Y=10002: The reply is not a picture (Unsupported image format)\n\nNo grid was written.");
    // Unlike the background picture, which may keep black gaps, a grid with gaps would hold false
    // cell values. The conversion therefore stops, and the message says so.
    EXPECT_FALSE(convertWebLayerToRaster({"Urban Area", picture(50, 50)}, kView, folder_.path() + "/",
                                         WGS84DatumNumber, recordStatus()));
    EXPECT_FALSE(QFile::exists(path("missing.asc")));
}

TEST_F(WebBackground, ConvertReportsAFileThatCannotBeWritten) {
    // The folders in this path do not exist, so the failure comes on writing, after the dialogs
    // have been answered.
    const QString target = path("no/such/folder/out.asc");
    ScriptedPlatform ui;
    ui.expectSaveFile(kConvertTitle, target)
        .expectMessage(kModeQuestion, Answer::No)
        .expectMessage("Cannot write \"" + target + "\": No such file or directory");
    EXPECT_FALSE(convertWebLayerToRaster({"Aerial Photograph", picture(50, 50)}, kView, folder_.path() + "/",
                                         WGS84DatumNumber, recordStatus()));
    // The failed write leaves no file behind in the temporary folder itself, under the chosen name
    // or another.
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace vorda
