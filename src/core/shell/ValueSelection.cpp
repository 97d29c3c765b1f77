/*
 * Gathers the distinct values of a CSV column, turns a selection among them into a compact stored
 * choice and back, and sorts the list. collectColumnValues reads a file line by line and feeds
 * DistinctValues, which can be passed on from file to file to gather them together. storeChoice
 * keeps the shorter side of the selection, and reselectStoredChoice undoes that for the same row
 * type. sortListItems computes one key per item, then quickSort moves items and keys in step.
 */
#include "core/shell/ValueSelection.h"

#include "core/shell/ByteSource.h"
#include "core/shell/Calendar.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace vorda {

namespace {

constexpr int kProgressLines = 30;

// The quicksort of the dialog's Sort: Hoare partition around the middle item's key. The two
// ranges left after a partition are disjoint, so sorting the smaller one first (and the larger
// one in the loop) gives the same order as plain recursion with a bounded depth.
template <class Key, class Before>
void quickSort(std::vector<ListItem>& items, std::vector<Key>& keys, long lo, long hi, Before before) {
    auto key = [&](long i) -> const Key& { return keys[static_cast<std::size_t>(i)]; };
    while (lo < hi) {
        // The pivot is a copy, since the swaps below may move another key into the middle
        // position.
        const Key pivot = key((lo + hi) / 2);
        long i = lo;
        long j = hi;
        // Keys 3, 1, 2 have the pivot 1: i stops at 0 and j at 1, the swap gives 1, 3, 2, and the
        // scans end with i = 1 and j = 0. Both scans stop at a key equal to the pivot, which keeps
        // them inside the range, so before must be a strict comparison.
        while (i <= j) {
            while (before(key(i), pivot)) ++i;
            while (before(pivot, key(j))) --j;
            // When i and j meet, both must still step on, or the loop would not end.
            if (i <= j) {
                std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Left part lo..j, right part i..hi.
        if (j - lo < hi - i) {
            quickSort(items, keys, lo, j, before);
            lo = i;
        } else {
            quickSort(items, keys, i, hi, before);
            hi = j;
        }
    }
}

// Takes its own copy of the keys because sorting reorders them; there must be one per item.
// Descending order swaps the operands instead of negating the test, so equal keys still compare as
// not before each other.
template <class Key>
void sortByKeys(std::vector<ListItem>& items, std::vector<Key> keys, bool ascending) {
    const long last = static_cast<long>(items.size()) - 1;
    if (ascending)
        quickSort(items, keys, 0, last, [](const Key& a, const Key& b) { return a < b; });
    else
        quickSort(items, keys, 0, last, [](const Key& a, const Key& b) { return b < a; });
}

}  // namespace

bool DistinctValues::add(std::string_view value) {
    // Most fields repeat a value already listed: look it up before copying it.
    if (seen_.find(value) != seen_.end()) return false;
    // The vector keeps the order and the set serves the lookup, each with its own copy of the
    // text, so a value must be added to both.
    values_.push_back(*seen_.emplace(value).first);
    return true;
}

std::string missingColumnMessage(std::string_view column, std::string_view path) {
    return "The column header " + std::string(column) + " was not found in " + std::string(path);
}

ColumnRead collectColumnValues(const std::string& path, std::string_view column, DistinctValues& values,
                               const std::function<void(double)>& progress) {
    if (pathKind(path) == PathKind::Folder) return ColumnRead::Unreadable;
    try {
        ItemReader reader(path);
        std::string_view line;
        int position = -1;
        // An empty file gives an empty header line, and a header that is too long leaves position
        // at -1; both end as ColumnMissing.
        try {
            position = CsvFieldIndex(reader.nextLine(line) ? line : std::string_view{}, column);
        } catch (const CsvLineTooLong&) {
        }
        if (position < 0) return ColumnRead::ColumnMissing;

        const double length = static_cast<double>(reader.fileSize());
        long records = 0;
        while (reader.nextLine(line)) {
            try {
                // The field is a view into the line, but add copies what it keeps, so reading the
                // next line does no harm.
                if (auto field = CsvFieldView(line, position)) values.add(*field);
            } catch (const CsvLineTooLong&) {
                // Longer than a point line may be: it holds no field of its own.
            }
            // Lines that gave no value count as well. A file with fewer than 30 records reports
            // nothing, and no closing report is made at the end.
            if (++records % kProgressLines == 0 && progress && length > 0)
                progress(static_cast<double>(reader.position()) / length);
        }
        return ColumnRead::Read;
    } catch (const FileReadError&) {
        // Values added before the failure stay in values.
        return ColumnRead::Unreadable;
    }
}

StoredChoice storeChoice(const std::vector<ListItem>& items, int rowType) {
    std::size_t selected = 0;
    for (const auto& item : items) selected += item.selected ? 1 : 0;
    // An exact half stores the selected side.
    const bool storeSelected = 2 * selected <= items.size();
    StoredChoice choice;
    for (const auto& item : items)
        if (item.selected == storeSelected) choice.values.push_back(item.text);
    // With 7 of 10 items selected, the 3 unselected ones are stored, and passWhenListed is false
    // for "One of" and true for "None of". With nothing selected, the stored list is empty and a
    // "One of" row passes no value.
    choice.passWhenListed = rowType == OneOfRowType ? storeSelected : !storeSelected;
    return choice;
}

std::vector<bool> reselectStoredChoice(const std::vector<std::string>& items, const StoredChoice& choice,
                                       int rowType) {
    // The set holds views into choice.values, which outlives it here.
    const std::unordered_set<std::string_view> stored(choice.values.begin(), choice.values.end());
    // For the 7 of 10 stored under "One of", this is false, so the 7 items missing from the stored
    // list are selected again. It is also false for any type but these two.
    const bool selectListed = (choice.passWhenListed && rowType == OneOfRowType) ||
                              (!choice.passWhenListed && rowType == NoneOfRowType);
    std::vector<bool> selection;
    selection.reserve(items.size());
    for (const auto& item : items) selection.push_back(stored.contains(item) == selectListed);
    return selection;
}

void sortListItems(std::vector<ListItem>& items, bool ascending) {
    // Also ensures that front() below has an item to read.
    if (items.size() < 2) return;
    if (isDate(items.front().text)) {
        std::vector<std::int64_t> keys;
        keys.reserve(items.size());
        for (const auto& item : items) {
            // The first item alone decides that the list is sorted as dates, so later items may
            // fail to read; they get the smallest key, which puts them last when descending.
            const auto when = parseDateTime(item.text);
            keys.push_back(when ? when->timePoint().time_since_epoch().count()
                                : std::numeric_limits<std::int64_t>::min());
        }
        sortByKeys(items, std::move(keys), ascending);
    } else {
        std::vector<double> keys;
        keys.reserve(items.size());
        for (const auto& item : items) keys.push_back(leadingNumber(item.text));
        sortByKeys(items, std::move(keys), ascending);
    }
}

}  // namespace vorda
