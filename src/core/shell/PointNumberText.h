#pragma once
// The point-data mode of the one leading-number read (NumberText.h): blanks, tabs and line feeds are
// passed over wherever they stand in the text, not only before the number, as the fields of point
// records are read ("- 1 2.5" reads -12.5).
#include <optional>
#include <string_view>

namespace vorda {

enum class BlankRule {
    Leading,   // blanks and tabs before the number, as leadingNumber
    Anywhere,  // blanks, tabs and line feeds wherever they stand
};
double leadingNumber(std::string_view text, BlankRule rule);
// nullopt when the number overflows a double; a text without a number reads 0, as leadingNumber.
std::optional<double> leadingNumberChecked(std::string_view text, BlankRule rule);
// nullopt when the text (blanks passed over) does not start with a number or the number overflows.
std::optional<double> leadingNumberIfAny(std::string_view text, BlankRule rule);

}  // namespace vorda
