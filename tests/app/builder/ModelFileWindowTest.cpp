// Model files through the windows: the builders' Save and Load and the main window's Save, Save As and
// Load write and read ".mif" and ".cmf" files byte for byte; the builders' "Derive Weights" and "Read
// All From Directory" open their dialogs and take back what they give.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

#include "BuilderTestSupport.h"
#include "app/builder/BuilderOpeners.h"
#include "app/builder/BuilderWidgets.h"
#include "app/builder/frmEigen.h"
#include "app/builder/frmRA.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/frmMain.h"
#include "core/weighting/CurveGenerators.h"
#include "support/QtTestFiles.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::GridSpec;
using test::fileBytes;
using test::writeFileBytes;

// Drives the builders and the main window through their buttons and menus and compares the model
// files they write byte for byte. The round-trip tests fill a builder, save it, close the model
// and load the file into a new builder, whose fields must match. The windows share module1(),
// which holds the current form, the current file, the factor folders and the weighting tables.
// Dialog answers are queued on ui before the click that needs them, in the order the dialogs
// appear.
const QString kSaveTitle = QStringLiteral("Save Model Information");
const QString kLoadErrorTitle = QStringLiteral("Error Loading File!");
const QString kNotUniform =
    QStringLiteral("Some of the data in the specified directory was not uniform. Such data was excluded.");
// A weighting function of two custom points, as the weighting editor writes it.
const std::string kCustomPoints =
    "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";

// The main window with the builders plugged in, over the builder tests' working folder of grids.
class ModelFileWindowTest : public test::BuilderTest {
protected:
    void SetUp() override {
        main = std::make_unique<frmMain>();
        plugInBuilders(*main);
        // The main window's start-up has read the settings file; the test's folder is the working one.
        module1().Settings.WorkingDirectory = folder().toStdString();
        module1().FactorColors = defaultFactorColors();
        main->show();
    }
    void TearDown() override {
        ui.verifyAllAnswered();
        // Closed without the save question.
        if (auto* builder = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm)) {
            builder->ModelChanged = false;
            builder->close();
        }
        main.reset();
        // Windows given up with deleteLater are freed only when these events are delivered. It is
        // done here because the base destructor then releases the weight editor and resets the
        // shared state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The record text as the model file holds it.
    QByteArray fileText(const QString& record) const { return ('"' + record + QStringLiteral("\"\r\n")).toUtf8(); }
    // The working folder without its trailing "/": the builders' root folder.
    QString root() const { return work.path(); }

    // Needs no other model running; otherwise the main window first asks whether to close the
    // current one, and no answer is queued for that.
    frmBuild& newLinear() {
        test::click(*main, QStringLiteral("mBuild"));
        EXPECT_NE(frmBuild::instance(), nullptr);
        return *frmBuild::instance();
    }
    frmBuildC& newNonLinear() {
        test::click(*main, QStringLiteral("mBuildC"));
        EXPECT_NE(frmBuildC::instance(), nullptr);
        return *frmBuildC::instance();
    }
    // Rows count from 1. The chosen path is queued first because FileOpen_Click shows its dialog
    // at once.
    void chooseFactor(ModelBuilder& b, int row, const QString& chosen) {
        ui.expectOpenFile(QStringLiteral("Load Factor"), chosen);
        b.FileOpen_Click(row);
    }
    void addConstraint(ModelBuilder& b, const QString& chosen) {
        ui.expectOpenFile(QStringLiteral("Load Constraint"), chosen);
        b.CmdSrchC_Click();
    }
    // Model, Load, answered with path.
    void loadThroughMainWindow(const QString& path) {
        ui.expectOpenFile(QStringLiteral("Load MCE"), path);
        test::click(*main, QStringLiteral("mLoadMCE"));
    }
    // The model must have no unsaved changes, or the "Save Changes?" question comes up. Delivering
    // the deferred deletes frees the old window, so that the next load starts with a new builder.
    void closeModel() {
        test::click(*main, QStringLiteral("mClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(module1().CurrentModelForm, nullptr);
    }

    // Two factors (the second "Low Values Good") and one constraint.
    frmBuild& twoFactorModel() {
        frmBuild& b = newLinear();
        // A new builder starts with one row, so one step up gives the two rows used here.
        b.fchng_SpinUp();
        chooseFactor(b, 1, path("slope.asc"));
        chooseFactor(b, 2, path("aspect.asc"));
        b.setScrlVal(1, QStringLiteral("60"));
        b.setScrlVal(2, QStringLiteral("40"));
        test::click(b, QStringLiteral("OptValLow(2)"));
        addConstraint(b, path("roads.asc"));
        test::typeText(b, QStringLiteral("txtTitle"), QStringLiteral("Valley suitability"));
        return b;
    }
    // %1 is the root folder without its trailing "/", %2 the same folder with it. The False after
    // 40 is the "Low Values Good" choice of the second factor.
    QByteArray twoFactorText() const {
        return fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$%2slope.asc#60#True#FAC$%2aspect.asc#40#False#"
                                       "CST$%2roads.asc#TITLE$Valley suitability#")
                            .arg(root(), folder()));
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(ModelFileWindowTest, LinearModelSavesByteForByteAndLoadsBackIntoAnIdenticalWindow) {
    frmBuild& b = twoFactorModel();
    const QString file = path("valley.mif");
    ui.expectSaveFile(kSaveTitle, file);
    test::click(*main, QStringLiteral("mSaveAsMCE"));
    EXPECT_EQ(fileBytes(file), twoFactorText());
    // The save clears the change mark, which is why closeModel below needs no answer to a save
    // question.
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_EQ(module1().CurrentModelFile, "");  // Save As of a single model leaves it

    closeModel();
    loadThroughMainWindow(file);
    frmBuild* loaded = frmBuild::instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(module1().CurrentModelFile, file.toStdString());
    ASSERT_EQ(loaded->lblfnum(), 2);
    EXPECT_EQ(loaded->FList(1), QStringLiteral("slope.asc"));
    EXPECT_EQ(loaded->FList(2), QStringLiteral("aspect.asc"));
    EXPECT_EQ(loaded->ScrlVal(1), QStringLiteral("60"));
    EXPECT_EQ(loaded->ScrlVal(2), QStringLiteral("40"));
    // The slider is set from the loaded weight text as well, so that the two agree.
    EXPECT_EQ(loaded->row(1).FWt->value(), 60);
    EXPECT_TRUE(loaded->OptValHigh(1));
    EXPECT_FALSE(loaded->OptValHigh(2));
    EXPECT_TRUE(loaded->row(2).OptValLow->isChecked());
    EXPECT_EQ(loaded->CFL(), QStringList{path("roads.asc")});
    EXPECT_EQ(loaded->txtTitle->text(), QStringLiteral("Valley suitability"));
    EXPECT_EQ(loaded->rootFolder(), root());
    EXPECT_EQ(folderOf(1), folder().toStdString());
    EXPECT_EQ(folderOf(2), folder().toStdString());
    // ref counts the header values from 1: the first is ncols, 3 in the test grids, and the fifth
    // is cellsize, 30.
    EXPECT_EQ(ref(1), "3");
    EXPECT_EQ(ref(5), "30");
    // The rows list the grids of the model's folder.
    EXPECT_GE(loaded->row(1).FList->findText(QStringLiteral("elevation.asc")), 0);

    // The main window's Save writes to the loaded file, after its own question, without a dialog.
    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, kSaveTitle, MessageButtons::YesNoCancel);
    test::click(*main, QStringLiteral("mSaveMCE"));
    EXPECT_EQ(fileBytes(file), twoFactorText());
    // The flag must not outlast the save: while it is set, a save goes to CurrentModelFile without
    // showing a dialog.
    EXPECT_FALSE(module1().SaveFromMainMenu);
}

TEST_F(ModelFileWindowTest, BuildersOwnSaveAsksBeforeReplacingAFile) {
    frmBuild& b = twoFactorModel();
    const QString file = path("valley.mif");
    ui.expectSaveFile(kSaveTitle, file);
    test::click(b, QStringLiteral("cmdSave"));
    EXPECT_EQ(fileBytes(file), twoFactorText());

    test::typeText(b, QStringLiteral("txtTitle"), QStringLiteral("Second"));
    // Answering No to the overwrite question brings the save dialog back for another name, whereas
    // Cancel there would end the save. Here the second dialog is cancelled, so the title "Second"
    // does not reach the file.
    ui.expectSaveFile(kSaveTitle, file)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::No, kSaveTitle)
        .expectSaveFile(kSaveTitle, Cancelled);
    test::click(b, QStringLiteral("mSave"));
    EXPECT_EQ(fileBytes(file), twoFactorText());
}

TEST_F(ModelFileWindowTest, NonLinearModelWithCustomPointsSavesByteForByteAndLoadsBack) {
    frmBuildC& b = newNonLinear();
    chooseFactor(b, 1, path("elevation.asc"));
    // Gives factor 1 its weighting function straight from the text, without going through the
    // editor's controls. An empty result means that the text was accepted.
    ASSERT_EQ(weightEditor().Re(kCustomPoints, 1), std::nullopt);
    test::typeText(b, QStringLiteral("txtTitle"), QStringLiteral("Habitat curve"));
    const QString file = path("habitat.cmf");
    ui.expectSaveFile(kSaveTitle, file);
    test::click(*main, QStringLiteral("mSaveAsMCE"));
    // The fields of a non-linear factor are its path, its colour (255, checked as foreColor after
    // the load) and its weighting function as text.
    const QByteArray expected = fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$%2elevation.asc#255#%3#CST$NULL"
                                                        "TITLE$Habitat curve#")
                                             .arg(root(), folder(), QString::fromStdString(kCustomPoints)));
    EXPECT_EQ(fileBytes(file), expected);

    closeModel();
    module1().Weighting.WeightFunctions.at(1) = WeightingFunction{};  // nothing left over from the saved model
    loadThroughMainWindow(file);
    frmBuildC* loaded = frmBuildC::instance();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->lblfnum(), 1);
    EXPECT_EQ(loaded->FList(1), QStringLiteral("elevation.asc"));
    EXPECT_EQ(loaded->row(1).FrFac->foreColor(), 255);
    EXPECT_EQ(loaded->txtTitle->text(), QStringLiteral("Habitat curve"));
    EXPECT_EQ(loaded->CFL(), QStringList());
    const WeightingState& w = module1().Weighting;
    EXPECT_EQ(w.WeightFunctions.at(1).type, GraphType::Points);
    // Wri turns the function back into text, so equality here shows that nothing was lost between
    // Re, the file and the load.
    EXPECT_EQ(weightEditor().Wri(1), kCustomPoints);
    // The custom points were interpolated into the factor's table, and its range taken.
    EXPECT_DOUBLE_EQ(w.WeightTable.at(1)[0], 0.25);
    // The function text ends in 0.25 and 1, and the table has the same two values at its first and
    // last entries.
    EXPECT_DOUBLE_EQ(w.WeightTable.at(1)[255], 1);
    EXPECT_EQ(loaded->SelectedFactor, 1);
    EXPECT_EQ(loaded->Tag(), QStringLiteral("1"));

    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, kSaveTitle);
    test::click(*main, QStringLiteral("mSaveMCE"));
    EXPECT_EQ(fileBytes(file), expected);
}

TEST_F(ModelFileWindowTest, EmptyModelWritesTheNullMarkersAndLoadsWithoutRows) {
    frmBuild& b = newLinear();
    // Removes the single row a new builder starts with, leaving a model without factors.
    b.fchng_SpinDown();
    ASSERT_EQ(b.lblfnum(), 0);
    const QString file = path("empty.mif");
    ui.expectSaveFile(kSaveTitle, file);
    test::click(*main, QStringLiteral("mSaveAsMCE"));
    // The NULL marker has no "#" after it, so the next tag follows directly, as in "NULLCST$". An
    // empty title is different: it is written as nothing, followed by its "#".
    EXPECT_EQ(fileBytes(file), fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$NULLCST$NULLTITLE$#").arg(root())));

    closeModel();
    loadThroughMainWindow(file);
    ASSERT_NE(frmBuild::instance(), nullptr);
    EXPECT_EQ(frmBuild::instance()->lblfnum(), 0);
    EXPECT_EQ(frmBuild::instance()->FactorRowCount, 0);
    EXPECT_TRUE(frmBuild::instance()->CFL().isEmpty());
}

TEST_F(ModelFileWindowTest, BadFileIsReportedAndLeavesTheWindowAsItWas) {
    frmBuild& b = twoFactorModel();
    const QString bad = path("bad.mif");
    writeFileBytes(bad, "\"FRD$/x#FF$*.asc#FAC$/x/a.asc#1#True#CST$NULL");  // no closing quote
    // The builder's own Load with unsaved changes asks first.
    ui.expectMessage(QStringLiteral("This will clear existing data! Do you still want to proceed?"), Answer::No,
                     QStringLiteral("Load Saved Model File"), MessageButtons::YesNoCancel);
    // No stops the load at the question, so no open dialog is queued for this click.
    test::click(b, QStringLiteral("cmdLoad"));
    // After Yes the file is chosen and read, and only then is the missing quote reported. Agreeing
    // to clear the data must not clear it before the file has proved readable.
    ui.expectMessage(QStringLiteral("This will clear existing data! Do you still want to proceed?"), Answer::Yes)
        .expectOpenFile(QStringLiteral("Load Saved Model File"), bad)
        .expectMessage(QStringLiteral("The model file is incomplete: its record has no closing double quote."),
                       Answer::OK, kLoadErrorTitle);
    test::click(b, QStringLiteral("cmdLoad"));
    // A non-linear file given to the linear builder.
    const QString other = path("other.cmf");
    writeFileBytes(other, "\"FRD$/x#FF$*.asc#FAC$/x/a.asc#255#* 2*#CST$NULLTITLE$#\"\r\n");
    ui.expectMessage(QStringLiteral("This is a non-linear model file (.cmf); it cannot be loaded as a linear model."),
                     Answer::OK, kLoadErrorTitle);
    // Called with a path, loadmif shows no open dialog and does not ask about clearing, although
    // the builder has unsaved changes.
    b.loadmif(other);

    EXPECT_EQ(b.lblfnum(), 2);
    EXPECT_EQ(b.FList(2), QStringLiteral("aspect.asc"));
    EXPECT_EQ(b.ScrlVal(1), QStringLiteral("60"));
    EXPECT_EQ(b.CFL(), QStringList{path("roads.asc")});
    EXPECT_EQ(b.txtTitle->text(), QStringLiteral("Valley suitability"));
    // The change mark stays set after the failed loads, so the user's unsaved work is still asked
    // about on closing.
    EXPECT_TRUE(b.ModelChanged);
}

TEST_F(ModelFileWindowTest, LoadDropsFactorsAndConstraintsThatFailTheirChecks) {
    const QString file = path("checks.mif");
    const QString coarse = path("coarse.asc");
    // Differs from the other grids only in its cell size, 60 instead of 30, so the message names
    // that one parameter.
    test::writeGrid(coarse, GridSpec{3, 2, 100, 200, 60, {}, true});
    // Five factors: slope.asc, slope.asc again, a folder without a file name, coarse.asc and
    // aspect.asc. The duplicate and the coarse grid are dropped, which leaves three rows. Of the
    // two constraints, gone.asc does not exist.
    writeFileBytes(file, fileText(QStringLiteral("FRD$%1#FF$*.asc#FAC$%2slope.asc#5#True#FAC$%2slope.asc#6#True#"
                                            "FAC$%2#7#False#FAC$%2coarse.asc#8#True#FAC$%2aspect.asc#9#0#"
                                            "CST$%2gone.asc#CST$%2roads.asc#TITLE$T#")
                                 .arg(root(), folder())));
    // The messages follow the order of the record: the repeated factor, the coarse grid, then the
    // missing constraint. Each drops its own entry and the load goes on.
    ui.expectOpenFile(QStringLiteral("Load MCE"), file)
        .expectMessage(QStringLiteral("Factor already loaded!"))
        .expectMessage(QStringLiteral("The following parameters in coarse were not the same as the rest of the data: "
                                      "cell size."),
                       Answer::OK, QStringLiteral("Non-Uniform Data!"))
        .expectMessage(QStringLiteral("The Data Specified is not of a useable type!"));
    test::click(*main, QStringLiteral("mLoadMCE"));
    frmBuild* b = frmBuild::instance();
    ASSERT_NE(b, nullptr);
    // The rows close up; a row without a file stays, untested.
    ASSERT_EQ(b->lblfnum(), 3);
    EXPECT_EQ(b->FList(1), QStringLiteral("slope.asc"));
    // The weight 5 belongs to the first slope.asc entry; a 6 would mean that the duplicate had
    // replaced it.
    EXPECT_EQ(b->ScrlVal(1), QStringLiteral("5"));
    EXPECT_EQ(b->FList(2), QString());
    // The entry without a file name still carries a folder, and the row keeps it.
    EXPECT_EQ(folderOf(2), folder().toStdString());
    EXPECT_FALSE(b->OptValHigh(2));
    EXPECT_EQ(b->FList(3), QStringLiteral("aspect.asc"));
    EXPECT_FALSE(b->OptValHigh(3));  // a direction of 0 is False
    EXPECT_EQ(b->CFL(), QStringList{path("roads.asc")});
}

TEST_F(ModelFileWindowTest, SaveRefusesWhatTheRecordCannotHold) {
    frmBuild& b = twoFactorModel();
    // The record is enclosed in double quotes, so one inside the title would end it early.
    test::typeText(b, QStringLiteral("txtTitle"), QStringLiteral("Say \"hello\""));
    ui.expectMessage(QStringLiteral("Cannot save the model: the title contains a double quote, which a model file "
                                    "cannot hold."),
                     Answer::OK, kSaveTitle);
    test::click(b, QStringLiteral("cmdSave"));
    EXPECT_TRUE(b.ModelChanged);

    // A folder with "#" in its name.
    const QString hashed = subfolder("no#1");
    test::writeGrid(hashed + QStringLiteral("slope.asc"));
    // The title is now valid, so the next refusal can only come from the factor's path.
    test::typeText(b, QStringLiteral("txtTitle"), QStringLiteral("Fine"));
    chooseFactor(b, 1, hashed + QStringLiteral("slope.asc"));
    ui.expectMessage(QStringLiteral("Cannot save the model: the path of factor 1 contains the character \"#\", which "
                                    "a model file cannot hold."),
                     Answer::OK, kSaveTitle);
    test::click(*main, QStringLiteral("mSaveAsMCE"));
    EXPECT_FALSE(QFile::exists(path("valley.mif")));

    // The close's save question keeps the builder open when the save was refused.
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Yes)
        .expectMessage(QStringLiteral("Cannot save the model: the path of factor 1 contains the character \"#\", "
                                      "which a model file cannot hold."));
    // Yes leads to a save that is refused, so the close is refused too and the builder stays the
    // current model. Closing anyway would lose the changes the user asked to keep.
    EXPECT_FALSE(b.close());
    EXPECT_EQ(module1().CurrentModelForm, &b);
    b.ModelChanged = false;
}

TEST_F(ModelFileWindowTest, DeriveWeightsWritesTheComparisonWeightsIntoTheRows) {
    frmBuild& b = newLinear();
    b.fchng_SpinUp();
    b.fchng_SpinUp();
    b.setScrlVal(1, QStringLiteral("50"));
    b.setScrlVal(2, QStringLiteral("25"));
    b.setScrlVal(3, QStringLiteral("25"));
    // The function runs while the dialog is open. It checks what the builder passed in and then
    // computes, and the builder takes the weights over after that.
    ui.expectModal(QStringLiteral("frmEigen"), [](QWidget& dialog) {
        auto& eigen = static_cast<frmEigen&>(dialog);
        EXPECT_EQ(eigen.MatrixSize(), 3);
        // The comparison starts from the weights already in the rows: row 1 against row 2 is 50 to
        // 25.
        EXPECT_EQ(eigen.cell(1, 2)->text(), QStringLiteral("50/25"));
        EXPECT_EQ(eigen.fl->item(0)->text(), QStringLiteral("1: Factor 1"));
        test::click(dialog, QStringLiteral("cmdCompute"));
    });
    test::click(b, QStringLiteral("cmdEigen"));
    // The weights 50, 25 and 25 stand as 2:1:1. Scaled to a vector of length 1 they are 2/√6 =
    // 0.8165 and 1/√6 = 0.4082, shown as percentages. They therefore do not add up to 100.
    EXPECT_EQ(b.ScrlVal(1), QStringLiteral("81.65"));
    EXPECT_EQ(b.ScrlVal(2), QStringLiteral("40.82"));
    // The slider holds whole numbers, so 81.65 is rounded to 82.
    EXPECT_EQ(b.row(1).FWt->value(), 82);
}

TEST_F(ModelFileWindowTest, ReadAllFromTheBuildersFillsRowsAndConstraintsOnce) {
    const QString dir = subfolder("all");
    test::writeGrid(dir + QStringLiteral("a.asc"));
    test::writeGrid(dir + QStringLiteral("b.asc"));
    // A grid of only 0 and 1 is taken as a constraint, while a.asc and b.asc, with cells 1 to 6,
    // become factors.
    test::writeGrid(dir + QStringLiteral("c.asc"), test::constraintSpec());
    // Its cell size of 60 does not match the others, so it is left out and causes the "not
    // uniform" message.
    test::writeGrid(dir + QStringLiteral("d.asc"), GridSpec{3, 2, 100, 200, 60, {}, true});
    auto readAll = [&](ModelBuilder& b, const char* button) {
        ui.expectModal(QStringLiteral("frmRA"), [&](QWidget& dialog) {
            auto& ra = static_cast<frmRA&>(dialog);
            // Holds on the repeated run too: the dialog starts at the working folder, not at the
            // folder chosen last time.
            EXPECT_EQ(ra.Dir->path() + u'/', folder());
            ASSERT_TRUE(ra.Dir->setPath(dir));
            test::click(dialog, QStringLiteral("cmdGo"));
        });
        // Queued after the dialog because the message comes once the folder has been read.
        ui.expectMessage(kNotUniform);
        test::click(b, QLatin1String(button));
    };

    frmBuild& linear = newLinear();
    readAll(linear, "cmdReadAll");
    ASSERT_EQ(linear.lblfnum(), 2);
    // The empty row of the new builder is filled first, so two factors give two rows and not
    // three.
    EXPECT_EQ(linear.FList(1), QStringLiteral("a.asc"));
    EXPECT_EQ(linear.FList(2), QStringLiteral("b.asc"));
    EXPECT_EQ(folderOf(2), dir.toStdString());
    EXPECT_EQ(linear.CFL(), QStringList{dir + QStringLiteral("c.asc")});
    // Reading the same folder again adds nothing: files already in the model are skipped without a
    // "Factor already loaded!" message, and only the uniformity message is repeated.
    readAll(linear, "cmdReadAll");
    EXPECT_EQ(linear.lblfnum(), 2);
    EXPECT_EQ(linear.CFL().size(), 1);
    // Reading the folder counts as a change; without this, closeModel would meet the save
    // question.
    linear.ModelChanged = false;
    closeModel();

    frmBuildC& nonLinear = newNonLinear();
    readAll(nonLinear, "cmdReadAll");
    EXPECT_EQ(nonLinear.lblfnum(), 2);
    EXPECT_EQ(nonLinear.CFL(), QStringList{dir + QStringLiteral("c.asc")});
    nonLinear.ModelChanged = false;
}

}  // namespace
}  // namespace vorda
