// The hand-off from the builders' OK, the load's accumulation and Generate, through the generator windows
// as a user drives them: OK, "Generate Suitability Map", the question, the file name.
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "GeneratorTestSupport.h"
#include "app/mapgen/GeneratorPictures.h"
#include "app/mapgen/frmDraw.h"
#include "app/mapgen/frmDrawC.h"
#include "core/shell/NumberText.h"
#include "core/shell/WriteFaultScope.h"
#include "platform/AvailableMemory.h"
#include "support/HeaderValues.h"
#include "support/HostileGrids.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

class GeneratorRunTest : public GeneratorTest {
protected:
    // The rows and constraints must be in builder before this call, because ok() publishes the
    // folders and starts the load at once. Messages raised by the load have to be queued
    // beforehand too.
    GeneratorWindow& generated(GeneratorKind kind) {
        EXPECT_TRUE(builder.ok(kind));
        GeneratorWindow* g = openGenerator();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    // Queues the two dialogs of a run that saves to a file. Nothing is clicked here, so a test can
    // append what follows the file dialog, such as the overwrite question or an error message,
    // before it presses the button.
    void answerYes(const QString& mapPath) {
        ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes, QStringLiteral("Generate Weighted Map"),
                         MessageButtons::YesNoCancel)
            .expectSaveFile(QStringLiteral("Select Output Image"), mapPath);
    }
};

TEST_F(GeneratorRunTest, LinearRunWritesTheExpectedMapAndInformationFile) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    EXPECT_EQ(g.objectName(), QStringLiteral("frmDraw"));
    EXPECT_NE(dynamic_cast<frmDraw*>(&g), nullptr);
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Factor and MCE Viewer"));

    // OK handed over: the builder is hidden and enabled again, the generator shown with its lists.
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(builder.widget.isVisible());
    EXPECT_TRUE(builder.widget.isEnabled());
    EXPECT_EQ(builder.prog->value(), 0);
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Generate Suitability Map"));
    // A fatal check, because item(0) of an empty list is a null pointer and the next line would
    // read through it.
    ASSERT_EQ(g.PList->count(), 2);
    EXPECT_EQ(g.PList->item(0)->text(), QStringLiteral("slope.asc"));
    EXPECT_TRUE(g.PList->item(0)->isSelected());
    ASSERT_EQ(g.CList->count(), 1);
    EXPECT_EQ(g.CList->item(0)->text(), builder.constraints[0]);
    const Module1& m = module1();
    // The model takes 3 columns and 4 rows, and at(c, r) below names the column first, so at(3, 4)
    // is the last cell.
    EXPECT_EQ(testing_support::headerValues(m.ModelGridHeader), (std::vector<std::string>{"3", "4", "100.50", "200", "30"}));
    // Factors count from 1 and entry 0 is a filler, here and in the header line counts. The
    // weights are the integers parsed from the builder's text boxes.
    EXPECT_EQ(m.FactorWeights, (std::vector<int>{0, 10, -5}));
    // The factors differ in header length: slope.asc has a sixth line and dist_roads.asc has five,
    // so the first data row has to be found per factor.
    EXPECT_EQ(m.FactorHeaderLines, (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(g.DisplayedView(), 1);
    EXPECT_TRUE(g.view(1)->isVisible());
    EXPECT_EQ(g.lblFName->text(), QStringLiteral("slope.asc"));
    EXPECT_EQ(g.lblWeight->text(), QStringLiteral("10"));
    EXPECT_EQ(g.lblColN->text(), QStringLiteral("3"));
    EXPECT_EQ(g.lblRowN->text(), QStringLiteral("4"));
    EXPECT_EQ(g.lblCSize->text(), QStringLiteral("30"));
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("default"));
    EXPECT_EQ(g.generateTag(), QStringLiteral("0"));
    EXPECT_FALSE(g.cmdExpBmp->isEnabled());
    // The composite's sums (masked cell 0; the no-data cell of slope keeps dist_roads' share).
    EXPECT_EQ(m.CompositeGrid.at(2, 2), 0.0f);
    EXPECT_EQ(m.CompositeGrid.at(1, 3), -1225.0f);
    // These bounds fix the scaling of the map to 0 to 255: a sum s becomes (s + 1225) * 255 /
    // 3750. A sum of 0 gives 83.3, 230 gives 98.94 and 2525 gives 255, the numbers checked after
    // the run.
    EXPECT_EQ(g.compositeRange().min, -1225);
    EXPECT_EQ(g.compositeRange().max, 2525);

    const QString map = path(QStringLiteral("valley.asc"));
    answerYes(map);
    click(g, QStringLiteral("cmdGenerate"));
    // Compared byte for byte, so number formatting and line endings count as well as the values.
    // The two decimal places come from the fixture's settings.
    EXPECT_EQ(slurp(map), slurp(dataFile(QStringLiteral("expected_linear.asc"))));
    EXPECT_EQ(slurp(path(QStringLiteral("valley.inf"))), expectedInfo("expected_linear.inf"));
    // The shared state keeps the full path, while the button shows the file name and the label the
    // name without its extension.
    EXPECT_EQ(m.GeneratedMapPath, map.toStdString());

    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display valley.asc"));
    EXPECT_EQ(g.generateTag(), QStringLiteral("1"));
    EXPECT_TRUE(g.cmdExpBmp->isEnabled());
    EXPECT_FALSE(g.NoOutputFile());
    EXPECT_EQ(g.DisplayedView(), kCompositeView);
    EXPECT_TRUE(g.view(kCompositeView)->isVisible());
    EXPECT_FALSE(g.view(1)->isVisible());
    EXPECT_EQ(g.lblFName->text(), QStringLiteral("valley"));
    EXPECT_EQ(g.prog->value(), 100);
    // The values kept for the read-out are the written numbers.
    EXPECT_EQ(g.ReadoutValues().at(1, 1), 83.3f);
    EXPECT_EQ(g.ReadoutValues().at(3, 2), 255.0f);
    // The masked cell reads 0 although its sum is 0 too; scaled like the others it would read
    // 83.3. The mask therefore has to be applied apart from the scaling.
    EXPECT_EQ(g.ReadoutValues().at(2, 2), 0.0f);
    // Slope gives 10 * 120.5 = 1205 and dist_roads -5 * 195 = -975, together 230. The 195 is 255 -
    // 60: low values are good for this factor, so its cell value is reversed before weighting.
    EXPECT_EQ(g.ReadoutValues().at(3, 4), 98.94f);
}

// Uses the same grids as the linear run, but weights come from tables of 256 entries: factor 1
// maps a value to itself, and factor 2 maps v to -2v, so that 255 weighs -510.
TEST_F(GeneratorRunTest, NonLinearRunWritesTheExpectedMapAndInformationFile) {
    valleyNonLinearModel();
    GeneratorWindow& g = generated(GeneratorKind::NonLinear);
    EXPECT_EQ(g.objectName(), QStringLiteral("frmDrawC"));
    EXPECT_NE(dynamic_cast<frmDrawC*>(&g), nullptr);
    // This window has no single weight to show for a factor, so code shared by both generator
    // windows must allow for a null label.
    EXPECT_EQ(g.lblWeight, nullptr);
    EXPECT_TRUE(g.cmdGenerate->isDefault());
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Cancel);  // Enter presses it
    // The key goes to the window and not to the button, so the press proves that the window passes
    // Return on to its default button. Cancel leaves the map ungenerated for the full run below.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &enter);
    // Factor 1 adds 120.5 and factor 2 adds -2 * 60 = -120, which leaves 0.5. Rounding the value
    // to one table entry would give 0 or 1 instead.
    EXPECT_EQ(module1().CompositeGrid.at(3, 4), 0.5f);  // 120.5 weighs the mean of entries 120 and 121
    EXPECT_EQ(g.compositeRange().min, -510);
    EXPECT_EQ(g.compositeRange().max, 150);

    const QString map = path(QStringLiteral("valley_nl.asc"));
    answerYes(map);
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_EQ(slurp(map), slurp(dataFile(QStringLiteral("expected_nonlinear.asc"))));
    EXPECT_EQ(slurp(path(QStringLiteral("valley_nl.inf"))), expectedInfo("expected_nonlinear.inf"));
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display valley_nl.asc"));
}

// One model serves both kinds, since the linear window takes its weights from the builder's rows
// and the non-linear one from the weighting tables. On the second pass the grids are already in
// the scratch folder, and QFile::copy leaves existing files alone.
TEST_F(GeneratorRunTest, NoKeepsTheMapInMemoryAndWritesNothing) {
    for (GeneratorKind kind : {GeneratorKind::Linear, GeneratorKind::NonLinear}) {
        SCOPED_TRACE(kind == GeneratorKind::Linear ? "linear" : "non-linear");
        valleyNonLinearModel();
        GeneratorWindow& g = generated(kind);
        // Taken after the hand-off, so that a difference can come from the click alone.
        const QStringList before = QDir(scratch.path()).entryList(QDir::Files);
        ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
        click(g, QStringLiteral("cmdGenerate"));
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), before);
        EXPECT_TRUE(g.NoOutputFile());
        EXPECT_EQ(module1().GeneratedMapPath, "");
        EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display Generated"));
        EXPECT_EQ(g.generateTag(), QStringLiteral("1"));
        EXPECT_EQ(g.DisplayedView(), kCompositeView);
        EXPECT_EQ(g.lblFName->text(), QString());
        ASSERT_EQ(g.UnsavedMapValues().ncols(), 3);
        // Without a file the unsaved values are the one copy of the result, and they must agree
        // with what the read-out shows.
        EXPECT_EQ(g.UnsavedMapValues().cells(), g.ReadoutValues().cells());
        if (kind == GeneratorKind::Linear) {
            EXPECT_EQ(g.UnsavedMapValues().at(3, 4), 98.94f);
        }
        click(g, QStringLiteral("cmdReturn"));
        // The closed window is removed by a deferred delete, which has to be sent explicitly as no
        // event loop runs here. Without it the next pass could still find the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Walks through the ways out of the save dialogs in one window. This works because a cancelled run
// leaves the tag at "0", so the next click asks again instead of just showing the composite.
TEST_F(GeneratorRunTest, CancelAndTheOverwriteQuestionLeaveThingsAsTheyWere) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);

    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Cancel);
    click(g, QStringLiteral("cmdGenerate"));
    // Yes to the question commits to nothing yet: cancelling the file dialog after it must end in
    // the same state as cancelling the question.
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Select Output Image"), Cancelled);
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_EQ(g.generateTag(), QStringLiteral("0"));
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Generate Suitability Map"));
    EXPECT_EQ(g.DisplayedView(), 1);

    // An existing file: No shows the dialog again, Cancel there leaves the file untouched.
    const QString map = file(QStringLiteral("old.asc"), "old map");
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Select Output Image"), map)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::No, QStringLiteral("Set Output File"),
                       MessageButtons::YesNoCancel)
        .expectSaveFile(QStringLiteral("Select Output Image"), Cancelled);
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_EQ(slurp(map), "old map");
    EXPECT_EQ(g.generateTag(), QStringLiteral("0"));

    // Yes replaces it, and an existing information file is replaced without a question.
    file(QStringLiteral("old.inf"), "old information");
    // No message is queued for old.inf, so a question about it would be one the script does not
    // expect.
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Select Output Image"), map)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes);
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_EQ(slurp(map), slurp(dataFile(QStringLiteral("expected_linear.asc"))));
    EXPECT_EQ(slurp(path(QStringLiteral("old.inf"))), expectedInfo("expected_linear.inf"));
}

// The user even confirms the overwrite, and the refusal still has to come, since replacing an
// input would destroy the model's own data. A factor and a constraint are both tried, and the tag
// staying at "0" lets the second pass ask again in the same window.
TEST_F(GeneratorRunTest, TheMapIsNeverWrittenOverOneOfTheModelsOwnGrids) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    for (const QString& name : {QStringLiteral("slope.asc"), QStringLiteral("constraint.asc")}) {
        SCOPED_TRACE(name.toStdString());
        const QString grid = path(name);
        const std::string before = slurp(grid);
        answerYes(grid);
        ui.expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes)
            .expectMessage(QStringLiteral("\"") + grid +
                           QStringLiteral("\" is a factor or constraint grid of the model and cannot be replaced."));
        click(g, QStringLiteral("cmdGenerate"));
        EXPECT_EQ(slurp(grid), before);
        EXPECT_EQ(g.generateTag(), QStringLiteral("0"));
        EXPECT_EQ(module1().GeneratedMapPath, "");
    }
}

TEST_F(GeneratorRunTest, APressAfterGenerationOnlyShowsTheComposite) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    const QString map = path(QStringLiteral("valley.asc"));
    answerYes(map);
    click(g, QStringLiteral("cmdGenerate"));
    // The first factor may still be selected from the load; clearing it leaves factor 2 as the
    // sole selection. Rows count from 0 and views from 1, so item(1) brings up view 2.
    g.PList->clearSelection();
    g.PList->item(1)->setSelected(true);  // the user shows factor 2
    EXPECT_EQ(g.DisplayedView(), 2);
    // With the file gone, a second write would show itself by bringing it back.
    QFile::remove(map);

    click(g, QStringLiteral("cmdGenerate"));  // no question, nothing written
    EXPECT_FALSE(QFile::exists(map));
    EXPECT_EQ(g.DisplayedView(), kCompositeView);
    EXPECT_EQ(g.lblFName->text(), QStringLiteral("valley"));
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display valley.asc"));
}

TEST_F(GeneratorRunTest, ExitToBuilderAndOkAgainComputeTheCompositeAfresh) {
    valleyModel();
    GeneratorWindow& first = generated(GeneratorKind::Linear);
    // A copy, not a reference: the shared grid is filled again by the second OK, and a reference
    // would compare it with itself.
    const std::vector<float> sums = module1().CompositeGrid.cells();
    click(first, QStringLiteral("cmdReturn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_TRUE(builder.widget.isVisible());
    EXPECT_EQ(builder.unloadCalls, 0);  // the model stays open
    EXPECT_EQ(module1().CompositeGrid.cells(), sums);

    GeneratorWindow& second = generated(GeneratorKind::Linear);
    // Sums are accumulated factor by factor into a shared grid that outlives the window, so a new
    // load has to start from zero. Otherwise the first cell with a sum of 230 would come back as
    // 460.
    EXPECT_EQ(module1().CompositeGrid.cells(), sums);  // not added to the first run's sums
    EXPECT_EQ(second.generateTag(), QStringLiteral("0"));
    EXPECT_EQ(module1().GeneratedMapPath, "");
}

// Unlike cmdReturn, which goes back to the builder with the model open, cmdExit and the close box
// ask the builder to unload the model.
TEST_F(GeneratorRunTest, ClosingTheGeneratorClosesTheModel) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    click(g, QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(builder.unloadCalls, 1);
    EXPECT_EQ(openGenerator(), nullptr);

    // A builder that refuses to close (Cancel in its save question) is shown again.
    builder.refuseClose = true;
    GeneratorWindow& again = generated(GeneratorKind::NonLinear);
    ASSERT_EQ(again.objectName(), QStringLiteral("frmDrawC"));
    again.close();  // the close box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The count runs on from the first half of the test: one unload for cmdExit and one for the
    // close box.
    EXPECT_EQ(builder.unloadCalls, 2);
    EXPECT_TRUE(builder.widget.isVisible());
}

TEST_F(GeneratorRunTest, AGridThatBecameUnreadableIsReportedAndTheBuilderStays) {
    valleyModel();
    builder.widget.show();
    QFile::remove(path(QStringLiteral("dist_roads.asc")));
    ui.expectMessage(QStringLiteral("Cannot open \"") + path(QStringLiteral("dist_roads.asc")) +
                     QStringLiteral("\": No such file or directory"));
    EXPECT_FALSE(builder.ok(GeneratorKind::Linear));
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_TRUE(builder.widget.isVisible());
    // ok() disables the builder before the hand-off, so the failure path has to enable it again or
    // the user would be locked out.
    EXPECT_TRUE(builder.widget.isEnabled());

    // Factor 1 whose header lost its lines.
    file(QStringLiteral("slope.asc"), "ncols 3\r\nnrows 4\r\n");
    ui.expectMessage(QStringLiteral("The grid \"") + path(QStringLiteral("slope.asc")) +
                     QStringLiteral("\" holds no cell values."));
    EXPECT_FALSE(builder.ok(GeneratorKind::NonLinear));
    EXPECT_TRUE(builder.widget.isVisible());
    EXPECT_TRUE(builder.widget.isEnabled());
}

// Each bad grid is tried as factor 1 and as factor 2, for both kinds of generator. The second
// position matters because a good factor has then been read before the refusal.
TEST_F(GeneratorRunTest, GridsTheGridRuleRefusesAreNamedBeforeAnythingIsGenerated) {
    valleyModel();
    builder.widget.show();
    QDir(folder()).mkdir(QStringLiteral("hostile"));
    const QString hostile = path(QStringLiteral("hostile"));
    // A copy of the sound rows, put back on every pass so that exactly one row is bad at a time.
    const auto rows = builder.rows;
    for (const auto& g : testing_support::makeHostileGrids(hostile.toStdString())) {
        SCOPED_TRACE(g.name);
        const QString name = QString::fromStdString(g.path).section(u'/', -1);
        const QString message = QString::fromStdString(testing_support::hostileGridMessage(g));
        for (const std::size_t row : {std::size_t{0}, std::size_t{1}}) {
            for (const GeneratorKind kind : {GeneratorKind::Linear, GeneratorKind::NonLinear}) {
                builder.rows = rows;
                builder.rows[row].folder = hostile + u'/';
                builder.rows[row].name = name;
                ui.expectMessage(message);
                EXPECT_FALSE(builder.ok(kind));
                EXPECT_EQ(openGenerator(), nullptr);
                EXPECT_TRUE(builder.widget.isVisible());
                EXPECT_TRUE(builder.widget.isEnabled());
                // Holds for a bad factor 2 as well: sums begun with factor 1 must not stay behind
                // in the shared state.
                EXPECT_TRUE(module1().CompositeGrid.empty());
            }
        }
    }
    QFile::remove(hostile + QStringLiteral("/sparse.asc"));
}

TEST_F(GeneratorRunTest, AModelTooLargeForTheMemoryIsRefused) {
    valleyModel();
    builder.widget.show();
    // The need is 13 bytes a cell, 12 * 13 = 156, and the limit is set one byte below it to test
    // the exact boundary.
    const ScopedAvailableMemory little(12 * 13 - 1);  // 3 x 4 cells need 156 bytes
    ui.expectMessage(QStringLiteral("There is not enough memory to generate a map of 3 x 4 cells."));
    EXPECT_FALSE(builder.ok(GeneratorKind::Linear));
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_TRUE(builder.widget.isEnabled());
    EXPECT_TRUE(module1().CompositeGrid.empty());
}

// The box holds either the word "default" in any mix of case, which stands for the path in the
// settings, or a palette path of its own. Both sources are tried with a file that does not exist
// and one that is corrupt, and the message and title tell the user which source is at fault.
TEST_F(GeneratorRunTest, ThePaletteIsCheckedBeforeAnythingChanges) {
    const QString good = ui.programFolder().defaultPalette();
    const QString corrupt = file(QStringLiteral("bad.ptf"), "1\r\n2\r\n");
    struct Case {
        QString box;
        std::string defaultPath;
        QString message;
        QString title;
    };
    const std::vector<Case> cases{
        {QStringLiteral("Default"), path(QStringLiteral("gone.ptf")).toStdString(),
         QStringLiteral("The default palette file no longer exists. Please choose another."),
         QStringLiteral("Bad Default Palette")},
        {QStringLiteral("DEFAULT"), corrupt.toStdString(),
         QStringLiteral("The default palette file is corrupt. Please choose another."),
         QStringLiteral("Bad Default Palette")},
        {path(QStringLiteral("gone.ptf")), good.toStdString(),
         QStringLiteral("The palette file you specified does not exist! Please choose another."),
         QStringLiteral("VORDA")},
        {corrupt, good.toStdString(), QStringLiteral("The specified palette file is corrupt! Please choose another."),
         QStringLiteral("VORDA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // In the last two cases the default palette is good, so the refusal must come from the
        // path in the box, with no silent fallback to the default.
        module1().Settings.DefaultPalettePath = c.defaultPath;
        ui.expectMessage(c.message, Answer::OK, c.title, MessageButtons::OK);
        EXPECT_FALSE(checkModelPalette(c.box));
    }
    module1().Settings.DefaultPalettePath = good.toStdString();
    EXPECT_TRUE(checkModelPalette(QStringLiteral("default")));
    EXPECT_TRUE(checkModelPalette(good));
}

TEST_F(GeneratorRunTest, ValuesOutsideTheRangeAreWarnedOnceAfterTheLoad) {
    // The two grids break the range 0 to 255 at opposite ends and by less than one, 255.5 above
    // and -0.1 below. A check made after rounding or truncating could miss them. One queued
    // message covers both grids.
    grid(QStringLiteral("a.asc"), 2, {"255.5 10", "20 30"});
    grid(QStringLiteral("b.asc"), 2, {"1 2", "3 -0.1"});
    builder.rows = {{folder(), QStringLiteral("a.asc"), QStringLiteral("1"), true},
                    {folder(), QStringLiteral("b.asc"), QStringLiteral("1"), true}};
    ui.expectMessage(QString::fromLatin1(kOutOfRangeWarning), Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    EXPECT_TRUE(g.OutOfRangeFound());
    // The other factor still counts in such a cell: b.asc adds its 1 at (1, 1), and a.asc its 30
    // at (2, 2).
    EXPECT_EQ(module1().CompositeGrid.at(1, 1), 1.0f);   // 255.5 adds nothing
    EXPECT_EQ(module1().CompositeGrid.at(2, 2), 30.0f);  // -0.1 adds nothing
    // Out-of-range cells are painted with palette entry 0.
    EXPECT_EQ(rgbAt(*g.view(1), 1, 1), pixelFromPacked(g.PaletteColors()[0]));
}

// A factor whose weighted values are all equal has no range to spread over the palette. That is
// reported, but the hand-off still succeeds and the window opens.
TEST_F(GeneratorRunTest, ANonLinearFactorOfOneWeightedValueIsReported) {
    grid(QStringLiteral("flat.asc"), 2, {"7 7", "7 7"});
    grid(QStringLiteral("mask.asc"), 2, {"1 1", "1 0"}, "-9999");
    grid(QStringLiteral("other.asc"), 2, {"1 2", "3 4"});
    builder.rows = {{folder(), QStringLiteral("flat.asc")}, {folder(), QStringLiteral("other.asc")}};
    builder.constraints = {path(QStringLiteral("mask.asc"))};
    setIdentityFunction(1);
    setIdentityFunction(2);
    ui.expectMessage(path(QStringLiteral("flat.asc")) + QStringLiteral(" has only one value!"), Answer::OK,
                     QStringLiteral("VORDA"), MessageButtons::OK);
    GeneratorWindow& g = generated(GeneratorKind::NonLinear);
    // The weighted view of factor 2 spreads 1..3 over the palette; the masked cell has the constraint colour.
    const MapView& weighted = *g.view(kCompositeView + 2);
    EXPECT_EQ(rgbAt(weighted, 1, 1), pixelFromPacked(g.PaletteColors()[0]));
    // The masked 4 stays out of the range, so 2 lies at (2 - 1) / (3 - 1) * 255 = 127.5. If it
    // counted, 2 would land on entry 85 and 3 on entry 170.
    EXPECT_EQ(rgbAt(weighted, 2, 1), pixelFromPacked(g.PaletteColors()[128]));  // 127.5 rounds to even
    EXPECT_EQ(rgbAt(weighted, 1, 2), pixelFromPacked(g.PaletteColors()[255]));
    EXPECT_EQ(rgbAt(weighted, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));
}

TEST_F(GeneratorRunTest, ViewsArePaintedWithThePaletteAndTheConstraintColour) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    const Palette& p = g.PaletteColors();
    const MapView& slope = *g.view(1);
    EXPECT_EQ(slope.picture().size(), QSize(g.geometry().widthPixels, g.geometry().heightPixels));
    // A linear factor's view paints the cell value itself as a palette index, without stretching
    // it to the factor's range.
    EXPECT_EQ(rgbAt(slope, 2, 1), pixelFromPacked(p[50]));
    EXPECT_EQ(rgbAt(slope, 3, 2), pixelFromPacked(p[255]));
    EXPECT_EQ(rgbAt(slope, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));  // masked
    EXPECT_EQ(rgbAt(slope, 1, 3), pixelFromPacked(p[0]));                                               // no-data
    EXPECT_EQ(rgbAt(slope, 3, 4), pixelFromPacked(p[120]));  // 120.5 paints entry 120 (halves to even)
    EXPECT_EQ(g.geometry().columnStep, 1);
    EXPECT_EQ(slope.penWidth(), g.geometry().dotSize + 1);

    // Answering No still generates and paints the composite, so the picture can be checked without
    // a file.
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(g, QStringLiteral("cmdGenerate"));
    const MapView& composite = *g.view(kCompositeView);
    EXPECT_EQ(rgbAt(composite, 3, 2), pixelFromPacked(p[255]));
    EXPECT_EQ(rgbAt(composite, 1, 3), pixelFromPacked(p[0]));
    // This cell and (1, 3) both have the value 0 in the result; the mask alone decides that this
    // one gets the constraint colour and not palette entry 0.
    EXPECT_EQ(rgbAt(composite, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));
    EXPECT_EQ(rgbAt(composite, 1, 1), pixelFromPacked(p[83]));  // 83.3
    EXPECT_EQ(g.PSclP->colors(), p);
}

TEST_F(GeneratorRunTest, LoadAndGenerationYieldToTheEventLoop) {
    std::vector<std::string> rows(40, "1 2 3 4");
    grid(QStringLiteral("tall.asc"), 4, rows);
    builder.rows = {{folder(), QStringLiteral("tall.asc")}};
    int builderProgressSeen = 0;
    // The bar is sampled while events are processed because it is back at 0 once the hand-off is
    // done. Seeing 100 therefore needs a yield between the last step and the reset.
    ui.onProcessEvents([&] { builderProgressSeen = std::max(builderProgressSeen, builder.prog->value()); });
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    const int afterLoad = ui.processEventsCount();
    // A lower bound, as other steps of the load may process events too: 40 / 5 = 8 from the rows
    // alone.
    EXPECT_GE(afterLoad, 8);  // every fifth of 40 rows
    EXPECT_EQ(builderProgressSeen, 100);

    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_GE(ui.processEventsCount() - afterLoad, 8);
}

// The folder in the path does not exist, so the file cannot be started. The window then ends up as
// if the user had answered No, and the computed map is not lost.
TEST_F(GeneratorRunTest, AFailedWriteKeepsTheMapInMemory) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    const QString map = path(QStringLiteral("missing/valley.asc"));
    answerYes(map);
    ui.expectMessage(QStringLiteral("Cannot write \"") + map + QStringLiteral("\": No such file or directory"),
                     Answer::OK, QStringLiteral("Generate Weighted Map"));
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_TRUE(g.NoOutputFile());
    EXPECT_EQ(module1().GeneratedMapPath, "");
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display Generated"));
    EXPECT_EQ(g.UnsavedMapValues().at(3, 4), 98.94f);
}

// Weights beyond the range of the composite's floats: the user is told, and neither the map nor its
// information file is started.
TEST_F(GeneratorRunTest, SumsTooLargeToScaleAreReportedAndNothingIsWritten) {
    valleyNonLinearModel();
    // Replaces factor 2's table with one rising to 1e39, while a float ends near 3.4e38. Cell
    // values from 87 upwards already pass that limit, since 87 / 255 * 1e39 is about 3.41e38.
    setTwoPointFunction(2, 0, 1e39);
    GeneratorWindow& g = generated(GeneratorKind::NonLinear);
    const QString map = path(QStringLiteral("huge.asc"));
    answerYes(map);
    ui.expectMessage(QStringLiteral("The suitability map cannot be scaled: the weighted sums are too large."),
                     Answer::OK, QStringLiteral("Generate Weighted Map"));
    click(g, QStringLiteral("cmdGenerate"));
    EXPECT_FALSE(QFile::exists(map));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("huge.inf"))));
    // Unlike a failed write, there is no usable map to keep, so the run counts as not generated
    // and the button will ask again.
    EXPECT_EQ(g.generateTag(), QStringLiteral("0"));
    EXPECT_TRUE(g.isEnabled());
}

TEST_F(GeneratorRunTest, AFullDiskKeepsTheOldMapAndInformationFile) {
    valleyModel();
    GeneratorWindow& g = generated(GeneratorKind::Linear);
    const QString map = file(QStringLiteral("old.asc"), "old map");
    const QString info = file(QStringLiteral("old.inf"), "old information");
    // Makes the final commit of a write fail while this object is in scope, so it has to live past
    // the click. A failure that late shows that the old file is not touched while the new content
    // is being written.
    const auto full = WriteFaultScope::failingCommit();
    answerYes(map);
    ui.expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes)
        .expectMessage(QStringLiteral("Cannot write \"") + map + QStringLiteral("\": the disk is full"), Answer::OK,
                       QStringLiteral("Generate Weighted Map"));
    click(g, QStringLiteral("cmdGenerate"));
    // Proves that the simulated failure was really reached; otherwise the untouched files below
    // could have another cause.
    EXPECT_TRUE(full.fired());
    EXPECT_EQ(slurp(map), "old map");
    // The information file must not be replaced when the map was not, or the pair would describe
    // different runs.
    EXPECT_EQ(slurp(info), "old information");
    EXPECT_TRUE(g.NoOutputFile());
    EXPECT_EQ(g.UnsavedMapValues().at(3, 4), 98.94f);
}

}  // namespace
}  // namespace vorda::test
