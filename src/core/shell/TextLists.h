#pragma once
// Helpers over lists of texts, the content of the program's list boxes.
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// Sorts the items ascending by their leading-number values and
// rewrites each item as the plain text of its value: '007' -> ' 7', '2.50' -> ' 2.5', 'x' -> ' 0'.
void SortListNumeric(std::vector<std::string>& list);

// True when text is blank, or equals one of the items exactly (case and blanks count).
// The Add buttons of file lists use it to refuse an empty name or a file already listed.
bool IsBlankOrListed(std::string_view text, const std::vector<std::string>& list);

}  // namespace vorda
