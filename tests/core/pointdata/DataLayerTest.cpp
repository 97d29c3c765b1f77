/*
 * Writes small CSV point files into a scratch folder, loads them as a data layer and checks the
 * outcome. The fixture's points() makes a file, load() runs loadDataLayer on one or more of them
 * and gathers the reported texts in messages, and ids() shows the order in which the records ended
 * up. From the loaded layer the tests read the calendar of time steps, the time-sorted records of
 * each file, and the record that recordAt() finds through cursors kept by the caller. The last
 * test needs no files and covers only the colour of a step.
 */
#include "core/pointdata/DataLayer.h"

#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/RecordFilter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorda;
using vorda::testing_support::ScratchDirTest;

namespace {

// These names have to match kHeader. Id is left out because the loader gets no column for it; the
// tests read it back from the raw line instead.
const DataLayerColumns kColumns{"Easting", "Northing", "Date", "Time"};
const std::string kHeader = "Id,Easting,Northing,Date,Time\r\n";

// The text must read as a date-time, since the optional is dereferenced without a check.
DateTime at(const std::string& text) { return *parseDateTime(text); }

class DataLayerTest : public ScratchDirTest {
protected:
    // A point file of records "id,x,y,date,time".
    std::string points(const std::string& name, const std::vector<std::string>& records,
                       const std::string& header = kHeader) {
        std::string text = header;
        for (const std::string& r : records) text += r + "\r\n";
        return file(name, text);
    }
    DataLayerLoad load(std::vector<std::string> files, RecordFilter* filter = nullptr) {
        // Cleared first, so that after several loads in one test messages holds the texts of the
        // latest load only.
        messages.clear();
        DataLayerLoadRequest request;
        request.files = std::move(files);
        request.columns = kColumns;
        request.filter = filter;
        request.report = [this](const std::string& text) { messages.push_back(text); };
        return loadDataLayer(request);
    }
    static std::vector<std::string> ids(const DataLayerFile& f) {
        std::vector<std::string> out;
        // The id is whatever stands before the first comma; a line without a comma would come back
        // whole.
        for (std::size_t j = 0; j < f.size(); ++j) out.push_back(std::string(f.line(j).substr(0, f.line(j).find(','))));
        return out;
    }

    std::vector<std::string> messages;
};

// A calendar has span / step + 1 steps, the division rounded down, and at most 10000 of them. The
// first case spans 11 s with a smallest gap of 10 s inside a file, so 11 / 10 + 1 = 2 steps; the 1
// s between the files is ignored. A span of 10000 s at 1 s would need 10001 steps, so the step
// grows to 2 s, giving 5001 steps and a message. If all times are equal there is no gap, and the
// step stays -1.
TEST_F(DataLayerTest, TheCalendarFollowsTheSmallestGapWithinAFile) {
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> files;  // the times of each file, on 1/15/2004
        std::int64_t step;
        int steps;
        bool tooSmall;
    } cases[] = {
        {"gaps between files do not count", {{"10:00:00", "10:00:10"}, {"10:00:01", "10:00:11"}}, 10, 2, false},
        {"9999 s at 1 s", {{"10:00:00", "10:00:01", "12:46:39"}}, 1, 10000, false},
        {"10000 s at 1 s", {{"10:00:00", "10:00:01", "12:46:40"}}, 2, 5001, true},
        {"one time for all", {{"10:00:00", "10:00:00"}, {"10:00:00"}}, -1, 1, false},
        {"one record a file: the gap between the files", {{"10:00:00"}, {"10:00:30"}, {"10:01:30"}}, 30, 4, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> files;
        for (std::size_t f = 0; f < c.files.size(); ++f) {
            std::vector<std::string> records;
            for (const std::string& t : c.files[f]) records.push_back("r,1,2,1/15/2004," + t);
            files.push_back(points("f" + std::to_string(f) + ".csv", records));
        }
        const DataLayerLoad l = load(files);
        EXPECT_EQ(l.calendar.stepSeconds, c.step) << c.what;
        EXPECT_EQ(l.calendar.numSteps, c.steps) << c.what;
        EXPECT_EQ(messages, c.tooSmall ? std::vector<std::string>{kDateIntervalTooSmallMessage}
                                       : std::vector<std::string>{})
            << c.what;
    }

    // Thirty days are 2592000 s. A step of 259 s would give 10008 steps, so 260 s is the smallest
    // that fits: 2592000 / 260 + 1 = 9970. Steps count from 1, so step 2 lies 260 s after the
    // start. Step 9970 lies 9969 x 260 = 2591940 s after it, one minute short of the end, and a
    // step beyond that is held at the last time.
    const DataLayerLoad month = load({points("m.csv", {"a,1,2,1/1/2004,10:00:00", "b,1,2,1/1/2004,10:00:01",
                                                       "c,1,2,1/31/2004,10:00:00"})});
    EXPECT_EQ(month.calendar.stepSeconds, 260);
    EXPECT_EQ(month.calendar.numSteps, 9970);
    EXPECT_EQ(month.calendar.minTime, at("1/1/2004 10:00:00"));
    EXPECT_EQ(month.calendar.maxTime, at("1/31/2004 10:00:00"));
    EXPECT_EQ(month.stepTime(2), at("1/1/2004 10:04:20"));
    EXPECT_EQ(month.stepTime(9970), at("1/31/2004 09:59:00"));
    EXPECT_EQ(month.stepTime(9971), at("1/31/2004 10:00:00")) << "held at the end";
}

// A typed step is kept if it fits the limit of 10000 steps, else widened to the smallest that
// does. For 20000 s, 2 s would still give 10001 steps, so both 1 and 2 become 3, with 20000 / 3 +
// 1 = 6667 steps.
TEST_F(DataLayerTest, StepsOfATypedStepSize) {
    const struct {
        std::int64_t span, typed, step;
        int steps;
        bool tooSmall;
    } cases[] = {
        {20000, 1, 3, 6667, true}, {20000, 2, 3, 6667, true}, {20000, 5, 5, 4001, false},
        {0, 7, 7, 1, false},       {9999, 1, 1, 10000, false},
    };
    for (const auto& c : cases) {
        // fitDataLayerSteps reads the typed step from this variable and writes the fitted one
        // back, so each case needs its own copy.
        std::int64_t step = c.typed;
        int steps = 0;
        EXPECT_EQ(fitDataLayerSteps(c.span, step, steps), c.tooSmall) << c.span << " " << c.typed;
        EXPECT_EQ(step, c.step) << c.span << " " << c.typed;
        EXPECT_EQ(steps, c.steps) << c.span << " " << c.typed;
    }
    EXPECT_EQ(dataLayerStepSize("20"), 20);
    // The sign is dropped and 2.5 becomes 2, not 3. The playback interval below differs: it turns
    // seconds into milliseconds and refuses a negative number.
    EXPECT_EQ(dataLayerStepSize("-2.5"), 2);
    EXPECT_EQ(dataLayerStepSize("40000"), 40000);
    EXPECT_EQ(dataLayerStepSize("0.4"), std::nullopt) << "rounds to no step";
    EXPECT_EQ(dataLayerStepSize("x"), std::nullopt);
    EXPECT_EQ(playbackIntervalMs(".10"), 100);
    EXPECT_EQ(playbackIntervalMs("2"), 2000);
    EXPECT_EQ(playbackIntervalMs("0"), std::nullopt);
    EXPECT_EQ(playbackIntervalMs("-1"), std::nullopt);
    EXPECT_EQ(playbackIntervalMs(".0001"), std::nullopt) << "no whole millisecond";
    EXPECT_EQ(playbackIntervalMs("a"), std::nullopt);
}

// The sort is not stable, and the exact order among equal times is pinned here: three equal times
// come out reversed, and b and d, both at 10:00:01, change places.
TEST_F(DataLayerTest, TheTimeSortExchangesEqualTimes) {
    const DataLayerLoad l = load(
        {points("a.csv", {"a,1,2,1/15/2004,10:00:05", "b,1,2,1/15/2004,10:00:01", "c,1,2,1/15/2004,10:00:05",
                          "d,1,2,1/15/2004,10:00:01", "e,1,2,1/15/2004,10:00:03"}),
         points("b.csv", {"r1,1,2,1/15/2004,10:00:00", "r2,1,2,1/15/2004,10:00:00", "r3,1,2,1/15/2004,10:00:00"})});
    EXPECT_EQ(ids(l.files[0]), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    EXPECT_EQ(ids(l.files[1]), (std::vector<std::string>{"r3", "r2", "r1"}));

    std::vector<std::int64_t> times{5, 1, 5, 1, 3};
    std::vector<char> names{'a', 'b', 'c', 'd', 'e'};
    // The callback gets the two positions being exchanged, which lets a second list follow the
    // times. The result must be the order that the loaded file shows above.
    sortByTime(times, [&](std::size_t i, std::size_t j) { std::swap(names[i], names[j]); });
    EXPECT_EQ(names, (std::vector<char>{'d', 'b', 'e', 'a', 'c'}));

    // A long file sorts in order without deep recursion.
    std::vector<std::int64_t> many(200000);
    // 7919 and 1000 share no factor, so each value from 0 to 999 turns up 200 times. The sort thus
    // meets many equal keys, and it has to accept an empty callback as well.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::int64_t>((i * 7919) % 1000);
    sortByTime(many, {});
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

// Records 3 and 4 have no readable time and are dropped, and the rest are sorted to 2, 1, 5. Their
// gaps are 5 s and 4 s, hence the step of 4. A file that cannot be used still keeps its place in
// files and headers, so positions go on matching the request, and a missing or empty file is
// reported like one without the columns.
TEST_F(DataLayerTest, RecordsKeepTheirTextsAndTheLoadReportsWhatItLeftOut) {
    const std::string good = points("good.csv", {"1, 10.5 ,200,1/15/2004,10:00:05", "2,11,201,1/15/2004,10:00:00",
                                                 "3,12", "4,13,202,,", "5,14,203,1/15/2004,10:00:09"});
    const std::string noTime = points("notime.csv", {"1,1,1,1/15/2004"}, "Id,Easting,Northing,Date\r\n");
    const std::string missing = path("missing.csv");
    const std::string empty = file("empty.csv", "");
    const DataLayerLoad l = load({good, noTime, missing, empty});
    ASSERT_EQ(l.files.size(), 4u);
    EXPECT_EQ(l.headers, (std::vector<std::string>{"Id,Easting,Northing,Date,Time", "Id,Easting,Northing,Date", "", ""}));
    const DataLayerFile& f = l.files[0];
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f.line(0), "2,11,201,1/15/2004,10:00:00");
    // The text keeps its blanks, while xValue reads the number through them.
    EXPECT_EQ(f.x(1), " 10.5 ");
    EXPECT_DOUBLE_EQ(f.xValue(1), 10.5);
    EXPECT_EQ(f.y(2), "203");
    EXPECT_EQ(f.timeText(2), "1/15/2004 10:00:09");
    EXPECT_EQ(f.time(2), at("1/15/2004 10:00:09"));
    EXPECT_EQ(f.unreadableTimes(), 2u);
    EXPECT_TRUE(l.files[1].empty());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            good + ": 2 records were left out: their date and time do not read as a date-time.",
                            kDataLayerColumnsMissingMessage + noTime, kDataLayerColumnsMissingMessage + missing,
                            kDataLayerColumnsMissingMessage + empty}));
    EXPECT_EQ(l.calendar.stepSeconds, 4);
    EXPECT_EQ(l.largestFile(), 3u);

    // With no records at all the calendar still has one step, so stepTime(1) can be asked for, and
    // the search answers -1.
    const DataLayerLoad none = load({noTime});
    EXPECT_FALSE(none.hasRecords());
    EXPECT_EQ(none.calendar.numSteps, 1);
    EXPECT_EQ(none.calendar.stepSeconds, -1);
    std::vector<int> cursors = none.startCursors();
    EXPECT_EQ(none.recordAt(cursors, 1, none.stepTime(1)), -1);
}

TEST_F(DataLayerTest, AFileKeepsRecordsBeyondSixteenBitPositions) {
    // As in the interpolation windows, a file is not cut at 32767 records: positions are 32-bit.
    std::vector<std::string> records;
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // One record a second from 10:00:00 to 19:09:59. The hour always has two digits, so only
    // minutes and seconds are padded.
    for (int i = 0; i < 33000; ++i)
        records.push_back(std::to_string(i) + ",1,2,1/15/2004," + std::to_string(10 + i / 3600) + ":" +
                          two(i / 60 % 60) + ":" + two(i % 60));
    const DataLayerLoad l = load({points("long.csv", records)});
    ASSERT_EQ(l.files[0].size(), 33000u);
    // The span is 32999 s: 3 s would give 11000 steps, 4 s gives 8250.
    EXPECT_EQ(l.calendar.stepSeconds, 4) << "33000 s in at most 10000 steps";
    std::vector<int> cursors = l.startCursors();
    // Record numbers count from 1, so 32999 is the record before the last and has the id 32998.
    EXPECT_EQ(l.recordAt(cursors, 1, at("1/15/2004 19:09:58")), 32999);
    EXPECT_EQ(ids(l.files[0])[32998], "32998");
}

// Filtering comes before the calendar is made: record 7 is refused by the limit of 5, so its
// 07:00:00 must not become the start. Files keep the order of the request, b before a.
TEST_F(DataLayerTest, TheConstraintRowsDecideWhichRecordsStay) {
    const std::string a = points("a.csv", {"1,1,1,1/15/2004,08:00:00", "2,1,1,1/15/2004,09:00:00"});
    const std::string b = points("b.csv", {"7,1,1,1/15/2004,07:00:00"});
    std::vector<FilterRow> rows{{"Id", "At Most", "", "", "5", std::nullopt}};
    DataConstraintFilter filter(rows);
    const DataLayerLoad l = load({b, a}, &filter);
    EXPECT_TRUE(l.files[0].empty());
    EXPECT_EQ(l.files[1].size(), 2u);
    EXPECT_EQ(l.calendar.minTime, at("1/15/2004 08:00:00"));
    EXPECT_EQ(l.calendar.maxTime, at("1/15/2004 09:00:00"));
}

TEST_F(DataLayerTest, ColumnsArePickedByTheirLowerCaseNames) {
    const std::vector<std::string> names{"Easting", "Northing", "Date", "Time", "Speed"};
    EXPECT_EQ(pickDataLayerColumns(names), kColumns);
    const std::vector<std::string> twice{"date", "X", "DATE", " time"};
    // The second argument holds the earlier choice, which stays wherever no name matches. " time"
    // has a leading blank, so T is kept.
    const DataLayerColumns picked = pickDataLayerColumns(twice, {"X", "Y", "", "T"});
    EXPECT_EQ(picked, (DataLayerColumns{"X", "Y", "DATE", "T"})) << "the later date; blanks prevent the match";
}

// Files and records count from 1, and -1 means that nothing is shown. All cases share the cursors,
// so their order matters: once 10:00:20 has moved file 1 to record 2, asking for 10:00:10 still
// gives 2. Reaching the last record returns -1 but leaves the cursor at 2, as the final check
// shows.
TEST_F(DataLayerTest, RecordSearchMovesForwardAndNeverShowsTheLastRecord) {
    const DataLayerLoad l =
        load({points("a.csv", {"1,1,1,1/15/2004,10:00:10", "2,2,2,1/15/2004,10:00:20", "3,3,3,1/15/2004,10:00:30"}),
              points("b.csv", {"9,9,9,1/15/2004,10:00:00"})});
    std::vector<int> cursors = l.startCursors();
    const struct {
        const char* time;
        int file, record;
    } steps[] = {
        {"10:00:00", 1, 1},  // the first record before its own time
        {"10:00:15", 1, 1}, {"10:00:20", 1, 2}, {"10:00:25", 1, 2},
        {"10:00:30", 1, -1},  // the last record is reached: parked
        {"10:00:10", 1, 2},   // earlier again: the cursor never moves back
        {"10:00:00", 2, -1},  // one record: never shown
    };
    for (const auto& s : steps)
        EXPECT_EQ(l.recordAt(cursors, s.file, at(std::string("1/15/2004 ") + s.time)), s.record) << s.time;
    EXPECT_EQ(cursors, (std::vector<int>{2, 1}));
}

// With a complete trail the fraction is (step - 1) / (steps - 1), so step 3 of 5 gives 2 / 4. With
// a fixed length the length takes the place of steps: length 3 at step 2 gives 1 / 2. Where that
// divisor would be zero or negative, the fraction is 1.
TEST(DataLayerColours, RulesAndTheRampOfTheSteps) {
    std::array<PackedColor, 256> palette{};
    for (int i = 0; i < 10; ++i) palette[static_cast<std::size_t>(i)] = static_cast<PackedColor>(i + 1);
    const FileColors colors{42, 255, 16711680};  // red to blue
    const struct {
        TrailMode trail;
        double length;
        int step, steps;
        double f;
    } fractions[] = {
        {TrailMode::Complete, 0, 1, 5, 0.0},     {TrailMode::Complete, 0, 3, 5, 0.5},
        {TrailMode::Complete, 0, 5, 5, 1.0},     {TrailMode::Complete, 0, 1, 1, 1.0},
        {TrailMode::None, 0, 1, 5, 1.0},         {TrailMode::FixedLength, 3, 2, 9, 0.5},
        {TrailMode::FixedLength, 3, 3, 9, 1.0},  {TrailMode::FixedLength, 0, 1, 9, 1.0},
        {TrailMode::FixedLength, 1, 1, 9, 1.0},  {TrailMode::FixedLength, -2, 4, 9, 1.0},
    };
    for (const auto& c : fractions)
        EXPECT_DOUBLE_EQ(stepColorFraction(c.trail, c.length, c.step, c.steps), c.f) << c.step << "/" << c.steps;

    EXPECT_EQ(stepColor(PointColorRule::ColorRange, 0.0, colors, palette), 255u);
    // Halfway, red and blue are both 127.5, rounded to 128: 128 x 65536 + 128 = 8388736.
    EXPECT_EQ(stepColor(PointColorRule::ColorRange, 0.5, colors, palette), 8388736u);
    EXPECT_EQ(stepColor(PointColorRule::ColorRange, 1.0, colors, palette), 16711680u);
    EXPECT_EQ(stepColor(PointColorRule::Fixed, 0.5, colors, palette), 42u);
    EXPECT_EQ(stepColor(PointColorRule::FollowPalette, 0.0, colors, palette), 1u);
    EXPECT_EQ(stepColor(PointColorRule::FollowPalette, 1.0, colors, palette), 0u) << "entries past the file are black";
    // The palette entry is the fraction times 255, here entry 9, which holds 10. Fraction 1 picks
    // entry 255, which was left at 0.
    EXPECT_EQ(stepColor(PointColorRule::FollowPalette, 9.0 / 255.0, colors, palette), 10u);
    EXPECT_EQ(stepColor(PointColorRule::Unset, 0.5, colors, palette), 0u);
}

}  // namespace
