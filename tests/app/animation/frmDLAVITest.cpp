// The data-layer video dialog over a viewer and its data layer toolbox: what it takes over when the
// toolbox opens it, the coupled output size, the preview, the overlays, and "Go" through the recording
// AVI writer: the frames' markers, colours and labels, the scratch files, and the old video kept until
// a new one is complete.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "app/animation/frmDLAVI.h"
#include "app/builder/BuilderWidgets.h"
#include "app/pointdata/frmDataTB.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/QtText.h"
#include "app/shell/frmLstSelect.h"
#include "app/vector/OverlayList.h"
#include "app/viewer/ViewerTestSupport.h"
#include "app/viewer/frmView.h"
#include "core/animation/DataLayerFrames.h"
#include "core/shell/PackedColor.h"
#include "core/shell/WriteFaultScope.h"
#include "core/vector/ShapefileBytes.h"
#include "support/ScriptedAviWriter.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

using testing_support::pointRecord;
using testing_support::shapeHeader;

// Titles and texts that the tests queue scripted answers under. An answer has to be queued before
// the click that raises its dialog. The last two come from constants shared with the program, so a
// new wording there needs no change here.
const QString kAddTitle = QStringLiteral("Add Data File(s)");
const QString kOutputTitle = QStringLiteral("Select Output AVI File");
const QString kOverwrite = QStringLiteral("Overwrite Existing File?");
const QString kFinished = QString::fromLatin1(kFinishedMessage);
const QString kNotAValidDimension = QString::fromLatin1(kNotAValidDimensionMessage);

// Packed colours hold red in the low byte, then green times 256, then blue times 65536. So the
// map's colour (100, 0, 0) is plain 100, and pure green is 65280.
constexpr PackedColor kGreen = 256 * 255;
constexpr PackedColor kBlue = 65536 * 255;
constexpr PackedColor kWhite = 16777215;

// A recorded frame as a picture: the bitmap's rows are bottom-up, blue, green, red, padded to 4 bytes.
QImage framePicture(const RecordedAviExport& video, std::size_t k) {
    const int W = video.format.width, H = video.format.height;
    // Rounds the row length up to a multiple of 4: a width of 50 gives 150 bytes of colour and a
    // stride of 152, a width of 200 gives exactly 600. Without the padding each row would be read
    // shifted against the one before it.
    const int stride = (W * 3 + 3) / 4 * 4;
    const std::vector<std::uint8_t>& bytes = video.frames.at(k);
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Row y of the picture is row H - 1 - y of the bitmap. At 200 x 100 the top row starts
            // at byte 99 * 600 = 59400. The bytes there are blue, green, red, hence the reversed
            // offsets in the next line.
            const std::size_t at = static_cast<std::size_t>((H - 1 - y) * stride + 3 * x);
            image.setPixel(x, y, qRgb(bytes[at + 2], bytes[at + 1], bytes[at]));
        }
    return image;
}

// Drops the alpha part of the pixel, so the result can be compared directly with the packed
// constants and with composeColor.
PackedColor packedAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return composeColor(qRed(c), qGreen(c), qBlue(c));
}

// The box of the pixels of exactly this colour; empty when there are none.
QRect colourBox(const QImage& image, PackedColor colour) {
    // A default QRect is null, and uniting a null rectangle with another yields the other. The
    // first match therefore sets the box, and without a match it stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (packedAt(image, x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The box of the light pixels (label text in white over a dark red map and green and blue markers).
QRect lightBox(const QImage& image, const QRect& within) {
    // All three channels have to exceed 150, which catches white text and the lighter part of its
    // smoothed edges. Map pixels have no green or blue, and the pure green and blue markers lack
    // two channels, so none of them count.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150) box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Builds one view group (viewer, selector, toolbox) per test and opens the video dialog over it.
// The toolbox is a raw allocation watched by a QPointer, while the other windows are owned by
// unique_ptr, so the order of destruction is spelled out in TearDown.
class DataLayerVideoTest : public ViewerTest {
protected:
    // A viewer of an ncols x nrows map (cellsize 10, lower left at 0, 0) whose cells show palette entry
    // 100 (colour (100, 0, 0)), except the top-left cell (0) and the bottom-right cell (255); a data
    // layer toolbox of view group 0; the video plugged in.
    void makeGroup(int ncols, int nrows) {
        viewer = std::make_unique<frmView>();
        // Columns and rows count from 1 here. The two odd corners make 0 and 255 the smallest and
        // largest values of the grid. They also give tests known pixels: the top-left cell is the
        // only black one on a bare map.
        const auto value = [ncols, nrows](int c, int r) {
            return c == 1 && r == 1 ? 0.0 : c == ncols && r == nrows ? 255.0 : 100.0;
        };
        open(*viewer, grid(QStringLiteral("map.asc"), GridSpec(ncols, nrows), value));
        selector = std::make_unique<frmLstSelect>();
        toolbox = new frmDataTB(viewer.get());
        plugDataLayerVideo();
        // The three lists are filled before setMI(0), so index 0 already leads to this viewer,
        // selector and toolbox. The dialog's Tag "0" in openDirectly names the same group.
        module1().ViewerWindows = {viewer.get()};
        module1().ListSelectors = {selector.get()};
        module1().DataToolboxes = {toolbox.data()};
        toolbox->setMI(0);
    }
    // The dialog goes first because it was built on the toolbox, and the toolbox goes before its
    // viewer. A second run does no harm: the unique_ptrs are empty by then and the QPointer is
    // null, so delete has nothing to do. The last call checks that no queued answer was left
    // unused.
    void TearDown() override {
        dialog.reset();
        delete toolbox.data();
        viewer.reset();
        selector.reset();
        ui.verifyAllAnswered();
    }

    // A track "Easting,Northing,Date,Time,Id" of records (x, y, time on 1/15/2004), Ids 1, 2, ...
    QString track(const QString& name, const std::vector<std::tuple<int, int, const char*>>& records) {
        // The column names matter to the tests: the dialog offers them as label choices, and "Id"
        // and "Time" are picked by name for the frames.
        std::string text = "Easting,Northing,Date,Time,Id\r\n";
        int id = 0;
        for (const auto& [x, y, t] : records)
            text += std::to_string(x) + "," + std::to_string(y) + ",1/15/2004," + t + "," + std::to_string(++id) + "\r\n";
        return write(name, text);
    }
    // One scripted file dialog returns all the files at once. Their order sets the file numbers
    // used later, so the first entry is file 1.
    void addAndLoad(const QStringList& files) {
        ui.expectOpenFiles(kAddTitle, files);
        click(*toolbox, QStringLiteral("cmdAdd"));
        toolbox->cmdLoadData_Click();
    }
    // The dialog as "Export AVI" fills it, without showing it.
    frmDLAVI& openDirectly() {
        dialog = std::make_unique<frmDLAVI>(toolbox.data());
        dialog->setProperty("Tag", QStringLiteral("0"));
        const DataLayerCalendar& c = toolbox->Data().calendar;
        dialog->LoadData(c.minTime, c.maxTime, c.stepSeconds, toolbox->FileColorSettings());
        dialog->DrawPreview();
        return *dialog;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Lists the scratch bitmaps still on disk. An empty list after an export, complete or not,
    // means the dialog removed its frames.
    QStringList leftFrames() {
        return QDir(ui.programFolder().scratchFolder()).entryList({QStringLiteral("Avi998Tmp_*")}, QDir::Files);
    }
    // Whole-map placement on a W x H frame of the viewer's geometry.
    QPointF expectedCentre(double x, double y, int W, int H) const {
        // PicSpecs 1 to 5 are read as columns, rows, left edge, bottom edge and cell size. On the
        // 20 x 10 map at 200 x 100, the point (60, 40) lands at x = 200 * 60 / 200 = 60 and y =
        // 100 * (1 - 40 / 100) = 60, because y runs upwards on the map and downwards in the frame.
        const double ncols = viewer->PicSpecs(1), nrows = viewer->PicSpecs(2), cs = viewer->PicSpecs(5);
        return {W * (x - viewer->PicSpecs(3)) / (ncols * cs), H * (1 - (y - viewer->PicSpecs(4)) / (nrows * cs))};
    }

    std::unique_ptr<frmView> viewer;
    std::unique_ptr<frmLstSelect> selector;
    QPointer<frmDataTB> toolbox;
    std::unique_ptr<frmDLAVI> dialog;
    ScriptedAviWriter avi;
};

// --- The dialog ----------------------------------------------------------------------------------------------

TEST_F(DataLayerVideoTest, OutputSizeFollowsTheBackgroundAndIsCoupled) {
    makeGroup(300, 200);
    frmDLAVI& d = openDirectly();
    EXPECT_EQ(d.txtOutDim[0]->text(), QStringLiteral("300"));
    EXPECT_EQ(d.txtOutDim[1]->text(), QStringLiteral("200"));
    EXPECT_EQ(d.picBack().size(), QSize(300, 200));
    // The width stays at 3015 twips and the height follows the map: 3015 * 200 / 300 = 2010.
    EXPECT_EQ(d.previewTwips(), QSizeF(3015, 2010)) << "a landscape background keeps the preview's width";
    EXPECT_EQ(d.picCS().size(), QSize(300, 200));

    d.txtOutDim[0]->setText(QStringLiteral("50"));
    EXPECT_EQ(d.txtOutDim[1]->text(), QStringLiteral("200")) << "hidden: the boxes do not follow each other";
    d.cmdResetOutDim_Click();
    d.show();
    // The dialog is visible now, so typing in one box drives the other by the map's proportions:
    // 600 * 200 / 300 = 400. The canvas takes the new size as well.
    typeText(d, QStringLiteral("txtOutDim(0)"), QStringLiteral("600"));
    EXPECT_EQ(d.txtOutDim[1]->text(), QStringLiteral("400"));
    EXPECT_EQ(d.picCS().size(), QSize(600, 400));
    typeText(d, QStringLiteral("txtOutDim(1)"), QStringLiteral("333"));
    EXPECT_EQ(d.txtOutDim[0]->text(), QStringLiteral("500")) << "Round(499.5) is 500";
    EXPECT_EQ(d.picCS().size(), QSize(500, 333));

    // Text, zero, a negative number, a fraction and two numbers that are too large. Every round
    // queues its own message, since a refused value is reported each time the box is left.
    for (const char* bad : {"abc", "0", "-3", "2.5", "8193", "99999"}) {
        d.txtOutDim[0]->setText(QString::fromLatin1(bad));
        ui.expectMessage(kNotAValidDimension);
        EXPECT_FALSE(d.txtOutDim_LostFocus(0)) << bad;
    }
    EXPECT_EQ(d.picCS().size(), QSize(500, 333)) << "a size that is no size leaves the canvas as it was";
    d.cmdResetOutDim_Click();
    EXPECT_EQ(d.txtOutDim[0]->text(), QStringLiteral("300"));
    EXPECT_EQ(d.txtOutDim[1]->text(), QStringLiteral("200"));
    d.hide();
}

TEST_F(DataLayerVideoTest, PreviewBoxKeepsItsLongerSide) {
    // A tall map keeps the height instead: 3015 * 100 / 200 = 1507.5 for the width. A square map
    // fills the box both ways.
    for (const auto& [ncols, nrows, expected] :
         std::vector<std::tuple<int, int, QSizeF>>{{100, 200, QSizeF(1507.5, 3015)}, {50, 50, QSizeF(3015, 3015)}}) {
        makeGroup(ncols, nrows);
        frmDLAVI& d = openDirectly();
        EXPECT_EQ(d.previewTwips(), expected) << ncols << " x " << nrows;
        // Called by hand so that the first group is gone before makeGroup overwrites the toolbox
        // pointer, which does not own its window. The framework calls TearDown once more at the
        // end of the test.
        TearDown();
    }
}

TEST_F(DataLayerVideoTest, LabelNamesPalettesAndTheSamplePreview) {
    makeGroup(20, 10);
    const QString a = track(QStringLiteral("a.csv"), {{10, 10, "8:00:00"}, {20, 20, "8:10:00"}});
    const QString b = track(QStringLiteral("b.csv"), {{10, 10, "8:00:00"}, {20, 20, "8:10:00"}});
    addAndLoad({a, b});
    // File 1 reads the ramp palette (entry i = i), file 2 a palette of ten values.
    toolbox->lstFiles->setCurrentRow(0);
    ui.expectOpenFile(QStringLiteral("Open Palette"), qs(module1().Settings.DefaultPalettePath));
    click(*toolbox, QStringLiteral("cmdFollowPal"));
    // Ten lines are too few for a full palette, so the toolbox asks whether to read the file
    // anyway. The answer Yes attaches it to file 2, the selected row.
    const QString tenValues = write(QStringLiteral("ten.ptf"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    toolbox->lstFiles->setCurrentRow(1);
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::Yes,
                       QStringLiteral("Load Palettte"));
    click(*toolbox, QStringLiteral("cmdFollowPal"));

    frmDLAVI& d = openDirectly();
    const QStringList names{"Easting", "Northing", "Date", "Time", "Id"};
    for (QComboBox* box : d.lstImgL) {
        QStringList listed;
        for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
        EXPECT_EQ(listed, names) << box->objectName().toStdString();
        EXPECT_EQ(box->currentText(), QString());
    }
    // Two files give three palettes because the list is indexed by file number: 1 is the ramp and
    // 2 the short palette. Entries within a palette count from 0, so the tenth value sits at index
    // 9.
    ASSERT_EQ(d.FilePalettes().size(), 3u);
    EXPECT_EQ(d.FilePalettes()[2][9], 10u);
    EXPECT_EQ(d.FilePalettes()[2][10], 0u) << "entries the file does not reach are black";
    EXPECT_EQ(d.FilePalettes()[1][200], 200u);
    {
        // A palette that can no longer be read: every entry of its file black.
        ASSERT_TRUE(QFile::rename(tenValues, tenValues + QStringLiteral(".gone")));
        // A second dialog is needed because d read its palettes while the file still existed. The
        // empty times passed here have no bearing on the palettes, and file 1 must come through
        // unharmed by the failure of file 2.
        frmDLAVI again(toolbox.data());
        again.setTag(QStringLiteral("0"));
        again.LoadData({}, {}, 1, toolbox->FileColorSettings());
        EXPECT_EQ(again.FilePalettes()[2], Palette{});
        EXPECT_EQ(again.FilePalettes()[1][200], 200u);
    }

    // "Follow Palette" without a palette position: the step's place in a complete trail.
    toolbox->optPC[1]->setChecked(true);
    // The arguments are step, number of steps and file. Step 2 of 2 is the end of the ramp, entry
    // 255, and step 1 is its start, entry 0. An explicit position takes the place of that
    // fraction: 0.5 * 255 = 127.5, which gives entry 128.
    EXPECT_EQ(d.GetStepColor(2, 2, 1), 255u);
    EXPECT_EQ(d.GetStepColor(1, 2, 1), 0u);
    EXPECT_EQ(d.GetStepColor(2, 2, 1, std::nullopt, 0.5), 128u);

    // The sample: the map stretched over the output size, a black circle of the marker size at the centre.
    const QImage sample = d.picCS();
    ASSERT_EQ(sample.size(), QSize(20, 10));
    EXPECT_EQ(packedAt(sample, 0, 0), 0u) << "the top-left cell's entry 0";
    EXPECT_EQ(packedAt(sample, 19, 0), 100u);
    // Row 2 lies three rows above the centre. At the usual 15 twips to a pixel the marker's radius
    // is about 4.5 pixels, so black is expected here where the bare map would show 100.
    EXPECT_EQ(packedAt(sample, 10, 2), 0u) << "the sample marker, 67 twips around the centre";
    d.spinSize->setValue(40);
    EXPECT_EQ(packedAt(d.picCS(), 10, 2), 100u) << "a smaller marker leaves the map around it";
    // The two calls use up one queued answer apiece, the first a cancel and the second white. The
    // colour is compared after the second.
    ui.expectColor(QStringLiteral("Font Color"), test::Cancelled);
    d.picFC_Click();
    ui.expectColor(QStringLiteral("Font Color"), static_cast<int>(kWhite));
    d.picFC_Click();
    EXPECT_EQ(d.picFC->color(), static_cast<int>(kWhite));
    QFont big(QStringLiteral("Sans"), 20);
    big.setItalic(true);
    ui.expectFont(big);
    d.cmdChngFont_Click();
    EXPECT_TRUE(d.lblSC->font().italic());
    EXPECT_EQ(d.lblSC->font().pointSizeF(), 20);
}

TEST_F(DataLayerVideoTest, OverlaysReachTheBackgroundOnlyThroughPreviewOverlay) {
    makeGroup(20, 10);
    const QString a = track(QStringLiteral("a.csv"), {{10, 10, "8:00:00"}, {20, 20, "8:10:00"}});
    addAndLoad({a});
    frmDLAVI& d = openDirectly();
    d.show();
    // Kept as the reference picture of the map without overlays. It is compared after adding,
    // which must not draw, and after clearing, which must bring it back exactly.
    const QImage bare = d.picBack();
    const QString point = write(QStringLiteral("p.shp"), shapeHeader(1) + pointRecord(1, 105, 45));
    const QString junk = write(QStringLiteral("junk.shp"), "not a shapefile");
    // Both files come from one dialog. The junk file still gets a list entry, so the test can
    // check that selecting something unreadable is harmless.
    ui.expectOpenFiles(QString(), QStringList{point, junk});
    OverlayList& list = *d.Overlays;
    click(list, QStringLiteral("cmdAdd"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.style(1).PointSize, 3);
    EXPECT_EQ(d.picBack(), bare) << "adding draws nothing";
    list.select(1);
    list.lstSHP_Click();  // an unknown kind: no frame, no message
    // isVisibleTo asks whether the frame would show if the list did, so the check does not depend
    // on the list's own state on screen.
    EXPECT_FALSE(list.frSHP[1]->isVisibleTo(&list));

    click(d, QStringLiteral("cmdDrawOverlay"));
    // The point at (105, 45) falls on pixel (10.5, 5.5) of the 20 x 10 map, radius 3 in map pixels.
    EXPECT_EQ(packedAt(d.picBack(), 10, 5), 0u);
    // This pixel is five rows above the point, beyond its radius of 3, so the map must show
    // through unchanged.
    EXPECT_EQ(packedAt(d.picBack(), 10, 0), 100u);

    list.select(0);
    list.lstSHP_Click();
    EXPECT_TRUE(list.frSHP[1]->isVisibleTo(&list));
    EXPECT_EQ(list.shpPS->width(), 5 * list.spPS->value());
    ui.expectColor(QStringLiteral("Point Color"), static_cast<int>(kGreen));
    list.picPC_Click();
    EXPECT_EQ(packedAt(d.picBack(), 10, 5), 0u) << "a style change redraws nothing";
    click(d, QStringLiteral("cmdDrawOverlay"));
    EXPECT_EQ(packedAt(d.picBack(), 10, 5), kGreen);
    // The only black left is the map's own top-left cell. If the redraw had painted over the
    // previous picture, black pixels of the first point could remain around the new one and widen
    // this box.
    EXPECT_TRUE(colourBox(d.picBack(), 0) == QRect(0, 0, 1, 1)) << "the black point was cleared first";

    click(d, QStringLiteral("cmdClear"));
    EXPECT_EQ(d.picBack(), bare);
    d.hide();
}

// --- The export --------------------------------------------------------------------------------------------

class DataLayerVideoExport : public DataLayerVideoTest {
protected:
    // Prepares two tracks whose expected positions can be told for every step. Green and blue
    // occur nowhere on the map, so colourBox finds a file's markers by colour alone. Adding and
    // loading are separate here so that the colours can be picked in between, for whichever row is
    // selected.
    void SetUp() override {
        makeGroup(20, 10);
        // Steps of 10 minutes from 08:00 to 08:40: file 1 moves every step and has no current record
        // at the last one; file 2 shows its first record until 08:25.
        a = track(QStringLiteral("a.csv"), {{40, 50, "8:00:00"}, {60, 40, "8:10:00"}, {80, 60, "8:20:00"},
                                            {100, 50, "8:30:00"}, {120, 50, "8:40:00"}});
        b = track(QStringLiteral("b.csv"), {{160, 50, "8:05:00"}, {140, 30, "8:25:00"}, {150, 70, "8:45:00"}});
        ui.expectOpenFiles(kAddTitle, QStringList{a, b});
        click(*toolbox, QStringLiteral("cmdAdd"));
        toolbox->lstFiles->setCurrentRow(0);
        ui.expectColor(QStringLiteral("Point Color"), static_cast<int>(kGreen));
        toolbox->picPC_Click();
        toolbox->lstFiles->setCurrentRow(1);
        ui.expectColor(QStringLiteral("Point Color"), static_cast<int>(kBlue));
        toolbox->picPC_Click();
        toolbox->cmdLoadData_Click();
        ASSERT_EQ(toolbox->scrlStep->maximum(), 5);
        // With no trail a frame holds at most one marker per file. Tests that want a trail choose
        // another option before exporting.
        toolbox->optTrail[0]->setChecked(true);  // "None"
    }

    // "Export AVI" with the dialog's work done by whileShown.
    void exportAvi(const std::function<void(frmDLAVI&)>& whileShown) {
        // The modal handler has to be queued before the click, because the click does not return
        // until the dialog is closed. whileShown must therefore close the dialog itself. The
        // reference cast throws if some other window appears.
        ui.expectModal(QStringLiteral("frmDLAVI"), [&](QWidget& w) { whileShown(dynamic_cast<frmDLAVI&>(w)); });
        click(*toolbox, QStringLiteral("cmdExportDLAVI"));
    }
    // Output 200 x 100, "Id" top left and "Time" bottom right in white.
    void settle(frmDLAVI& d) {
        // The map is 20 x 10, so typing 200 must produce 100. The label boxes are addressed by
        // cell, with 0 at the top left and 8 at the bottom right. setEditText accepts a name that
        // is not in the list, which the "Speed" case relies on.
        typeText(d, QStringLiteral("txtOutDim(0)"), QStringLiteral("200"));
        EXPECT_EQ(d.txtOutDim[1]->text(), QStringLiteral("100"));
        d.lstImgL[0]->setEditText(QStringLiteral("Id"));
        d.lstImgL[8]->setEditText(QStringLiteral("Time"));
        d.lstImgL[4]->setEditText(QStringLiteral("Speed"));  // not a column: the cell stays empty
        ui.expectColor(QStringLiteral("Font Color"), static_cast<int>(kWhite));
        d.picFC_Click();
    }

    QString a, b;
};

TEST_F(DataLayerVideoExport, FramesShowMarkersInTheirColoursAndTheFirstFilesLabels) {
    // A zoomed first map changes nothing: the frames show the whole map.
    viewer->setX1(1, 0.5);
    viewer->setZW(1, 0.5);
    const QString out = path(QStringLiteral("video.avi"));
    exportAvi([&](frmDLAVI& d) {
        settle(d);
        ui.expectSaveFile(kOutputTitle, out).expectMessage(kFinished);
        click(d, QStringLiteral("cmdGO"));
        EXPECT_TRUE(d.isEnabled());
        EXPECT_EQ(d.prog->value(), 100);
        click(d, QStringLiteral("cmdExit"));
    });

    // The call holds the paths of the scratch bitmaps, and the export holds the recorded pixels.
    // The pixel checks use the latter because the bitmaps themselves are gone by now.
    ASSERT_EQ(avi.calls().size(), 1u);
    EXPECT_EQ(avi.calls()[0].frames.size(), 5);
    EXPECT_TRUE(avi.calls()[0].frames[0].endsWith(QStringLiteral("/Avi998Tmp_1.bmp")));
    ASSERT_EQ(avi.exports().size(), 1u);
    const RecordedAviExport& video = avi.exports()[0];
    EXPECT_EQ(video.rate, 10) << "the toolbox's interval .10";
    EXPECT_EQ(video.format.width, 200);
    EXPECT_EQ(video.format.height, 100);
    EXPECT_EQ(video.format.bitCount, 24);
    ASSERT_EQ(video.frames.size(), 5u);
    EXPECT_TRUE(video.finished);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(leftFrames().isEmpty());

    // One position per frame. File a has four entries because it shows nothing in the fifth frame,
    // so index 4 must not be read from it. File b repeats its first record for three frames and
    // then its second for two.
    const std::vector<std::pair<int, int>> fileA{{40, 50}, {60, 40}, {80, 60}, {100, 50}};
    const std::vector<std::pair<int, int>> fileB{{160, 50}, {160, 50}, {160, 50}, {140, 30}, {140, 30}};
    // The corner cells of a 3 x 3 division, rounded up to whole pixels: 200 / 3 gives 67 and 100 /
    // 3 gives 34. The second one starts at 200 - 67 = 133 and 100 - 34 = 66.
    const QRect topLeft(0, 0, 67, 34), bottomRight(133, 66, 67, 34);
    for (std::size_t k = 0; k < 5; ++k) {
        const QImage frame = framePicture(video, k);
        // The assertion inside the lambda leaves just the lambda, so the remaining checks of the
        // frame still run when a marker is missing.
        const auto checkMarker = [&](PackedColor colour, std::pair<int, int> at, const char* file) {
            const QRect box = colourBox(frame, colour);
            ASSERT_FALSE(box.isEmpty()) << file << " frame " << k + 1;
            // bottomRight is the last pixel inside the box, so 1 is added to reach its outer edge.
            // A marker on pixels 36 to 44 spans 36 to 45 and has its centre at 40.5, within the
            // one pixel allowed around 40.
            const QPointF centre = (QPointF(box.topLeft()) + QPointF(box.bottomRight()) + QPointF(1, 1)) / 2;
            const QPointF expected = expectedCentre(at.first, at.second, 200, 100);
            EXPECT_LE(std::abs(centre.x() - expected.x()), 1.0) << file << " frame " << k + 1;
            EXPECT_LE(std::abs(centre.y() - expected.y()), 1.0) << file << " frame " << k + 1;
            // Successive records lie at least 20 pixels apart, so a leftover marker from an
            // earlier frame would make the box far wider than this.
            EXPECT_LE(box.width(), 11) << "one marker only, radius 67 twips";
        };
        if (k < 4) checkMarker(kGreen, fileA[k], "a");
        else EXPECT_TRUE(colourBox(frame, kGreen).isEmpty()) << "no record of a later than 08:40";
        checkMarker(kBlue, fileB[k], "b");

        const QRect light = lightBox(frame, frame.rect());
        if (k == 4) {
            EXPECT_TRUE(light.isEmpty()) << "no current record of the first file: no labels";
            continue;
        }
        const QRect id = lightBox(frame, topLeft), time = lightBox(frame, bottomRight);
        EXPECT_FALSE(id.isEmpty()) << k + 1;
        EXPECT_FALSE(time.isEmpty()) << k + 1;
        EXPECT_EQ(light, id | time) << "nothing but the two labels is light";
        // The labels keep 5 pixels clear of the edges. On the right, 194 leaves pixels 195 to 199
        // free, and at the bottom 94 leaves 95 to 99.
        EXPECT_GE(id.left(), 5);
        EXPECT_GE(id.top(), 5);
        EXPECT_LE(time.right(), 194);
        EXPECT_LE(time.bottom(), 94);
    }
}

TEST_F(DataLayerVideoExport, ColourRangeAlongACompleteTrailKeepsEarlierMarkers) {
    toolbox->optTrail[2]->setChecked(true);  // "Complete"
    toolbox->lstFiles->setCurrentRow(0);
    ui.expectColor(QStringLiteral("Point Color"), static_cast<int>(composeColor(0, 0, 0)));
    toolbox->picCR_Click(0);
    ui.expectColor(QStringLiteral("Point Color"), static_cast<int>(composeColor(0, 200, 0)));
    toolbox->picCR_Click(1);
    // Nothing in the test selects this option directly; it must be on once both ends of the range
    // have been picked.
    ASSERT_TRUE(toolbox->optPC[3]->isChecked());
    exportAvi([&](frmDLAVI& d) {
        settle(d);
        ui.expectSaveFile(kOutputTitle, path(QStringLiteral("range.avi"))).expectMessage(kFinished);
        click(d, QStringLiteral("cmdGO"));
        d.close();
    });
    ASSERT_EQ(avi.exports().size(), 1u);
    // The last frame carries the whole trail, so one picture is enough to check the colours of all
    // four records.
    const QImage last = framePicture(avi.exports()[0], 4);
    // Step k of 5 of file 1 at (k - 1) / 4 of black to (0, 200, 0); step 5 has no record of file 1.
    const std::vector<std::pair<int, int>> fileA{{40, 50}, {60, 40}, {80, 60}, {100, 50}};
    for (int k = 1; k <= 4; ++k) {
        const QPointF c = expectedCentre(fileA[static_cast<std::size_t>(k - 1)].first,
                                         fileA[static_cast<std::size_t>(k - 1)].second, 200, 100);
        // Step 3 is halfway along the range and gives 200 * 2 / 4 = 100 green. The markers are 20
        // pixels or more apart and do not overlap, so the pixel at each centre keeps its own
        // step's colour.
        EXPECT_EQ(packedAt(last, static_cast<int>(c.x()), static_cast<int>(c.y())), composeColor(0, 50 * (k - 1), 0))
            << "step " << k;
    }
}

TEST_F(DataLayerVideoExport, FixedTrailDrawsItsRecordsOldestFirstAlongThePalette) {
    toolbox->lstFiles->setCurrentRow(0);
    ui.expectOpenFile(QStringLiteral("Open Palette"), qs(module1().Settings.DefaultPalettePath));
    click(*toolbox, QStringLiteral("cmdFollowPal"));
    ASSERT_TRUE(toolbox->optPC[1]->isChecked());
    // The trail length is entered before the fixed trail is switched on. With two records the
    // older one sits at the start of the palette and the newer one at its end.
    toolbox->txtTrailL->setText(QStringLiteral("2"));
    toolbox->optTrail[1]->setChecked(true);
    exportAvi([&](frmDLAVI& d) {
        settle(d);
        ui.expectSaveFile(kOutputTitle, path(QStringLiteral("trail.avi"))).expectMessage(kFinished);
        click(d, QStringLiteral("cmdGO"));
        d.close();
    });
    ASSERT_EQ(avi.exports().size(), 1u);
    // Frame 3: records 2 and 3 of file 1, at palette entries 0 and 255 of the ramp; record 1 is wiped.
    const QImage third = framePicture(avi.exports()[0], 2);
    const auto at = [&](int x, int y) {
        const QPointF c = expectedCentre(x, y, 200, 100);
        return packedAt(third, static_cast<int>(c.x()), static_cast<int>(c.y()));
    };
    EXPECT_EQ(at(60, 40), 0u);
    EXPECT_EQ(at(80, 60), 255u);
    // 100 is the bare map. A frame must therefore start from a fresh background, or record 1 from
    // the earlier frames would still be seen here.
    EXPECT_EQ(at(40, 50), 100u);
    // Frame 1: record 1 alone, the head of a trail of one at the last colour.
    const QImage first = framePicture(avi.exports()[0], 0);
    const QPointF c = expectedCentre(40, 50, 200, 100);
    EXPECT_EQ(packedAt(first, static_cast<int>(c.x()), static_cast<int>(c.y())), 255u);
}

TEST_F(DataLayerVideoExport, OldVideoStaysUntilANewOneIsCompleteAndScratchFramesGoInEveryCase) {
    const QString old = write(QStringLiteral("old.avi"), "OLD");
    const QString fresh = path(QStringLiteral("new.avi"));
    exportAvi([&](frmDLAVI& d) {
        settle(d);
        // "No" and a new name: the new file, the old one untouched.
        ui.expectSaveFile(kOutputTitle, old)
            .expectMessage(kOverwrite, Answer::No, QStringLiteral("Export AVI"), MessageButtons::YesNoCancel)
            .expectSaveFile(kOutputTitle, fresh)
            .expectMessage(kFinished);
        // Uses up the whole chain in order: the old name, the refusal to overwrite, a second save
        // dialog with the new name, and the final message.
        click(d, QStringLiteral("cmdGO"));
        EXPECT_TRUE(QFile::exists(fresh));

        // "Yes", then Cancel in the compressor choice: the old file is still there, no frame is left.
        avi.expectCompressor(Cancelled);
        ui.expectSaveFile(kOutputTitle, old)
            .expectMessage(kOverwrite, Answer::Yes, QStringLiteral("Export AVI"))
            .expectMessage(kFinished);
        // The finished message is expected here too, although the compressor choice was cancelled.
        // What tells the two runs apart is the writer's recorded outcome, checked at the end.
        click(d, QStringLiteral("cmdGO"));
        EXPECT_TRUE(leftFrames().isEmpty());

        // A frame that cannot be saved stops the export with the system's text: no video.
        {
            // The fault lasts until the end of this block, so later exports can write again.
            // Frames 1 and 2 are on disk when the third fails, which makes the following check for
            // leftovers meaningful.
            const WriteFaultScope full = WriteFaultScope::failingWriteTo("Avi998Tmp_3.bmp");
            const QString third = ui.programFolder().scratchFolder() + QStringLiteral("Avi998Tmp_3.bmp");
            ui.expectSaveFile(kOutputTitle, path(QStringLiteral("third.avi")))
                .expectMessage(QStringLiteral("Cannot write \"%1\": the disk is full").arg(third));
            click(d, QStringLiteral("cmdGO"));
            EXPECT_TRUE(full.fired());
        }
        EXPECT_TRUE(leftFrames().isEmpty());
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("third.avi"))));
        // The dialog must be usable again after a failed export, not just after a complete one, or
        // the remaining clicks would do nothing.
        EXPECT_TRUE(d.isEnabled());

        // Cancel in the save dialog ends it with nothing written.
        ui.expectSaveFile(kOutputTitle, Cancelled);
        click(d, QStringLiteral("cmdGO"));

        // A size past the limit is refused before anything is asked.
        d.txtOutDim[0]->setText(QStringLiteral("9000"));
        // No save dialog is queued for this click, so the size has to be checked before a file
        // name is asked for.
        ui.expectMessage(kNotAValidDimension);
        click(d, QStringLiteral("cmdGO"));
        d.close();
    });
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the content, since a file that had been replaced would exist as well.
    EXPECT_EQ(file.readAll(), QByteArray("OLD"));
    // Five clicks on "Go" reach the writer twice. The failed frame, the cancelled save dialog and
    // the refused size all end before the writer is called.
    EXPECT_EQ(avi.calls().size(), 2u);
    EXPECT_EQ(avi.outcomes(), (std::vector<AviOutcome>{AviOutcome::Written, AviOutcome::Cancelled}));
    EXPECT_TRUE(leftFrames().isEmpty());
}

TEST_F(DataLayerVideoExport, RateComesFromTheToolboxsInterval) {
    int run = 0;
    // The rate is the whole number of steps per second, kept between 1 and 30. An interval of 0.4
    // gives 2.5 and becomes 2, an interval of 2 gives 0.5 and is raised to 1, and .01 gives 100
    // and is cut to 30.
    for (const auto& [interval, rate] : std::vector<std::pair<const char*, int>>{{"0.4", 2}, {"2", 1}, {".01", 30}}) {
        toolbox->txtSInt->setText(QString::fromLatin1(interval));
        // A new name per run avoids the overwrite question, which has no queued answer. The
        // counter is also the number of exports expected so far.
        const QString out = path(QStringLiteral("rate%1.avi").arg(++run));
        exportAvi([&](frmDLAVI& d) {
            ui.expectSaveFile(kOutputTitle, out).expectMessage(kFinished);
            click(d, QStringLiteral("cmdGO"));
            d.close();
        });
        ASSERT_EQ(avi.exports().size(), static_cast<std::size_t>(run));
        EXPECT_EQ(avi.exports().back().rate, rate) << interval;
    }
    // No rate can be derived from an interval of zero. The message comes before any save dialog,
    // and the count of 3 below shows that the writer was not called again.
    toolbox->txtSInt->setText(QStringLiteral("0"));
    exportAvi([&](frmDLAVI& d) {
        ui.expectMessage(QString::fromLatin1(kNotAValidIntervalMessage));
        click(d, QStringLiteral("cmdGO"));
        d.close();
    });
    EXPECT_EQ(avi.calls().size(), 3u);
}

}  // namespace
}  // namespace vorda::test
