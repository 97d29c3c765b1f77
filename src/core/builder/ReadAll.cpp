/*
 * Sorts a folder's grids by their values and then feeds them into a model window.
 * classifyDirectory produces a ReadAllSelection, and runReadAll carries it out against a
 * ReadAllTarget, which owns the model and does the checking. ReadAllRun holds the state of one
 * run: it tries the reference first, because the first layer to enter an empty model sets the
 * header the others must match, and then goes through the rest while counting outcomes. The user
 * hears of excluded or surplus grids only after the last one.
 */
#include "core/builder/ReadAll.h"

#include "core/builder/ModelFile.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <exception>

namespace vorda {

std::string rowLimitMessage() {
    const std::string limit = std::to_string(MaxFactorRows);
    return "A model holds at most " + limit + " factors. The remaining factor grids of the directory were not added.";
}

namespace {

constexpr std::size_t ClassifyChunk = 4096;

GridClass classifyOpenGrid(ItemReader& in) {
    // A header that runs to the end of the file still counts: such a file holds no cell to refuse.
    const GridHeader header = readGridHeader(in);
    // A header cut short is refused before number(5) is asked for a line that may not be there.
    if (header.counted == 0 || static_cast<int>(header.lines.size()) < header.counted) return GridClass::Unreadable;
    // Index 5 is the sixth header line. Without it no value is exempt, and the 0.0 stays unused
    // because hasNoData guards the comparison.
    const bool hasNoData = header.counted >= 6;
    const double nodata = hasNoData ? header.number(5) : 0.0;

    std::vector<double> chunk(ClassifyChunk);
    for (;;) {
        NumberRun run = in.readNumbers(chunk.data(), chunk.size(), false);
        // The values of a run are examined before its stop reason, since the run that meets the
        // end of the file can still deliver cells. Only the first run.count entries belong to this
        // run; the rest of the buffer may be left from an earlier one.
        for (std::size_t i = 0; i < run.count; ++i) {
            const double v = chunk[i];
            if (v != 0 && v != 1 && !(hasNoData && v == nodata)) return GridClass::Factor;
        }
        if (run.stop == NumberRun::Stop::End) return GridClass::Constraint;
        // Only a value beyond the range of a double stops a lenient run: certainly not 0 or 1.
        if (run.stop != NumberRun::Stop::Full) return GridClass::Factor;
    }
}

}  // namespace

// Only a FileReadError becomes Unreadable; other exceptions pass to the caller.
GridClass classifyGrid(const std::string& path) {
    try {
        ItemReader in(path);
        return classifyOpenGrid(in);
    } catch (const FileReadError&) {
        return GridClass::Unreadable;
    }
}

ReadAllSelection classifyDirectory(std::string folder, std::vector<std::string> fileNames, int selectedIndex,
                                   bool filterData, const std::function<GridClass(const std::string& path)>& classify,
                                   const std::function<void(int percent)>& progress) {
    ReadAllSelection s;
    s.folder = std::move(folder);
    s.fileNames = std::move(fileNames);
    s.filterData = filterData;
    const int n = static_cast<int>(s.fileNames.size());
    // An index outside the list, such as -1 for no selection, leaves referenceName empty, and
    // runReadAll then skips the reference step.
    if (selectedIndex >= 0 && selectedIndex < n) s.referenceName = s.fileNames[static_cast<size_t>(selectedIndex)];
    for (int i = 0; i < n; ++i) {
        const std::string& name = s.fileNames[static_cast<size_t>(i)];
        if (filterData) {
            const std::string path = joinFolder(s.folder, name);
            GridClass kind = GridClass::Unreadable;
            try {
                kind = classify(path);
            } catch (const std::exception&) {
                kind = GridClass::Unreadable;  // a grid that cannot be read is simply left out
            }
            if (kind == GridClass::Factor) s.factorNames.push_back(name);
            if (kind == GridClass::Constraint) s.constraintPaths.push_back(path);
        }
        // Reported with or without filtering: three files give 33, 66 and 100. An empty list never
        // enters the loop, so n is not 0 here.
        if (progress) progress(100 * (i + 1) / n);
    }
    return s;
}

namespace {

// Keeps references to the selection and the target, so both must outlive the run.
class ReadAllRun {
public:
    ReadAllRun(const ReadAllSelection& selection, ReadAllTarget& target)
        : s_(selection), target_(target), factorFolder_(folderWithSlash(selection.folder)) {}

    // Compares the path text exactly. This works because classifyDirectory and addReference build
    // their paths with the same joinFolder from the same folder. With filtering off the list stays
    // empty and the reference counts as a factor.
    bool isListedConstraint(const std::string& path) const {
        return std::find(s_.constraintPaths.begin(), s_.constraintPaths.end(), path) != s_.constraintPaths.end();
    }

    ReadAllCheck check(const std::string& path, bool asConstraint) {
        return asConstraint ? target_.checkConstraint(path) : target_.checkFactor(path);
    }

    // Adds a grid whose check passed.
    void add(const std::string& path, const std::string& name, bool asConstraint) {
        if (asConstraint) {
            target_.addConstraint(path);
            // Constraints take no factor row, so the row limit below does not concern them.
            ++result.constraintsAdded;
        } else if (target_.factorRowCount() >= MaxFactorRows) {
            ++result.overRowLimit;
        } else {
            target_.addFactorRow(factorFolder_, name);
            ++result.factorsAdded;
        }
    }

    // AlreadyLoaded changes no counter, so a duplicate leads to no message.
    void checkAndAdd(const std::string& path, const std::string& name, bool asConstraint) {
        switch (check(path, asConstraint)) {
        case ReadAllCheck::Passed: add(path, name, asConstraint); break;
        case ReadAllCheck::Failed: ++result.excluded; break;
        case ReadAllCheck::AlreadyLoaded: break;
        }
    }

    // Returns false when the user cancels the whole read-all.
    bool addReference() {
        const std::string& name = s_.referenceName;
        const std::string path = joinFolder(s_.folder, name);
        // A constraint is checked as one, so that a reference already in the constraint list is
        // recognised and not listed twice.
        const bool asConstraint = isListedConstraint(path);
        switch (check(path, asConstraint)) {
        case ReadAllCheck::Passed: add(path, name, asConstraint); return true;
        case ReadAllCheck::AlreadyLoaded: return true;
        case ReadAllCheck::Failed: break;
        }
        switch (target_.ask(ReferenceConflictQuestion, ReferenceConflictTitle)) {
        case ReadAllAnswer::Cancel: result.cancelled = true; return false;
        case ReadAllAnswer::No: return true;  // met again with the other grids, and excluded there
        case ReadAllAnswer::Yes: break;
        }
        // Checked again in the emptied window, where it sets the reference header.
        target_.clearToNoRows();
        // A second failure no longer raises the question: it is counted as excluded and the run
        // goes on with the other grids.
        checkAndAdd(path, name, asConstraint);
        return true;
    }

    // The reference is among these names as well. Once added it comes back as AlreadyLoaded, so it
    // needs no special case here.
    void addTheRest() {
        if (s_.filterData) {
            for (const std::string& name : s_.factorNames) checkAndAdd(joinFolder(s_.folder, name), name, false);
            // The path also fills the name argument, which add uses only for factors.
            for (const std::string& path : s_.constraintPaths) checkAndAdd(path, path, true);
        } else {
            for (const std::string& name : s_.fileNames) checkAndAdd(joinFolder(s_.folder, name), name, false);
        }
    }

    ReadAllResult result;

private:
    const ReadAllSelection& s_;
    ReadAllTarget& target_;
    std::string factorFolder_;
};

}  // namespace

ReadAllResult runReadAll(const ReadAllSelection& selection, ReadAllTarget& target, ReadAllStart start) {
    // Clearing comes before the first check, so the reference is not measured against a model that
    // is about to be replaced. With AddToModel only a Yes to the reference question clears the
    // window.
    if (start == ReadAllStart::ReplaceUnchangedModel && !target.modelChanged()) target.clearToNoRows();
    ReadAllRun run(selection, target);
    // A cancelled run returns here, before the other grids and before any message.
    if (!selection.referenceName.empty() && !run.addReference()) return run.result;
    run.addTheRest();
    if (run.result.excluded > 0) target.showMessage(NotUniformMessage);
    if (run.result.overRowLimit > 0) target.showMessage(rowLimitMessage());
    return run.result;
}

}  // namespace vorda
