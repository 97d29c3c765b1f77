/*
 * Checks the panel that turns a start date, an end date, an increment and a unit into a step
 * request. The tests set the texts of the boxes, then call the lost-focus handlers or emit the
 * signal a user's choice would send, since that is when the panel corrects its boxes and day
 * lists. Correcting and reading are separate: request() works from the texts as they stand and
 * answers with either a request or a refusal. A text may therefore be shown that its list does not
 * hold, and several tests rely on this.
 */
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/shell/PickOnlyCombo.h"
#include "app/timestep/DateRangePanel.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

QStringList itemsOf(const PickOnlyComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

// Chooses an item as a user would. Qt does not emit activated() when code sets the index, so it is
// emitted here by hand. The item must be in the list, as findText() gives -1 for one that is not.
void choose(PickOnlyComboBox& box, const QString& item) {
    box.setCurrentIndex(box.findText(item));
    emit box.activated(box.currentIndex());
}

class DateRangePanelTest : public ::testing::Test {
protected:
    ScriptedPlatform ui;
    // Parent of the panel, so it is declared first and destroyed last.
    QWidget frame;
    DateRangePanel panel{&frame};
};

TEST_F(DateRangePanelTest, InitialValuesAndLists) {
    EXPECT_EQ(panel.YS->text(), QStringLiteral("2004"));
    EXPECT_EQ(panel.YS->maxLength(), 4);
    EXPECT_EQ(panel.YE->maxLength(), 4);
    EXPECT_EQ(panel.txtTSI->maxLength(), 6);
    EXPECT_EQ(panel.MS->text(), QStringLiteral("January"));
    EXPECT_EQ(panel.MS->count(), 12);
    EXPECT_EQ(panel.MEe->itemText(11), QStringLiteral("December"));
    EXPECT_EQ(panel.DS->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.DE->text(), QStringLiteral("10"));
    EXPECT_EQ(panel.DS->count(), 31);
    EXPECT_EQ(itemsOf(*panel.hs).size(), 24);
    EXPECT_EQ(itemsOf(*panel.se).last(), QStringLiteral("59"));
    // The time boxes show 0 but stay disabled until setExtended(true).
    for (PickOnlyComboBox* box : {panel.hs, panel.ns, panel.ss, panel.he, panel.ne, panel.se}) {
        EXPECT_EQ(box->text(), QStringLiteral("0"));
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_EQ(panel.txtTSI->text(), QStringLiteral("1"));
    EXPECT_EQ(itemsOf(*panel.UnitTSI), (QStringList{"Year", "Month", "Day"}));
    EXPECT_EQ(panel.UnitTSI->text(), QStringLiteral("Day"));
    // The boxes can also be found under the parent by object name, which equals the member's name.
    EXPECT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("YE")), panel.YE);
}

TEST_F(DateRangePanelTest, DayListFollowsMonthAndYear) {
    // The starting year 2004 is a leap year, so February has 29 days and the chosen 31 comes down
    // to 29.
    panel.DS->setText(QStringLiteral("31"));
    choose(*panel.MS, QStringLiteral("February"));
    EXPECT_EQ(panel.DS->count(), 29);
    EXPECT_EQ(panel.DS->text(), QStringLiteral("29"));

    // The box accepts 31 although its list now ends at 29. Leaving the year box then rebuilds the
    // list for 2005, which has 28 days in February, and brings the day down again.
    panel.DS->setText(QStringLiteral("31"));
    panel.YS->setText(QStringLiteral("2005"));
    panel.YS_LostFocus();
    EXPECT_EQ(panel.DS->count(), 28);
    EXPECT_EQ(panel.DS->text(), QStringLiteral("28"));

    // A day that fits both the old and the new month is kept.
    panel.DS->setText(QStringLiteral("12"));
    choose(*panel.MS, QStringLiteral("December"));
    EXPECT_EQ(panel.DS->count(), 31);
    EXPECT_EQ(panel.DS->text(), QStringLiteral("12"));

    // The end row alone follows its own month.
    choose(*panel.MEe, QStringLiteral("April"));
    EXPECT_EQ(panel.DE->count(), 30);
    EXPECT_EQ(panel.DE->text(), QStringLiteral("10"));
    EXPECT_EQ(panel.DS->count(), 31);
}

TEST_F(DateRangePanelTest, YearsThatAreNoNumberAreResetOnceAndBothAreChecked) {
    panel.YS->setText(QStringLiteral("abc"));
    panel.YE->setText(QStringLiteral("x"));
    // Both messages come out of the one choice of a month below, start before end, so they are
    // queued first and in that order.
    ui.expectMessage(QString::fromLatin1(kBadStartingYearMessage))
        .expectMessage(QString::fromLatin1(kBadEndingYearMessage));
    choose(*panel.MS, QStringLiteral("February"));
    EXPECT_EQ(panel.YS->text(), QStringLiteral("0"));
    EXPECT_EQ(panel.YE->text(), QStringLiteral("0"));
    EXPECT_EQ(panel.DS->count(), 29);  // "0" is the year 2000
    EXPECT_EQ(panel.DS->text(), QStringLiteral("1"));
}

TEST_F(DateRangePanelTest, ANumberThatFormsNoYearEndsAfterOneRepeat) {
    // A number as far as the check goes, so no message is expected and the text stays. The day
    // list shrinks to 29 but the 30 is not brought down, and it is request() that turns the date
    // away.
    panel.YS->setText(QStringLiteral("-5"));
    panel.DS->setText(QStringLiteral("30"));
    choose(*panel.MS, QStringLiteral("February"));
    EXPECT_EQ(panel.YS->text(), QStringLiteral("-5"));
    EXPECT_EQ(panel.DS->count(), 29);
    EXPECT_EQ(panel.DS->text(), QStringLiteral("30"));
    EXPECT_EQ(panel.request(false).refusal, kStartNotDateMessage);
}

TEST_F(DateRangePanelTest, IncrementCheck) {
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Whole
    // numbers keep their text, even the leading space of " 7", while a text that is no number, or
    // an empty one, brings the message and becomes 1.
    const struct {
        const char* typed;
        const char* after;
        bool message;
    } cases[] = {
        {"2.5", "2", false}, {"3.5", "4", false}, {"-1.5", "-2", false}, {"0", "0", false},
        {"-3", "-3", false}, {" 7", " 7", false}, {"x", "1", true},      {"", "1", true},
    };
    for (const auto& c : cases) {
        if (c.message) ui.expectMessage(QString::fromLatin1(kIncrementNotNumberMessage));
        panel.txtTSI->setText(QString::fromLatin1(c.typed));
        panel.txtTSI_LostFocus();
        EXPECT_EQ(panel.txtTSI->text(), QString::fromLatin1(c.after)) << c.typed;
        // Checked in each round, so a message that did not come is charged to its own case.
        ui.verifyAllAnswered();
    }
}

TEST_F(DateRangePanelTest, ExtendedAddsTimeUnitsAndClearingKeepsTheUnitShown) {
    panel.setExtended(true);
    EXPECT_EQ(itemsOf(*panel.UnitTSI), (QStringList{"Year", "Month", "Day", "Hour", "Minute", "Second"}));
    EXPECT_TRUE(panel.hs->isEnabled());
    EXPECT_TRUE(panel.se->isEnabled());
    choose(*panel.UnitTSI, QStringLiteral("Minute"));
    panel.setExtended(false);
    EXPECT_EQ(itemsOf(*panel.UnitTSI), (QStringList{"Year", "Month", "Day"}));
    EXPECT_EQ(panel.UnitTSI->text(), QStringLiteral("Minute"));
    EXPECT_FALSE(panel.ns->isEnabled());
    // The unit is read from the text, so Minute still counts after it has left the list.
    EXPECT_EQ(panel.request(false).request->unit, DateUnit::Minute);
    // Code may show a unit the list no longer holds, before it ticks Extended.
    panel.UnitTSI->setText(QStringLiteral("Hour"));
    EXPECT_EQ(panel.UnitTSI->text(), QStringLiteral("Hour"));
    // Hour is not among the three units listed, so no item is selected.
    EXPECT_EQ(panel.UnitTSI->currentIndex(), -1);
    panel.setExtended(true);
    EXPECT_EQ(panel.UnitTSI->text(), QStringLiteral("Hour"));
    // The refilled list selects the text shown: Year is 0, Month 1, Day 2 and Hour 3.
    EXPECT_EQ(panel.UnitTSI->currentIndex(), 3);
}

TEST_F(DateRangePanelTest, PickOnlyBoxesDiscardTyping) {
    EXPECT_TRUE(panel.MS->lineEdit()->isReadOnly());
    EXPECT_TRUE(panel.UnitTSI->lineEdit()->isReadOnly());
    QWidget other;
    DateRangePanel typed(&other, {.allUnits = true,
                                  .timeBoxesEnabled = true,
                                  .typedUnit = true,
                                  .checkIncrement = true,
                                  .startRowOnly = true});
    EXPECT_FALSE(typed.UnitTSI->lineEdit()->isReadOnly());
    EXPECT_EQ(typed.UnitTSI->count(), 6);
    EXPECT_TRUE(typed.hs->isEnabled());
    // With startRowOnly the end row is not built, so its pointers must be tested before use.
    EXPECT_EQ(typed.YE, nullptr);
    // Has no effect on a panel made with all units and enabled time boxes.
    typed.setExtended(false);
    EXPECT_TRUE(typed.hs->isEnabled());
    EXPECT_EQ(typed.UnitTSI->count(), 6);
}

TEST_F(DateRangePanelTest, RequestFromTheTexts) {
    const DateRangePanel::Reading plain = panel.request(false);
    // Stops the test here if the request was refused, as the lines below dereference it.
    ASSERT_TRUE(plain.request);
    EXPECT_EQ(plain.request->startText, "January 1, 2004");
    EXPECT_EQ(plain.request->endText, "January 10, 2004");
    EXPECT_EQ(plain.request->unit, DateUnit::Day);
    EXPECT_EQ(plain.request->increment, 1);
    // The hour enters the text only through request(true), which puts "5:0:0 " before the date.
    panel.hs->setText(QStringLiteral("5"));
    const DateRangePanel::Reading timed = panel.request(true);
    ASSERT_TRUE(timed.request);
    EXPECT_EQ(timed.request->startText, "5:0:0 January 1, 2004");
    EXPECT_EQ(timed.request->start, DateTime::fromParts(2004, 1, 1, 5).value());

    panel.UnitTSI->setText(QStringLiteral("Fortnight"));
    EXPECT_EQ(panel.request(false).refusal, kNoUnitMessage);
    // A unit passed in takes the place of the box's text, so Fortnight no longer matters.
    EXPECT_EQ(panel.request(false, DateUnit::Month).request->unit, DateUnit::Month);
    // Restored so that the next refusal is about the end date, January 32, and not the unit.
    panel.UnitTSI->setText(QStringLiteral("Day"));
    panel.DE->setText(QStringLiteral("32"));
    EXPECT_EQ(panel.request(false).refusal, kEndNotDateMessage);
}

}  // namespace
}  // namespace vorda
