#pragma once
// The data constraints of a run: rows that each test one column of the point records ("Between",
// "At Least", "At Most" by number or by date-time, "One of" / "None of" a stored list of values). A
// record takes part in the run when it passes every row.
//
// A run takes a copy of the rows when it starts, so rows edited meanwhile never reach it. Bounds are read
// once per run; the column positions and whether a row compares dates are decided per file, dates on
// the file's first data record.
#include "core/shell/Calendar.h"
#include "core/shell/RecordFilter.h"
#include "core/shell/TextHash.h"
#include "core/shell/ValueSelection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Test codes of a row: 1 "Between", 2 "At Least", 3 "At Most", 4 "One of", 5 "None of"; 0 for none.
enum FilterTest : int { NoFilterTest = 0, Between = 1, AtLeast = 2, AtMost = 3, OneOf = 4, NoneOf = 5 };

// The code of a test's caption; 0 for any other text.
int filterTestCode(std::string_view caption);
// The five captions in code order ("Between" first).
const std::vector<std::string>& filterTestCaptions();

// One row as its controls hold it.
struct FilterRow {
    std::string column;  // the column header tested
    std::string test;    // the caption of the chosen test; empty when none is chosen
    std::string lower;   // the bounds of "Between"
    std::string upper;
    std::string bound;   // the bound of "At Least" and "At Most"
    // The values confirmed for a list test; nullopt while none were confirmed.
    std::optional<StoredChoice> stored;
    friend bool operator==(const FilterRow&, const FilterRow&) = default;
};

// Puts the bounds of every "Between" row in order: by date when the lower bound reads as a date (and
// the upper one too), else by leading number. True when a row's bounds were exchanged.
bool orderBetweenBounds(std::vector<FilterRow>& rows);

// The message that stops a run for an incomplete row (rows counted from 1); empty when the row is complete.
std::string incompleteRowMessage(const FilterRow& row, int index);

class DataConstraintFilter final : public RecordFilter {
public:
    // Throws FilterStopsRun naming the first row without a column, without a test, or with a list test
    // whose values were never confirmed. The bounds must already be in order (orderBetweenBounds).
    explicit DataConstraintFilter(std::vector<FilterRow> rows);
    ~DataConstraintFilter() override;

    // Throws UserError (missingColumnMessage) when the first line lacks a row's column: the file is skipped.
    void prepare(std::string_view header, std::string_view path) override;
    // Decides date or number per row. Throws FilterStopsRun when a row turns out to compare dates and
    // its bound is no date.
    void firstRecord(std::string_view line) override;
    bool passes(std::string_view line) override;

    std::size_t rowCount() const { return rows_.size(); }

private:
    struct Row {
        std::string column;
        int test = 0;
        double lower = 0, upper = 0, bound = 0;  // leading numbers
        std::optional<DateTime> lowerDate, upperDate, boundDate;
        std::string lowerText, upperText, boundText;
        TextSet values;
        bool passWhenListed = true;
        int field = 1;        // 1-based position in the current file
        bool isDate = false;  // the current file's values are dates
    };
    bool rowPasses(const Row& row, std::string_view value) const;

    std::vector<Row> rows_;
    std::string path_;
};

}  // namespace vorda
