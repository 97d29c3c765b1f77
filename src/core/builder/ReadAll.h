#pragma once
// "Read All From Directory": every grid of one folder joins the open model at once. The dialog sorts
// the folder's grids into factors and constraints (classifyDirectory); the model window then adds
// the reference file and the grids that pass its checks (runReadAll). The window's own operations
// and checks are reached through ReadAllTarget, so the same sequence serves every model window.
#include "core/shell/FileNames.h"  // joinFolder, folderWithSlash

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

inline constexpr std::string_view NotUniformMessage =
    "Some of the data in the specified directory was not uniform. Such data was excluded.";
inline constexpr std::string_view ReferenceConflictQuestion =
    "Your reference data does not conform to the existing data! Clear form and use your reference data?";
inline constexpr std::string_view ReferenceConflictTitle = "Read all from a directory";
// Shown once when the folder holds more factor grids than the model has room for.
std::string rowLimitMessage();

// How a grid's values sort it: only 0, 1 and its no-data value make a constraint.
enum class GridClass { Factor, Constraint, Unreadable };

// Sorts one grid file as the dialog's "Filter Data" does. The header lines are the items before the
// first numeric one (at most 100 read); the sixth, when there is one, gives the no-data value. The
// cells are then read in order, each taken by its leading number: the first that is neither 0, 1 nor
// the no-data value makes a factor, so a factor is usually decided by its first cells. A grid that
// ends without one (also one without cells) is a constraint. A file without header lines, with fewer
// lines than it counted, or that cannot be read is Unreadable.
GridClass classifyGrid(const std::string& path);

// What the dialog hands to the model window.
struct ReadAllSelection {
    std::string folder;                        // the chosen folder
    std::vector<std::string> fileNames;        // its grid files, in the list's order
    std::string referenceName;                 // the selected file's name, "" for none
    bool filterData = true;                    // "Filter Data": sort into factors and constraints
    std::vector<std::string> factorNames;      // names classified as factors, in the list's order
    std::vector<std::string> constraintPaths;  // full paths classified as constraints
};

// "Done": records the reference (the selected entry of fileNames, or none), and with filterData
// classifies every grid. classify gets the full path; a grid it calls Unreadable, or on which it
// throws, goes into neither list. progress, when given, gets 100 * i / n after grid i.
ReadAllSelection classifyDirectory(std::string folder, std::vector<std::string> fileNames, int selectedIndex,
                                   bool filterData, const std::function<GridClass(const std::string& path)>& classify,
                                   const std::function<void(int percent)>& progress = {});

// The model window's check of a grid before it joins the model: passed, failed (missing, not
// matching the reference header, or for a constraint not a constraint grid), or already loaded.
enum class ReadAllCheck { Passed, Failed, AlreadyLoaded };
enum class ReadAllAnswer { Yes, No, Cancel };

class ReadAllTarget {
public:
    virtual ~ReadAllTarget() = default;

    // Unsaved changes: a window without them is replaced by what is read, a changed one is added to.
    virtual bool modelChanged() const = 0;
    // Clears the window (rows, constraints, title, reference header) and leaves no factor row.
    virtual void clearToNoRows() = 0;
    virtual int factorRowCount() const = 0;
    // The silent checks: a factor (header, duplicate row) and a constraint (content, header,
    // duplicate entry). The first layer that passes into an empty model sets the reference header.
    virtual ReadAllCheck checkFactor(const std::string& path) = 0;
    virtual ReadAllCheck checkConstraint(const std::string& path) = 0;
    // A new factor row at the end holding name in folder (ending with "/"), its drop-down listing
    // that folder's grids.
    virtual void addFactorRow(const std::string& folder, const std::string& name) = 0;
    virtual void addConstraint(const std::string& path) = 0;
    // Yes/No/Cancel question with a title; an OK-only message without one.
    virtual ReadAllAnswer ask(std::string_view question, std::string_view title) = 0;
    virtual void showMessage(std::string_view text) = 0;
};

// How the window starts a read-all: the builders replace an unchanged model; the time-step wizard's
// factor steps keep theirs and only drop a single empty row, which they do themselves before.
enum class ReadAllStart { ReplaceUnchangedModel, AddToModel };

struct ReadAllResult {
    int factorsAdded = 0;
    int constraintsAdded = 0;
    int excluded = 0;         // failed their check (reported once as not uniform)
    int overRowLimit = 0;     // passed but found no free row (reported once)
    bool cancelled = false;   // Cancel in the reference question
};

// Adds the selection to the window: the reference first (with the question when it does not fit a
// changed model), then the factors and the constraints, or with filterData off every grid as a
// factor. Grids already in the model are skipped silently, so reading the same folder again adds
// nothing.
ReadAllResult runReadAll(const ReadAllSelection& selection, ReadAllTarget& target,
                         ReadAllStart start = ReadAllStart::ReplaceUnchangedModel);

}  // namespace vorda
