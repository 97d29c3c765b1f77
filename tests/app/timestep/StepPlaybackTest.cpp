// Looking at a finished time-step run: the layout around the map, playback with the slider, the buttons
// and the clock (ticked by hand), the weight bars, the read-out and the zoom window under the mouse, and
// "Write AVI" through the recording AVI writer.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "StepViewingFixture.h"
#include "app/viewer/MapWidgets.h"
#include "platform/AvailableMemory.h"
#include "platform/PackedColor.h"
#include "platform/Twips.h"
#include "platform/LongWork.h"
#include "support/ScriptedAviWriter.h"
#include "support/Screenshots.h"
#include "support/UserInput.h"

namespace vorda {
namespace {

const QString kFps = QStringLiteral("You must enter a valid number of frames/second!");

class StepPlaybackTest : public test::StepViewingTest {
protected:
    // A finished run of steps steps over the named factors (grids and bitmaps kept as scratch files).
    StepViewingWindow& run(int steps, const QStringList& names, bool nonLinear = false) {
        setModel(steps, names, nonLinear);
        frmTS4* w = openStep5(false, false, false);
        test::click(*w, QStringLiteral("cmdFinish"));
        StepViewingWindow* v = viewer();
        EXPECT_NE(v, nullptr);
        return *v;
    }
    static int twips(int pixels) { return pixelsToTwips(pixels); }
    static std::vector<bool> buttons(const StepViewingWindow& v) {
        std::vector<bool> shown;
        for (QPushButton* b : v.MVC) shown.push_back(!b->isHidden());
        return shown;
    }
    static const std::vector<bool> stopped, playing, paused;
};
const std::vector<bool> StepPlaybackTest::stopped{true, false, false, true, false, true};
const std::vector<bool> StepPlaybackTest::playing{false, true, true, false, true, false};
const std::vector<bool> StepPlaybackTest::paused{true, false, false, true, true, false};

TEST_F(StepPlaybackTest, TheWindowIsLaidOutAroundTheMap) {
    struct Case {
        bool nonLinear;
        int ncols, nrows;
    };
    for (const Case c : {Case{false, 3, 2}, Case{true, 12, 2}}) {
        SCOPED_TRACE(c.nonLinear);
        setModel(12, {QStringLiteral("wide.asc")}, c.nonLinear);
        test::writeGrid(path("wide.asc"), test::GridSpec{c.ncols, c.nrows, 100, 200, 30, {}, true});
        module1().ModelGridHeader = gridHeaderOfValues(std::to_string(c.ncols), std::to_string(c.nrows), "100", "200", "30");
        test::click(*openStep5(false, false, false), QStringLiteral("cmdFinish"));
        StepViewingWindow& v = *viewer();
        EXPECT_EQ(v.txtEF->text(), QStringLiteral("12"));
        EXPECT_EQ(v.lblcur->text(), QStringLiteral("1/1/2004"));
        const QRect image = v.mapdisp->geometry();
        const int bottom = image.y() + image.height();
        // The image keeps the grid's proportions: a wide grid gives a flatter image, the window its height.
        EXPECT_NEAR(double(image.width()) / image.height(), double(c.ncols) / c.nrows, 0.05);
        EXPECT_EQ(v.height(), twipsToPixels(9840));
        for (QLabel* l : {v.lblX, v.lblXL, v.lblY, v.lblYL, v.lblvalue, v.lblValueL})
            EXPECT_NEAR(l->y(), bottom + twipsToPixels(105), 1) << l->objectName().toStdString();
        EXPECT_NEAR(v.lblcur->y(), bottom + twipsToPixels(345), 1);
        EXPECT_NEAR(v.pscrl->y(), bottom + twipsToPixels(585), 1);
        EXPECT_EQ(v.pscrl->width(), image.width());
        EXPECT_NEAR(v.PSclP->x(), image.x() + image.width() + twipsToPixels(120), 1);
        EXPECT_EQ(v.PSclP->height(), image.height());
        EXPECT_NEAR(v.width(), v.lblL[0]->x() + twipsToPixels(960), 1);
        // The read-out: frmTSF shows "Value:" "0" from the start, frmTSFC not until the box is checked.
        EXPECT_EQ(v.lblvalue->isHidden(), c.nonLinear);
        EXPECT_EQ(v.lblvalue->text(), QStringLiteral("0"));
        EXPECT_EQ(buttons(v), stopped);
        EXPECT_TRUE(v.cmdExpAVI->isEnabled());
        const QImage shot = test::takeScreenshot(v, c.nonLinear ? QStringLiteral("frmTSFC.png") : QStringLiteral("frmTSF.png"));
        // The scale's top is the palette's entry 255 and its bottom entry 0, on the full-height strip and
        // on the flat one alike.
        const QPoint scale = v.PSclP->geometry().topLeft();
        EXPECT_EQ(shot.pixelColor(scale + QPoint(v.PSclP->width() / 2, 0)).rgb(),
                  colorFromPacked(v.PaletteTable[255]).rgb());
        EXPECT_EQ(shot.pixelColor(scale + QPoint(v.PSclP->width() / 2, v.PSclP->height() - 1)).rgb(),
                  colorFromPacked(v.PaletteTable[0]).rgb());
        EXPECT_NE(v.PaletteTable[0], v.PaletteTable[2]);  // so a covered entry 0 would show
        // The map is step 1's bitmap enlarged cell for cell: no colour in its box that no cell has.
        QImage bitmap;
        ASSERT_TRUE(bitmap.load(v.lstDIBList->item(0)->text()));
        QSet<QRgb> cells;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) cells.insert(bitmap.pixel(x, y));
        const QRect box = v.mapdisp->contentsRect().translated(v.mapdisp->pos());
        int blended = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) blended += cells.contains(shot.pixel(x, y)) ? 0 : 1;
        EXPECT_EQ(blended, 0);
        v.cmdReturn_Click();
        settle();
    }
}

TEST_F(StepPlaybackTest, PlayPauseStopAndTheEndStep) {
    StepViewingWindow& v = run(12, {QStringLiteral("slope.asc")});
    // No rate: the message, nothing changes, greyed pictures included.
    for (int i : {0, 3, 5}) {
        ui.expectMessage(kFps);
        v.MVC_Click(i);
        EXPECT_EQ(buttons(v), stopped);
        EXPECT_FALSE(v.Timer->isActive());
    }
    // Rates no clock keeps are no valid number either.
    for (const char* rate : {"0", "-2", "5000"}) {
        v.txtfps->setText(QLatin1String(rate));
        ui.expectMessage(kFps);
        v.MVC_Click(0);
        EXPECT_FALSE(v.Timer->isActive()) << rate;
    }
    for (const auto& [rate, interval] : {std::pair{"4", 250}, std::pair{"3", 333}}) {
        v.txtfps->setText(QLatin1String(rate));
        v.MVC_Click(0);
        EXPECT_EQ(v.Timer->interval(), interval);
        v.MVC_Click(4);
    }

    // Play starts at 1 whatever "Start:" holds, and stops on End leaving it shown.
    v.txtSF->setText(QStringLiteral("5"));
    v.txtEF->setText(QStringLiteral("4"));
    v.pscrl->setValue(7);
    v.MVC_Click(0);
    EXPECT_EQ(v.pscrl->value(), 1);
    EXPECT_EQ(buttons(v), playing);
    EXPECT_FALSE(v.cmdExpAVI->isEnabled());
    for (int tick = 0; tick < 3; ++tick) v.Timer_Timer();
    EXPECT_EQ(v.ShownStep, 4);
    EXPECT_EQ(v.lblcur->text(), QStringLiteral("1/4/2004"));
    EXPECT_FALSE(v.Timer->isActive());
    EXPECT_EQ(buttons(v), stopped);
    EXPECT_TRUE(v.cmdExpAVI->isEnabled());

    // Pause, then Play resumes; Pause, "End:" changed, Play starts over.
    v.txtEF->setText(QStringLiteral("12"));
    v.MVC_Click(0);
    v.Timer_Timer();
    v.MVC_Click(2);
    EXPECT_EQ(buttons(v), paused);
    EXPECT_FALSE(v.cmdExpAVI->isEnabled());
    v.MVC_Click(0);
    EXPECT_EQ(v.pscrl->value(), 2);
    v.Timer_Timer();
    v.MVC_Click(2);
    v.txtEF->setText(QStringLiteral("11"));
    v.MVC_Click(0);
    EXPECT_EQ(v.pscrl->value(), 1);
    // Stop goes back to step 1.
    v.Timer_Timer();
    v.MVC_Click(4);
    EXPECT_EQ(v.ShownStep, 1);
    EXPECT_EQ(buttons(v), stopped);
    EXPECT_TRUE(v.cmdExpAVI->isEnabled());

    // An End past the last step, or none at all, stops on the last step.
    for (const char* end : {"20", "x"}) {
        v.txtEF->setText(QLatin1String(end));
        v.MVC_Click(0);
        for (int tick = 0; tick < 30 && v.Timer->isActive(); ++tick) v.Timer_Timer();
        EXPECT_FALSE(v.Timer->isActive()) << end;
        EXPECT_EQ(v.ShownStep, 12) << end;
    }
}

TEST_F(StepPlaybackTest, TheStepDisplayFollowsTheSlider) {
    QStringList names;
    for (int i = 0; i < 10; ++i) names << QStringLiteral("slope.asc");
    setModel(4, names);
    Module1& m = module1();
    // Factor 2 grows over the steps, factor 3 stays at twice its weight, factor 4 reads its own grid at
    // each step.
    for (int k = 1; k <= 4; ++k) {
        m.StepFunctions.TimeStepWeights(k, 2) = static_cast<float>(k);
        m.StepFunctions.TimeStepWeights(k, 3) = 2;
    }
    m.Behaviour.FactorChangeMethods[4] = static_cast<std::uint8_t>(ChangeMethod::ExistingFiles);
    StepList rain;
    for (int k = 1; k <= 4; ++k) {
        const QString name = subfolder("rain") + QStringLiteral("rain_%1.asc").arg(k, 3, 10, QLatin1Char('0'));
        test::writeGrid(name);
        rain.push_back(name.toStdString());
    }
    m.Behaviour.stepList(4) = rain;
    // Factor 5 takes its multipliers from a product table: 3 at step 1, 1 afterwards.
    m.Behaviour.FactorChangeMethods[5] = static_cast<std::uint8_t>(ChangeMethod::ProductDatabase);
    for (int k = 1; k <= 4; ++k) m.Behaviour.ProductMultipliers(5, k) = k == 1 ? 3.0F : 1.0F;
    test::click(*openStep5(false, false, false), QStringLiteral("cmdFinish"));
    StepViewingWindow& v = *viewer();
    ASSERT_EQ(v.FWDisp.size(), 11U);
    // Step 1, weights from 10 to 40 over the run: 2055 x (e - 10) / 30 for e = 10, 10, 20, 10, 3 x 10.
    for (const auto& [factor, width] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 685}, std::pair{4, 0},
                                        std::pair{5, 1370}})
        EXPECT_EQ(v.FWDisp[static_cast<std::size_t>(factor)]->width(), twipsToPixels(width)) << factor;
    const int constant = v.FWDisp[3]->width();
    v.pscrl->setValue(3);
    EXPECT_EQ(v.ShownStep, 3);
    EXPECT_EQ(v.lblcur->text(), QStringLiteral("1/3/2004"));
    EXPECT_EQ(v.lblFW[4]->text(), QStringLiteral("rain_003"));
    EXPECT_EQ(v.FWDisp[3]->width(), constant);
    // Weights 10 x 1 ... 10 x 4: the lowest and highest of the run give 0 and the full 2055.
    v.pscrl->setValue(4);
    EXPECT_EQ(v.FWDisp[2]->width(), twipsToPixels(2055));
    EXPECT_EQ(v.FWDisp[1]->width(), 0);
    EXPECT_EQ(v.FWDisp[3]->width(), twipsToPixels(685));
    EXPECT_EQ(v.FWDisp[5]->width(), 0);
    // The step's picture is the step's bitmap.
    QImage step4;
    ASSERT_TRUE(step4.load(v.lstDIBList->item(3)->text()));
    EXPECT_EQ(v.mapdisp->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              step4.convertToFormat(QImage::Format_RGB32));

    // Ten rows: the scroll bar runs 1 to 3; at 3 rows 3 to 10 show, tops 240 ... 1815 and 250 ... 1825.
    EXPECT_EQ(v.scrlFWT->maximum(), 3);
    v.scrlFWT->setValue(3);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(v.lblFW[static_cast<std::size_t>(i)]->isHidden(), i < 3) << i;
    for (int j = 0; j <= 7; ++j) {
        EXPECT_EQ(v.lblFW[static_cast<std::size_t>(3 + j)]->y(), twipsToPixels(240 + 225 * j));
        EXPECT_EQ(v.FWDisp[static_cast<std::size_t>(3 + j)]->y(), twipsToPixels(250 + 225 * j));
    }
}

TEST_F(StepPlaybackTest, TheReadOutShowsMapPositionsAndCellValues) {
    for (bool nonLinear : {false, true}) {
        SCOPED_TRACE(nonLinear);
        module1().Settings.DecimalPlaces = 1;
        StepViewingWindow& v = run(2, {QStringLiteral("slope.asc")}, nonLinear);
        const double W = twips(v.mapdisp->width()), H = twips(v.mapdisp->height());
        v.mapdisp_MouseMove(0, 0, 0);
        // 3 x 2 cells of 30 from (100, 200): the top-left corner is (100, 260).
        EXPECT_EQ(v.lblX->text(), QStringLiteral("100"));
        EXPECT_EQ(v.lblY->text(), QStringLiteral("260"));
        EXPECT_DOUBLE_EQ(v.PointerToMapX(W / 2), 145);

        v.ckLoadData->setChecked(true);
        v.ckLoadData_Click();
        EXPECT_FALSE(v.lblvalue->isHidden());
        // A single factor 1 ... 6 stretched to 0 ... 255 (the non-linear table runs the other way).
        const QString first = nonLinear ? QStringLiteral("255") : QStringLiteral("0");
        const QString last = nonLinear ? QStringLiteral("0") : QStringLiteral("255");
        v.mapdisp_MouseMove(0, 1, 1);
        EXPECT_EQ(v.lblvalue->text(), first);
        v.mapdisp_MouseMove(0, W - 1, H - 1);
        EXPECT_EQ(v.lblvalue->text(), last);
        // Off the grid the value stays, the position moves.
        v.mapdisp_MouseMove(0, W, H / 4);
        EXPECT_EQ(v.lblvalue->text(), last);
        EXPECT_EQ(v.lblX->text(), QStringLiteral("190"));

        // A step grid that cannot be read: no stale value.
        test::writeFileBytes(v.RasterList->item(1)->text(), "broken");
        v.pscrl->setValue(2);
        EXPECT_EQ(v.lblvalue->text(), QString());
        v.mapdisp_MouseMove(0, 1, 1);
        EXPECT_EQ(v.lblvalue->text(), QString());
        v.pscrl->setValue(1);
        v.mapdisp_MouseMove(0, 1, 1);
        EXPECT_EQ(v.lblvalue->text(), first);

        v.ckLoadData->setChecked(false);
        v.ckLoadData_Click();
        EXPECT_TRUE(v.lblvalue->isHidden());
        EXPECT_FALSE(v.StepGrid.has_value());
        {
            const ScopedAvailableMemory little(10);
            ui.expectMessage(QStringLiteral("There is not enough memory to load the map data of 3 x 2 cells."));
            v.ckLoadData->setChecked(true);
            v.ckLoadData_Click();
        }
        EXPECT_FALSE(v.ckLoadData->isChecked());
        EXPECT_FALSE(v.StepGrid.has_value());
        v.cmdReturn_Click();
        settle();
    }
}

TEST_F(StepPlaybackTest, AMaskedCellReadsZero) {
    setModel(1, {QStringLiteral("slope.asc")});
    step2.constraints = {path("roads.asc")};
    test::click(*openStep5(false, false, false), QStringLiteral("cmdFinish"));
    StepViewingWindow& v = *viewer();
    v.ckLoadData->setChecked(true);
    v.ckLoadData_Click();
    const double W = twips(v.mapdisp->width()), H = twips(v.mapdisp->height());
    const test::GridSpec roads = test::constraintSpec();
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r)
            if (roads.cells[static_cast<std::size_t>((r - 1) * 3 + c - 1)] != 1) {
                v.mapdisp_MouseMove(0, (c - 0.5) * W / 3, (r - 0.5) * H / 2);
                EXPECT_EQ(v.lblvalue->text(), QStringLiteral("0")) << c << "," << r;
            }
}

TEST_F(StepPlaybackTest, TheZoomRectangleAndWindow) {
    StepViewingWindow& v = run(3, {QStringLiteral("slope.asc")});
    const double W = twips(v.mapdisp->width()), H = twips(v.mapdisp->height());
    // A click or a level release leaves no rectangle.
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, std::pair{500.0, 100.0}}) {
        v.mapdisp_MouseDown(1, 100, 100);
        v.mapdisp_MouseMove(1, 100, 100);
        v.mapdisp_MouseMove(1, x, y);
        v.mapdisp_MouseUp(1, x, y);
        EXPECT_FALSE(v.zoomShown());
    }
    // A 1000 x 400 drag keeps the height and takes the zoom window's proportions.
    v.mapdisp_MouseDown(1, 0, 0);
    v.mapdisp_MouseMove(1, 0, 0);
    v.mapdisp_MouseMove(1, 1000, 400);
    v.mapdisp_MouseUp(1, 1000, 400);
    ASSERT_TRUE(v.zoomShown());
    EXPECT_EQ(std::round(v.ZoomRect.dx * 10) / 10, 499.2);
    EXPECT_EQ(v.ZoomRect.dy, 400);
    EXPECT_EQ(v.ZoomStep, 1);
    // The zoom is the nearest-neighbour enlargement of the step bitmap's part under the rectangle.
    QImage bitmap;
    ASSERT_TRUE(bitmap.load(v.lstDIBList->item(0)->text()));
    const auto expectZoomOf = [&](const QImage& source) {
        const ZoomSource s = zoomSource(source.width(), source.height(), W, H, v.PressX, v.PressY, v.ZoomRect.dx,
                                        v.ZoomRect.dy);
        const QImage expected = source.copy(int(s.left), int(s.top), int(s.width), int(s.height))
                                    .scaled(v.picZoom->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(v.picZoom->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
    };
    // The whole map in one rectangle.
    v.mapdisp_MouseDown(1, 0, 0);
    v.mapdisp_MouseMove(1, 0, 0);
    v.mapdisp_MouseMove(1, W * 3, H * 3);
    EXPECT_LE(v.ZoomRect.dx, W);
    EXPECT_LE(v.ZoomRect.dy, H);
    v.mapdisp_MouseUp(1, W, H);
    expectZoomOf(bitmap);
    const QImage before = v.picZoom->pixmap().toImage();
    // Dragged up and left from the far corner: the same region.
    v.mapdisp_MouseDown(1, v.ZoomRect.dx, v.ZoomRect.dy);
    v.mapdisp_MouseMove(1, v.PressX, v.PressY);
    v.mapdisp_MouseMove(1, 0, 0);
    v.mapdisp_MouseUp(1, 0, 0);
    EXPECT_LT(v.ZoomRect.dx, 0);
    EXPECT_EQ(v.picZoom->pixmap().toImage(), before);

    // With "Active (slower)" the zoom follows the slider; without, it stays on its step.
    v.pscrl->setValue(3);
    EXPECT_EQ(v.ZoomStep, 1);
    v.ckActive->setChecked(true);
    v.ckActive_Click();
    EXPECT_EQ(v.ZoomStep, 3);
    v.pscrl->setValue(2);
    EXPECT_EQ(v.ZoomStep, 2);
    QImage step2Bitmap;
    ASSERT_TRUE(step2Bitmap.load(v.lstDIBList->item(1)->text()));
    expectZoomOf(step2Bitmap);
    // The slider moved onto the step already shown: no grid load, no zoom redraw.
    v.ckLoadData->setChecked(true);
    v.ckLoadData_Click();
    v.mapdisp_MouseMove(0, 1, 1);
    const QString value = v.lblvalue->text();
    ASSERT_FALSE(value.isEmpty());
    test::writeFileBytes(v.RasterList->item(1)->text(), "broken");
    v.picZoom->clear();
    v.pscrl->setValue(2);
    v.pscrl_Change();
    EXPECT_TRUE(v.picZoom->pixmap().isNull());
    v.mapdisp_MouseMove(0, 1, 1);
    EXPECT_EQ(v.lblvalue->text(), value);
    // A right press clears.
    v.mapdisp_MouseDown(2, 10, 10);
    EXPECT_FALSE(v.zoomShown());
    EXPECT_TRUE(v.picZoom->pixmap().isNull());
}

TEST_F(StepPlaybackTest, WriteAviHandsTheStepsToTheWriter) {
    test::ScriptedAviWriter avi;
    StepViewingWindow& v = run(10, {QStringLiteral("slope.asc")});
    const QString video = path("steps.avi");
    const QString dialog = QStringLiteral("Select Output AVI File");

    ui.expectMessage(kFps);
    v.cmdExpAVI_Click();
    v.txtfps->setText(QStringLiteral("10"));
    // Start and End outside the steps, or End before Start: said, nothing written.
    for (const auto& [start, end] : {std::pair{"0", "5"}, std::pair{"3", "11"}, std::pair{"7", "3"}, std::pair{"x", "3"},
                                    std::pair{"-1e300", "3"}, std::pair{"1", "-1e300"}}) {
        v.txtSF->setText(QLatin1String(start));
        v.txtEF->setText(QLatin1String(end));
        ui.expectMessage(QStringLiteral("\"Start:\" and \"End:\" must be steps from 1 to 10, and \"End:\" cannot come "
                                        "before \"Start:\"."),
                         Answer::OK, QStringLiteral("Export AVI"));
        v.cmdExpAVI_Click();
    }
    EXPECT_TRUE(avi.calls().empty());

    v.txtSF->setText(QStringLiteral("3"));
    v.txtEF->setText(QStringLiteral("7"));
    std::vector<int> progress;
    ui.onProcessEvents([&] {
        if (progress.empty() || progress.back() != v.prog->value()) progress.push_back(v.prog->value());
    });
    ui.expectSaveFile(dialog, video);
    v.cmdExpAVI_Click();
    ASSERT_EQ(avi.calls().size(), 1U);
    // Before each of the five frames, then at the end.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(std::vector<int>(progress.begin() + 1, progress.end()), (std::vector<int>{0, 25, 50, 75, 100}));
    ui.onProcessEvents({});
    EXPECT_EQ(avi.calls()[0].first, 2);
    EXPECT_EQ(avi.calls()[0].last, 6);
    EXPECT_EQ(avi.calls()[0].rate, 10);
    ASSERT_EQ(avi.exports().size(), 1U);
    EXPECT_EQ(avi.exports()[0].frames.size(), 5U);
    EXPECT_EQ(avi.exports()[0].rate, 10);
    EXPECT_EQ(v.prog->value(), 100);
    EXPECT_TRUE(QFile::exists(video));
    EXPECT_TRUE(v.cmdExpAVI->isEnabled());
    EXPECT_FALSE(longWork().busy());

    // No to the overwrite question asks again; a cancelled compressor ends quietly and keeps the old file.
    const QByteArray old = test::fileBytes(video);
    ui.expectSaveFile(dialog, video)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::No, QStringLiteral("Export AVI"))
        .expectSaveFile(dialog, video)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Export AVI"));
    avi.expectCompressor(std::nullopt);
    v.cmdExpAVI_Click();
    EXPECT_EQ(avi.outcomes().back(), AviOutcome::Cancelled);
    EXPECT_EQ(test::fileBytes(video), old);

    // One frame when Start equals End; the rate as typed, the stream's halves to even.
    v.txtSF->setText(QStringLiteral("4"));
    v.txtEF->setText(QStringLiteral("4"));
    v.txtfps->setText(QStringLiteral("12.5"));
    ui.expectSaveFile(dialog, path("one.avi"));
    v.cmdExpAVI_Click();
    EXPECT_EQ(avi.calls().back().rate, 12.5);
    EXPECT_EQ(avi.exports().back().rate, 12);
    EXPECT_EQ(avi.exports().back().frames.size(), 1U);
    // A cancelled file dialog: nothing.
    ui.expectSaveFile(dialog, std::nullopt);
    v.cmdExpAVI_Click();
    EXPECT_EQ(avi.calls().size(), 3U);
}

TEST_F(StepPlaybackTest, AStepBitmapThatIsAPipeIsNotOpened) {
    StepViewingWindow& v = run(3, {QStringLiteral("slope.asc")});
    const QImage step1 = v.mapdisp->pixmap().toImage();
    const QByteArray pipe = QFile::encodeName(v.lstDIBList->item(1)->text());
    ASSERT_TRUE(QFile::remove(QString::fromLocal8Bit(pipe)));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Should the window open the pipe, it would wait there for a writer for good: this one comes
    // within ten seconds, ends the wait and tells.
    std::atomic<bool> done{false}, opened{false};
    std::thread writer([&] {
        for (int i = 0; i < 200 && !done; ++i) {
            if (const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                opened = true;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    v.pscrl->setValue(2);
    done = true;
    writer.join();
    EXPECT_FALSE(opened);
    EXPECT_EQ(v.ShownStep, 2);
    // The picture stays that of step 1.
    EXPECT_EQ(v.mapdisp->pixmap().toImage(), step1);
}

TEST_F(StepPlaybackTest, AVideoNeverReplacesOneOfItsFrames) {
    test::ScriptedAviWriter avi;
    StepViewingWindow& v = run(3, {QStringLiteral("slope.asc")});
    v.txtfps->setText(QStringLiteral("5"));
    const QString frame = v.lstDIBList->item(1)->text();
    const QByteArray before = test::fileBytes(frame);
    ui.expectSaveFile(QStringLiteral("Select Output AVI File"), frame)
        .expectMessage(QStringLiteral("Overwrite Existing File?"), Answer::Yes, QStringLiteral("Export AVI"))
        .expectMessage(QStringLiteral("The output file cannot be one of the frames! Please choose another output file."),
                       Answer::OK, QStringLiteral("Export AVI"));
    v.cmdExpAVI_Click();
    EXPECT_TRUE(avi.calls().empty());
    EXPECT_EQ(test::fileBytes(frame), before);
    EXPECT_TRUE(v.cmdExpAVI->isEnabled());
}

TEST_F(StepPlaybackTest, NothingLeavesTheWindowWhileAnExportRuns) {
    test::ScriptedAviWriter avi;
    StepViewingWindow& v = run(3, {QStringLiteral("slope.asc")});
    v.txtfps->setText(QStringLiteral("5"));
    int tried = 0;
    ui.onProcessEvents([&] {
        if (!longWork().busy() || tried++) return;
        // Back, a second export and Exit take no click; the close waits for the video.
        for (QPushButton* b : {v.cmdReturn, v.cmdExpAVI, v.cmdExit}) test::userClick(*b);
        EXPECT_FALSE(v.close());
    });
    ui.expectSaveFile(QStringLiteral("Select Output AVI File"), path("busy.avi"));
    v.cmdExpAVI_Click();
    ui.onProcessEvents({});
    EXPECT_GT(tried, 0);
    EXPECT_EQ(avi.calls().size(), 1U);
    EXPECT_EQ(viewer(), &v);
    // Then the close is carried out: it asks about the model, and Cancel keeps it.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel, QStringLiteral("Exit Time-Step"));
    QCoreApplication::sendPostedEvents();
    ui.verifyAllAnswered();
    EXPECT_EQ(viewer(), &v);
    EXPECT_TRUE(v.cmdReturn->isEnabled());
}

}  // namespace
}  // namespace vorda
