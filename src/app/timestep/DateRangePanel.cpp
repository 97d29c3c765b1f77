/*
 * Builds the date controls inside a parent widget, keeps each row's day list matched to its month
 * and year, and turns the texts shown into a calendar request. A month click arrives through a
 * connected signal and a year box losing focus through the event filter; both end in the same
 * rebuild of the day list. The end row's pointers stay null when the panel is built with the start
 * row only, so the code shared by both rows tests for null. Nothing is cached between edits: a
 * request reads the texts as they stand at the call.
 */
#include "app/timestep/DateRangePanel.h"

#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <cmath>

#include "app/shell/PickOnlyCombo.h"
#include "core/shell/NumberText.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// In twips, like the other literal positions here; twipsRect turns them into pixels.
constexpr int kComboHeight = 315;

// Both ends are included, so numbers(0, 59) gives sixty entries; from greater than to gives an
// empty list.
QStringList numbers(int from, int to) {
    QStringList items;
    for (int i = from; i <= to; ++i) items << QString::number(i);
    return items;
}

// Month m must stand at list position m - 1: the day list code finds the month number by adding 1
// to a position in this list.
QStringList months() {
    QStringList items;
    for (int m = 1; m <= 12; ++m) items << QString::fromLatin1(monthName(m).data(), static_cast<int>(monthName(m).size()));
    return items;
}

// The time units must stay the last three entries, because setExtended takes them off again from
// the end of the list and tells the two states apart by the counts 3 and 6.
QStringList units(bool all) {
    QStringList items = {QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day")};
    if (all) items << QStringLiteral("Hour") << QStringLiteral("Minute") << QStringLiteral("Second");
    return items;
}

// A missing box reads as an empty text, which lets endTexts and rebuildDays run on a panel without
// an end row.
std::string text(const QLineEdit* box) { return box ? box->text().toStdString() : std::string(); }
std::string text(const PickOnlyComboBox* box) { return box ? box->text().toStdString() : std::string(); }

QLabel* label(QWidget* parent, const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(twipsRect(left, top, width, 255));
    return l;
}

}  // namespace

// The controls are children of parent, not of the panel, so Qt deletes them with the parent; the
// panel only points to them. The rows come before the increment row, and each createRow call sets
// the pointers of its own row.
DateRangePanel::DateRangePanel(QWidget* parent, DateRangePanelOptions options)
    : QObject(parent), options_(options) {
    setObjectName(QStringLiteral("DateRangePanel"));
    createRow(parent, Row::Start);
    if (!options_.startRowOnly) createRow(parent, Row::End);

    lblIncrement = label(parent, QStringLiteral("Time Step Increment:"), 120, 1620, 1680);
    txtTSI = new QLineEdit(QStringLiteral("1"), parent);
    txtTSI->setObjectName(QStringLiteral("txtTSI"));
    txtTSI->setMaxLength(6);
    txtTSI->setGeometry(twipsRect(1800, 1560, 735, 285));
    // The filter is installed whatever checkIncrement says; eventFilter looks at that option when
    // the box loses focus.
    txtTSI->installEventFilter(this);
    UnitTSI = new PickOnlyComboBox(parent);
    UnitTSI->setObjectName(QStringLiteral("UnitTSI"));
    UnitTSI->setGeometry(twipsRect(2640, 1560, 1335, kComboHeight));
    UnitTSI->addItems(units(options_.allUnits));
    UnitTSI->setText(QStringLiteral("Day"));
    UnitTSI->setTypingAllowed(options_.typedUnit);
}

// Makes one row's label, headings and boxes and stores them in the members of that row. The start
// and end rows share their columns and differ in height, object names, first day and the last
// heading. The first values give 1 January 2004 and 10 January 2004, and the day list of 31
// entries fits that January without a rebuild.
void DateRangePanel::createRow(QWidget* parent, Row row) {
    const bool start = row == Row::Start;
    const int top = start ? 480 : 1080;
    const int headings = start ? 240 : 840;
    auto name = [start](const char* s, const char* e) { return QString::fromLatin1(start ? s : e); };

    (start ? lblStart : lblEnd) = label(parent, start ? QStringLiteral("Start:") : QStringLiteral("End:"), 120, top, 555);
    // One label at a time: GCC 12 at -O2 ended the captions' lifetimes early when the six calls were a
    // braced list assigned through a conditional, and the window crashed in a release build.
    struct Heading {
        const char* caption;
        int left;
        int width;
    };
    static constexpr std::array<Heading, 6> kHeadings{{{"Year:", 720, 855},
                                                       {"Month:", 1800, 1215},
                                                       {"Day:", 3495, 480},
                                                       {"Hour:", 4305, 600},
                                                       {"Minute:", 5130, 735},
                                                       {"Second:", 6000, 735}}};
    std::array<QLabel*, 6>& captions = start ? startHeadings_ : endHeadings_;
    for (std::size_t k = 0; k < kHeadings.size(); ++k) {
        QString caption = QString::fromLatin1(kHeadings[k].caption);
        if (start && k + 1 == kHeadings.size()) caption.chop(1);  // the start row's "Second" has no colon
        captions[k] = label(parent, caption, kHeadings[k].left, headings, kHeadings[k].width);
    }

    auto* year = new QLineEdit(QStringLiteral("2004"), parent);
    year->setObjectName(name("YS", "YE"));
    // Four characters also admit texts that are no year, such as "-5" or "abc"; rebuildDays deals
    // with them when the box is left.
    year->setMaxLength(4);
    year->setGeometry(twipsRect(720, top, 855, 285));
    year->installEventFilter(this);

    auto combo = [&](const QString& objectName, const QStringList& items, const QString& initial, int left, int width) {
        auto* box = new PickOnlyComboBox(parent);
        box->setObjectName(objectName);
        box->setGeometry(twipsRect(left, top, width, kComboHeight));
        box->addItems(items);
        box->setText(initial);
        return box;
    };
    auto* month = combo(name("MS", "MEe"), months(), QStringLiteral("January"), 1800, 1455);
    auto* day = combo(name("DS", "DE"), numbers(1, 31), start ? QStringLiteral("1") : QStringLiteral("10"), 3360, 615);
    auto* hour = combo(name("hs", "he"), numbers(0, 23), QStringLiteral("0"), 4140, 735);
    auto* minute = combo(name("ns", "ne"), numbers(0, 59), QStringLiteral("0"), 5040, 735);
    auto* second = combo(name("ss", "se"), numbers(0, 59), QStringLiteral("0"), 6000, 735);
    // Without this option the lists stay disabled until setExtended(true).
    for (PickOnlyComboBox* t : {hour, minute, second}) t->setEnabled(options_.timeBoxesEnabled);

    if (start) {
        // The members are set before the month's signal is connected, and the lists are already
        // filled by then, so no click can reach rebuildDays while the row's pointers are null.
        YS = year, MS = month, DS = day, hs = hour, ns = minute, ss = second;
        connect(MS, &PickOnlyComboBox::Click, this, handlerSlot("MS_Click", [this] { MS_Click(); }));
    } else {
        YE = year, MEe = month, DE = day, he = hour, ne = minute, se = second;
        connect(MEe, &PickOnlyComboBox::Click, this, handlerSlot("MEe_Click", [this] { MEe_Click(); }));
    }
}

// Measures all seven columns first, then places them from left to right, and last sets the
// increment row, which takes its position from the new year column. Only x and width change for
// the rows; y and height stay.
int DateRangePanel::fitTo(int width) {
    const int margin = twipsToPixels(120);
    struct Column {
        QWidget* start;
        QWidget* end;
        QLabel* startHeading;
        QLabel* endHeading;
    };
    const bool both = YE != nullptr;
    std::array<Column, 7> columns{{{lblStart, lblEnd, nullptr, nullptr},
                                   {YS, YE, startHeadings_[0], endHeadings_[0]},
                                   {MS, MEe, startHeadings_[1], endHeadings_[1]},
                                   {DS, DE, startHeadings_[2], endHeadings_[2]},
                                   {hs, he, startHeadings_[3], endHeadings_[3]},
                                   {ns, ne, startHeadings_[4], endHeadings_[4]},
                                   {ss, se, startHeadings_[5], endHeadings_[5]}}};
    // A year box holds four digits; a list shows its longest entry beside its arrow; a caption its text.
    auto needed = [](QWidget* w) {
        if (!w) return 0;
        // Five zeros leave one digit of slack over the four the box accepts; the 8 pixels allow
        // for the frame.
        if (auto* box = qobject_cast<QLineEdit*>(w)) return box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8;
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            // The style tells how much of the list's present width the text field gets. The rest,
            // arrow and frame, does not depend on the text, so it is added to the widest entry: a
            // list 80 wide with a field of 58 and a widest entry of 40 needs 40 + 22 + 8 = 70.
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            int widest = 0;
            for (int i = 0; i < list->count(); ++i)
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
            return widest + list->width() - field.width() + 8;
        }
        return w->sizeHint().width();
    };
    std::array<int, 7> widths{};
    int total = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        // One width serves a whole column, so the start box, the end box and both headings stay
        // aligned whichever of them is widest.
        widths[c] = std::max({needed(col.start), both ? needed(col.end) : 0, needed(col.startHeading),
                              both ? needed(col.endHeading) : 0});
        total += widths[c];
    }
    // Seven columns have six gaps. With a width of 600, a margin of 8 and columns totalling 500,
    // each gap is (600 - 16 - 500) / 6 = 14. In a frame too narrow the gap stays at 2 and the row
    // runs past the right edge instead of overlapping.
    const int gap = std::max(2, (width - 2 * margin - total) / static_cast<int>(columns.size() - 1));
    int left = margin;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        for (QWidget* w : {col.start, col.end, static_cast<QWidget*>(col.startHeading), static_cast<QWidget*>(col.endHeading)})
            if (w) w->setGeometry(left, w->y(), widths[c], w->height());
        left += widths[c] + gap;
    }
    // The increment row: its caption, the number and the unit side by side.
    const int captionWidth = lblIncrement->sizeHint().width();
    lblIncrement->setGeometry(margin, lblIncrement->y(), captionWidth, lblIncrement->height());
    // Must follow the loop above, since it reads the year box's new place. The number lines up
    // under the year unless the caption reaches further.
    const int numberLeft = std::max(margin + captionWidth + gap, YS->x());
    txtTSI->setGeometry(numberLeft, txtTSI->y(), std::max(needed(txtTSI), txtTSI->width()), txtTSI->height());
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the first one
    // after it.
    UnitTSI->setGeometry(txtTSI->geometry().right() + 1 + gap, UnitTSI->y(), needed(UnitTSI), UnitTSI->height());
    return UnitTSI->geometry().right() + 1;
}

// Acts on the loss of focus but passes the event on, so the box still does its own focus handling.
bool DateRangePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == YS) YS_LostFocus();
        else if (watched == YE) YE_LostFocus();
        else if (watched == txtTSI && options_.checkIncrement) txtTSI_LostFocus();
    }
    return QObject::eventFilter(watched, event);
}

// --- Day lists ---------------------------------------------------------------------------------------

void DateRangePanel::rebuildDays(Row row) {
    // The day box is null for the end row of a panel that has only a start row.
    PickOnlyComboBox* day = row == Row::Start ? DS : DE;
    if (!day) return;
    // Kept across the second attempt, so a failed first attempt does not lose the day.
    const QString remembered = day->text();
    if (fillDays(row, remembered)) return;
    // Reached only when the first attempt failed. Both year boxes are checked, whichever row is
    // rebuilt, and each bad one gets its own message. The text becomes "0" before the message
    // opens, so a handler running meanwhile already finds a number.
    if (!isNumber(text(YS))) {
        YS->setText(QStringLiteral("0"));
        platform().messageBox(QString::fromLatin1(kBadStartingYearMessage));
    }
    if (YE && !isNumber(text(YE))) {
        YE->setText(QStringLiteral("0"));
        platform().messageBox(QString::fromLatin1(kBadEndingYearMessage));
    }
    if (fillDays(row, remembered)) return;
    // A year that is a number yet forms no date ("-5"): the month's days of a leap year, once, so the
    // rebuild never repeats without end; the calendar refuses the date later.
    const int month = (row == Row::Start ? MS : MEe)->currentIndex() + 1;
    // February gives 29 here; with no month selected the list runs to 31.
    const int days = month >= 1 && month <= 12 ? daysInMonth(2000, month) : 31;
    day->clear();
    day->addItems(numbers(1, days));
    day->setText(remembered);
}

// Empties the day list before it knows whether the date is usable, so the caller must pass in the
// day it wants kept. The day survives if the month has it and otherwise moves to the month's last:
// "31" becomes "29" for February 2004, while "15" stays.
bool DateRangePanel::fillDays(Row row, const QString& remembered) {
    const bool start = row == Row::Start;
    PickOnlyComboBox* day = start ? DS : DE;
    PickOnlyComboBox* monthBox = start ? MS : MEe;
    // findText gives -1 for a text that is no month, so month is then 0 and the attempt fails
    // below.
    const int month = monthBox->findText(monthBox->text()) + 1;
    day->clear();
    const std::optional<int> year = readYearText(text(start ? YS : YE));
    if (!year || month < 1) return false;
    const int days = daysInMonth(*year, month);
    day->addItems(numbers(1, days));
    const double wanted = leadingNumber(remembered.toStdString());
    if (remembered.isEmpty() || wanted < 1)
        day->setText(QStringLiteral("1"));
    else if (wanted <= days)
        day->setText(remembered);
    else
        day->setText(QString::number(days));
    return true;
}

// --- Increment and Extended ---------------------------------------------------------------------------

void DateRangePanel::txtTSI_LostFocus() {
    const std::string typed = text(txtTSI);
    if (!isNumber(typed)) {
        platform().messageBox(QString::fromLatin1(kIncrementNotNumberMessage));
        txtTSI->setText(QStringLiteral("1"));
        return;
    }
    const double value = leadingNumber(typed);
    // Halves go to the even neighbour: 2.5 becomes "2" and 3.5 becomes "4".
    if (value != std::floor(value)) txtTSI->setText(QString::number(roundToInteger(value)));
}

// Safe to repeat: the counts 3 and 6 show whether the time units are already listed, so a second
// call with the same value changes no units. Panels built with all units or with the time lists
// enabled keep those parts as they are.
void DateRangePanel::setExtended(bool on) {
    if (!options_.timeBoxesEnabled)
        for (PickOnlyComboBox* box : {hs, ns, ss, he, ne, se})
            if (box) box->setEnabled(on);
    if (options_.allUnits) return;
    if (on && UnitTSI->count() == 3) {
        UnitTSI->setItemsKeepingText(units(true));
    } else if (!on && UnitTSI->count() == 6) {
        for (int i = 0; i < 3; ++i) UnitTSI->removeLastItemKeepingText();
    }
}

// --- Reading ----------------------------------------------------------------------------------------

PanelDateTexts DateRangePanel::startTexts() const {
    return {text(YS), text(MS), text(DS), text(hs), text(ns), text(ss)};
}

PanelDateTexts DateRangePanel::endTexts() const {
    return {text(YE), text(MEe), text(DE), text(he), text(ne), text(se)};
}

// Reports one refusal at most, testing the unit first, then the start, then the end. The request
// is set only when all three are usable, so a caller can test either field.
DateRangePanel::Reading DateRangePanel::request(bool withTime, std::optional<DateUnit> fallbackUnit) const {
    Reading reading;
    std::optional<DateUnit> unit = dateUnitOfName(text(UnitTSI));
    if (!unit) unit = fallbackUnit;
    const PanelDateTexts start = startTexts();
    const PanelDateTexts end = endTexts();
    const std::optional<DateTime> from = panelDate(start, withTime);
    const std::optional<DateTime> to = panelDate(end, withTime);
    if (!unit)
        reading.refusal = kNoUnitMessage;
    else if (!from)
        reading.refusal = kStartNotDateMessage;
    else if (!to)
        reading.refusal = kEndNotDateMessage;
    else
        reading.request = DateIntervalRequest{*from, *to, panelDateText(start, withTime), panelDateText(end, withTime),
                                              *unit, leadingNumber(text(txtTSI))};
    return reading;
}

}  // namespace vorda
