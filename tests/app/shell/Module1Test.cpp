// The shared state: resetModule1() leaves nothing of the last run behind, windows included.
#include "app/shell/Module1.h"

#include <QPointer>
#include <gtest/gtest.h>

#include "app/shell/frmLstSelect.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmPEdit.h"
#include "app/weighting/frmWeight.h"
#include "support/ScriptedPlatform.h"

namespace vorda {
namespace {

// Checks that resetModule1() deletes the windows reached through the shared state and puts the
// dialog memory and the generator clock back to their defaults. Each window is held by a QPointer,
// which turns null only when its object is destroyed, so a window that was merely hidden would
// fail the test.
TEST(Module1Test, ResetDeletesTheSingleWindowsAndForgetsTheGeneratorsMemory) {
    test::ScriptedPlatform ui;
    resetModule1();
    // Entries 0 and 3 are compared by index below, so the order of this array matters.
    const QPointer<QWidget> windows[] = {&weightEditor(), &sharedMetricWindow(), &frmLstSelect::defaultInstance(),
                                         frmPEdit::open(nullptr)};
    EXPECT_EQ(module1().WeightEditor.data(), windows[0].data());
    EXPECT_EQ(module1().PaletteEditor.data(), windows[3].data());
    module1().SharedDialogFileName = "/tmp/last.asc";
    module1().SharedDialogFilter = 3;
    module1().GeneratorClock = [] { return DateTime(); };

    resetModule1();
    for (const QPointer<QWidget>& w : windows) EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(module1().SharedDialogFileName.empty());
    EXPECT_EQ(module1().SharedDialogFilter, 1);
    EXPECT_FALSE(module1().GeneratorClock);
    EXPECT_EQ(frmPEdit::instance(), nullptr);

    // The next use makes fresh windows.
    frmWeight& again = weightEditor();
    // After a reset the accessor must build a new editor and record it, not hand back a reference
    // to the deleted one.
    EXPECT_EQ(module1().WeightEditor.data(), &again);
    resetModule1();
}

}  // namespace
}  // namespace vorda
