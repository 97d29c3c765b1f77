// The single-MCE roads end to end, as a user drives them: the main window's New, the builder's rows,
// files, weights (or weighting curves), constraint and title, OK, "Generate Suitability Map", the
// question and the file name; the builders' OK refusals, Exit to Builder and the close; the example
// models opened as the program opens them.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "GeneratorTestSupport.h"
#include "app/builder/BuilderOpeners.h"
#include "app/builder/frmBuild.h"
#include "app/builder/frmBuildC.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/ReceiveBox.h"
#include "app/shell/frmMain.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/AsciiGrid.h"
#include "support/WindowTest.h"
#include "support/Screenshots.h"

namespace vorda::test {
namespace {

class BuilderRoadTest : public GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        module1().CurrentModelForm = nullptr;
        main = std::make_unique<frmMain>();
        plugInBuilders(*main);
        Module1& m = module1();
        m.FactorColors = defaultFactorColors();
        m.Settings.WorkingDirectory = folder().toStdString();
        m.Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
        m.Settings.DecimalPlaces = 2;
        main->show();
        for (const char* name : {"slope.asc", "dist_roads.asc", "constraint.asc"})
            QFile::copy(dataFile(QString::fromLatin1(name)), path(QString::fromLatin1(name)));
    }
    void TearDown() override {
        ui.verifyAllAnswered();
        if (auto* builder = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm)) {
            builder->ModelChanged = false;
            builder->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseWeightEditor();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GeneratorTest::TearDown();
    }

    template <class Builder>
    void chooseFiles(Builder& b, const QStringList& factors) {
        while (b.FactorRowCount < factors.size()) b.fchng_SpinUp();
        for (int i = 1; i <= factors.size(); ++i) {
            if (factors[i - 1].isEmpty()) continue;
            ui.expectOpenFile(QStringLiteral("Load Factor"), path(factors[i - 1]));
            b.FileOpen_Click(i);
        }
        ui.expectOpenFile(QStringLiteral("Load Constraint"), path(QStringLiteral("constraint.asc")));
        b.CmdSrchC_Click();
        b.txtTitle->setText(QStringLiteral("Valley test model"));
    }

    frmBuild& newLinear() {
        click(*main, QStringLiteral("mBuild"));
        EXPECT_NE(frmBuild::instance(), nullptr);
        return *frmBuild::instance();
    }
    frmBuildC& newNonLinear() {
        click(*main, QStringLiteral("mBuildC"));
        EXPECT_NE(frmBuildC::instance(), nullptr);
        return *frmBuildC::instance();
    }

    // "Customize Weight" of row i: a straight line from start to end in the weighting editor, then Done.
    void drawLine(frmBuildC& b, int i, const QString& start, const QString& end) {
        ui.expectModal(QStringLiteral("frmWeight"), [start, end](QWidget& window) {
            auto& editor = static_cast<frmWeight&>(window);
            editor.picLinear_Click();
            editor.txtLinStart->setText(start);
            editor.parameterBox_KeyUp(editor.txtLinStart);
            editor.txtLinEnd->setText(end);
            editor.parameterBox_KeyUp(editor.txtLinEnd);
            click(editor, QStringLiteral("cmdDone"));
        });
        b.row(i).cmdCW->click();
    }

    GeneratorWindow& ok(ModelBuilder& b) {
        click(b, QStringLiteral("cmdOk"));
        GeneratorWindow* g = openGenerator();
        EXPECT_NE(g, nullptr);
        EXPECT_FALSE(b.isVisible());
        return *g;
    }

    void generate(GeneratorWindow& g, const QString& map) {
        ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes, QStringLiteral("Generate Weighted Map"))
            .expectSaveFile(QStringLiteral("Select Output Image"), map);
        click(g, QStringLiteral("cmdGenerate"));
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(BuilderRoadTest, TheLinearRoadWritesTheExpectedMapAndInformationFile) {
    frmBuild& b = newLinear();
    // Row 2 stays empty: OK drops it, and the former row 3 becomes factor 2.
    chooseFiles(b, {QStringLiteral("slope.asc"), QString(), QStringLiteral("dist_roads.asc")});
    b.row(1).ScrlVal->setText(QStringLiteral("10"));
    b.row(3).ScrlVal->setText(QStringLiteral("-5.4"));  // rounded to -5
    b.row(3).OptValLow->setChecked(true);
    b.row(1).FCkBox->setChecked(true);  // a loaded row the user had checked stays

    GeneratorWindow& g = ok(b);
    EXPECT_EQ(g.objectName(), QStringLiteral("frmDraw"));
    EXPECT_EQ(b.FactorRowCount, 2);
    EXPECT_EQ(b.FList(2), QStringLiteral("dist_roads.asc"));
    EXPECT_FALSE(b.row(1).FCkBox->isChecked());
    EXPECT_FALSE(b.ModelChanged);
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(module1().FactorWeights, (std::vector<int>{0, 10, -5}));
    EXPECT_EQ(module1().CurrentModelForm, static_cast<ModelWindow*>(&b));

    const QString map = path(QStringLiteral("valley.asc"));
    generate(g, map);
    EXPECT_EQ(slurp(map), slurp(dataFile(QStringLiteral("expected_linear.asc"))));
    EXPECT_EQ(slurp(path(QStringLiteral("valley.inf"))), expectedInfo("expected_linear.inf"));
    EXPECT_EQ(g.cmdGenerate->text(), QStringLiteral("Display valley.asc"));

    // Exit to Builder, then OK again: a fresh generator over sums computed afresh; No writes nothing.
    const std::vector<float> sums = module1().CompositeGrid.cells();
    click(g, QStringLiteral("cmdReturn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isVisible());
    GeneratorWindow& again = ok(b);
    EXPECT_EQ(module1().CompositeGrid.cells(), sums);
    const QStringList before = QDir(scratch.path()).entryList(QDir::Files);
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(again, QStringLiteral("cmdGenerate"));
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), before);
    EXPECT_EQ(again.cmdGenerate->text(), QStringLiteral("Display Generated"));

    // Closing the builder (the main window's Close) takes its generator with it.
    click(*main, QStringLiteral("mClose"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
}

TEST_F(BuilderRoadTest, TheNonLinearRoadWritesTheExpectedMapAndInformationFile) {
    frmBuildC& b = newNonLinear();
    chooseFiles(b, {QStringLiteral("slope.asc"), QStringLiteral("dist_roads.asc")});
    drawLine(b, 1, QStringLiteral("0"), QStringLiteral("255"));
    drawLine(b, 2, QStringLiteral("0"), QStringLiteral("-510"));

    GeneratorWindow& g = ok(b);
    EXPECT_EQ(g.objectName(), QStringLiteral("frmDrawC"));
    const QString map = path(QStringLiteral("valley_nl.asc"));
    generate(g, map);
    EXPECT_EQ(slurp(map), slurp(dataFile(QStringLiteral("expected_nonlinear.asc"))));
    EXPECT_EQ(slurp(path(QStringLiteral("valley_nl.inf"))), expectedInfo("expected_nonlinear_lines.inf"));

    // Closing the generator closes the model.
    click(g, QStringLiteral("Command1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(BuilderRoadTest, OkRefusesWithoutAFactorOrWithABadPalette) {
    frmBuild& b = newLinear();
    b.fchng_SpinUp();
    b.row(2).FCkBox->setChecked(true);
    ui.expectMessage(QStringLiteral("You Must Enter at Least One Factor!"), Answer::OK, QStringLiteral("VORDA"));
    click(b, QStringLiteral("cmdOk"));
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_EQ(b.FactorRowCount, 2);
    EXPECT_FALSE(b.row(2).FCkBox->isChecked());
    EXPECT_TRUE(b.isEnabled());

    ui.expectOpenFile(QStringLiteral("Load Factor"), path(QStringLiteral("slope.asc")));
    b.FileOpen_Click(1);
    module1().Settings.DefaultPalettePath = path(QStringLiteral("gone.ptf")).toStdString();
    b.txtPal->setText(QStringLiteral("default"));
    ui.expectMessage(QStringLiteral("The default palette file no longer exists. Please choose another."), Answer::OK,
                     QStringLiteral("Bad Default Palette"));
    click(b, QStringLiteral("cmdOk"));
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_EQ(b.FactorRowCount, 2);  // nothing changed: the empty row is still there
    EXPECT_TRUE(b.isEnabled());
    EXPECT_TRUE(b.isVisible());
}

TEST_F(BuilderRoadTest, AGridThatBecameUnreadableIsReportedAndTheBuilderStaysEnabled) {
    frmBuild& b = newLinear();
    chooseFiles(b, {QStringLiteral("slope.asc"), QStringLiteral("dist_roads.asc")});
    QFile::remove(path(QStringLiteral("dist_roads.asc")));
    ui.expectMessage(QStringLiteral("Cannot open \"") + path(QStringLiteral("dist_roads.asc")) +
                     QStringLiteral("\": No such file or directory"));
    click(b, QStringLiteral("cmdOk"));
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(b.isEnabled());
}

QString examplesFolder() {
    return QDir::cleanPath(QString::fromLatin1(VORDA_TEST_DATA_DIR) + QStringLiteral("/../../examples"));
}

// Lets the event loop carry out what a run held, as the program's loop does once the handler returned.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList scratchFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.tmp*")}, QDir::Files);
}

// The main window's Close during the load or the write of a map: the close waits for the work, and the
// model then closes with the builder out of the way; the map on disk is whole.
TEST_F(BuilderRoadTest, TheModelStaysOpenWhileItsMapIsLoadedOrWritten) {
    grid(QStringLiteral("tall.asc"), 4, std::vector<std::string>(40, "1 2 3 4"));
    frmBuild& b = newLinear();
    ui.expectOpenFile(QStringLiteral("Load Factor"), path(QStringLiteral("tall.asc")));
    b.FileOpen_Click(1);
    b.row(1).ScrlVal->setText(QStringLiteral("10"));
    int closes = 0;
    ui.onProcessEvents([&] {
        if (closes++ > 0) return;
        click(*main, QStringLiteral("mClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    GeneratorWindow& g = ok(b);
    ui.onProcessEvents({});
    EXPECT_GT(closes, 0);
    EXPECT_EQ(module1().CurrentModelForm, static_cast<ModelWindow*>(&b));
    ASSERT_EQ(openGenerator(), &g);
    // The held Close is carried out once the builder's OK has returned.
    settle();
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);

    frmBuild& again = newLinear();
    ui.expectOpenFile(QStringLiteral("Load Factor"), path(QStringLiteral("tall.asc")));
    again.FileOpen_Click(1);
    GeneratorWindow& g2 = ok(again);
    closes = 0;
    ui.onProcessEvents([&] {
        if (closes++ > 0) return;
        click(*main, QStringLiteral("mClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QString map = path(QStringLiteral("tall_map.asc"));
    generate(g2, map);
    ui.onProcessEvents({});
    EXPECT_GT(closes, 0);
    EXPECT_EQ(openGenerator(), &g2);
    EXPECT_EQ(slurp(map).substr(0, 15), "ncols         4");
    settle();
    EXPECT_EQ(openGenerator(), nullptr);
    EXPECT_EQ(module1().CurrentModelForm, nullptr);
}

// Closing the main window while a single model writes its map: the close is carried out once the map and
// its information file are written whole, and asks the single model's own question, not the time-step one.
TEST_F(BuilderRoadTest, ClosingTheMainWindowWhileTheMapIsWrittenEndsTheProgramAfterTheWrite) {
    int programEnds = 0;
    main->setProgramEnd([&] { ++programEnds; });
    const struct {
        const char* what;
        bool nonLinear;
        bool changed;           // the builder has unsaved changes: it asks "Save Changes?"
        Answer answer;
        int endsAfter;
    } cases[] = {
        {"linear, unchanged", false, false, Answer::OK, 1},
        {"non-linear, unchanged", true, false, Answer::OK, 1},
        {"linear, changed, No", false, true, Answer::No, 1},
        {"non-linear, changed, Cancel", true, true, Answer::Cancel, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programEnds = 0;
        main->show();
        // The example models: a map of 80 x 60 cells, written over many yields.
        OpenByExtension(examplesFolder() + (c.nonLinear ? QStringLiteral("/valley_nonlinear.cmf")
                                                        : QStringLiteral("/valley_linear.mif")));
        auto* b = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
        ASSERT_NE(b, nullptr);
        GeneratorWindow& g = ok(*b);
        const QString map = path(QStringLiteral("closing.asc"));
        int yields = 0;
        ui.onProcessEvents([&] {
            if (yields++ != 5) return;
            if (c.changed) b->ModelChanged = true;
            EXPECT_FALSE(main->close());
        });
        generate(g, map);
        ui.onProcessEvents({});
        EXPECT_GT(yields, 5);
        EXPECT_EQ(programEnds, 0);
        const AsciiGrid<double> written = readAsciiGrid<double>(map.toStdString());
        EXPECT_EQ(written.header.nrows, 60);
        EXPECT_EQ(written.cells.cells().size(), 80U * 60U);
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("closing.inf"))));
        EXPECT_EQ(scratchFilesIn(scratch.path()), QStringList());

        if (c.changed) ui.expectMessage(QStringLiteral("Save Changes?"), c.answer, QStringLiteral("Close Model"));
        settle();
        ui.verifyAllAnswered();
        EXPECT_EQ(programEnds, c.endsAfter);
        EXPECT_EQ(module1().modelRunning(), c.endsAfter == 0);
        if (module1().modelRunning()) {
            b->ModelChanged = false;
            b->close();
            settle();
        }
        EXPECT_FALSE(module1().modelRunning());
        QFile::remove(map);
        QFile::remove(path(QStringLiteral("closing.inf")));
    }
}

// A model handed over by a second copy while a map is written is opened once the write has ended: the
// question to close the running model comes then, and the new model replaces it.
TEST_F(BuilderRoadTest, AModelHandedOverWhileTheMapIsWrittenOpensAfterTheWrite) {
    const QString handedOver = examplesFolder() + QStringLiteral("/valley_linear.mif");
    OpenByExtension(examplesFolder() + QStringLiteral("/valley_nonlinear.cmf"));
    auto* b = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
    ASSERT_NE(b, nullptr);
    GeneratorWindow& g = ok(*b);
    int yields = 0;
    ui.onProcessEvents([&] {
        if (yields++ != 5) return;
        // What the second copy types into the running one: F12, the path and "?".
        main->mReceive_Click();
        typeIntoReceiveBox(*main->txtReceive, handedOver + QStringLiteral("?"));
    });
    const QString map = path(QStringLiteral("handed.asc"));
    generate(g, map);
    ui.onProcessEvents({});
    EXPECT_GT(yields, 5);
    EXPECT_EQ(readAsciiGrid<double>(map.toStdString()).header.nrows, 60);
    EXPECT_EQ(module1().CurrentModelForm, static_cast<ModelWindow*>(b));

    ui.expectMessage(QStringLiteral(
                         "You are already running a MCE; you cannot run another! Would you like to close the current one?"),
                     Answer::Yes, QStringLiteral("Close Current MCE?"));
    settle();
    ui.verifyAllAnswered();
    auto* opened = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("frmBuild"));
    EXPECT_EQ(opened->FactorRowCount, 3);
    EXPECT_EQ(openGenerator(), nullptr);
}

TEST_F(BuilderRoadTest, TheExampleModelsOpenAndGenerate) {
    const QString examples =
        QDir::cleanPath(QString::fromLatin1(VORDA_TEST_DATA_DIR) + QStringLiteral("/../../examples"));
    for (const char* name : {"valley_linear.mif", "valley_nonlinear.cmf"}) {
        SCOPED_TRACE(name);
        OpenByExtension(examples + QStringLiteral("/") + QString::fromLatin1(name));
        auto* b = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->FactorRowCount, 3);
        GeneratorWindow& g = ok(*b);
        const QString map = path(QFileInfo(QString::fromLatin1(name)).completeBaseName() + QStringLiteral(".asc"));
        generate(g, map);
        const AsciiGrid<double> written = readAsciiGrid<double>(map.toStdString());
        EXPECT_EQ(written.header.ncols, 80);
        EXPECT_EQ(written.header.nrows, 60);
        const auto [lo, hi] = std::minmax_element(written.cells.cells().begin(), written.cells.cells().end());
        EXPECT_EQ(*lo, 0);
        EXPECT_EQ(*hi, 255);
        EXPECT_TRUE(QFile::exists(path(QFileInfo(map).completeBaseName() + QStringLiteral(".inf"))));
        if (g.nonLinear()) {
            takeScreenshot(g, QStringLiteral("frmDrawC.png"));
            // The road factor's weighted view, its bell curve as the legend, values under the pointer.
            g.PList->clearSelection();
            g.PList->item(1)->setSelected(true);
            g.ckLoadData->click();
            g.ckWeighted->click();
            EXPECT_EQ(g.DisplayedView(), kCompositeView + 2);
            g.mapview_MouseUp(kCompositeView + 2, 1, 20, 45);
            g.mapview_MouseMove(kCompositeView + 2, 0, 30, 40);
            EXPECT_FALSE(g.lblWeighted->text().isEmpty());
            takeScreenshot(g, QStringLiteral("frmDrawC_weighted.png"));
        } else {
            // A click marks a cell and reads its place; the pointer reads the composite's value.
            g.mapview_MouseUp(kCompositeView, 1, 40, 30);
            EXPECT_EQ(g.lblXLV->text(), QStringLiteral("501200"));
            EXPECT_EQ(g.lblYLV->text(), QStringLiteral("4100900"));
            g.ckLoadData->click();
            g.mapview_MouseMove(kCompositeView, 0, 10, 50);
            EXPECT_FALSE(g.lblvalue->text().isEmpty());
            takeScreenshot(g, QStringLiteral("frmDraw.png"));
        }
        click(g, QStringLiteral("cmdReturn"));
        b->ModelChanged = false;
        b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vorda::test
