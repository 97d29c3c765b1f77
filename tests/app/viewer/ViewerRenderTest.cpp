// Drawing maps: the scale question, palette entries at known pixels, no-data and the constraint colour,
// palettes and the scale bar.
#include "app/viewer/StatusPanels.h"
#include "ViewerTestSupport.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

// 4 x 2 cells, 0 to 100: row 1 is 0 50 100 25, row 2 is 75 100 0 50.
const std::vector<double> kHundred{0, 50, 100, 25, 75, 100, 0, 50};

// Each cell is checked twice because drawing has two steps: the image holds one pixel per cell,
// while the box shows that image enlarged. Columns and rows count from 1, as in the grid helpers,
// so the image pixel is (c - 1, r - 1). The screen is probed at the cell's centre, away from its
// borders, and that position is right only while the box shows the whole map.
class ViewerRender : public ViewerTest {
protected:
    // Both what was drawn into the image and what the box shows.
    void expectCell(frmView& v, int n, int c, int r, const QColor& colour) {
        EXPECT_EQ(v.picR(n).pixelColor(c - 1, r - 1), colour) << "image, cell " << c << "," << r;
        EXPECT_EQ(screen(v, n).pixelColor(cellCentre(v, n, c, r)), colour) << "screen, cell " << c << "," << r;
    }
};

// The values run from 0 to 255 exactly, so each one already is a palette index. No answer is
// scripted for the scale question, because none should be asked.
TEST_F(ViewerRender, ScaledGridIsDrawnWithoutQuestion) {
    frmView v;
    open(v, grid(QStringLiteral("full.asc"), GridSpec(4, 2), {0, 255, 128, 7, 1, 254, 64, 200}));
    EXPECT_EQ(v.MapRanges(1).Min, 0);
    EXPECT_EQ(v.MapRanges(1).Max, 255);
    expectCell(v, 1, 1, 1, entry(0));
    expectCell(v, 1, 2, 1, entry(255));
    expectCell(v, 1, 4, 1, entry(7));
    expectCell(v, 1, 4, 2, entry(200));
}

TEST_F(ViewerRender, YesStretchesTheMapToThePalette) {
    frmView v;
    open(v, grid(QStringLiteral("hundred.asc"), GridSpec(4, 2), kHundred), Answer::Yes);
    // Stretching maps Min to entry 0 and Max to entry 255, so here the entry is value * 255 / 100,
    // rounded.
    EXPECT_TRUE(v.MapRanges(1).stretched);
    EXPECT_EQ(v.MapRanges(1).Min, 0);
    EXPECT_EQ(v.MapRanges(1).Max, 100);
    expectCell(v, 1, 3, 1, entry(255));  // 100
    expectCell(v, 1, 2, 1, entry(128));  // 50: 127.5 rounds to the even 128
    expectCell(v, 1, 4, 1, entry(64));   // 25: 63.75
    expectCell(v, 1, 1, 2, entry(191));  // 75: 191.25
    expectCell(v, 1, 1, 1, entry(0));
}

// Cancel counts as No: the map is still opened, only without stretching. The range reported is
// then that of the palette, 0 to 255, not the 0 to 100 found in the data, so the value 50 takes
// entry 50.
TEST_F(ViewerRender, NoOrCancelDrawsTheValuesAsPaletteIndices) {
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        frmView v;
        open(v, grid(QStringLiteral("hundred.asc"), GridSpec(4, 2), kHundred), answer);
        EXPECT_FALSE(v.MapRanges(1).stretched);
        EXPECT_EQ(v.MapRanges(1).Min, 0);
        EXPECT_EQ(v.MapRanges(1).Max, 255);
        expectCell(v, 1, 2, 1, entry(50));
        expectCell(v, 1, 3, 1, entry(100));
        expectCell(v, 1, 1, 2, entry(75));
    }
}

TEST_F(ViewerRender, ValuesOutsideThePaletteTakeTheConstraintColourUnstretched) {
    frmView v;
    // The limits are tested on the value before it is rounded. 255.4 and -0.4 would round to the
    // valid entries 255 and 0, yet they take the constraint colour, while 254.6 lies inside and
    // rounds up to 255.
    open(v, grid(QStringLiteral("wide.asc"), GridSpec(4, 2), {-10, 0, 255, 300, 255.4, 254.6, -0.4, 12}), Answer::No);
    expectCell(v, 1, 1, 1, green());
    expectCell(v, 1, 2, 1, entry(0));
    expectCell(v, 1, 3, 1, entry(255));
    expectCell(v, 1, 4, 1, green());
    expectCell(v, 1, 1, 2, green());
    expectCell(v, 1, 2, 2, entry(255));
    expectCell(v, 1, 3, 2, green());
}

TEST_F(ViewerRender, NoDataCellsTakeTheConstraintColourStretchedOrNot) {
    // The no-data cells are the first and the last, so a slip at either end of the grid would
    // show. The real values run from 10 to 60.
    const std::vector<double> cells{-9999, 10, 20, 30, 40, 50, 60, -9999};
    for (Answer answer : {Answer::Yes, Answer::No}) {
        frmView v;
        open(v, grid(QStringLiteral("nodata.asc"), GridSpec(4, 2, -9999.0), cells), answer);
        // An assertion rather than an expectation, since the next line dereferences the optional.
        ASSERT_TRUE(v.MapRanges(1).nodata);
        EXPECT_EQ(*v.MapRanges(1).nodata, -9999);
        expectCell(v, 1, 1, 1, green());
        expectCell(v, 1, 4, 2, green());
        // Left out of the range: 10 is the minimum.
        if (answer == Answer::Yes) {
            // Had -9999 counted as a value, it would be the minimum and 10 would land near the top
            // of the palette. With 10 to 60 as the range, 10 takes entry 0 and 60 takes entry 255.
            EXPECT_EQ(v.MapRanges(1).Min, 10);
            expectCell(v, 1, 2, 1, entry(0));
            expectCell(v, 1, 3, 2, entry(255));
        } else {
            expectCell(v, 1, 2, 1, entry(10));
        }
        // The read-out shows the stored no-data number.
        EXPECT_EQ(v.CellValues().value(1, 1, 1), -9999.0);
    }
}

// The number -9999 has no meaning of its own. Only a NODATA_value line in the header makes it
// no-data, and this GridSpec writes none.
TEST_F(ViewerRender, WithoutANoDataLineNoCellIsNoData) {
    frmView v;
    open(v, grid(QStringLiteral("plain.asc"), GridSpec(4, 2), {-9999, 0, 255, 5, 6, 7, 8, 9}), Answer::No);
    EXPECT_FALSE(v.MapRanges(1).nodata);
    expectCell(v, 1, 1, 1, green());  // only for being below 0
    expectCell(v, 1, 2, 1, entry(0));
}

TEST_F(ViewerRender, ShortFileLeavesTheMissingCellsWhiteAndZero) {
    frmView v;
    // The header promises eight cells but five values follow, all on one line. Cells are filled in
    // reading order whatever the line breaks, so the fifth value becomes column 1 of row 2 and the
    // last three cells have none.
    open(v, write(QStringLiteral("short.asc"), "ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n"
                                               " 0 255 3 4 5\r\n"));
    expectCell(v, 1, 1, 2, entry(5));
    expectCell(v, 1, 2, 2, QColor(Qt::white));
    expectCell(v, 1, 4, 2, QColor(Qt::white));
    EXPECT_EQ(v.CellValues().value(4, 2, 1), 0.0);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done"));
}

TEST_F(ViewerRender, AMapThatCannotBeReadIsReportedAndStaysWhite) {
    frmView v;
    open(v, grid(QStringLiteral("full.asc"), GridSpec(4, 2), {0, 255, 128, 7, 1, 254, 64, 200}));
    const QString gone = dir.filePath(QStringLiteral("gone.asc"));
    ui.expectMessage(QStringLiteral("Cannot open \"%1\": No such file or directory").arg(gone));
    // The box already shows a map when the read fails. The old picture and the old values must
    // both go: cell (2, 1) held 255 and must read 0 afterwards, so that nothing of the former map
    // passes for the new one.
    v.ReadAndDrawMap(gone, 1);
    expectCell(v, 1, 1, 1, QColor(Qt::white));
    expectCell(v, 1, 4, 2, QColor(Qt::white));
    EXPECT_EQ(v.CellValues().value(2, 1, 1), 0.0);
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done"));
}

TEST_F(ViewerRender, ProgressIsShownEveryTenRowsAndEndsInDone) {
    frmView v;
    QStringList shown;
    // The last panel is sampled whenever the viewer yields to the event loop, which is when a user
    // could see it change.
    ui.onProcessEvents([&] { shown << v.sbView->text(v.sbView->count()); });
    // With 25 rows, the reports after rows 10 and 20 read 40% and 80%. The values run from 45 to
    // 225, which is not the full palette range, so the scale question has to be answered.
    open(v, grid(QStringLiteral("rows.asc"), GridSpec(3, 25), [](int c, int r) { return (c * 100 + r) % 256; }),
         Answer::No);
    EXPECT_TRUE(shown.contains(QStringLiteral("40%")));
    EXPECT_TRUE(shown.contains(QStringLiteral("80%")));
    EXPECT_EQ(v.sbView->text(5), QStringLiteral("Done"));
}

TEST_F(ViewerRender, TheWindowStaysOpenWhileAMapIsReadOrRecoloured) {
    frmView v;
    v.show();
    // The user closes the window (which would delete it under the reading) at every yield: while the
    // value range is sought, while the cells are read, and while a new palette recolours a map.
    int yields = 0, refused = 0;
    ui.onProcessEvents([&] {
        ++yields;
        // close() returns false when the window refuses, so refused must keep pace with yields.
        refused += v.close() ? 0 : 1;
    });
    const GridSpec spec(3, 25);
    const auto value = [](int c, int r) { return (c * 100 + r) % 256; };
    open(v, grid(QStringLiteral("one.asc"), spec, value), Answer::No);
    insert(v, grid(QStringLiteral("two.asc"), spec, value), Answer::No);
    // Taken before the palette changes, to tell the yields of reading from those of recolouring.
    const int reading = yields;
    // Palette numbers hold red in the lowest byte and blue in the third, so 65536 * i is the
    // colour (0, 0, i).
    const QString blue = palette(QStringLiteral("blue.ptf"), [](int i) { return 65536 * i; });
    ui.expectOpenFile(QStringLiteral("Select Palette"), blue);
    v.mChngPal_Click();
    // Reading 25 rows reports progress twice, which makes four yields for two maps. More than four
    // means that the search for the value range yields as well.
    EXPECT_GT(reading, 4);
    EXPECT_GT(yields, reading) << "the recolouring yields too";
    EXPECT_EQ(refused, yields);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.NumPictures(), 2);
    // The handler captures the counters and would close the window again, so it is taken out
    // before the close that must succeed.
    ui.onProcessEvents({});
    EXPECT_TRUE(v.close());
}

TEST_F(ViewerRender, ChangePaletteRecoloursOnlyTheSelectedMap) {
    const GridSpec spec(4, 2);
    frmView v;
    open(v, grid(QStringLiteral("one.asc"), spec, kHundred), Answer::No);
    insert(v, grid(QStringLiteral("two.asc"), spec, kHundred), Answer::Yes);
    insert(v, grid(QStringLiteral("three.asc"), spec, kHundred), Answer::No);
    const QString blue = palette(QStringLiteral("blue.ptf"), [](int i) { return 65536 * i; });
    const QString missing = dir.filePath(QStringLiteral("missing.ptf"));
    std::string shortText;
    // A palette needs 256 entries. These 100 lines are well formed, so the length alone makes the
    // file corrupt.
    for (int i = 0; i < 100; ++i) shortText += "1\r\n";
    const QString corrupt = write(QStringLiteral("short.ptf"), shortText);

    // Pressing the mouse on a map selects it, and the palette command works on the selected map.
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    // Each refused file brings a message and then the dialog again, so one click runs through
    // three dialogs until a usable palette is chosen.
    ui.expectOpenFile(QStringLiteral("Select Palette"), missing)
        .expectMessage(QStringLiteral("The palette file you specified does not exist! Please choose another."),
                       Answer::OK, QStringLiteral("VORDA"))
        .expectOpenFile(QStringLiteral("Select Palette"), corrupt)
        .expectMessage(QStringLiteral("The specified palette file is corrupt! Please choose another."))
        .expectOpenFile(QStringLiteral("Select Palette"), blue);
    v.mChngPal_Click();
    EXPECT_TRUE(v.isEnabled());
    // Map 2 (stretched) in blue; maps 1 and 3 as they were.
    expectCell(v, 2, 2, 1, QColor(0, 0, 128));
    // Map 2 is stretched, so its 100 shows entry 255 and its 50 entry 128, now in blue. The same
    // cells of the unstretched maps would show entries 100 and 50.
    expectCell(v, 2, 3, 1, QColor(0, 0, 255));
    expectCell(v, 1, 2, 1, entry(50));
    expectCell(v, 3, 2, 1, entry(50));
    // Each map has its own scale bar, with entry 255 at the top row. Only the bar of map 2 may
    // turn blue.
    EXPECT_EQ(v.PSclP(2)->image().pixelColor(5, 0), QColor(0, 0, 255));
    EXPECT_EQ(v.PSclP(1)->image().pixelColor(5, 0), entry(255));
    EXPECT_EQ(v.sbView->text(v.sbView->count()), QStringLiteral("Done"));
    EXPECT_EQ(v.sbView->text(v.sbView->count() - 1), QStringLiteral("two"));
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file.filter, QStringLiteral("Palette Files (.ptf)|*.ptf"));
    EXPECT_EQ(dialog->file.fileName, QString::fromStdString(module1().Settings.DefaultPalettePath));

    // A palette of only 100 values passes no check, but read directly it changes entries 0 to 99 only.
    v.LoadPalette(corrupt, 3);
    // Every line of the short file holds 1, so entry 99 becomes 1. Entry 100 lies past its end and
    // keeps the ramp's 100.
    EXPECT_EQ(v.MapPalettes(3)[99], 1u);
    EXPECT_EQ(v.MapPalettes(3)[100], 100u);
    // Map 3 is unstretched: its 50 uses a replaced entry and shows colour 1, its 100 uses an entry
    // that was left alone.
    expectCell(v, 3, 2, 1, QColor(1, 0, 0));
    expectCell(v, 3, 3, 1, entry(100));
}

TEST_F(ViewerRender, PaletteChosenWhileEmptyIsUsedForTheNextMap) {
    frmView v;
    const QString blue = palette(QStringLiteral("blue.ptf"), [](int i) { return 65536 * i; });
    ui.expectOpenFile(QStringLiteral("Select Palette"), blue);
    // With no map open the palette goes to slot 1, where the next opened map will find it. The
    // scale bar shows it at once.
    v.mChngPal_Click();
    EXPECT_EQ(v.PSclP(1)->image().pixelColor(5, 0), QColor(0, 0, 255));
    open(v, grid(QStringLiteral("hundred.asc"), GridSpec(4, 2), kHundred), Answer::No);
    expectCell(v, 1, 2, 1, QColor(0, 0, 50));
    // Close keeps slot 1's palette too.
    v.mClose_Click();
    open(v, grid(QStringLiteral("again.asc"), GridSpec(4, 2), kHundred), Answer::No);
    expectCell(v, 1, 3, 1, QColor(0, 0, 100));
}

TEST_F(ViewerRender, CancelledPaletteDialogChangesNothing) {
    frmView v;
    open(v, grid(QStringLiteral("hundred.asc"), GridSpec(4, 2), kHundred), Answer::No);
    ui.expectOpenFile(QStringLiteral("Select Palette"), test::Cancelled);
    v.mChngPal_Click();
    // The early way out must also leave the window able to take input.
    EXPECT_TRUE(v.isEnabled());
    expectCell(v, 1, 2, 1, entry(50));
}

TEST_F(ViewerRender, ScaleBarPenFollowsTheBarHeight) {
    frmView v;
    // 4275 twips high: a pen of 17 pixels, so entry 0's line reaches 8 rows above the bottom edge and
    // later lines cover it; the bottom row shows the highest entry whose line reaches it.
    const QImage bar = v.PSclP(1)->image();
    // 4275 twips at 15 to the pixel. The rows probed below are valid only for this height.
    ASSERT_EQ(bar.height(), 285);
    const QColor bottom = bar.pixelColor(3, 284);
    EXPECT_EQ(bottom.green(), 0);
    EXPECT_GT(bottom.red(), 0);
    // 256 entries share 285 rows, so 8 rows up is about entry 7. A red between 1 and 9 allows for
    // rounding but excludes entry 0, and no green excludes an unpainted white row.
    EXPECT_LT(bottom.red(), 10);
    // Higher up, higher entries.
    EXPECT_GT(bar.pixelColor(3, 100).red(), bar.pixelColor(3, 200).red());
}

}  // namespace
}  // namespace vorda
