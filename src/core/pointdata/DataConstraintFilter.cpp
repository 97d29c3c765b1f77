/*
 * Decides whether a CSV record meets a set of filter rows, all of which it must pass. The
 * constructor refuses incomplete rows and reads each bound both as a number and as a date. For
 * each file prepare comes first and finds the columns in the header, then firstRecord settles from
 * one record which columns hold dates, and passes tests record by record on that basis. The free
 * functions serve the rows before that, turning captions into codes, ordering bounds and wording
 * what is incomplete.
 */
#include "core/pointdata/DataConstraintFilter.h"

#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"

#include <utility>

namespace vorda {

namespace {

bool isListTest(int test) { return test == OneOf || test == NoneOf; }

std::string rowName(int index) { return "Data constraint " + std::to_string(index); }

// Whole seconds from a to b.
std::int64_t secondsFrom(const DateTime& a, const DateTime& b) {
    // Positive when b is the later moment, negative when it is the earlier one.
    return (b.timePoint() - a.timePoint()).count();
}

}  // namespace

const std::vector<std::string>& filterTestCaptions() {
    // The order is tied to the test codes: filterTestCode returns the position plus 1, so "One of"
    // must have code 4.
    static const std::vector<std::string> captions{"Between", "At Least", "At Most", "One of", "None of"};
    return captions;
}

int filterTestCode(std::string_view caption) {
    const auto& captions = filterTestCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i] == caption) return static_cast<int>(i) + 1;
    return NoFilterTest;
}

// Changes the rows in place and tells whether a pair was exchanged. Left as 10 to 5, a range would
// pass no value, since Between needs lower < value < upper.
bool orderBetweenBounds(std::vector<FilterRow>& rows) {
    bool exchanged = false;
    for (FilterRow& row : rows) {
        if (filterTestCode(row.test) != Between) continue;
        bool swap = false;
        // The lower text decides the kind of comparison. If it is a date and the upper text is
        // not, the pair stays as typed.
        if (const auto lower = parseDateTime(row.lower)) {
            const auto upper = parseDateTime(row.upper);
            swap = upper && secondsFrom(*lower, *upper) < 0;
        } else {
            swap = leadingNumber(row.upper) < leadingNumber(row.lower);
        }
        if (swap) {
            std::swap(row.lower, row.upper);
            exchanged = true;
        }
    }
    return exchanged;
}

// An empty result means the row is complete. index counts from 1.
std::string incompleteRowMessage(const FilterRow& row, int index) {
    if (row.column.empty()) return rowName(index) + " has no column header to filter!";
    const int test = filterTestCode(row.test);
    if (test == NoFilterTest) return rowName(index) + " (" + row.column + ") has no test chosen!";
    if (isListTest(test) && !row.stored)
        return rowName(index) + " (" + row.column + ") has no values: choose them with Define and confirm with OK!";
    return {};
}

DataConstraintFilter::DataConstraintFilter(std::vector<FilterRow> rows) {
    rows_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FilterRow& in = rows[i];
        if (std::string message = incompleteRowMessage(in, static_cast<int>(i) + 1); !message.empty())
            throw FilterStopsRun(message);
        Row row;
        row.column = in.column;
        row.test = filterTestCode(in.test);
        row.lowerText = in.lower;
        row.upperText = in.upper;
        row.boundText = in.bound;
        // Both readings are kept because the kind of the column is not known until firstRecord.
        row.lower = leadingNumber(in.lower);
        row.upper = leadingNumber(in.upper);
        row.bound = leadingNumber(in.bound);
        row.lowerDate = parseDateTime(in.lower);
        row.upperDate = parseDateTime(in.upper);
        row.boundDate = parseDateTime(in.bound);
        if (isListTest(row.test)) {
            // stored needs no test here: the check above has refused a list test without it.
            row.values.insert(in.stored->values.begin(), in.stored->values.end());
            row.passWhenListed = in.stored->passWhenListed;
        }
        rows_.push_back(std::move(row));
    }
}

DataConstraintFilter::~DataConstraintFilter() = default;

void DataConstraintFilter::prepare(std::string_view header, std::string_view path) {
    path_ = std::string(path);
    for (Row& row : rows_) {
        int field = -1;
        try {
            field = CsvFieldIndex(header, row.column);
        } catch (const CsvLineTooLong&) {
        }
        // A header too long to search leaves field at -1 and is reported as a missing column.
        if (field < 1) throw UserError(missingColumnMessage(row.column, path));
        row.field = field;
        // Cleared so that the finding for the previous file does not carry over.
        row.isDate = false;
    }
}

void DataConstraintFilter::firstRecord(std::string_view line) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        std::optional<std::string_view> value;
        try {
            value = CsvFieldView(line, row.field);
        } catch (const CsvLineTooLong&) {
        }
        // One value settles the kind for the whole file. A missing field counts as no date, so the
        // column is then compared as numbers.
        row.isDate = value && isDate(*value);
        // List tests compare texts and need no date bounds. For the other tests, the check below
        // is what lets rowPasses dereference the bounds' dates.
        if (!row.isDate || isListTest(row.test)) continue;
        const bool between = row.test == Between;
        const bool boundsAreDates = between ? row.lowerDate && row.upperDate : row.boundDate.has_value();
        if (!boundsAreDates) {
            const std::string& shown = between ? (row.lowerDate ? row.upperText : row.lowerText) : row.boundText;
            throw FilterStopsRun(rowName(static_cast<int>(i) + 1) + " (" + row.column + "): the bound \"" + shown +
                                 "\" is not a date, but the values in " + path_ + " are dates!");
        }
    }
}

bool DataConstraintFilter::rowPasses(const Row& row, std::string_view value) const {
    if (isListTest(row.test)) return row.values.contains(value) == row.passWhenListed;
    if (row.isDate) {
        const auto v = parseDateTime(value);
        if (!v) return false;
        switch (row.test) {
            // The difference runs from the value to the bound, so a value one day after the lower
            // date gives -86400. Between leaves out both bounds, while AtLeast and AtMost let a
            // difference of 0 pass.
            case Between: return secondsFrom(*v, *row.lowerDate) < 0 && secondsFrom(*v, *row.upperDate) > 0;
            case AtLeast: return secondsFrom(*v, *row.boundDate) < 1;
            case AtMost: return secondsFrom(*v, *row.boundDate) > -1;
            default: return false;
        }
    }
    // A value beyond the range of a double passes no test: read as 0 it would pass tests it fails.
    const std::optional<double> v = leadingNumberChecked(value);
    if (!v) return false;
    switch (row.test) {
        case Between: return row.lower < *v && *v < row.upper;
        case AtLeast: return *v >= row.bound;
        case AtMost: return *v <= row.bound;
        default: return false;
    }
}

bool DataConstraintFilter::passes(std::string_view line) {
    // The first row that fails ends the test; without rows, each record passes.
    for (const Row& row : rows_) {
        std::optional<std::string_view> value;
        try {
            value = CsvFieldView(line, row.field);
        } catch (const CsvLineTooLong&) {
            return false;  // a record too long to address its fields is no point record
        }
        // A record with too few fields is tested as "-1", the text uniqueCategories lists for it.
        if (!rowPasses(row, value.value_or("-1"))) return false;
    }
    return true;
}

}  // namespace vorda
