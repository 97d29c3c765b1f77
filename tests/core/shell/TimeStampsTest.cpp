/*
 * Checks how time stamps and list values are turned into step numbers, shortened to a resolution
 * and written as captions. FindStepIndex takes a mode after the value: 0 looks for an equal text,
 * 1 places a date among ascending bounds, and steps count from 1. Its date search is compared with
 * findDateInterval, which works on bounds parsed beforehand, both with and without an estimate of
 * where to begin. NormalizeTimeStamp folds a stamp before it is looked up, so bounds and values
 * have to be folded at the same resolution to meet.
 */
#include "core/shell/TimeStamps.h"

#include <gtest/gtest.h>

namespace vorda {
namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

TEST(FindStepIndex, UniqueTakesTheFirstEqualItem) {
    const std::vector<std::string> list = {"Deer", "Elk", "Deer", ""};
    EXPECT_EQ(FindStepIndex("Deer", 0, list), 1);
    EXPECT_EQ(FindStepIndex("Elk", 0, list), 2);
    EXPECT_EQ(FindStepIndex("", 0, list), 4);
    // Letter case counts in the comparison, so "deer" is as absent as "Moose", while the empty
    // text above is an ordinary item with its own place, 4.
    EXPECT_EQ(FindStepIndex("deer", 0, list), -1);
    EXPECT_EQ(FindStepIndex("Moose", 0, list), -1);
    // A mode other than 0 or 1 gives 0, which keeps "no search was made" apart from -1, "searched
    // and not found".
    EXPECT_EQ(FindStepIndex("Deer", 2, list), 0);
    EXPECT_EQ(FindStepIndex("Deer", -1, list), 0);
}

class DateIntervals : public ::testing::Test {
protected:
    // Three bounds make two intervals, each holding its lower bound but not its upper one. The
    // last bound is step 3 for a value exactly equal to it, so 3/1/2004 gives 3 and one second
    // later gives -1.
    const std::vector<std::string> bounds = {"1/1/2004", "2/1/2004", "3/1/2004"};
};

TEST_F(DateIntervals, ValuesFallInHalfOpenIntervals) {
    const std::pair<const char*, int> cases[] = {
        {"1/15/2004", 1},
        {"1/1/2004", 1},
        {"1/31/2004 11:59:59 PM", 1},
        {"2/1/2004", 2},
        {"2/2/2004", 2},
        {"2004-02-29 23:59:59", 2},
        {"3/1/2004", 3},  // the last bound itself
        {"3/1/2004 12:00:01 AM", -1},
        {"12/31/2003 11:59:59 PM", -1},
        {"not a date", -1},
        {"", -1},
    };
    for (const auto& [value, step] : cases) EXPECT_EQ(FindStepIndex(value, 1, bounds), step) << value;
}

TEST_F(DateIntervals, AnEstimateNeverChangesTheResult) {
    // An estimate is a start, a unit and an increment from which a first guess is reckoned. With
    // one-day steps from 1/1/2004, the value 2/2/2004 lies 32 steps on, far beyond a list of three
    // bounds, and the search still has to come back to step 2.
    const StepEstimate estimates[] = {
        {at(2004, 1, 1), DateUnit::Month, 1},   // how the bounds were built
        {at(2004, 1, 1), DateUnit::Day, 1},     // guesses far past the end
        {at(2004, 1, 1), DateUnit::Second, 1},
        {at(2003, 12, 1), DateUnit::Day, 1},    // value before the first bound, guess past the end
        {at(2004, 1, 1), DateUnit::Month, 0},   // no usable increment: searched from the start
        {at(2004, 1, 1), DateUnit::Month, -2},
    };
    const std::vector<std::optional<DateTime>> parsed = parseStepBounds(bounds);
    // Steps of 7 hours run through every hour of the day, since 7 and 24 share no factor, and the
    // range begins before the first bound and ends after the last. No step lands exactly on a
    // bound; those values are in the table of the test above.
    for (DateTime v = at(2003, 12, 20); v <= at(2004, 3, 5); v = dateAdd(DateUnit::Hour, 7, v)) {
        const std::string text = formatGeneralDate(v);
        const int plain = FindStepIndex(text, 1, bounds);
        EXPECT_EQ(findDateInterval(v, parsed), plain) << text;
        for (const auto& e : estimates) {
            // Only a usable estimate is skipped here. With an increment of 0 or -2 the start plays
            // no part, so values before it must still match the plain search.
            if (e.increment > 0 && v < e.start) continue;  // covered below
            EXPECT_EQ(FindStepIndex(text, 1, bounds, e), plain) << text << " from " << formatGeneralDate(e.start);
            EXPECT_EQ(findDateInterval(v, parsed, e), plain) << text;
        }
    }
    // The cases that used to come back as the last interval whatever their place.
    EXPECT_EQ(FindStepIndex("1/15/2004", 1, bounds, StepEstimate{at(2004, 1, 1), DateUnit::Day, 1}), 1);
    EXPECT_EQ(FindStepIndex("12/15/2003", 1, bounds, StepEstimate{at(2003, 12, 1), DateUnit::Day, 1}), -1);
}

TEST_F(DateIntervals, AValueBeforeTheEstimatesStartIsInNoInterval) {
    // The start of an estimate acts as a lower limit: without the estimate this value is in step
    // 1. A caller must therefore not pass a start later than the first bound if the estimate is to
    // leave results alone.
    EXPECT_EQ(FindStepIndex("1/15/2004", 1, bounds, StepEstimate{at(2004, 2, 1), DateUnit::Month, 1}), -1);
}

TEST(FindStepIndex, ShortAndUnreadableBoundLists) {
    EXPECT_EQ(FindStepIndex("1/1/2004", 1, {}), -1);
    const std::vector<std::string> one = {"1/1/2004"};
    // A single bound encloses no interval, yet a value equal to it is still the last bound itself
    // and gets step 1.
    EXPECT_EQ(FindStepIndex("1/1/2004", 1, one), 1);
    EXPECT_EQ(FindStepIndex("12/31/2003", 1, one), -1);
    EXPECT_EQ(FindStepIndex("12/31/2003", 1, one, StepEstimate{at(2003, 1, 1), DateUnit::Day, 1}), -1);
    const std::vector<std::string> broken = {"1/1/2004", "garbage", "3/1/2004"};
    // An interval needs both of its ends readable: 1/15/2004 would lie between the first bound and
    // "garbage", so it is in none. The last bound still matches by equality and keeps its
    // position, 3.
    EXPECT_EQ(FindStepIndex("1/15/2004", 1, broken), -1);
    EXPECT_EQ(FindStepIndex("3/1/2004", 1, broken), 3);
}

TEST(FindStepIndex, FoldedStampsFindFoldedBounds) {
    // Minutes within the hour: bounds built after folding at the hour.
    std::vector<std::string> bounds;
    for (const char* b : {"2004-01-01 09:00:00", "2004-01-01 09:15:00", "2004-01-01 09:30:00"})
        bounds.push_back(NormalizeTimeStamp(b, 3));
    EXPECT_EQ(bounds[1], "00:15:00");
    // The fold drops the date, the hour and the fraction, leaving 00:20:05, which lies between
    // 00:15:00 and 00:30:00. The different day and hour of the original no longer matter.
    EXPECT_EQ(FindStepIndex(NormalizeTimeStamp("2004-06-07 17:20:05.75", 3), 1, bounds), 2);
    EXPECT_EQ(FindStepIndex(NormalizeTimeStamp("2004-06-07 17:30:00", 3), 1, bounds), 3);
    EXPECT_EQ(FindStepIndex(NormalizeTimeStamp("2004-06-07 17:45:00", 3), 1, bounds), -1);
}

TEST(NormalizeTimeStamp, FoldsByResolution) {
    struct Case {
        const char* value;
        int resolution;
        const char* result;
    };
    // Resolutions 0 to 4 keep ever smaller parts of the stamp; -1 leaves the text alone and 7
    // rewrites it as a general date. Where a day is kept the year becomes 2000, a leap year, so
    // Feb/29 stays a valid date, and resolution 1 uses January, which has room for day 31.
    const Case cases[] = {
        {"2004-03-01 14:05:09", 2, "14:05:09"},
        {"2004-03-01 14:05:09", 4, "00:00:09"},
        {"2004-03-01 14:05:09", 3, "00:05:09"},
        {"2004-03-01 14:05:09", 0, "14:05:09 Mar/01/2000"},
        {"2004-03-01 14:05:09", 1, "14:05:09 01/01/2000"},
        {"2004-03-01 14:05:09", -1, "2004-03-01 14:05:09"},
        {"2004-03-01 14:05:09", 7, "3/1/2004 2:05:09 PM"},
        {"1/31/2004 11:59:59 PM", 1, "23:59:59 01/31/2000"},
        {"2/29/2004 6:00:00 AM", 0, "06:00:00 Feb/29/2000"},
        {"1/15/2004", 2, "00:00:00"},
        {"Deer", 2, "Deer"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeTimeStamp(c.value, c.resolution), c.result) << c.value;
}

TEST(NormalizeTimeStamp, EveryFoldedStampReadsAsADate) {
    for (const char* value : {"2/29/2004 6:07:08 PM", "12/31/1999", "2004-01-31 00:00:59"})
        for (int r = 0; r <= 4; ++r) EXPECT_TRUE(isDate(NormalizeTimeStamp(value, r))) << value << " " << r;
}

TEST(NormalizeTimeStamp, TheMomentFoldedEqualsTheFoldedTextReadBack) {
    for (const char* value : {"2/29/2004 6:07:08 PM", "12/31/1999", "2004-01-31 00:00:59", "12:30:45.25 PM",
                              "7:05:09 AM", "1/1/0100 11:59:59 PM"})
        for (int r = -1; r <= 5; ++r) {
            const auto moment = parseTimeStamp(value);
            ASSERT_TRUE(moment) << value;
            // Folding the parsed moment and folding the text are two routes to one result, so a
            // change to either must be made in both. The range of r takes in -1 and 5, where
            // nothing is folded away.
            EXPECT_EQ(foldTimeStamp(*moment, r), parseDateTime(NormalizeTimeStamp(value, r)).value())
                << value << " " << r;
        }
    EXPECT_FALSE(parseTimeStamp("Deer"));
    EXPECT_FALSE(parseTimeStamp("1.5"));
}

TEST(NormalizeTimeStamp, RemovesOnlyTheFractionOfSeconds) {
    // The fraction goes only after a full hour, minute and second: "12:30.5" has a single colon
    // and stays whole. Resolution -1 is used so that no folding hides what was removed.
    const std::pair<const char*, const char*> cases[] = {
        {"12:30:45.25 PM", "12:30:45 PM"},
        {"12:30:45.25PM", "12:30:45PM"},
        {"2004-03-01 12:30:45.5", "2004-03-01 12:30:45"},
        {"2004-03-01 12:30:45", "2004-03-01 12:30:45"},
        // Dates written with dots and plain numbers keep their dots.
        {"1.3.2004", "1.3.2004"},
        {"1.3.2004 12:30:45.5", "1.3.2004 12:30:45"},
        {"2.5", "2.5"},
        {"12:30.5", "12:30.5"},
    };
    for (const auto& [value, result] : cases) EXPECT_EQ(NormalizeTimeStamp(value, -1), result) << value;
    EXPECT_EQ(NormalizeTimeStamp("1.3.2004 12:30:45.5", 2), "12:30:45");
    // Dotted dates are read month first, so 1.3.2004 is January 3.
    EXPECT_EQ(NormalizeTimeStamp("1.3.2004", 0), "00:00:00 Jan/03/2000");
}

TEST(FormatTimeStamp, CaptionsByResolution) {
    const std::pair<int, const char*> cases[] = {
        {0, "Jan/15 14:05:09"}, {1, "15 14:05:09"}, {2, "14:05:09"}, {3, "05:09"},
        {4, "09"},              {5, "1/15/2004 2:05:09 PM"},         {-1, "1/15/2004 2:05:09 PM"},
    };
    for (const auto& [r, text] : cases) {
        // The text and the DateTime forms must give the same caption. For 5 and -1 the text comes
        // back as it stands, and this input is already written the way a general date is.
        EXPECT_EQ(FormatTimeStamp("1/15/2004 2:05:09 PM", r), text) << r;
        EXPECT_EQ(FormatTimeStamp(at(2004, 1, 15, 14, 5, 9), r), text) << r;
    }
    EXPECT_EQ(FormatTimeStamp("14:05:09", 3), "05:09");
    EXPECT_EQ(FormatTimeStamp("2004-01-15", -1), "2004-01-15");  // the text as it stands
    EXPECT_EQ(FormatTimeStamp("Deer", 2), "Deer");
}

}  // namespace
}  // namespace vorda
