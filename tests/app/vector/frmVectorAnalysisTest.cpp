// The vector analysis window as the user drives it from the main window: the overlay list and its
// styles, the extent and backgrounds of the preview, the minimum convex polygon and Ripley's K.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <memory>

#include "app/builder/BuilderWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/vector/OverlayList.h"
#include "app/vector/frmVectorAnalysis.h"
#include "app/viewer/TileTestServer.h"
#include "core/vector/ShapefileBytes.h"
#include "core/shell/WriteFaultScope.h"
#include "core/vector/AttributeGroupOutputs.h"
#include "core/vector/ShapefileReader.h"
#include "platform/TileService.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

using testing_support::be32;
using testing_support::pointRecord;
using testing_support::polyRecord;
using testing_support::shapeHeader;

// Every test starts from a main window whose vector analysis tool has been opened by a click, and
// drives it through real controls. Dialogs and message boxes are answered by `ui`, whose answers
// must be queued before the click that raises them. Overlay files are built byte by byte in a
// temporary folder, and the drawn extent is read back from the global module state, not from the
// window.
class VectorAnalysisTest : public ::testing::Test {
protected:
    // The order matters. The global state is reset first so nothing leaks in from another test,
    // and the palette, folder and constraint colour are set before the click that creates the
    // window, which already holds the palette in its start state. A failed ASSERT here makes gtest
    // skip the test body but still run TearDown.
    void SetUp() override {
        resetModule1();
        ASSERT_TRUE(temp.isValid());
        folder = temp.path();
        main = std::make_unique<frmMain>();
        module1().Settings.WorkingDirectory = (folder + u'/').toStdString();
        // Palette entry i is the colour 1000 + i, so a pixel tells its entry.
        QByteArray palette;
        // One colour number per line, 256 lines. Entry 10 is 1010, which is the value the
        // start-state test reads back.
        for (int i = 0; i < 256; ++i) palette += QByteArray::number(1000 + i) + "\r\n";
        module1().Settings.DefaultPalettePath = write(QStringLiteral("test.ptf"), palette).toStdString();
        module1().Settings.ConstraintColor = 0x00FF00;
        // The main window needs an opener for this tool before its button is clicked. The opened
        // window then hangs below it in the object tree, which is why findChild can find it.
        main->setOpener(MainWindowTool::VectorAnalysis, singleToolWindow<frmVectorAnalysis>(*main));
        main->show();
        click(*main, QStringLiteral("mVectorAnalysis"));
        window = main->findChild<frmVectorAnalysis*>();
        ASSERT_NE(window, nullptr);
        list = window->Frame7;
    }
    // Deleting the main window comes first, then the pending DeferredDelete events are delivered
    // by hand because no event loop runs here. Only then are the scripted answers checked, so a
    // prompt raised while closing still counts. The global state is reset last, after the windows
    // that use it are gone.
    void TearDown() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.verifyAllAnswered();
        resetModule1();
    }

    QString path(const QString& name) const { return folder + u'/' + name; }
    // Returns the full path so that the call can be passed straight to a dialog answer or to
    // `add`. Writing an existing name replaces the file, which the cache tests use to make an
    // overlay count as changed.
    QString write(const QString& name, const QByteArray& bytes) {
        writeFileBytes(path(name), bytes);
        return path(name);
    }
    // A point shapefile with its index (whose box is the overlay's extent).
    QString points(const QString& name, std::initializer_list<std::pair<double, double>> pts) {
        // The limits start inverted, so the first point replaces all four of them. With one point,
        // minimum and maximum coincide and the box has no width or height.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        std::string shp = shapeHeader(1);
        int n = 0;
        for (auto [x, y] : pts) {
            // Record numbers in a shapefile start at 1, hence the increment before use.
            shp += pointRecord(++n, x, y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        // Without points the limits still hold their huge start values, so the header is then
        // written without a box instead of with an inverted one.
        write(name + QStringLiteral(".shx"),
              QByteArray::fromStdString(n == 0 ? shapeHeader(1) : shapeHeader(1, x0, y0, x1, y1)));
        return write(name + QStringLiteral(".shp"), QByteArray::fromStdString(shp));
    }
    // One record of shape type 3 with a single part that starts at vertex 0 and runs between two
    // corners. The box in the index is exactly the corners given, so callers pass the lower left
    // corner first.
    QString polyline(const QString& name, double x0, double y0, double x1, double y1) {
        write(name + QStringLiteral(".shx"), QByteArray::fromStdString(shapeHeader(3, x0, y0, x1, y1)));
        return write(name + QStringLiteral(".shp"),
                     QByteArray::fromStdString(shapeHeader(3) + polyRecord(1, 3, {0}, {{x0, y0}, {x1, y1}})));
    }
    // The header is added here, so `rows` holds data lines only, each ended by CR LF. The three
    // columns are what the column lists are counted against.
    QString csv(const QString& name, const QByteArray& rows) { return write(name, "ID,X,Y\r\n" + rows); }
    // The answer is queued first because the file dialog is raised inside the click. The list may
    // end up shorter than `files` suggests, since paths already listed are skipped.
    void add(const QStringList& files) {
        ui.expectOpenFiles(QString(), files);
        click(*window, QStringLiteral("cmdAdd"));
    }
    // `position` counts from 0, as the list box does, while `style()` counts from 1. The click
    // handler is called directly, after the selection is made, because it acts on the selected
    // overlay.
    void selectOverlay(int position) {
        list->select(position);
        list->lstSHP_Click();
    }
    // Setting the text alone does not run the handler, so each choice is followed by its click.
    // The columns also go to every other CSV overlay that has none yet, so one call can prepare
    // several files.
    void chooseFields(int position) {
        selectOverlay(position);
        list->XHeading->setText(QStringLiteral("X"));
        list->XHeading_Click();
        list->YHeading->setText(QStringLiteral("Y"));
        list->YHeading_Click();
    }
    // Takes text, not numbers, so that a test can leave a box empty or type forms such as ".001"
    // exactly as a user would.
    void distances(const char* min, const char* max, const char* inc) {
        window->txtMinDist->setText(QString::fromLatin1(min));
        window->txtMaxDist->setText(QString::fromLatin1(max));
        window->txtInc->setText(QString::fromLatin1(inc));
    }
    // Returns a copy, so a value saved before an action can be compared with the one after it.
    GlobBounds bounds() const { return module1().VectorGlobBounds; }

    // Members are destroyed in reverse order: the windows go before the temporary folder they read
    // from, and the scripted answers go last.
    ScriptedPlatform ui;
    QTemporaryDir temp;
    QString folder;
    std::unique_ptr<frmMain> main;
    // A QPointer turns null when the window is deleted, which lets a test observe the deletion.
    // `list` below is a plain pointer into that window and must not be used once the window has
    // been closed.
    QPointer<frmVectorAnalysis> window;
    OverlayList* list = nullptr;
};

// Compares with a tolerance because the overlay extent carries a margin of 5 percent, computed in
// floating point. Where the extent comes straight from a grid header the tests use exact equality
// instead.
void expectBounds(const GlobBounds& got, const GlobBounds& want) {
    EXPECT_NEAR(got.Xmin, want.Xmin, 1e-6);
    EXPECT_NEAR(got.Ymin, want.Ymin, 1e-6);
    EXPECT_NEAR(got.Xmax, want.Xmax, 1e-6);
    EXPECT_NEAR(got.Ymax, want.Ymax, 1e-6);
}

// The scroll bar holds tenths of a standard deviation, so 10 reads "1", 15 reads "1.5" and 2 reads
// "0.2". Whole values are shown without a decimal part.
TEST_F(VectorAnalysisTest, OpensFromTheMainWindowInItsStartState) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vector Analysis"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->optUTM->isChecked());
    EXPECT_EQ(list->txtZone->text(), QStringLiteral("10"));
    EXPECT_EQ(list->GetDatumNum(), 23);
    EXPECT_EQ(list->cmbDatum->text(), QStringLiteral("WGS-84"));
    EXPECT_EQ(window->scrlCT->value(), 10);
    EXPECT_EQ(window->lblCT->text(), QStringLiteral("1 Standard Deviations"));
    EXPECT_EQ(window->BackgroundPalette()[10], 1010u);
    // The panels are indexed by the window's own overlay kind, not by the shapefile type: a
    // polyline file has type 3 but shows panel 2. Kind 1 is points and 99 is CSV data. With
    // nothing selected they are all hidden.
    for (int kind : {1, 2, 3, 99}) EXPECT_TRUE(list->frSHP[static_cast<std::size_t>(kind)]->isHidden());
    window->scrlCT->setValue(15);
    EXPECT_EQ(window->lblCT->text(), QStringLiteral("1.5 Standard Deviations"));
    window->scrlCT->setValue(2);
    EXPECT_EQ(window->lblCT->text(), QStringLiteral("0.2 Standard Deviations"));
    window->scrlCT->setValue(50);
    EXPECT_EQ(window->lblCT->text(), QStringLiteral("5 Standard Deviations"));
}

TEST_F(VectorAnalysisTest, AddSkipsListedFilesAndGivesDefaultStyles) {
    QStringList ten;
    // Ten files with one point each, at x 1000 to 1009 and the same y, so the common box is 9 wide
    // and has no height.
    for (int i = 0; i < 10; ++i) ten << points(QStringLiteral("p%1").arg(i), {{1000.0 + i, 2000}});
    // Three files go in first, so adding all ten afterwards must skip those three and append the
    // other seven in the order of the dialog, leaving the first three in place.
    add({ten[2], ten[5], ten[7]});
    add(ten);
    ASSERT_EQ(list->count(), 10);
    QStringList expected{ten[2], ten[5], ten[7], ten[0], ten[1], ten[3], ten[4], ten[6], ten[8], ten[9]};
    EXPECT_EQ(list->paths(), expected);
    OverlayStyle fresh;
    fresh.ShapeKind = 1;
    for (const OverlayStyle& s : list->styles()) EXPECT_EQ(s, fresh);
    // The extent frames the overlays just added.
    expectBounds(bounds(), {999.55, 1998.9, 1009.45, 2001.1});
}

// An overlay from a CSV file has no coordinates until both its X and its Y column are chosen.
// Until then it adds nothing to the extent and nothing is drawn, and the test stops between the
// two choices to show it.
TEST_F(VectorAnalysisTest, CsvOverlaysCountOnceTheirColumnsAreChosen) {
    const QString a = csv(QStringLiteral("a.csv"), "1,100,100\r\n2,110,110\r\n");
    const QString b = csv(QStringLiteral("b.CSV"), "1,200,200\r\n");
    add({a, b});
    EXPECT_EQ(bounds(), GlobBounds{});  // no columns, no extent
    selectOverlay(0);
    EXPECT_FALSE(list->frSHP[99]->isHidden());
    EXPECT_EQ(list->frSHP[99]->title(), QStringLiteral("CSV Point Data"));
    EXPECT_EQ(list->XHeading->count(), 3);
    EXPECT_EQ(window->cmbDate->count(), 3);
    list->XHeading->setText(QStringLiteral("X"));
    list->XHeading_Click();
    EXPECT_EQ(list->style(2).XField, QStringLiteral("X"));  // one choice fills every CSV overlay lacking one
    EXPECT_EQ(list->style(2).YField, QString());
    // Only X is chosen at this point, so there is still no extent to draw.
    EXPECT_EQ(window->picPrev->image().isNull(), true);
    list->YHeading->setText(QStringLiteral("Y"));
    list->YHeading_Click();
    // Both overlays count, the upper-case ending too; the preview is drawn.
    expectBounds(bounds(), {95, 95, 205, 205});
    EXPECT_FALSE(window->picPrev->image().isNull());
}

TEST_F(VectorAnalysisTest, MovesRemovesAndStyleEdits) {
    const QString p = points(QStringLiteral("p"), {{0, 0}, {100, 50}});
    const QString q = polyline(QStringLiteral("q"), 50, 25, 300, 75);
    const QString r = points(QStringLiteral("r"), {{10, 10}});
    add({p, q, r});
    // The three boxes together span 0 to 300 by 0 to 75, and the margins are 15 and 3.75.
    expectBounds(bounds(), {-15, -3.75, 315, 78.75});
    // The longer side is fitted to 505 pixels. The extent is 330 by 82.5, a ratio of 4, and 505 /
    // 4 = 126.25 gives a height of 126.
    EXPECT_EQ(window->picPrev->size(), QSize(505, 126));

    selectOverlay(0);
    EXPECT_FALSE(list->frSHP[1]->isHidden());
    ui.expectColor(QStringLiteral("Point Color"), 0x0000FF);
    list->picPC_Click();
    list->spPS->setValue(9);
    // The sample symbol is drawn four pixels wide for each unit of point size: 9 gives 36.
    EXPECT_EQ(list->shpPS->size(), QSize(36, 36));
    selectOverlay(1);
    EXPECT_TRUE(list->frSHP[1]->isHidden());
    EXPECT_FALSE(list->frSHP[2]->isHidden());
    list->spLW->setValue(7);
    // Styles are numbered from 1 in list order, so style(1) belongs to list position 0. These
    // copies are what later moves and removals are compared with.
    const OverlayStyle first = list->style(1), second = list->style(2), third = list->style(3);
    EXPECT_EQ(first.PointColor, 0x0000FF);
    EXPECT_EQ(first.PointSize, 9);
    EXPECT_EQ(second.LineWidth, 7);

    // Moves keep each overlay's style; the first cannot go up nor the last down.
    list->spSHP_SpinUp();
    EXPECT_EQ(list->paths(), (QStringList{q, p, r}));
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(list->style(1), second);
    EXPECT_EQ(list->style(2), first);
    list->spSHP_SpinUp();
    EXPECT_EQ(list->paths(), (QStringList{q, p, r}));
    selectOverlay(2);
    list->spSHP_SpinDown();
    EXPECT_EQ(list->paths(), (QStringList{q, p, r}));
    selectOverlay(0);
    list->spSHP_SpinDown();
    EXPECT_EQ(list->paths(), (QStringList{p, q, r}));
    EXPECT_EQ(list->style(1), first);

    // Removing the middle one keeps the others' styles.
    selectOverlay(1);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(list->paths(), (QStringList{p, r}));
    EXPECT_EQ(list->style(1), first);
    EXPECT_EQ(list->style(2), third);

    // With nothing selected a style edit changes only the control.
    list->lstSHP->clearSelection();
    ui.expectColor(QStringLiteral("Line Color"), 0x00FFFF);
    list->picLC_Click();
    EXPECT_EQ(list->picLC->color(), 0x00FFFF);
    list->spPS->setValue(2);
    EXPECT_EQ(list->style(1), first);
    EXPECT_EQ(list->style(2), third);

    // Remove with nothing selected asks; Yes empties the list and keeps the extent.
    const GlobBounds before = bounds();
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::No);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(list->count(), 2);
    ui.expectMessage(QStringLiteral("No Files Selected. Remove all files?"), Answer::Yes);
    click(*window, QStringLiteral("cmdRemove"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(bounds(), before);
}

// Counts file reads through the overlay cache. Adding two files costs one read each, and from then
// on only a file that has changed on disk may raise the count.
TEST_F(VectorAnalysisTest, RedrawsReadOnlyTheOverlaysThatChanged) {
    const QString p = points(QStringLiteral("p"), {{0, 0}, {100, 50}});
    const QString q = polyline(QStringLiteral("q"), 50, 25, 300, 75);
    add({p, q});
    const std::size_t afterAdd = window->overlayCache().reads();
    EXPECT_EQ(afterAdd, 2u);

    // Style edits and moves redraw from the shapes kept.
    selectOverlay(0);
    list->spPS->setValue(9);
    selectOverlay(1);
    list->spLW->setValue(7);
    list->spSHP_SpinUp();
    EXPECT_EQ(window->overlayCache().reads(), afterAdd);

    // A file written anew is read again at the next redraw, and only that one.
    points(QStringLiteral("p"), {{0, 0}, {100, 50}, {60, 40}});
    selectOverlay(1);
    list->spPS->setValue(4);
    EXPECT_EQ(window->overlayCache().reads(), afterAdd + 1);
}

// Compares a picture built from kept covers with one drawn wholly from files read again. Equality
// of the whole image means that reuse, reordering and recolouring leave no trace in the pixels.
TEST_F(VectorAnalysisTest, KeptCoversPaintWhatDrawingAnewDoes) {
    // The last two points lie about 1.5 pixels apart in the preview, 505 pixels being spread over
    // 330 units. That makes the order and blending of neighbouring symbols show up in the
    // comparison.
    const QString p = points(QStringLiteral("p"), {{0, 0}, {100, 50}, {60, 40}, {61, 40.5}});
    const QString q = polyline(QStringLiteral("q"), 50, 25, 300, 75);
    add({p, q});
    selectOverlay(0);
    list->spPS->setValue(5);
    selectOverlay(1);
    list->spLW->setValue(3);
    // A move and a change of colour paint the covers kept from the redraws before.
    list->spSHP_SpinUp();
    selectOverlay(1);
    ui.expectColor(QStringLiteral("Point Color"), 0x00FF00);
    list->picPC_Click();
    const QImage kept = window->picPrev->image();
    ASSERT_FALSE(kept.isNull());

    // The files written anew are read again and every shape drawn anew: the same picture.
    points(QStringLiteral("p"), {{0, 0}, {100, 50}, {60, 40}, {61, 40.5}});
    polyline(QStringLiteral("q"), 50, 25, 300, 75);
    // Passing through 6 makes a real change that brings a redraw, and going back to 5 restores the
    // style the kept picture was drawn with. The files already hold the same shapes as before.
    list->spPS->setValue(6);
    list->spPS->setValue(5);
    EXPECT_EQ(window->picPrev->image(), kept);
}

TEST_F(VectorAnalysisTest, UnrecognisedOverlaysAndZones) {
    const QString odd = write(QStringLiteral("odd.txt"), "nothing");
    // Adding a file of unknown kind raises no message. It is only reported when the overlay is
    // selected, so the message is scripted after this call.
    add({odd});
    ui.expectMessage(QStringLiteral("Unrecognized Shape Type"));
    selectOverlay(0);
    for (int kind : {1, 2, 3, 99}) EXPECT_TRUE(list->frSHP[static_cast<std::size_t>(kind)]->isHidden());

    // The box holds two characters, so a fraction is typed as ".5".
    for (const char* zone : {"0", "61", ".5", "a", ""}) {
        list->txtZone->setText(QString::fromLatin1(zone));
        ui.expectMessage(QStringLiteral("Not a valid zone!"));
        EXPECT_FALSE(list->txtZone_LostFocus()) << zone;
    }
    list->txtZone->setText(QStringLiteral("60"));
    EXPECT_TRUE(list->txtZone_LostFocus());
    EXPECT_EQ(list->zoneText(), "60S");
}

TEST_F(VectorAnalysisTest, OnePointGivesASquarePreview) {
    add({points(QStringLiteral("one"), {{500000, 4000000}})});
    // A single point has no width or height, so each axis is widened by 1 each way and then by 5
    // percent of 2, which makes 1.1 on every side. The extent of 2.2 by 2.2 then gives a square
    // preview.
    expectBounds(bounds(), {499998.9, 3999998.9, 500001.1, 4000001.1});
    EXPECT_EQ(window->picPrev->size(), QSize(505, 505));
    // The extent outlives the window.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    expectBounds(bounds(), {499998.9, 3999998.9, 500001.1, 4000001.1});
}

// Loads grids of known values and reads single pixels back. A grid background replaces the overlay
// extent with its own box, without a margin: 200 columns and 100 rows of 30 from corner 1000, 2000
// reach 7000, 5000.
TEST_F(VectorAnalysisTest, RasterBackgroundFixesTheExtentAndPaintsByPalette) {
    QByteArray grid = "ncols 200\r\nnrows 100\r\nxllcorner 1000\r\nyllcorner 2000\r\ncellsize 30\r\n";
    for (int r = 0; r < 100; ++r) {
        // Column 0 is always 100 and column 1 always 50, so the two pixels checked have known
        // values. The other cells run from 0 to 100, which fixes the range used for scaling.
        for (int c = 0; c < 200; ++c) grid += ' ' + QByteArray::number(c == 0 ? 100 : c == 1 ? 50 : (r + c) % 101);
        grid += "\r\n";
    }
    const QString g = write(QStringLiteral("back.asc"), grid);
    ui.expectOpenFile(QStringLiteral("Select Background Map"), g);
    ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"), Answer::No,
                     QStringLiteral("Unscaled Map!"), MessageButtons::YesNoCancel);
    click(*window, QStringLiteral("cmdLoad"));
    EXPECT_EQ(bounds(), (GlobBounds{1000, 2000, 7000, 5000}));
    ASSERT_EQ(window->picBack().size(), QSize(200, 100));
    // Packs a pixel with red in the lowest byte, the layout of the colour numbers in the palette
    // and settings. Entry 100 is 1100, which is red 76 and green 4: 76 + 4 * 256.
    const auto packed = [&](int x, int y) {
        const QColor c = window->picBack().pixelColor(x, y);
        return c.red() + 256 * c.green() + 65536 * c.blue();
    };
    EXPECT_EQ(packed(0, 0), 1100);
    EXPECT_EQ(packed(1, 0), 1050);
    // These points lie outside the grid, yet the extent stays that of the grid for as long as it
    // is the background.
    add({points(QStringLiteral("far"), {{0, 0}, {10, 10}})});
    EXPECT_EQ(bounds(), (GlobBounds{1000, 2000, 7000, 5000}));

    ui.expectOpenFile(QStringLiteral("Select Background Map"), g);
    ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"), Answer::Yes);
    click(*window, QStringLiteral("cmdLoad"));
    // Scaling stretches 0 to 100 over the palette's 0 to 255. The value 100 becomes entry 255, and
    // 50 becomes 127.5, which ends up as entry 128.
    EXPECT_EQ(packed(0, 0), 1255);
    EXPECT_EQ(packed(1, 0), 1128);

    // Unscaled values outside the palette and no-data cells take the constraint colour.
    const QString small = write(QStringLiteral("small.asc"),
                                "ncols 4\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9\r\n"
                                " -3 300 2.5 -9\r\n");
    ui.expectOpenFile(QStringLiteral("Select Background Map"), small);
    // Cancel loads the grid unscaled, as No does. The value 2.5 then takes entry 2 of the palette,
    // while -3 and 300 have no entry.
    ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"), Answer::Cancel);
    click(*window, QStringLiteral("cmdLoad"));
    EXPECT_EQ(packed(0, 0), 0x00FF00);
    EXPECT_EQ(packed(1, 0), 0x00FF00);
    EXPECT_EQ(packed(2, 0), 1002);
    EXPECT_EQ(packed(3, 0), 0x00FF00);

    // A grid that cannot be read is refused and changes nothing.
    const QString bad = write(QStringLiteral("bad.asc"), "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1 2\r\n");
    ui.expectOpenFile(QStringLiteral("Select Background Map"), bad);
    ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"), Answer::No)
        .expectMessage(QStringLiteral("The grid \"%1\" ends after 2 of its 6 cells.").arg(bad));
    click(*window, QStringLiteral("cmdLoad"));
    EXPECT_EQ(window->rasterBackground(), small);
    EXPECT_EQ(window->picBack().size(), QSize(4, 1));

    // Clear Background returns to the overlays' extent.
    click(*window, QStringLiteral("cmdClearBack"));
    EXPECT_TRUE(window->picBack().isNull());
    // The points added while the grid was loaded now set the extent: 0 to 10 with a margin of 0.5.
    expectBounds(bounds(), {-0.5, -0.5, 10.5, 10.5});
}

TEST_F(VectorAnalysisTest, WebBackgroundAsksTheTileServiceForTheExtent) {
    TileTestServer server;
    HttpTileService service(server.address(), {5000, 4 * 1024 * 1024});
    // The locals are destroyed in reverse order, so the scope ends before the service it refers
    // to, and the service before the server it calls.
    ScopedTileService scoped(service);
    // With margins the box becomes 700 to 7300 by 1850 to 5150. Divided by 1600 m that is columns
    // 0 to 4 and rows 1 to 3, hence 5 * 3 = 15 tiles.
    add({points(QStringLiteral("box"), {{1000, 2000}, {7000, 5000}})});
    window->cmbLayer->setCurrentIndex(1);  // "Topographic Map"
    click(*window, QStringLiteral("cmdGMFW"));
    ASSERT_FALSE(server.requests().isEmpty());
    for (const QString& request : server.requests()) {
        const QUrlQuery query(QUrl(request).query());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("T")), QStringLiteral("2")) << request.toStdString();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("Z")), QStringLiteral("10")) << request.toStdString();
    }
    // Tiles of 1600 m (scale 4 for 6600 m over 533 pixels), columns 0 to 4 and rows 1 to 3, north first.
    EXPECT_EQ(server.requests().size(), 15);
    EXPECT_EQ(server.requests().front(), QStringLiteral("/tile.ashx?T=2&S=13&X=0&Y=3&Z=10"));
    EXPECT_EQ(server.requests().back(), QStringLiteral("/tile.ashx?T=2&S=13&X=4&Y=1&Z=10"));
    EXPECT_FALSE(window->picBack().isNull());
    EXPECT_EQ(module1().VectorWebZone, "10S");

    // A tile that fails is named; the rest of the picture is still taken.
    server.answer(2, 2, TileTestServer::Reply::NotFound);
    ui.expectMessage("1 of 15 Map Tiles could not be Loaded from " + server.address() +
                     "\nX=2, Y=2: The service answered 404 Not Found");
    click(*window, QStringLiteral("cmdGMFW"));
}

TEST_F(VectorAnalysisTest, MinimumConvexPolygonIsDrawnAndExported) {
    // The four corners are joined by one point inside and two lying on edges. Those three must not
    // become vertices of the polygon.
    const QString square = csv(QStringLiteral("square.csv"),
                               "1,10,10\r\n2,20,10\r\n3,20,20\r\n4,10,20\r\n5,15,15\r\n6,15,10\r\n7,20,15\r\n");
    const QString two = csv(QStringLiteral("two.csv"), "1,0,0\r\n2,5,5\r\n");
    const QString line = polyline(QStringLiteral("line"), 0, 0, 30, 30);
    add({square, two, line});
    // This fills the columns of the second CSV overlay too. The later attempt on it is therefore
    // refused for having two points, not for lacking columns.
    chooseFields(0);

    list->lstSHP->clearSelection();
    ui.expectMessage(QStringLiteral("No Overlay Selected!"));
    click(*window, QStringLiteral("cmdMinConvexPoly"));
    selectOverlay(2);
    ui.expectMessage(QStringLiteral("Your Overlay Must be a Point File!"));
    click(*window, QStringLiteral("cmdMinConvexPoly"));
    selectOverlay(1);
    ui.expectMessage(QStringLiteral("You must have at least 3 points for a polygon!"));
    click(*window, QStringLiteral("cmdMinConvexPoly"));
    EXPECT_TRUE(window->isEnabled());

    // Cancel writes nothing; the ring is drawn, then painted over.
    selectOverlay(0);
    ui.expectSaveFile(QStringLiteral("Export Minimum Convex Polygon"), Cancelled);
    click(*window, QStringLiteral("cmdMinConvexPoly"));
    // The overlay files made here include no ".prj", so one in the folder could only have come
    // from an export.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.prj")}).isEmpty());

    // A "." in a folder name is no extension; a name without one gets the set's extensions.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("v1.2")));
    ui.expectSaveFile(QStringLiteral("Export Minimum Convex Polygon"), path(QStringLiteral("v1.2/hull")));
    click(*window, QStringLiteral("cmdMinConvexPoly"));
    const QString base = path(QStringLiteral("v1.2/hull"));
    // A header of 100 bytes, a record header of 8, then 44 bytes of type, box and counts, 4 for
    // the single part and 5 * 16 for the vertices of the closed ring: 236 in all.
    EXPECT_EQ(fileBytes(base + QStringLiteral(".shp")).size(), 236);
    for (const char* ext : {".shx", ".dbf", ".prj"}) EXPECT_TRUE(QFile::exists(base + QString::fromLatin1(ext)));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("v1.shp"))));
    ShapefileRecordReader reader(base.toStdString() + ".shp");
    ASSERT_TRUE(reader.next());
    const std::vector<PlanePoint> written(reader.points().begin(), reader.points().end());
    EXPECT_EQ(written, (std::vector<PlanePoint>{{20, 10}, {10, 10}, {10, 20}, {20, 20}, {20, 10}}));  // clockwise

    // A set that cannot be written is reported and the old one stays.
    const QByteArray before = fileBytes(base + QStringLiteral(".shp"));
    ui.expectSaveFile(QStringLiteral("Export Minimum Convex Polygon"), base + QStringLiteral(".shp"))
        .expectMessage(QStringLiteral("Cannot write \"%1.shp\": the disk is full").arg(base));
    {
        // The fault lasts only as long as this block, so the file comparison afterwards runs with
        // normal writing restored.
        const auto fault = WriteFaultScope::failingCommit(1);
        click(*window, QStringLiteral("cmdMinConvexPoly"));
    }
    EXPECT_EQ(fileBytes(base + QStringLiteral(".shp")), before);
    EXPECT_TRUE(window->isEnabled());
}

// A feature without a shape is a null record (as ogr2ogr writes a row with no geometry): a legal record,
// passed over without a word; a record the file cannot hold still is one that could not be read.
TEST_F(VectorAnalysisTest, NullShapesAreNoUnreadableRecords) {
    // A record header with number 2 and a content length of 2 sixteen-bit words, followed by the
    // four bytes of shape type 0.
    const std::string nullRecord = be32(2) + be32(2) + testing_support::le32(0);
    const struct {
        const char* name;
        std::string second;
        bool unreadable;
    } cases[] = {
        {"null", nullRecord, false},
        {"foreign", polyRecord(2, 3, {0}, {{5, 5}, {6, 6}}), true},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        write(name + QStringLiteral(".shx"), QByteArray::fromStdString(shapeHeader(1, 0, 0, 10, 10)));
        const QString shp = write(name + QStringLiteral(".shp"),
                                  QByteArray::fromStdString(shapeHeader(1, 0, 0, 10, 10) + pointRecord(1, 0, 0) +
                                                            c.second + pointRecord(3, 10, 0) + pointRecord(4, 0, 10)));
        add({shp});
        // New overlays are appended, so the one just added is the last, whichever case is running.
        selectOverlay(list->count() - 1);
        if (c.unreadable) ui.expectMessage(QStringLiteral("1 Row of %1 Could Not Be Read and Was Skipped").arg(shp));
        ui.expectSaveFile(QStringLiteral("Export Minimum Convex Polygon"), path(name + QStringLiteral("_hull")));
        click(*window, QStringLiteral("cmdMinConvexPoly"));
        ShapefileRecordReader hull(path(name + QStringLiteral("_hull.shp")).toStdString());
        ASSERT_TRUE(hull.next()) << c.name;
        // Both cases keep the points at (0,0), (10,0) and (0,10), so the doubtful record must
        // neither end the reading nor add a vertex.
        EXPECT_EQ(hull.points().size(), 4u) << c.name;  // the three points' triangle, closed
    }
}

// Both exports of a point overlay name one UTM zone in their ".prj": with Lat/Long coordinates the zone
// of the first point (each point was converted into its own zone), whatever the zone box says; with UTM
// coordinates the zone box's.
TEST_F(VectorAnalysisTest, ExportsNameTheZoneOfTheirPoints) {
    // Longitude -117 lies in zone 11; the zone box keeps its 10.
    const QString track = write(QStringLiteral("track.csv"), "ID,X,Y,Date,Time\r\n1,-117.01,34.01,3/1/2004,10:00:00\r\n"
                                                             "2,-117.02,34.03,3/1/2004,10:01:00\r\n"
                                                             "3,-117.04,34.02,3/1/2004,10:02:00\r\n");
    add({track});
    chooseFields(0);
    window->cmbDate->setText(QStringLiteral("Date"));
    window->cmbTime->setEditText(QStringLiteral("Time"));
    ASSERT_TRUE(window->Dir->setPath(folder));
    const struct {
        bool latLong;
        const char* zone;
    } cases[] = {{true, "11"}, {false, "10"}};
    for (const auto& c : cases) {
        (c.latLong ? list->optLL : list->optUTM)->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand after the button has
        // changed.
        c.latLong ? list->optLL_Click() : list->optUTM_Click();
        const QString hull = path(QStringLiteral("hull") + QString::fromLatin1(c.zone));
        ui.expectSaveFile(QStringLiteral("Export Minimum Convex Polygon"), hull);
        click(*window, QStringLiteral("cmdMinConvexPoly"));
        // The fifth line of the file carries the zone. value() gives an empty array when there are
        // fewer lines, so a short file fails the comparison instead of ending the run.
        EXPECT_EQ(fileBytes(hull + QStringLiteral(".prj")).split('\n').value(4),
                  QByteArray("Zone           ") + c.zone + "\r")
            << c.latLong;
        // Three fixes within two minutes are too few and too brief for a group, but the projection
        // file is written all the same.
        ui.expectMessage(QStringLiteral("0 groups classified"));
        click(*window, QStringLiteral("cmdAttributeGroups"));
        EXPECT_EQ(fileBytes(path(QStringLiteral("track_groups.prj"))).split('\n').value(4),
                  QByteArray("zone ") + c.zone + "\r")
            << c.latLong;
    }
}

TEST_F(VectorAnalysisTest, RipleysKTableOfOneOverlay) {
    const QString four = csv(QStringLiteral("four.csv"), "1,100,100\r\n2,110,100\r\n3,100,110\r\n4,110,110\r\n");
    add({four});
    chooseFields(0);
    // The points span 10 by 10, and with the margins 11 by 11. This area is the A of the function
    // checked below.
    EXPECT_DOUBLE_EQ(bounds().area(), 121);

    ui.expectMessage(QStringLiteral("No Increment Specified!"));
    click(*window, QStringLiteral("cmdRipleyK"));
    distances("0", "20", "5");
    const QString out = path(QStringLiteral("k.csv"));
    ui.expectSaveFile(QStringLiteral("Export Ripley's K Analysis"), out).expectMessage(QStringLiteral("File Successfully Written!"));
    click(*window, QStringLiteral("cmdRipleyK"));
    // Each value is sqrt(A * pairs / (pi * n * n)) - t, with every pair counted in both
    // directions. At 10 m the four sides give 8 pairs, so sqrt(121 * 8 / (16 pi)) = 4.388 and the
    // result is -5.612. At 15 m the diagonals of 14.14 m join in and make it 12 pairs.
    EXPECT_EQ(fileBytes(out), QByteArray("Distance (m),Ripley's K Function\r\n0,0\r\n5,-5\r\n10,-5.61163491558424\r\n"
                                         "15,-9.62537236906788\r\n20,-14.6253723690679\r\n"));

    // Refusals before anything is computed or asked.
    struct Case {
        const char *min, *max, *inc;
        QString message;
    } refusals[] = {
        {"", "20", "5", QStringLiteral("No Minimum Distance Specified!")},
        {"0", "", "5", QStringLiteral("No Maximum Distance Specified")},
        {"30", "20", "5", QStringLiteral("Your Maximum Value is Less than the Minimum!")},
        {"0", "20", "0", QString::fromLatin1(kBadIncrementMessage)},
        {"0", "20", "-1", QString::fromLatin1(kBadIncrementMessage)},
        {"0", "999999", ".001", QStringLiteral("Too Many Distances! The Increment Allows at Most 100000 Distances "
                                                "from the Minimum to the Maximum.")},
    };
    // No save dialog is scripted for these, so each refusal has to come before the file is asked
    // for. The last case would need close to a billion distances.
    for (const Case& c : refusals) {
        distances(c.min, c.max, c.inc);
        ui.expectMessage(c.message);
        click(*window, QStringLiteral("cmdRipleyK"));
        EXPECT_TRUE(window->isEnabled());
    }

    // The maximum is rounded up to whole increments; Cancel writes nothing.
    distances("0", "95", "10");
    ui.expectSaveFile(QStringLiteral("Export Ripley's K Analysis"), out).expectMessage(QStringLiteral("File Successfully Written!"));
    click(*window, QStringLiteral("cmdRipleyK"));
    const QList<QByteArray> lines = fileBytes(out).split('\n');
    ASSERT_EQ(lines.size(), 13);  // header, 11 bands, nothing after the last line end
    EXPECT_TRUE(lines[11].startsWith("100,"));
    QFile::remove(out);
    ui.expectSaveFile(QStringLiteral("Export Ripley's K Analysis"), Cancelled);
    click(*window, QStringLiteral("cmdRipleyK"));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(VectorAnalysisTest, RipleysKOfAllPointOverlays) {
    const QString one = points(QStringLiteral("one"), {{0, 0}});
    const QString line = polyline(QStringLiteral("line"), 0, 0, 10, 10);
    const QString pair = points(QStringLiteral("pair"), {{10, 10}, {10, 10}});
    add({one, line, pair});
    selectOverlay(1);
    distances("0", "10", "10");
    ui.expectMessage(QStringLiteral("Your Overlay Must be a Point File!"));
    click(*window, QStringLiteral("cmdRipleyK"));

    // With all overlays chosen the selection no longer matters: the polyline is still selected,
    // and it is passed over instead of refused.
    window->ckRipleyAll->setChecked(true);
    const QString out = path(QStringLiteral("all.csv"));
    ui.expectSaveFile(QStringLiteral("Export Ripley's K Analysis"), out).expectMessage(QStringLiteral("File Successfully Written!"));
    click(*window, QStringLiteral("cmdRipleyK"));
    // A = 11 x 11 (the polyline sets the extent); one point gives -t; two identical points K = 2 at every
    // distance; the pooled three pair only the identical two within 10 m.
    const QList<QByteArray> lines = fileBytes(out).split('\n');
    ASSERT_EQ(lines.size(), 4);
    // The pooled column comes first, then one column per point overlay in list order, headed by
    // its full path. The polyline has none.
    EXPECT_EQ(lines[0], "Distance (m),Cumulative K Function," + one.toUtf8() + "," + pair.toUtf8() + "\r");
    EXPECT_EQ(lines[1], "0,2.92557672294384,0,4.38836508441576\r");
    EXPECT_EQ(lines[2], "10,-7.07442327705616,-10,-5.61163491558424\r");

    // A point overlay without points is named, and nothing is written.
    const QString none = points(QStringLiteral("none"), {});
    add({none});
    // The earlier result is removed so that finding the file afterwards would mean this run had
    // written it.
    QFile::remove(out);
    ui.expectMessage(QStringLiteral("No Points to Analyze in %1!").arg(none));
    click(*window, QStringLiteral("cmdRipleyK"));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(VectorAnalysisTest, AttributeGroupsWriteTheirOutputs) {
    // Fix i is taken i minutes after 10:00 on the same day. For i = 7 that is 607 minutes, printed
    // as 10:07:00.
    const auto row = [](int i, double x, double y) {
        const int minutes = 600 + i;
        return QByteArray::number(i) + ',' + QByteArray::number(x) + ',' + QByteArray::number(y) + ",3/1/2004," +
               QString::asprintf("%02d:%02d:00\r\n", minutes / 60, minutes % 60).toLatin1();
    };
    QByteArray few = "ID,X,Y,Date,Time\r\n";
    // Four fixes meet the minimum of 4 points but last only 180 seconds, short of the 300 a group
    // needs, so this track yields no group.
    for (int i = 0; i < 4; ++i) few += row(i, i, i);
    QByteArray two = "ID,X,Y,Date,Time\r\n";
    // Six fixes on the corners of a unit square, two corners being visited twice. They last
    // exactly 300 seconds and average 0.5 in both directions.
    const double ax[] = {0, 1, 0, 1, 0, 1}, ay[] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i) two += row(i, ax[i], ay[i]);
    // A lone fix far from both clusters separates them in time and place. It belongs to neither
    // group and must come out with group 0.
    two += row(6, 500, 500);
    // The same pattern at twice the size around 1000, from 10:07 to 10:12, again exactly 300
    // seconds.
    for (int i = 0; i < 6; ++i) two += row(7 + i, 1000 + 2 * ax[i], 1000 + 2 * ay[i]);
    const QString fewPath = write(QStringLiteral("few.csv"), few);
    const QString twoPath = write(QStringLiteral("two.csv"), two);
    const QString shp = points(QStringLiteral("p"), {{1, 1}});
    add({fewPath, twoPath, shp});
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("out")));
    ASSERT_TRUE(window->Dir->setPath(path(QStringLiteral("out"))));
    const auto out = [&](const char* name) { return path(QStringLiteral("out/") + QString::fromLatin1(name)); };

    list->lstSHP->clearSelection();
    ui.expectMessage(QStringLiteral("No Overlay Selected!"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    selectOverlay(2);
    ui.expectMessage(QStringLiteral("Your Overlay Must be a CSV File!"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    chooseFields(0);
    window->cmbDate->setText(QStringLiteral("Date"));
    window->cmbTime->setEditText(QStringLiteral("Time"));
    // Only positive whole numbers are accepted as the limit, so zero, a negative number and a
    // fraction are all refused.
    for (const char* bad : {"0", "-3", "2.5"}) {
        window->txtMaxNum->setText(QString::fromLatin1(bad));
        ui.expectMessage(QString::fromLatin1(kBadMaxGroupsMessage));
        click(*window, QStringLiteral("cmdAttributeGroups"));
    }
    window->txtMaxNum->setText(QStringLiteral("50"));

    // No group: every output all the same, with group 0 everywhere.
    ui.expectMessage(QStringLiteral("0 groups classified"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    // The limits in this text are the window's own start values, since the test has set nothing
    // but the maximum number.
    EXPECT_EQ(fileBytes(out("Information.txt")),
              "Minimum Group Time: 300\r\nMinimum Group Points: 4\r\nConfidence Threshhold: 1 Standard Deviations\r\n"
              "No Minimum Group Radius\r\nTotal Groups: 0\r\n");
    EXPECT_EQ(fileBytes(out("few_grouped.csv")),
              "ID,X,Y,Date,Time,Group Number\r\n0,0,0,3/1/2004,10:00:00,0\r\n1,1,1,3/1/2004,10:01:00,0\r\n"
              "2,2,2,3/1/2004,10:02:00,0\r\n3,3,3,3/1/2004,10:03:00,0\r\n");
    EXPECT_EQ(fileBytes(out("few_groupinfo.csv")), QByteArray(kGroupInfoHeader) + "\r\n");
    // Just the 100-byte header: a shapefile without records is still written when there are no
    // groups.
    EXPECT_EQ(fileBytes(out("few_groups.shp")).size(), 100);
    EXPECT_TRUE(window->isEnabled());

    // Two groups: their hulls with the twelve fields, read back as another program would.
    chooseFields(1);
    window->cmbDate->setText(QStringLiteral("Date"));
    window->cmbTime->setEditText(QStringLiteral("Time"));
    ui.expectMessage(QStringLiteral("2 groups classified"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    EXPECT_TRUE(fileBytes(out("two_grouped.csv")).contains("6,500,500,3/1/2004,10:06:00,0\r\n"));
    const QList<QByteArray> info = fileBytes(out("two_groupinfo.csv")).split('\n');
    ASSERT_EQ(info.size(), 4);
    // The fields after the two times are the duration in seconds, the number of fixes and the mean
    // position.
    EXPECT_TRUE(info[1].startsWith("1,3/1/2004 10:00:00 AM,3/1/2004 10:05:00 AM,300,6,0.5,0.5,"));
    // The deleter closes the table even when an ASSERT leaves the test early.
    std::unique_ptr<DBFInfo, void (*)(DBFInfo*)> dbf(DBFOpen(out("two_groups.dbf").toStdString().c_str(), "rb"),
                                                    [](DBFInfo* d) { if (d) DBFClose(d); });
    ASSERT_TRUE(dbf);
    EXPECT_EQ(DBFGetFieldCount(dbf.get()), 12);
    EXPECT_EQ(DBFGetRecordCount(dbf.get()), 2);
    // Both indexes count from 0, so this is the last of the twelve fields in the second group's
    // record.
    EXPECT_STREQ(DBFReadStringAttribute(dbf.get(), 1, 11), "4");
    EXPECT_EQ(fileBytes(out("two_groups.prj")).split('\n')[4], "zone 10\r");
    const QByteArray information = fileBytes(out("Information.txt"));

    // A column the track lacks ends the run through the error path; the outputs stay as they were.
    window->cmbTime->setEditText(QStringLiteral("Clock"));
    ui.expectMessage(QStringLiteral("There was an error: Not All Column Headings in ") + twoPath +
                         QStringLiteral(" Have Been Specified!"),
                     Answer::OK, QStringLiteral("Error Attributing Groups"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(fileBytes(out("Information.txt")), information);

    // A run that cannot finish writes none of its files: the folder keeps the last run's set, the track's
    // group numbers matching the hulls and statistics. Seeds of two fixes that do not grow make a group
    // too small for a polygon; a full disk fails the last file of the set.
    const QByteArray grouped = fileBytes(out("two_grouped.csv"));
    window->cmbTime->setEditText(QStringLiteral("Time"));
    window->txtMinDP->setText(QStringLiteral("1"));
    // Two consecutive fixes are 60 seconds apart, so with these limits a pair is already enough to
    // start a group.
    window->txtMinGT->setText(QStringLiteral("60"));
    ui.expectMessage(QStringLiteral("You must have at least 3 points for a polygon!"));
    click(*window, QStringLiteral("cmdAttributeGroups"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(fileBytes(out("two_grouped.csv")), grouped);
    EXPECT_EQ(fileBytes(out("Information.txt")), information);

    window->txtMinDP->setText(QStringLiteral("4"));
    window->txtMinGT->setText(QStringLiteral("300"));
    // The limit differs from the 50 of the last complete run, so this is no plain repeat of the
    // run whose files are compared below.
    window->txtMaxNum->setText(QStringLiteral("1"));
    {
        // The fault is tied to one file name, so every other file of the set can still be
        // prepared, yet none of them may replace its predecessor.
        const auto full = WriteFaultScope::failingWriteTo("two_groups.prj");
        ui.expectMessage(
            QStringLiteral("There was an error: Cannot write \"%1\": the disk is full").arg(out("two_groups.prj")),
            Answer::OK, QStringLiteral("Error Attributing Groups"));
        click(*window, QStringLiteral("cmdAttributeGroups"));
    }
    EXPECT_EQ(fileBytes(out("two_grouped.csv")), grouped);
    EXPECT_EQ(fileBytes(out("Information.txt")), information);
    window->txtMaxNum->setText(QStringLiteral("50"));
}

}  // namespace
}  // namespace vorda::test
