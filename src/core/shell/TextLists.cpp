/*
 * Sorts a list of texts by number in place, and tests whether a text is blank or already in a
 * list.
 */
#include "core/shell/TextLists.h"

#include "core/shell/NumberText.h"

#include <algorithm>

namespace vorda {

void SortListNumeric(std::vector<std::string>& list) {
    std::vector<double> values;
    values.reserve(list.size());
    for (const auto& item : list) values.push_back(leadingNumber(item));
    std::sort(values.begin(), values.end());
    for (size_t i = 0; i < list.size(); ++i) list[i] = plainText(values[i]);
}

bool IsBlankOrListed(std::string_view text, const std::vector<std::string>& list) {
    // An empty text has no such character either, so it counts as blank.
    if (text.find_first_not_of(' ') == std::string_view::npos) return true;
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace vorda
