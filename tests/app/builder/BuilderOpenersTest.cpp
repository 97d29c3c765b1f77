// The builders as the main window opens and closes them: F2 and F3, the question before another model
// starts, Model > Close, and model files opened by extension.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>

#include "app/builder/BuilderOpeners.h"
#include "app/builder/frmBuild.h"
#include "app/builder/frmBuildC.h"
#include "app/shell/Module1.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/frmMain.h"
#include "app/weighting/frmWeight.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

const QString kCloseQuestion = QStringLiteral(
    "You are already running a MCE; you cannot run another! Would you like to close the current one?");

class BuilderOpenersTest : public ::testing::Test {
protected:
    BuilderOpenersTest() { resetModule1(); }
    ~BuilderOpenersTest() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseWeightEditor();
        resetModule1();
    }
    void SetUp() override {
        main = std::make_unique<frmMain>();
        plugInBuilders(*main);
        main->show();
    }

    test::ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
};

TEST_F(BuilderOpenersTest, NewSingleModelEntriesOpenTheBuilders) {
    ASSERT_TRUE(main->mBuild->isEnabled());
    ASSERT_TRUE(main->mBuildC->isEnabled());
    EXPECT_EQ(main->mBuild->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(main->mBuildC->shortcut(), QKeySequence(Qt::Key_F3));

    test::click(*main, QStringLiteral("mBuild"));
    frmBuild* linear = frmBuild::instance();
    ASSERT_NE(linear, nullptr);
    EXPECT_TRUE(linear->isVisible());
    EXPECT_EQ(module1().CurrentModelForm, linear);
    EXPECT_TRUE(main->mSaveMCE->isEnabled());
    EXPECT_TRUE(main->mClose->isEnabled());

    // Another model while this one has changes: both questions, and Cancel keeps it.
    linear->setRowFileName(1, QStringLiteral("slope.asc"));
    ui.expectMessage(kCloseQuestion, Answer::Yes).expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel);
    test::click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelForm, linear);
    EXPECT_EQ(frmBuildC::instance(), nullptr);

    ui.expectMessage(kCloseQuestion, Answer::Yes).expectMessage(QStringLiteral("Save Changes?"), Answer::No);
    test::click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(frmBuild::instance(), nullptr);
    frmBuildC* nonLinear = frmBuildC::instance();
    ASSERT_NE(nonLinear, nullptr);
    EXPECT_EQ(module1().CurrentModelForm, nonLinear);

    // Model > Close gives the model up; the menu items follow.
    test::click(*main, QStringLiteral("mClose"));
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    EXPECT_EQ(frmBuildC::instance(), nullptr);
    EXPECT_FALSE(main->mSaveMCE->isEnabled());
}

TEST_F(BuilderOpenersTest, ModelButtonStartsEitherBuilder) {
    main->TBMain_ButtonMenuClick(7, 2);
    ASSERT_NE(frmBuildC::instance(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, frmBuildC::instance());
    // Each start asks to close the running model; an unchanged builder then closes without its own question.
    ui.expectMessage(kCloseQuestion, Answer::Yes);
    main->TBMain_ButtonMenuClick(7, 1);
    ASSERT_NE(frmBuild::instance(), nullptr);
    EXPECT_EQ(frmBuildC::instance(), nullptr);
    ui.expectMessage(kCloseQuestion, Answer::Yes);
    main->TBMain_ButtonClick(7);
    EXPECT_NE(frmBuild::instance(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, frmBuild::instance());
}

TEST_F(BuilderOpenersTest, ModelFilesOpenTheirBuilder) {
    // The builder opens even when the file then cannot be read.
    const QString loadError = QStringLiteral("Error Loading File!");
    ui.expectMessage(QStringLiteral("Cannot open the model file /data/valley.cmf."), Answer::OK, loadError);
    OpenByExtension(QStringLiteral("/data/valley.cmf"));
    ASSERT_NE(frmBuildC::instance(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, frmBuildC::instance());
    ui.expectMessage(kCloseQuestion, Answer::Yes)
        .expectMessage(QStringLiteral("Cannot open the model file /data/valley.mif."), Answer::OK, loadError);
    OpenByExtension(QStringLiteral("/data/valley.mif"));
    ASSERT_NE(frmBuild::instance(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, frmBuild::instance());
}

}  // namespace
}  // namespace vorda
