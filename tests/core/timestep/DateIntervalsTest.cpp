/*
 * Checks how a pair of dates, a unit and an increment become a list of date labels, and how the
 * wizard panel's texts become moments. Most interval cases go through request(), which derives the
 * texts from the same moments it passes on, so texts and moments agree. buildDateIntervals() then
 * either returns labels with matching moments or throws a refusal, which refusal() turns into a
 * comparable string. The panel tests at the end cover the text and calendar helpers on their own,
 * including the ones request() relies on.
 */
#include "core/timestep/DateIntervals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorda {
namespace {

// Omitted time parts mean midnight. The test dates must be real ones, since value() is taken
// without a check.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

// A request as the wizard's panel makes it: texts in the panel's form, with the time when extended.
DateIntervalRequest request(DateTime start, DateTime end, double increment, DateUnit unit, bool extended = false) {
    // Captures extended by value, so the start and end texts are always made in the same form.
    auto text = [extended](const DateTime& t) {
        // The fields run year, month name, day, hour, minute, second, although the finished text
        // puts the month first.
        PanelDateTexts row{std::to_string(t.year()), std::string(monthName(t.month())), std::to_string(t.day()),
                           std::to_string(t.hour()),  std::to_string(t.minute()),        std::to_string(t.second())};
        return panelDateText(row, extended);
    };
    // The unit comes before the increment here, the reverse of this function's own parameters.
    return {start, end, text(start), text(end), unit, increment};
}

// Gives the refusal's message, or "(built)" when the request was accepted, so an unexpected
// success shows up as a readable mismatch. Other exception types are not caught and fail the test
// by themselves.
std::string refusal(const DateIntervalRequest& r, const DateIntervalOptions& options = {}) {
    try {
        buildDateIntervals(r, options);
    } catch (const DateIntervalRefused& e) {
        return e.what();
    }
    return "(built)";
}

// The label count is the difference in units divided by the increment, plus one for the start,
// with halves rounded to the even number. January 1 to 12 by 3 days gives 11/3 + 1 = 4.67, so 5
// labels; the fifth would be January 13 and becomes the 12th.
TEST(DateIntervals, LabelsOfTheCalendar) {
    struct Case {
        const char* what;
        DateIntervalRequest request;
        std::vector<std::string> labels;
        // True when the end was added as an extra label, false when the last label was replaced by
        // the end or already equal to it.
        bool appended;
    };
    // The step counts in the names include the start: January 1 to 6 by 2 days is 5/2 + 1 = 3.5.
    // An end exactly half a step past the last label replaces it, as 2:30 replaces 2:00; only a
    // greater distance appends. With 2.5 days the count is 6/2.5 + 1 = 3.4, so 3 labels two days
    // apart, and January 7 lies a full step past the 5th and is added.
    const Case cases[] = {
        {"initial values", request(at(2004, 1, 1), at(2004, 1, 10), 1, DateUnit::Day),
         {"1/1/2004", "1/2/2004", "1/3/2004", "1/4/2004", "1/5/2004", "1/6/2004", "1/7/2004", "1/8/2004", "1/9/2004",
          "1/10/2004"},
         false},
        {"last label beyond the end is replaced", request(at(2004, 1, 1), at(2004, 1, 12), 3, DateUnit::Day),
         {"1/1/2004", "1/4/2004", "1/7/2004", "1/10/2004", "1/12/2004"},
         false},
        {"last label short of the end is replaced", request(at(2004, 1, 1), at(2004, 1, 11), 3, DateUnit::Day),
         {"1/1/2004", "1/4/2004", "1/7/2004", "1/11/2004"},
         false},
        {"end more than half a step away is added", request(at(2004, 2, 1), at(2004, 6, 20), 1, DateUnit::Month),
         {"2/1/2004", "3/1/2004", "4/1/2004", "5/1/2004", "6/1/2004", "6/20/2004"},
         true},
        {"backwards in time", request(at(2004, 1, 10), at(2004, 1, 1), 1, DateUnit::Day),
         {"1/10/2004", "1/9/2004", "1/8/2004", "1/7/2004", "1/6/2004", "1/5/2004", "1/4/2004", "1/3/2004", "1/2/2004",
          "1/1/2004"},
         false},
        {"a negative increment steps towards the end", request(at(2004, 1, 1), at(2004, 1, 5), -2, DateUnit::Day),
         {"1/1/2004", "1/3/2004", "1/5/2004"},
         false},
        {"3.5 steps round to 4", request(at(2004, 1, 1), at(2004, 1, 6), 2, DateUnit::Day),
         {"1/1/2004", "1/3/2004", "1/5/2004", "1/6/2004"},
         false},
        {"2.5 steps round to 2", request(at(2004, 1, 1), at(2004, 1, 4), 2, DateUnit::Day),
         {"1/1/2004", "1/4/2004"},
         false},
        {"months clip to the month's end and chain", request(at(2004, 1, 31), at(2004, 4, 29), 1, DateUnit::Month),
         {"1/31/2004", "2/29/2004", "3/29/2004", "4/29/2004"},
         false},
        {"hourly labels carry their time", request(at(2004, 1, 1), at(2004, 1, 1, 3), 1, DateUnit::Hour, true),
         {"1/1/2004", "1/1/2004 1:00:00 AM", "1/1/2004 2:00:00 AM", "1/1/2004 3:00:00 AM"},
         false},
        // A fitted end keeps its time of day, so it never reads as earlier than the label before it.
        {"fitted hourly end", request(at(2004, 1, 1), at(2004, 1, 1, 2, 30), 1, DateUnit::Hour, true),
         {"1/1/2004", "1/1/2004 1:00:00 AM", "1/1/2004 2:30:00 AM"},
         false},
        {"a fractional increment steps by whole units", request(at(2004, 1, 1), at(2004, 1, 7), 2.5, DateUnit::Day),
         {"1/1/2004", "1/3/2004", "1/5/2004", "1/7/2004"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DateIntervals built = buildDateIntervals(c.request);
        EXPECT_EQ(built.labels, c.labels);
        EXPECT_EQ(built.endAppended, c.appended);
        // Has to stop the test on a mismatch, because the loop below indexes moments by the
        // labels' size.
        ASSERT_EQ(built.moments.size(), built.labels.size());
        // Each label must be the printed form of its moment, so fitting the end has to change both
        // together.
        for (std::size_t k = 0; k < built.labels.size(); ++k)
            EXPECT_EQ(formatGeneralDate(built.moments[k]), built.labels[k]) << k;
    }
}

TEST(DateIntervals, RefusalsCarryTheirMessages) {
    // The moments are five hours apart but the texts are equal, and the texts decide. The request
    // is written out by hand because the message must come from that comparison, not from the
    // moments.
    const DateIntervalRequest same{at(2004, 1, 1), at(2004, 1, 1, 5), "January 1, 2004", "January 1, 2004",
                                   DateUnit::Day, 1};
    struct Case {
        const char* what;
        DateIntervalRequest request;
        std::string message;
    };
    // One day by 3 gives 1/3 + 1 = 1.33, a single label, which is refused. January 1, 2004 to June
    // 4, 2007 is 1250 days or 30000 hours, hence 30001 steps. In the last case 11/7 + 1 rounds to
    // 3 labels, and the third falls in March 10000; it is refused although fitting would have put
    // the end in its place.
    const Case cases[] = {
        {"equal texts", same, kSameDatesMessage},
        {"no unit boundary", request(at(2004, 1, 1), at(2004, 6, 5), 1, DateUnit::Year), kSingleStepMessage},
        {"range shorter than half a step", request(at(2004, 1, 1), at(2004, 1, 2), 3, DateUnit::Day),
         kSingleStepMessage},
        {"increment 0", request(at(2004, 1, 1), at(2004, 1, 10), 0, DateUnit::Day), kTooManyStepsMessage},
        {"increment rounding to 0 units", request(at(2004, 1, 1), at(2004, 1, 10), 0.4, DateUnit::Day),
         kTooManyStepsMessage},
        {"30001 steps", request(at(2004, 1, 1), at(2007, 6, 4), 1, DateUnit::Hour, true), kTooManyStepsMessage},
        {"labels beyond 9999", request(at(9999, 1, 1), at(9999, 12, 31), 7, DateUnit::Month), kStepsOutOfRangeMessage},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.request), c.message) << c.what;
}

TEST(DateIntervals, ThirtyThousandStepsAreAcceptedAndTheEndFittingMayAddOneMore) {
    // 1249 days and 23 hours are 29999 hours, plus the start 30000: exactly the default limit,
    // which is still accepted.
    const DateIntervals hourly = buildDateIntervals(request(at(2004, 1, 1), at(2007, 6, 3, 23), 1, DateUnit::Hour, true));
    ASSERT_EQ(hourly.labels.size(), 30000u);
    EXPECT_EQ(hourly.labels.back(), "6/3/2007 11:00:00 PM");

    // 29999 whole hours and 59 minutes: 30000 labels, the end more than half an hour past the last.
    const DateIntervals longer =
        buildDateIntervals(request(at(2004, 1, 1), at(2007, 6, 3, 23, 59), 1, DateUnit::Hour, true));
    // The limit applies to the count before the end is fitted, so the result may hold one label
    // more than the limit.
    ASSERT_EQ(longer.labels.size(), 30001u);
    EXPECT_TRUE(longer.endAppended);
    EXPECT_EQ(longer.labels.back(), "6/3/2007 11:59:00 PM");
}

TEST(DateIntervals, OptionsOfTheOtherIntervalLists) {
    const DateIntervalRequest sameYear = request(at(2004, 1, 1), at(2004, 6, 5), 1, DateUnit::Year);
    DateIntervalOptions silent;
    // Instead of the single-step refusal, a range that crosses no unit boundary gives just the
    // start.
    silent.zeroDifference = ZeroDifference::StartAlone;
    EXPECT_EQ(buildDateIntervals(sameYear, silent).labels, std::vector<std::string>{"1/1/2004"});

    DateIntervalOptions dateOnly;
    // The fitted end loses its 2:30 in the label and in the moment alike, so both fall back to
    // midnight.
    dateOnly.fittedEnd = FittedEndForm::DateOnly;
    const DateIntervals fitted =
        buildDateIntervals(request(at(2004, 1, 1), at(2004, 1, 1, 2, 30), 1, DateUnit::Hour, true), dateOnly);
    EXPECT_EQ(fitted.labels.back(), "1/1/2004");
    EXPECT_EQ(fitted.moments.back(), at(2004, 1, 1));

    DateIntervalOptions limit;
    // The limit is inclusive and counts labels: January 1 to 6 needs six and is refused, January 1
    // to 5 needs five and passes.
    limit.maxSteps = 5;
    EXPECT_EQ(refusal(request(at(2004, 1, 1), at(2004, 1, 6), 1, DateUnit::Day), limit), kTooManyStepsMessage);
    EXPECT_EQ(buildDateIntervals(request(at(2004, 1, 1), at(2004, 1, 5), 1, DateUnit::Day), limit).labels.size(), 5u);

    DateIntervalOptions roundTrip;
    // The first label is taken one step forward and back again: January 31 clips to February 29,
    // and a month back from there is January 29.
    roundTrip.firstLabelRoundTrip = true;
    const DateIntervals monthly =
        buildDateIntervals(request(at(2004, 1, 31), at(2004, 3, 31), 1, DateUnit::Month), roundTrip);
    EXPECT_EQ(monthly.labels.front(), "1/29/2004");
}

TEST(DateIntervals, SpansBeyondThe32BitSecondsStayExact) {
    // About 100 years in yearly steps: the fitting counts seconds past 2^31 without overflow.
    const DateIntervals years = buildDateIntervals(request(at(1900, 1, 1), at(2000, 8, 1), 1, DateUnit::Year));
    // 100 year boundaries plus the start make 101 labels up to 1/1/2000; the end is seven months
    // later, more than half a year, and becomes the 102nd.
    ASSERT_EQ(years.labels.size(), 102u);
    EXPECT_EQ(years.labels[100], "1/1/2000");
    EXPECT_EQ(years.labels[101], "8/1/2000");
    EXPECT_TRUE(years.endAppended);
}

TEST(PanelDates, TextsAndMoments) {
    PanelDateTexts row{"2004", "January", "1", "0", "0", "0"};
    EXPECT_EQ(panelDateText(row, true), "0:0:0 January 1, 2004");
    EXPECT_EQ(panelDateText(row, false), "January 1, 2004");
    // Without the extended form the time fields are ignored, so hour 13 still gives midnight.
    row.hour = "13";
    EXPECT_EQ(panelDate(row, true), at(2004, 1, 1, 13));
    EXPECT_EQ(panelDate(row, false), at(2004, 1, 1));

    struct Case {
        PanelDateTexts row;
        std::optional<DateTime> moment;
    };
    // A row that does not form a real date and time gives no moment instead of being adjusted:
    // February 29 is taken in 2000 but not in 2005, and hour 24 is out of range.
    const Case cases[] = {
        {{"0", "February", "29", "0", "0", "0"}, at(2000, 2, 29)},
        {{"99", "March", "1", "0", "0", "0"}, at(1999, 3, 1)},
        {{"abc", "March", "1", "0", "0", "0"}, std::nullopt},
        {{"-5", "March", "1", "0", "0", "0"}, std::nullopt},
        {{"2005", "February", "29", "0", "0", "0"}, std::nullopt},
        {{"2004", "Hour", "1", "0", "0", "0"}, std::nullopt},
        {{"2004", "March", "", "0", "0", "0"}, std::nullopt},
        {{"2004", "March", "1", "24", "0", "0"}, std::nullopt},
        {{"2004", "March", "1", "x", "0", "0"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(panelDate(c.row, true), c.moment) << panelDateText(c.row, true);
}

TEST(PanelDates, YearsMonthsAndUnits) {
    // Years 0 to 29 belong to the 2000s and 30 to 99 to the 1900s; from 100 to 9999 they stand as
    // written. Surrounding blanks are accepted, but signs, fractions and larger numbers are not.
    const std::pair<const char*, std::optional<int>> years[] = {
        {"0", 2000},  {"29", 2029},     {"30", 1930},         {"99", 1999},         {" 2004 ", 2004},
        {"100", 100}, {"9999", 9999},   {"10000", std::nullopt}, {"-5", std::nullopt}, {"1.5", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& [text, year] : years) EXPECT_EQ(readYearText(text), year) << text;

    EXPECT_EQ(daysInMonth(2004, 2), 29);
    EXPECT_EQ(daysInMonth(2005, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    // Divisible by 100 but not by 400, so 1900 is no leap year, while 2000 is.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2004, 12), 31);
    EXPECT_EQ(daysInMonth(2004, 4), 30);

    for (DateUnit u : {DateUnit::Year, DateUnit::Month, DateUnit::Day, DateUnit::Hour, DateUnit::Minute,
                       DateUnit::Second})
        EXPECT_EQ(dateUnitOfName(dateUnitName(u)), u);
    EXPECT_EQ(dateUnitName(DateUnit::Minute), "Minute");
    // Unit names are matched with their case, so only "Day" is found.
    EXPECT_EQ(dateUnitOfName("day"), std::nullopt);
}

}  // namespace
}  // namespace vorda
