// Entry point of every window test binary: one QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/FormFont.h"
#include "support/ScriptedPlatform.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vorda::useFormFont();
    // A test that raises a dialog without scripting it fails instead of waiting for a user who never comes.
    vorda::test::ScriptedPlatform noDialogsUnlessScripted;
    return RUN_ALL_TESTS();
}
