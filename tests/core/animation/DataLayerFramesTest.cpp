/*
 * Takes small CSV files through the making of data layer frames and checks what each frame
 * receives: the record current at a step, the trail of markers behind it, their colours and
 * positions, the label line and the saved bitmaps. The frame fixture loads its file in SetUp and
 * gives the request a pointer to that load; run() then collects the frames handed to the draw
 * callback, so shown is read after run(). The later tests feed tables of inputs straight to the
 * helpers for trails, colours, labels, frame rates and sizes.
 */
#include "core/animation/DataLayerFrames.h"

#include "core/animation/FrameRate.h"
#include "core/shell/FileWriter.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/WriteFaultScope.h"

#include "support/TestFiles.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace vorda {
namespace {

// Callers must pass a real time of day, because the result of fromParts is dereferenced straight
// away. The day matches the 1/15/2004 written into the CSV texts.
DateTime at(int hour, int minute, int second = 0) { return *DateTime::fromParts(2004, 1, 15, hour, minute, second); }

class DataLayerFrameSteps : public testing_support::ScratchDirTest {};

TEST_F(DataLayerFrameSteps, EachFrameShowsTheRecordCurrentAtItsStepTimeHeldAtTheLastTime) {
    // Records every 5 minutes from 08:00 to 08:40; the video steps 10 minutes from 08:00.
    std::string text = "Easting,Northing,Date,Time,Id\r\n";
    // The Id field repeats the minute, so reading field 5 of a line later tells which record was
    // chosen.
    for (int m = 0; m <= 40; m += 5)
        text += "1,2,1/15/2004,8:" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ":00," + std::to_string(m) +
                "\r\n";
    DataLayerLoadRequest request;
    request.files = {file("a.csv", text)};
    request.columns = {"Easting", "Northing", "Date", "Time"};
    DataLayerLoad load = loadDataLayer(request);
    // First time, last time, 600 seconds a step and 4 steps, so step k stands at 8:00 plus (k - 1)
    // * 10 minutes.
    load.calendar = {at(8, 0), at(8, 40), 600, 4};

    std::vector<int> cursors = load.startCursors();
    std::vector<std::string> shown;
    for (int k = 1; k <= 4; ++k) {
        // One set of cursors goes through the steps in rising time order. Records count from 1 and
        // -1 means none, hence the check before r - 1 is used as an index.
        const int r = load.recordAt(cursors, 1, load.stepTime(k));
        ASSERT_GE(r, 1);
        shown.push_back(labelText(load.files[0].line(static_cast<std::size_t>(r - 1)), 5));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "10", "20", "30"}));

    // Step 4 would stand at 8:30, past the last time of 8:25, while step 3 at 8:20 is still
    // inside.
    const DataLayerCalendar held{at(8, 0), at(8, 25), 600, 4};
    EXPECT_EQ(held.stepTime(3), at(8, 20));
    EXPECT_EQ(held.stepTime(4), at(8, 25)) << "a step past the last time is held there";
    // Fresh cursors, so the answer for 8:40 does not depend on the steps asked for above.
    cursors = load.startCursors();
    EXPECT_EQ(load.recordAt(cursors, 1, at(8, 40)), -1) << "no record later than t: no marker";
}

// Two records a step apart at the corners of a 100 x 50 map, three steps of one minute.
class DataLayerFrameFiles : public testing_support::ScratchDirTest {
protected:
    // Writes four records at x 0, 25, 50 and 75, y 10, one a minute from 8:00. A record is current
    // only while a later one follows, so the 8:03 record is what lets step 3 at 8:02 find record
    // 3. The request points at the load member, which must therefore stay in place while run() is
    // in use.
    void SetUp() override {
        ScratchDirTest::SetUp();
        std::string text = "Easting,Northing,Date,Time,Id\r\n";
        for (int m = 0; m <= 3; ++m)
            text += std::to_string(25 * m) + ",10,1/15/2004,8:0" + std::to_string(m) + ":00,r" + std::to_string(m) + "\r\n";
        DataLayerLoadRequest loading;
        loading.files = {file("a.csv", text)};
        loading.columns = {"Easting", "Northing", "Date", "Time"};
        load = loadDataLayer(loading);
        request.data = &load;
        request.calendar = {at(8, 0), at(8, 3), 60, 3};
        request.trail = {TrailMode::FixedLength, 2};
        request.rule = PointColorRule::Fixed;
        // Files count from 1, so entry 0 is only a filler and the colours of a.csv are in entry 1.
        request.colors = {{}, {0x00ff00, 0, 0}};
        request.map = {0, 0, 100, 50};
        request.width = 4;
        request.height = 2;
        request.framePrefix = path("f_");
    }
    // Keeps a copy of each frame and answers with a span over the pixels member, which is still
    // there after the callback returns. Its 8 values must equal width * height, 4 * 2. Repeated
    // runs in one test add to shown.
    std::vector<std::string> run(const DataLayerFramesProgress& progress) {
        return writeDataLayerFrames(request, [&](const DataLayerFrame& frame) {
            shown.push_back(frame);
            return std::span<const std::uint32_t>(pixels);
        }, progress);
    }
    // Names what is in the scratch folder besides the input file, so an empty result means that no
    // frame file was left behind.
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename() != "a.csv") names.push_back(e.path().filename().string());
        return names;
    }

    DataLayerLoad load;
    DataLayerFramesRequest request;
    std::vector<DataLayerFrame> shown;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(8, 0xff0000);
};

TEST_F(DataLayerFrameFiles, EveryStepIsDrawnAndSavedInOrder) {
    std::vector<int> told;
    const std::vector<std::string> frames = run([&](int percent) {
        told.push_back(percent);
        return true;
    });
    EXPECT_EQ(frames, (std::vector<std::string>{path("f_1.bmp"), path("f_2.bmp"), path("f_3.bmp")}));
    // The share of steps done is cut to a whole percent: 200 / 3 is told as 66, not 67.
    EXPECT_EQ(told, (std::vector<int>{33, 66, 100}));
    ASSERT_EQ(shown.size(), 3u);
    // Step 3 shows records 2 and 3 (the trail of two), at x 25 and 50 of the 100 map units over 4 pixels.
    ASSERT_EQ(shown[2].markers.size(), 2u);
    // x is 25 / 100 * 4 = 1. y is counted from the top of the frame: (50 - 10) / 50 * 2 = 1.6.
    EXPECT_EQ(shown[2].markers[0].centre, (PixelPoint{1, 1.6f}));
    EXPECT_EQ(shown[2].markers[1].centre, (PixelPoint{2, 1.6f}));
    EXPECT_EQ(shown[2].markers[1].colour, PackedColor{0x00ff00});
    EXPECT_TRUE(shown[2].newBackground);
    // The label line is that of the current record, the third; Ids start at r0, so it reads r2.
    EXPECT_EQ(shown[2].labelLine, std::optional<std::string_view>("50,10,1/15/2004,8:02:00,r2"));
    // A 54-byte header and 2 rows of 4 pixels at 3 bytes; 12 is already a multiple of 4, so the
    // rows need no padding.
    for (const std::string& f : frames) EXPECT_EQ(std::filesystem::file_size(f), 54u + 2 * 12);
}

TEST_F(DataLayerFrameFiles, AStoppedOrFailedRunLeavesNoFrame) {
    // 33 lets the run go on and 66 stops it, so two frames have been drawn by then and their files
    // must be gone again.
    EXPECT_TRUE(run([](int percent) { return percent < 50; }).empty());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(left().empty());

    // The fault hits the third file, when two frames are already on disk, so the clean-up after
    // the exception has something to remove.
    const WriteFaultScope full = WriteFaultScope::failingWriteTo("f_3.bmp");
    EXPECT_THROW(run([](int) { return true; }), FileWriteError);
    EXPECT_TRUE(left().empty());
}

// A marker holds a record, its position in the colour range and its position in the palette. In a
// fixed trail the first position divides by the set length less one, the second by the markers
// really shown less one: length 3 at record 2 gives 1 / 2 and 1 / 1 for the head. In complete mode
// both are (step - 1) / (steps - 1), so step 6 of 11 gives 0.5. Where the divisor would be 0, the
// last colour, 1, is taken.
TEST(DataLayerTrails, MarkersAndTheirColourPositionsFollowTheTrailMode) {
    using M = TrailMarker;
    const struct {
        const char* name;
        TrailSettings trail;
        int current, step, steps;
        std::vector<TrailMarker> markers;
    } cases[] = {
        {"fixed 3 at record 2: records 1 and 2", {TrailMode::FixedLength, 3}, 2, 2, 9, {M{1, 0, 0}, M{2, 0.5, 1}}},
        {"fixed 3 at record 5: the last three", {TrailMode::FixedLength, 3}, 5, 5, 9,
         {M{3, 0, 0}, M{4, 0.5, 0.5}, M{5, 1, 1}}},
        {"fixed 1: the current record at the last colour", {TrailMode::FixedLength, 1}, 4, 4, 9, {M{4, 1, 1}}},
        {"fixed at record 1: one marker", {TrailMode::FixedLength, 4}, 1, 1, 9, {M{1, 0, 1}}},
        {"complete, step 1 of 11", {TrailMode::Complete, 1}, 7, 1, 11, {M{7, 0, 0}}},
        {"complete, step 6 of 11", {TrailMode::Complete, 1}, 7, 6, 11, {M{7, 0.5, 0.5}}},
        {"complete, step 11 of 11", {TrailMode::Complete, 1}, 7, 11, 11, {M{7, 1, 1}}},
        {"complete, a single step: the last colour", {TrailMode::Complete, 1}, 1, 1, 1, {M{1, 1, 1}}},
        {"none: the last colour", {TrailMode::None, 1}, 3, 2, 11, {M{3, 1, 1}}},
        {"no current record: nothing", {TrailMode::FixedLength, 3}, -1, 2, 11, {}},
        {"no current record, complete: nothing", {TrailMode::Complete, 1}, -1, 2, 11, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(trailMarkers(c.trail, c.current, c.step, c.steps), c.markers) << c.name;

    // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. Text without a number and
    // values below 1 give the shortest trail, 1.
    for (const auto& [text, length] : std::vector<std::pair<const char*, int>>{
             {"3", 3}, {"2.5", 2}, {"3.5", 4}, {"0", 1}, {"-4", 1}, {"", 1}, {"x", 1}, {"9999", 9999}})
        EXPECT_EQ(trailLength(text), length) << text;
}

TEST(DataLayerTrails, ColoursByRuleTakeTheirOwnPosition) {
    Palette palette{};
    // Each entry holds its own index, so the colour returned is the palette index that was picked.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<PackedColor>(i);
    // In order: the fixed colour, the first and the last colour of the range. Halfway from 0, 0, 0
    // to 200, 100, 0 is 100, 50, 0.
    const FileColors colors{composeColor(9, 9, 9), composeColor(0, 0, 0), composeColor(200, 100, 0)};
    const TrailMarker head{2, 0.5, 1};
    EXPECT_EQ(markerColor(PointColorRule::Fixed, head, colors, palette), composeColor(9, 9, 9));
    EXPECT_EQ(markerColor(PointColorRule::ColorRange, head, colors, palette), composeColor(100, 50, 0));
    EXPECT_EQ(markerColor(PointColorRule::FollowPalette, head, colors, palette), 255u);
    EXPECT_EQ(markerColor(PointColorRule::FollowPalette, {1, 0.5, 0.5}, colors, palette), 128u)
        << "Round(127.5) is 128";
    EXPECT_EQ(markerColor(PointColorRule::Unset, head, colors, palette), 0u);
    // "Complete" over 11 steps: step k at (k - 1) / 10 of the range, the first frame the first colour.
    for (int k = 1; k <= 11; ++k) {
        const TrailMarker m = trailMarkers({TrailMode::Complete, 1}, 1, k, 11).at(0);
        EXPECT_EQ(markerColor(PointColorRule::ColorRange, m, colors, palette),
                  composeColor(20 * (k - 1), 10 * (k - 1), 0))
            << k;
    }
}

TEST(DataLayerLabels, ColumnsByHeaderNameAndTextsByPosition) {
    const std::string header = "Easting,Northing,Date,Time,Id";
    const std::array<std::string, kLabelCells> names{"Id", "", "Date", "Speed", "Easting", "Id", "id", " Id", "Time"};
    // Columns count from 1 and 0 stands for no column. Names must agree in case and spaces, so
    // "id" and " Id" find nothing, and a name may be used in several cells.
    EXPECT_EQ(labelColumns(header, names), (std::array<int, kLabelCells>{5, 0, 3, 0, 1, 5, 0, 0, 4}));
    EXPECT_EQ(labelColumns(std::string(40000, 'a'), names), (std::array<int, kLabelCells>{}));

    const std::string line = "10,20,1/15/2004,8:00:00";
    EXPECT_EQ(labelText(line, 3), "1/15/2004");
    EXPECT_EQ(labelText(line, 4), "8:00:00");
    EXPECT_EQ(labelText(line, 5), "-1") << "a field past the line's end";
    EXPECT_EQ(labelText("a,,c", 2), "");
}

// Cells run row by row from the top left with a margin of 5. Across: 5, (300 - 40) / 2 = 130 and
// 300 - 40 - 5 = 255. Down: 5, (200 - 12) / 2 = 94 and 200 - 12 - 5 = 183.
TEST(DataLayerLabels, CellsStandAtTheEdgesAndCentresOfTheFrame) {
    const double W = 300, H = 200, w = 40, h = 12;
    const LabelPlace expected[kLabelCells] = {{5, 5},   {130, 5},  {255, 5},   {5, 94},  {130, 94},
                                              {255, 94}, {5, 183}, {130, 183}, {255, 183}};
    for (int c = 0; c < kLabelCells; ++c) EXPECT_EQ(labelPosition(c, W, H, w, h), expected[c]) << c;
}

// 0.4 gives 2.5, rounded to the even 2; 0.01 gives 100, held at 30; 2 gives 0.5, raised to 1. An
// interval that is not above 0 or not a number has no rate.
TEST(DataLayerVideo, RateIsOneOverTheIntervalMadeWholeWithinOneToThirty) {
    const struct {
        const char* interval;
        std::optional<int> rate;
    } cases[] = {
        {".10", 10}, {"0.1", 10}, {"0.4", 2}, {"2", 1}, {"0.01", 30}, {"0.2", 5}, {" 1 ", 1},
        {"0", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dataLayerFrameRate(c.interval), c.rate) << c.interval;
    EXPECT_EQ(wholeFrameRate(2.5), 2);
    EXPECT_EQ(wholeFrameRate(3.5), 4);
    EXPECT_EQ(wholeFrameRate(0.5), 1);
    EXPECT_EQ(wholeFrameRate(std::nan("")), 1);
}

TEST(DataLayerVideo, OutputSizeIsAWholeNumberOfPixelsWithinTheLimit) {
    const struct {
        const char* text;
        std::optional<int> side;
    } cases[] = {
        {"300", 300}, {" 1", 1}, {"8192", 8192}, {"8193", std::nullopt}, {"99999", std::nullopt},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"2.5", std::nullopt}, {"", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(outputDimension(c.text), c.side) << c.text;

    // A 300 x 200 background: width 600 gives height 400; height 333 gives width Round(499.5) = 500.
    EXPECT_EQ(coupledDimension(600, 300, 200), 400);
    EXPECT_EQ(coupledDimension(333, 200, 300), 500);
    EXPECT_EQ(coupledDimension(0, 300, 200), 0) << "text that is no number reads 0";
    EXPECT_EQ(coupledDimension(10, 0, 200), std::nullopt);

    // The side is halved in whole numbers before the division by 15: 135 gives 67, not 67.5.
    EXPECT_FLOAT_EQ(markerRadius(135), 67.0f / 15.0f);
    EXPECT_FLOAT_EQ(markerRadius(40), 20.0f / 15.0f);
}

}  // namespace
}  // namespace vorda
