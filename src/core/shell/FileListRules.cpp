/*
 * Works out what an Add or Remove does without touching the list itself: the caller gets files,
 * rows or a name back and acts on them.
 */
#include "core/shell/FileListRules.h"

#include "core/shell/FileNames.h"
#include "core/shell/TextLists.h"

#include <algorithm>
#include <unordered_set>

namespace vorda {

std::vector<std::string> filesToAdd(const std::vector<std::string>& listed, const std::vector<std::string>& chosen,
                                    DuplicateRule rule) {
    if (rule == DuplicateRule::Keep) return chosen;
    std::unordered_set<std::string> seen(listed.begin(), listed.end());
    std::vector<std::string> taken;
    for (const auto& file : chosen) {
        if (rule == DuplicateRule::SkipBlankOrListed && IsBlankOrListed(file, {})) continue;
        // The set starts with the listed entries, so one insert catches both listed files and
        // repeats: listed {a}, chosen {b, a, b} gives {b}.
        if (!seen.insert(file).second) continue;
        taken.push_back(file);
    }
    return taken;
}

RemovePlan planRemove(int count, const std::vector<int>& selected) {
    RemovePlan plan;
    if (count <= 0) return plan;
    for (int row : selected)
        if (row >= 0 && row < count) plan.rows.push_back(row);
    std::sort(plan.rows.begin(), plan.rows.end(), std::greater<>());
    // unique drops only neighbours, hence the sort first: 3 entries with {0, 2, 2, 5} selected
    // give {2, 0}. Descending order keeps the remaining row numbers valid during removal.
    plan.rows.erase(std::unique(plan.rows.begin(), plan.rows.end()), plan.rows.end());
    plan.kind = plan.rows.empty() ? RemovePlan::Kind::AskRemoveAll : RemovePlan::Kind::RemoveSelected;
    return plan;
}

std::string proposedFileName(std::string_view lastFirstChosen) {
    if (lastFirstChosen.empty()) return {};
    std::string title = FileTitle(lastFirstChosen);
    return title.find('.') == std::string::npos ? title : std::string("filename");
}

}  // namespace vorda
