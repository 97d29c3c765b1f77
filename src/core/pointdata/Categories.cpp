/*
 * Builds two kinds of category list: the distinct values of one field over several point files,
 * and the bounds of the date intervals between two panel dates. The first is gathered file by file
 * in order of first appearance. The second runs its checks in a fixed order, so the first that
 * fails decides the message thrown, then trims what buildDateIntervals returns; moments and bounds
 * are parallel lists and must change together.
 */
#include "core/pointdata/Categories.h"

#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/TextHash.h"
#include "core/shell/TimeStamps.h"

#include <cmath>

namespace vorda {

namespace {

constexpr std::uint64_t kProgressRecords = 30;

bool isFoldLevel(int level) { return level >= 0 && level <= 4; }

// The moment folded onto the cycle of the lowest ignored field, as NormalizeTimeStamp writes it.
std::string foldedText(const DateTime& moment, int level) { return NormalizeTimeStamp(formatGeneralDate(moment), level); }

// The text is parsed back so that comparing and stepping use the very moment that the folded label
// shows.
DateTime folded(const DateTime& moment, int level) {
    const auto back = parseDateTime(foldedText(moment, level));
    if (!back) throw std::logic_error("a folded time stamp does not read back as a date");
    return *back;
}

}  // namespace

std::vector<std::string> uniqueCategories(const std::vector<std::string>& files, std::string_view field,
                                          const std::function<void(double)>& progress) {
    std::vector<std::string> categories;
    TextSet seen;
    const double count = static_cast<double>(files.size());
    auto report = [&](double percent) {
        if (progress) progress(percent);
    };
    std::uint64_t lines = 0;
    for (std::size_t j = 0; j < files.size(); ++j) {
        PointFileReader in(files[j]);
        int index = -1;
        // A file without a header, or whose header line is too long, leaves index at -1: it adds
        // no category, yet still moves the progress on.
        try {
            index = in.hasHeader() ? CsvFieldIndex(in.header(), field) : -1;
        } catch (const CsvLineTooLong&) {
        }
        if (index > 0) {
            const double length = static_cast<double>(in.fileSize());
            std::string_view line;
            while (in.nextRecord(line)) {
                // Stands for a record that lacks the field or is too long to split, so "-1" can
                // itself become a category.
                std::string_view value = "-1";
                try {
                    value = CsvFieldView(line, index).value_or("-1");
                } catch (const CsvLineTooLong&) {
                }
                if (!seen.contains(value)) {
                    categories.emplace_back(value);
                    seen.emplace(value);
                }
                // The line count runs on across files. Halfway through the third of four files the
                // report is 100 x 0.5 / 4 + 2 x 100 / 4 = 62.5. An empty file would divide by
                // zero.
                if (++lines % kProgressRecords == 0 && length > 0)
                    report(100.0 * (static_cast<double>(in.position()) / length) / count +
                           static_cast<double>(j) * 100.0 / count);
            }
        }
        report(100.0 * static_cast<double>(j + 1) / count);
    }
    report(100);
    return categories;
}

IntervalCategories dateIntervalCategories(const IntervalCategoryRequest& request) {
    const std::optional<DateUnit> unit = dateUnitOfName(request.unitName);
    if (!unit) throw DateIntervalRefused(kUnknownUnitMessage);
    DateIntervalRequest build;
    build.unit = *unit;
    build.startText = panelDateText(request.start, true);
    build.endText = panelDateText(request.end, true);
    // Compared as text before either date is parsed, so two identical unreadable dates are refused
    // as equal, not as bad.
    if (build.startText == build.endText) throw DateIntervalRefused(kSameDatesMessage);
    const auto start = panelDate(request.start, true);
    if (!start) throw DateIntervalRefused(kBadStartDateMessage);
    const auto end = panelDate(request.end, true);
    if (!end) throw DateIntervalRefused(kBadEndDateMessage);

    const bool fold = isFoldLevel(request.foldLevel);
    build.start = fold ? folded(*start, request.foldLevel) : *start;
    build.end = fold ? folded(*end, request.foldLevel) : *end;
    // Tested on the folded moments: an end later on the calendar is still refused if it folds to
    // an earlier point of the cycle.
    if (build.end < build.start) throw DateIntervalRefused(kEndBeforeStartMessage);

    build.increment = leadingNumber(request.increment);
    // Rounded with halves to even, so 0.5 counts as zero while 0.6 passes. The sign is ignored
    // here.
    if (!std::isfinite(build.increment) || roundToInteger(std::fabs(build.increment)) == 0)
        throw DateIntervalRefused(kZeroIncrementMessage);
    const std::int64_t difference = dateDiff(*unit, build.start, build.end);
    // Equal moments would give n = 1 and be refused as too long an increment; they skip both
    // limits and are left to the zeroDifference option.
    if (difference != 0) {
        // Ten days in steps of 3 give 4.33 and pass; in steps of 30 they give 1.33, which rounds
        // to 1 and is refused.
        const double n = std::fabs(static_cast<double>(difference) / build.increment) + 1;
        if (n > static_cast<double>(kMaxCategoryBounds)) throw DateIntervalRefused(kTooManyBoundsMessage);
        // A single bound has no interval after it to measure the end fitting by.
        if (roundToInteger(n) < 2) throw DateIntervalRefused(kIncrementTooLongMessage);
    }

    DateIntervalOptions options;
    options.maxSteps = kMaxCategoryBounds;
    options.zeroDifference = ZeroDifference::StartAlone;
    options.firstLabelRoundTrip = true;
    // The end's date alone would fall before the last bound with units finer than a day.
    const bool coarse = *unit == DateUnit::Year || *unit == DateUnit::Month || *unit == DateUnit::Day;
    options.fittedEnd = coarse && !fold ? FittedEndForm::DateOnly : FittedEndForm::GeneralDate;
    DateIntervals intervals = buildDateIntervals(build, options);

    IntervalCategories result;
    result.unit = *unit;
    result.moments = std::move(intervals.moments);
    result.bounds = std::move(intervals.labels);
    // An end added after a bound that overshot it would leave the bounds descending (and, folded, make
    // the overshooting bound wrap onto the start of the cycle).
    while (result.moments.size() >= 2 && result.moments[result.moments.size() - 2] >= result.moments.back()) {
        // The last entry, the end, stays and its neighbour goes: moments 1, 11, 21, 15 become 1,
        // 11, 15. An equal neighbour goes too.
        result.moments.erase(result.moments.end() - 2);
        result.bounds.erase(result.bounds.end() - 2);
    }
    // Done after the trimming, so each label is rewritten from the moment at the same index; the
    // moments themselves stay unfolded.
    if (fold)
        for (std::size_t i = 0; i < result.bounds.size(); ++i)
            result.bounds[i] = foldedText(result.moments[i], request.foldLevel);
    return result;
}

}  // namespace vorda
