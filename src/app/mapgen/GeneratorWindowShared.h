#pragma once
// What the generator window's files share: the shared file dialog's memory, the decimal places, the
// weighting tables and a scope guard. Only GeneratorWindow*.cpp include this.
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/shell/Module1.h"
#include "app/shell/QtText.h"

namespace vorda::generator_window {

// What the shared file dialog keeps between its uses: the last file name and the last filter.
inline QString sharedDialogFileName() { return qs(module1().SharedDialogFileName); }
inline void rememberDialogFileName(const QString& path) { module1().SharedDialogFileName = ss(path); }
inline int& sharedDialogFilter() { return module1().SharedDialogFilter; }

// The dialog's file name up to and including its last "/".
inline QString folderOf(const QString& fileName) { return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1); }

inline const QString kBadPalette = QStringLiteral("Bad Palette File, Please Choose Another!");

inline int decimalPlaces() { return module1().Settings.DecimalPlaces; }

// Runs its action when the scope ends, however it ends: a handler may be left by a failure that the
// handler wrapper reports, and the window must not stay disabled behind it.
template <class Action>
class AtScopeEnd {
public:
    explicit AtScopeEnd(Action action) : action_(std::move(action)) {}
    ~AtScopeEnd() { action_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Action action_;
};

// A factor's weighting table from the shared weighting state; the identity for a factor without one.
inline std::vector<double> weightTableOf(int f) {
    const auto& tables = module1().Weighting.WeightTable;
    std::vector<double> table(256);
    if (f >= 0 && static_cast<std::size_t>(f) < tables.size()) {
        const auto& column = tables[static_cast<std::size_t>(f)];
        std::copy(column.begin(), column.end(), table.begin());
    } else {
        for (int v = 0; v <= 255; ++v) table[static_cast<std::size_t>(v)] = v;
    }
    return table;
}

}  // namespace vorda::generator_window
