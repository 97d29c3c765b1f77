#pragma once
// The value-selection dialog's work: the distinct values of one column over point files, the
// choice stored on a "One of" / "None of" filter row, and the Sort of the value list.
#include "core/shell/TextHash.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Filter row types that pick values.
inline constexpr int OneOfRowType = 4;
inline constexpr int NoneOfRowType = 5;

// Values each kept once, in the order of their first appearance; comparison is exact.
class DistinctValues {
public:
    // False when the value is already listed.
    bool add(std::string_view value);
    const std::vector<std::string>& values() const { return values_; }
    std::size_t size() const { return values_.size(); }

private:
    std::vector<std::string> values_;
    TextSet seen_;
};

enum class ColumnRead {
    Read,           // the file's values of the column were added
    ColumnMissing,  // the first line names no such column (also an empty file)
    Unreadable,     // the file could not be opened or read
};

// "The column header " & column & " was not found in " & path
std::string missingColumnMessage(std::string_view column, std::string_view path);

// Adds the field of column (found by exact name in the first line) of every further line of the
// point file to values. A line too short to hold the column, or longer than a point line may be,
// contributes nothing. progress(fraction of the file read) is called every 30 record lines.
ColumnRead collectColumnValues(const std::string& path, std::string_view column, DistinctValues& values,
                               const std::function<void(double)>& progress = {});

// One entry of the dialog's list.
struct ListItem {
    std::string text;
    bool selected = false;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// A confirmed choice as the owner's filter row keeps it: the shorter side of the list and
// whether a record passes when its value is listed (Tag "True") or when it is not ("False").
struct StoredChoice {
    std::vector<std::string> values;
    bool passWhenListed = true;
    friend bool operator==(const StoredChoice&, const StoredChoice&) = default;
};

// OK of the dialog: the selected items when at most half are selected, else the unselected ones,
// in list order; passWhenListed for "One of" is whether the selected ones were stored, for any
// other row type the opposite.
StoredChoice storeChoice(const std::vector<ListItem>& items, int rowType);

// Selection that shows a stored choice again on a freshly read list: the values passing a
// "One of" row, or those excluded by a "None of" row, whichever type the choice was stored under.
std::vector<bool> reselectStoredChoice(const std::vector<std::string>& items, const StoredChoice& choice,
                                       int rowType);

// Sort: as date-times when the first item reads as a date (items that do not come first when
// ascending), otherwise by leading-number value. Selections travel with their items; equal keys
// keep no particular order.
void sortListItems(std::vector<ListItem>& items, bool ascending);

}  // namespace vorda
