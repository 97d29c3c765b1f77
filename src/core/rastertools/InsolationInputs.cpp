/*
 * Judges one box of the insolation form at a time and cleans the file prefix. A check first picks
 * the box's text and refusal message, then tests that the text is a number, and last applies the
 * range of that box. Month, day, year and hour boxes also need the date of their own group, start
 * or end, to parse as a whole. Nothing is kept between calls, so a verdict depends only on the
 * texts passed in.
 */
#include "core/rastertools/InsolationInputs.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/Calendar.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"

namespace vorda {

namespace {

// Joins the texts in the order month/day/year and leaves the decision to the parser, so one bad
// part fails the whole date.
bool validDate(const std::string& month, const std::string& day, const std::string& year) {
    return parseDateTime(month + "/" + day + "/" + year).has_value();
}

}  // namespace

FieldVerdict checkInsolationField(InsolationField field, const InsolationRequest& q) {
    struct Rule {
        const std::string* text;
        const char* message;
        bool focusBack;
    };
    // The rule points into q instead of copying the text, so it must not outlive this call.
    auto rule = [&]() -> Rule {
        switch (field) {
        case InsolationField::HourInterval: return {&q.intervalsPerHour, "Not a valid Hour Interval!", true};
        case InsolationField::Transmittivity: return {&q.transmittivity, "Not a valid Transimittivity!", true};
        case InsolationField::SolarConstant: return {&q.solarConstant, "Not a valid Solar Constant!", true};
        case InsolationField::Latitude: return {&q.latitude, "Not a valid Latitude!", true};
        case InsolationField::Longitude: return {&q.longitude, "Not a valid Longitude!", true};
        case InsolationField::StartMonth: return {&q.startMonth, "Not a valid Start Month!", true};
        case InsolationField::EndMonth: return {&q.endMonth, "Not a valid End Month!", true};
        case InsolationField::StartDay: return {&q.startDay, "Not a valid Start Day!", true};
        case InsolationField::EndDay: return {&q.endDay, "Not a valid End Day!", false};
        case InsolationField::StartYear: return {&q.startYear, "Not a valid Start Year!", false};
        case InsolationField::EndYear: return {&q.endYear, "Not a valid End Year!", false};
        case InsolationField::StartHour: return {&q.startHour, "Not a valid Start Hour!", false};
        // Leaves the switch for the return below it, which gives the lambda a result on every
        // path.
        case InsolationField::EndHour: break;
        }
        return {&q.endHour, "Not a valid End Hour!", false};
    }();
    bool ok = isNumber(*rule.text);
    // The 0 for a text that is no number is only a filler: ok is already false, and each range
    // test below starts from ok.
    const double v = ok ? leadingNumber(*rule.text) : 0;
    const bool startGroup = field == InsolationField::StartMonth || field == InsolationField::StartDay ||
                            field == InsolationField::StartYear || field == InsolationField::StartHour;
    // Fields outside the start group take the end date here, but the numeric boxes never look at
    // the result.
    const bool dated = ok && (validDate(startGroup ? q.startMonth : q.endMonth, startGroup ? q.startDay : q.endDay,
                                        startGroup ? q.startYear : q.endYear));
    switch (field) {
    case InsolationField::HourInterval:
    case InsolationField::Transmittivity:
    case InsolationField::SolarConstant: ok = ok && v > 0; break;
    // No latitude beyond the poles and no longitude beyond the date line, on either side.
    case InsolationField::Latitude: ok = ok && v < 91 && v > -91; break;
    case InsolationField::Longitude: ok = ok && v < 181 && v > -181; break;
    case InsolationField::StartMonth:
    // With month 13 the range alone refuses; with month 4 the box is still refused while its day
    // or year makes no date.
    case InsolationField::EndMonth: ok = ok && v > 0 && v < 13 && dated; break;
    case InsolationField::StartDay:
    case InsolationField::EndDay: ok = ok && v > 0 && v < 32 && dated; break;
    case InsolationField::StartYear:
    case InsolationField::EndYear: ok = ok && v >= 0 && dated; break;
    // Both ends count: 0 and 24 pass, 24.5 does not.
    case InsolationField::StartHour:
    case InsolationField::EndHour: ok = ok && v >= 0 && v <= 24 && dated; break;
    }
    if (ok) return {};
    return {false, rule.message, rule.focusBack};
}

std::string cleanInsolationPrefix(const std::string& prefix) {
    // Works on a copy, since the cleaning changes its argument in place.
    std::string cleaned = prefix;
    SanitizeFileName(cleaned);
    return safeFileNameComponent(cleaned);
}

}  // namespace vorda
