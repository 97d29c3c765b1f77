#pragma once
// The rules of the file lists' "Add" and "Remove" buttons (the widget is FileListEditor in app/shell):
// which chosen files a list takes, what a Remove does, and the name the file dialog proposes.
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// How a list treats a chosen file it already holds.
enum class DuplicateRule {
    Keep,               // every chosen file is added
    SkipListed,         // a file equal to an entry (exactly, case counts) is skipped
    SkipBlankOrListed,  // as SkipListed; a blank name is skipped too (IsBlankOrListed)
};

// The chosen files the list takes, in the order chosen. A file is compared with the entries listed
// before and with the files taken before it from the same choice.
std::vector<std::string> filesToAdd(const std::vector<std::string>& listed, const std::vector<std::string>& chosen,
                                    DuplicateRule rule);

// The question of a Remove with no entry selected (Yes and No, no title of its own).
inline constexpr char kRemoveAllQuestion[] = "No Files Selected. Remove all files?";

struct RemovePlan {
    enum class Kind {
        Nothing,         // the list is empty
        AskRemoveAll,    // nothing selected: ask kRemoveAllQuestion, Yes empties the list
        RemoveSelected,  // remove rows, given from the last towards the first
    };
    Kind kind = Kind::Nothing;
    std::vector<int> rows;  // 0-based, descending; only for RemoveSelected
};
// What Remove does with a list of count entries of which the rows selected (0-based, any order) are
// selected; rows outside the list are ignored.
RemovePlan planRemove(int count, const std::vector<int>& selected);

// The name an Add dialog proposes: the title (no folder, no extension) of the first file chosen last
// time; "filename" when that title still holds a "."; empty before any choice.
std::string proposedFileName(std::string_view lastFirstChosen);

}  // namespace vorda
