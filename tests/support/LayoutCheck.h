#pragma once
// Whether a window as shown can be read and used: no visible control covered by a sibling or reaching
// past its window or frame, no caption, label, check box or button text wider than its control in the
// window's font, no value box showing a value it cannot hold. Controls the user never sees (hidden ones,
// the parts Qt builds inside a combo, spin or list box) are not looked at.
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace vorda::test {

// A control left out of the check on purpose, by objectName (a trailing "*" takes every name that begins
// so) or by caption, with the reason a reader of the table needs.
struct LayoutExemption {
    QString control;
    QString reason;
};

// One line per problem, naming the control by its path of objectNames; empty when the window is sound.
// The window must be shown.
QStringList layoutProblems(QWidget& window, const std::vector<LayoutExemption>& exempt = {});

}  // namespace vorda::test
