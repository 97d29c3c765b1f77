// Wizard step 5: its fresh settings, the folder, palette and colour choices, Finish's checks and the
// hand-over to the viewing utility, and "< Back".
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "TimeStepTestSupport.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/PaletteChoice.h"
#include "platform/Twips.h"
#include "support/QtTestFiles.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::click;

// Builds a palette text of 256 lines, one number to a line with CR LF endings, counting up from
// first. With first = 100 entry 0 is 100 and entry 255 is 355, so a test can tell from entry 0
// alone that this palette was loaded.
QByteArray paletteBytes(int first) {
    QByteArray text;
    for (int i = 0; i < 256; ++i) text += QByteArray::number(first + i) + "\r\n";
    return text;
}

// Brings the wizard to step 5 the short way: step 1 is confirmed through its button, step 2 is
// hidden and step 5 is shown directly, so the tests here do not depend on what steps 3 and 4 do.
class Step5Test : public test::TimeStepWizardTest {
protected:
    void SetUp() override {
        TimeStepWizardTest::SetUp();
        // Set before step 5 is first shown, because the fresh-window test expects to find this
        // value in picCC.
        module1().Settings.ConstraintColor = 255;
        main->mTimeStep_Click();
        click(*step1(), QStringLiteral("cmdOK"));
        wizard().hide(WizardWindow::frmTS2);
        // An ASSERT rather than an EXPECT: the tests dereference step5() at once, so without the
        // window they must not go on.
        ASSERT_NE(wizard().show(WizardWindow::frmTS4), nullptr);
    }
    // Writes a file into the test's program folder and returns its full path. The name is appended
    // without a separator because programFolder().path() already ends in a slash, as the folder
    // check in AFreshStep5 also relies on.
    QString file(const char* name, const QByteArray& bytes) const {
        const QString path = ui.programFolder().path() + QString::fromLatin1(name);
        test::writeFileBytes(path, bytes);
        return path;
    }
};

TEST_F(Step5Test, AFreshStep5) {
    frmTS4& w = *step5();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Time Step Information - Step 5/5"));
    EXPECT_EQ(w.size(), QSize(twipsToPixels(5835), twipsToPixels(4170)));
    EXPECT_EQ(module1().TimeStepStage, 5);
    EXPECT_EQ(w.Dir->path() + QLatin1Char('/'), ui.programFolder().path());  // the working directory
    EXPECT_EQ(w.txtoutname->text(), QString());
    EXPECT_EQ(w.txtPal->text(), QStringLiteral("Default"));
    // The text "Default" is no path, yet the preview must hold colours, so the default palette was
    // read for it.
    ASSERT_TRUE(w.PicPP->colors().has_value());
    EXPECT_EQ(w.picCC->color(), 255);
    EXPECT_FALSE(w.ckRaster->isChecked());
    EXPECT_FALSE(w.ckBMP->isChecked());
    EXPECT_FALSE(w.ckInf->isChecked());
    EXPECT_TRUE(w.optScaletoSet->isChecked());
    EXPECT_TRUE(w.cmdFinish->isDefault());
    EXPECT_EQ(w.prog->maximum(), 100);
    const QImage shot = test::takeScreenshot(w, QStringLiteral("frmTS4.png"));
    // Colour numbers keep red in the lowest byte, so 255 must be painted as pure red. A swapped
    // byte order would show blue here.
    EXPECT_EQ(test::centreColour(shot, w, *w.picCC), QColor(255, 0, 0));
}

TEST_F(Step5Test, ExportBoxesTickTheInformationFile) {
    frmTS4& w = *step5();
    w.ckBMP->setChecked(true);
    EXPECT_TRUE(w.ckInf->isChecked());
    // The link works in one direction: ticking an export ticks ckInf, but unticking the export
    // leaves ckInf as it is.
    w.ckBMP->setChecked(false);
    EXPECT_TRUE(w.ckInf->isChecked());
    w.ckInf->setChecked(false);
    // ckInf was cleared by hand first, so the tick found afterwards can only come from ckRaster.
    w.ckRaster->setChecked(true);
    EXPECT_TRUE(w.ckInf->isChecked());
}

TEST_F(Step5Test, CreateFolderMovesIntoTheNewFolder) {
    frmTS4& w = *step5();
    const QString base = w.Dir->path();
    // The answer is queued before the click, since the prompt is raised and answered while the
    // click is being handled.
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), QStringLiteral("Out"));
    click(w, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(w.Dir->path(), base + QStringLiteral("/Out"));
    // A cancelled prompt must leave the picker in Out, the folder made a moment ago, and not
    // return it to base.
    ui.expectInput(QString::fromLatin1(kFolderNamePrompt), Cancelled);
    click(w, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(w.Dir->path(), base + QStringLiteral("/Out"));
}

TEST_F(Step5Test, PaletteBoxAndPaletteChoice) {
    frmTS4& w = *step5();
    const QString good = file("blue.ptf", paletteBytes(100));
    const QString bad = file("bad.ptf", "1\r\n2\r\n");
    // Setting the text is enough to load the preview; no button is pressed. Entry 0 must then be
    // 100, the first number of the file.
    w.txtPal->setText(good);
    ASSERT_TRUE(w.PicPP->colors().has_value());
    EXPECT_EQ((*w.PicPP->colors())[0], 100u);
    // The added letter makes the path name no file, and the preview must drop its old colours
    // instead of keeping those of the last good palette.
    w.txtPal->setText(good + QStringLiteral("x"));
    EXPECT_FALSE(w.PicPP->colors().has_value());

    // Cancelling keeps the text exactly as it was, even though it names no palette at this point.
    ui.expectOpenFile(QStringLiteral("Select Palette"), Cancelled);
    click(w, QStringLiteral("cmdChngP"));
    EXPECT_EQ(w.txtPal->text(), good + QStringLiteral("x"));

    // One click runs this whole chain: after a missing or corrupt file the message appears and the
    // dialog opens again, until a readable palette is chosen or the dialog is cancelled.
    ui.expectOpenFile(QStringLiteral("Select Palette"), ui.programFolder().path() + QStringLiteral("none.ptf"))
        .expectMessage(QString::fromLatin1(kPaletteMissingMessage))
        .expectOpenFile(QStringLiteral("Select Palette"), bad)
        .expectMessage(QString::fromLatin1(kPaletteCorruptMessage))
        .expectOpenFile(QStringLiteral("Select Palette"), good);
    click(w, QStringLiteral("cmdChngP"));
    EXPECT_EQ(w.txtPal->text(), good);
    EXPECT_TRUE(w.PicPP->colors().has_value());
}

TEST_F(Step5Test, ConstraintColourFromTheColourDialog) {
    frmTS4& w = *step5();
    ui.expectColor(QStringLiteral("Select New Constraint Color"), Cancelled);
    w.picCC_Click();
    EXPECT_EQ(w.picCC->color(), 255);
    // 65280 is 255 * 256, full green in the middle byte.
    ui.expectColor(QStringLiteral("Select New Constraint Color"), 65280);
    w.picCC_Click();
    EXPECT_EQ(w.picCC->color(), 65280);
}

TEST_F(Step5Test, FinishRefusesBadPalettesInItsOrder) {
    frmTS4& w = *step5();
    Module1& m = module1();
    // With individual scaling chosen, Finish would write false to GroupFrameScale. The test sets
    // that flag to true beforehand, so its value afterwards tells whether Finish got as far as
    // writing it.
    w.optScaleInd->setChecked(true);

    // The default palette is missing: refused before the frame scale is written.
    m.GroupFrameScale = true;
    ASSERT_TRUE(QFile::remove(defaultPalette()));
    ui.expectMessage(QString::fromLatin1(kDefaultPaletteMissingMessage), Answer::OK,
                     QString::fromLatin1(kBadDefaultPaletteTitle));
    click(w, QStringLiteral("cmdFinish"));
    EXPECT_TRUE(m.GroupFrameScale);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());

    // The file exists again but cannot be read as a palette, which gives a different message under
    // the same title, still before the frame scale is written.
    test::writeFileBytes(defaultPalette(), "not a palette");
    ui.expectMessage(QString::fromLatin1(kDefaultPaletteCorruptMessage), Answer::OK,
                     QString::fromLatin1(kBadDefaultPaletteTitle));
    click(w, QStringLiteral("cmdFinish"));
    EXPECT_TRUE(m.GroupFrameScale);

    // A chosen palette that is corrupt: refused after the frame scale was written.
    w.txtPal->setText(file("bad.ptf", "1\r\n"));
    ui.expectMessage(QString::fromLatin1(kPaletteCorruptMessage));
    click(w, QStringLiteral("cmdFinish"));
    EXPECT_FALSE(m.GroupFrameScale);
    // GroupFrameScale is already false by now, so this case checks only the message and that the
    // utility stays closed.
    w.txtPal->setText(ui.programFolder().path() + QStringLiteral("none.ptf"));
    ui.expectMessage(QString::fromLatin1(kPaletteMissingMessage));
    click(w, QStringLiteral("cmdFinish"));
    EXPECT_EQ(shown(WizardWindow::frmTSF), nullptr);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(Step5Test, FinishHandsTheSettingsToTheViewingUtility) {
    frmTS4& w = *step5();
    const QString good = file("blue.ptf", paletteBytes(100));
    // Three inputs are changed and the rest keep their fresh values, so the expected settings
    // below mix typed values with defaults.
    w.txtoutname->setText(QStringLiteral("run"));
    w.txtPal->setText(good);
    w.ckBMP->setChecked(true);
    click(w, QStringLiteral("cmdFinish"));
    EXPECT_NE(shown(WizardWindow::frmTSF), nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(module1().GroupFrameScale);

    // Fields not set here keep the defaults of TimeStepOutputSettings, and the comparison covers
    // them too.
    TimeStepOutputSettings expected;
    expected.folder = w.Dir->path().toStdString();
    expected.prefix = "run";
    expected.paletteText = good.toStdString();
    expected.palettePath = good.toStdString();
    expected.constraintColor = 255;
    expected.exportBitmaps = true;
    // The test never ticks ckInf itself; it is true because ticking ckBMP ticked it.
    expected.writeInformation = true;
    expected.groupFrameScale = true;
    EXPECT_EQ(viewerSettings, expected);
    // The window must still give the same settings after it has hidden itself, since the way back
    // relies on them.
    EXPECT_EQ(w.outputSettings(), expected);

    // The utility's "< Back": step 5 again, unchanged.
    wizard().unload(WizardWindow::frmTSF);
    w.showAgain();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.outputSettings(), expected);
}

TEST_F(Step5Test, AFailingViewingUtilityLeavesStep5InSight) {
    viewerFails = true;
    click(*step5(), QStringLiteral("cmdFinish"));
    EXPECT_TRUE(step5()->isVisible());
    EXPECT_TRUE(step5()->isEnabled());
    EXPECT_EQ(wizard().window(WizardWindow::frmTSF), nullptr);
}

TEST_F(Step5Test, ANonLinearModelOpensItsOwnUtility) {
    // SetUp has already shown step 5 with the flag unset, so the window is hidden and shown once
    // more with it set. Finish must then open frmTSFC in place of frmTSF.
    module1().TimeStepNonLinear = true;
    wizard().hide(WizardWindow::frmTS4);
    wizard().show(WizardWindow::frmTS4);
    click(*step5(), QStringLiteral("cmdFinish"));
    EXPECT_NE(shown(WizardWindow::frmTSFC), nullptr);
    EXPECT_EQ(wizard().window(WizardWindow::frmTSF), nullptr);
}

TEST_F(Step5Test, BackShowsStep4AndPutsItsPointsBack) {
    click(*step5(), QStringLiteral("Command3"));
    EXPECT_FALSE(step5()->isVisible());
    auto* step4 = dynamic_cast<test::StandInStep4*>(shown(WizardWindow::frmTS3));
    ASSERT_NE(step4, nullptr);
    EXPECT_EQ(step4->returnA, 1);
}

TEST_F(Step5Test, ButtonsWhoseWindowsAreNotBuiltStayDisabled) {
    // An empty plug takes a window away from the wizard. Step 5 is shown again afterwards so that
    // its buttons are set for the changed plugs.
    wizard().plug(WizardWindow::frmTS3, {});
    wizard().plug(WizardWindow::frmTSF, {});
    wizard().hide(WizardWindow::frmTS4);
    wizard().show(WizardWindow::frmTS4);
    EXPECT_FALSE(step5()->Command3->isEnabled());
    EXPECT_FALSE(step5()->cmdFinish->isEnabled());
}

}  // namespace
}  // namespace vorda
