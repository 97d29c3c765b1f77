// Every window of the program, shown at its own size with its default contents and with long realistic
// contents, must keep each control readable and usable (see support/LayoutCheck.h); a picture of each
// lands in the screenshot folder. A new window adds a row to the table below.
#include <QCoreApplication>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QPointer>
#include <QProgressBar>
#include <functional>
#include <memory>

#include "app/animation/frmAVI.h"
#include "app/animation/frmDLAVI.h"
#include "app/builder/frmEigen.h"
#include "app/builder/frmRA.h"
#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmOptimize.h"
#include "app/evaluation/frmROCA.h"
#include "app/evaluation/frmSeries.h"
#include "app/mapgen/GeneratorHandOff.h"
#include "app/mapgen/GeneratorWindow.h"
#include "app/pointdata/PointMonitorDialogs.h"
#include "app/pointdata/frmDataTB.h"
#include "app/pointdata/frmFilter.h"
#include "app/pointdata/frmInterpolate.h"
#include "app/pointdata/frmPointMonitor.h"
#include "app/pointdata/frmVector.h"
#include "app/rastertools/Frmdirectradiation.h"
#include "app/rastertools/frmClass.h"
#include "app/rastertools/frmDataPrep.h"
#include "app/rastertools/frmDataTrim.h"
#include "app/rastertools/frmGenSA.h"
#include "app/rastertools/frmGenTSMaps.h"
#include "app/rastertools/frmMapAlgebra.h"
#include "app/rastertools/frmMapStats.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/frmAbout.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/frmOptions.h"
#include "app/shell/frmSplash.h"
#include "app/timestep/StepViewingFixture.h"
#include "app/timestep/frmTS1.h"
#include "app/timestep/frmTSClass.h"
#include "app/vector/frmAssociation.h"
#include "app/vector/frmVectorAnalysis.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmPEdit.h"
#include "app/viewer/frmPTData.h"
#include "app/viewer/frmView.h"
#include "app/weighting/frmTS3.h"
#include "platform/SingleInstance.h"
#include "support/LayoutCheck.h"
#include "support/Screenshots.h"

namespace vorda {
namespace {

using test::LayoutExemption;

// Opens the program's windows one at a time from a table and hands each to test::layoutProblems.
// windows() holds a row per window with a function that opens it, cases() pairs each row with its
// kinds of contents, and the one parameterised test runs once per pair. The row's function gets
// the fixture, through which it writes grids, answers dialogs in advance and starts the wizard.
// Long contents come from the row itself and from fillPathBoxes, before the test shows the window.
// The fixture's destructor deletes the windows made with own() and resets the global model
// pointer.
class WindowLayoutTest;

// A window's contents as the check sees them.
enum class Contents { Default, Long, Wide, Tall };

// One entry of the table. The fields are filled in order, so a row that lists exemptions must
// write out its contents first.
struct WindowRow {
    // Used in the test's name and in the picture's file name, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    // Opens the window with the contents asked for.
    std::function<QWidget*(WindowLayoutTest&, Contents)> open;
    // A row that names no contents runs twice, once with each of these.
    std::vector<Contents> contents = {Contents::Default, Contents::Long};
    std::vector<LayoutExemption> exempt = {};
};

// One window with one kind of contents.
struct WindowCase {
    // Points into the table in windows(), which is static and constant, so the pointer stays good
    // for the whole run.
    const WindowRow* row;
    Contents contents;
};

// A path of 60 characters, as a user's data folder gives.
const QString kLongFolder = QStringLiteral("/home/analyst/projects/elk_range_2004/inputs/");

// A builder's factor rows as the generator reads them after OK.
class GeneratorRows final : public QWidget, public ModelWindow {
public:
    QWidget* window() override { return this; }
    bool unloadModel() override {
        unloadGenerator();
        return true;
    }
    int lblfnum() const override { return static_cast<int>(names.size()); }
    // Factors count from 1: FList(1) is names[0]. A number outside the list gives an empty string,
    // as QStringList::value does.
    QString FList(int i) const override { return names.value(i - 1); }
    QString ScrlVal(int) const override { return QStringLiteral("1"); }
    QStringList names;
};

// The using lines make the base fixture's members public, because the table's functions are
// lambdas outside the class. The destructor's body runs before the members are destroyed, and the
// base part goes last, so windows made with own() are deleted while instance, rows and builderRows
// still exist.
class WindowLayoutTest : public test::StepViewingTest, public ::testing::WithParamInterface<WindowCase> {
public:
    using StepViewingTest::folder;
    using StepViewingTest::main;
    using StepViewingTest::openStep5;
    using StepViewingTest::path;
    using StepViewingTest::setModel;
    using StepViewingTest::step2;
    using StepViewingTest::ui;
    using StepViewingTest::viewer;
    using StepViewingTest::wizard;

    ~WindowLayoutTest() override {
        // The generator goes first, while the builder rows it was opened from are still there.
        unloadGenerator();
        // The global pointer would otherwise still point at builderRows, a member of this fixture,
        // after the test is over.
        module1().CurrentModelForm = nullptr;
        // The last made first: a window made over another goes with it.
        for (auto w = owned.rbegin(); w != owned.rend(); ++w) delete w->data();
        // Windows given to deleteLater() wait for an event loop, which is not running here.
        // Sending their events now removes them before the base fixture goes and before the next
        // test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window made here and deleted with the test.
    template <class W>
    W* own(W* window) {
        // Kept as a QPointer, which turns null if the window is deleted earlier, by its parent for
        // instance; the destructor's delete then does nothing. Windows from the wizard, the main
        // window and frmBuild::open are not passed in here.
        owned.emplace_back(window);
        return window;
    }
    // A file of the working folder with a long path (60 characters with "landcover_suit.asc").
    QString longPath(const QString& name = QStringLiteral("landcover_suit.asc")) const { return kLongFolder + name; }
    // A grid of the working folder.
    QString grid(const char* name, int ncols, int nrows) {
        // Columns come before rows: grid(name, 12, 2) is 12 wide and 2 high. The full path is
        // returned so that it can serve as a file dialog's answer.
        test::writeGrid(path(name), test::GridSpec{ncols, nrows, 100, 200, 30, {}, true});
        return path(name);
    }
    static void setText(QWidget& window, const char* name, const QString& text) {
        if (auto* box = test::control<QLineEdit>(window, QString::fromLatin1(name))) box->setText(text);
    }
    static void addItems(QWidget& window, const char* name, const QStringList& items) {
        if (auto* list = test::control<QListWidget>(window, QString::fromLatin1(name))) list->addItems(items);
    }
    QStringList longPaths(int n) const {
        QStringList paths;
        // Numbered from 1, so longPaths(3) ends in landcover_suit_1.asc to landcover_suit_3.asc;
        // zero gives an empty list. The files are not created.
        for (int i = 1; i <= n; ++i) paths << longPath(QStringLiteral("landcover_suit_%1.asc").arg(i));
        return paths;
    }

    // Every empty read-only box a file dialog fills gets a long path, every empty list of files three.
    void fillPathBoxes(QWidget& window) const {
        // isVisibleTo asks whether the box would show once the window does; isVisible would be
        // false in a window not yet shown, and the test calls this before show(). The line edits
        // inside spin boxes and combo boxes are passed over, since they hold a number or a choice,
        // not a path. Text already set by the row is kept.
        for (QLineEdit* box : window.findChildren<QLineEdit*>())
            if (box->isReadOnly() && box->text().isEmpty() && box->isVisibleTo(&window) &&
                !qobject_cast<QAbstractSpinBox*>(box->parentWidget()) &&
                !qobject_cast<QComboBox*>(box->parentWidget()))
                box->setText(longPath());
        // Only lists named lstFiles, and only while empty, so that a row which added its own three
        // paths does not end with six.
        for (QListWidget* list : window.findChildren<QListWidget*>(QStringLiteral("lstFiles")))
            if (list->count() == 0) list->addItems(longPaths(3));
    }

    // The time-step viewing utility after a run over a grid of ncols x nrows.
    QWidget* viewingUtility(bool nonLinear, int ncols, int nrows) {
        setModel(12, {QStringLiteral("landcover_suit.asc")}, nonLinear);
        grid("landcover_suit.asc", ncols, nrows);
        // The same figures as in grid(): the header in memory must describe the file just written.
        module1().ModelGridHeader = gridHeaderOfValues(std::to_string(ncols), std::to_string(nrows), "100", "200", "30");
        // Finish comes last, as the run it starts works on the model, the grid and the header set
        // above. The window is asked for after that.
        test::click(*openStep5(false, false, false), QStringLiteral("cmdFinish"));
        return viewer();
    }

    // Row 1 of a builder takes a factor grid named as users name them.
    void loadFactor(ModelBuilder& builder) {
        // The answer is laid down before FileOpen_Click asks for a file.
        ui.expectOpenFile(QStringLiteral("Load Factor"), grid("landcover_suit.asc", 3, 2));
        builder.FileOpen_Click(1);
        // Cleared so that the loaded factor does not stand as an unsaved edit when the test ends.
        builder.ModelChanged = false;
    }

    // The map generator over one factor grid of ncols x nrows.
    QWidget* generator(bool nonLinear, int ncols, int nrows) {
        Module1& m = module1();
        grid("landcover_suit.asc", ncols, nrows);
        builderRows.names = {QStringLiteral("landcover_suit.asc")};
        m.CurrentModelForm = &builderRows;
        // Entry 0 is a filler, since factors count from 1: factor 1, landcover_suit.asc, lies in
        // folder().
        m.FactorFolders = {"", folder().toStdString()};
        if (nonLinear) {
            // One factor needs index 1 in the weighting arrays. The table gives each value from 0
            // to 255 itself as weight, so 200 gets 200, and storeTableRange(1) comes after the
            // loop so that it works on the filled table.
            m.Weighting.resize(1);
            m.Weighting.WeightFunctions[1] = defaultWeightingFunction();
            for (int v = 0; v < 256; ++v) m.Weighting.WeightTable[1][static_cast<std::size_t>(v)] = v;
            m.Weighting.storeTableRange(1);
        }
        auto* prog = new QProgressBar(&builderRows);
        // A refused hand-off gives a null window, which the test reports as not opened instead of
        // going on.
        if (!handOffToGenerator(builderRows, nonLinear ? GeneratorKind::NonLinear : GeneratorKind::Linear,
                                {QStringLiteral("Elk winter range"), QStringLiteral("default"), 0x00FF00, prog}))
            return nullptr;
        return openGenerator();
    }

    std::vector<QPointer<QWidget>> owned;
    GeneratorRows builderRows;
    // Kept here since frmSplash takes it by reference and is deleted first, in the destructor's
    // body.
    std::unique_ptr<SingleInstance> instance;
    test::StandInStep2 rows;
};

// The grid size of the map contents; zero for the others.
QSize mapSize(Contents c) {
    // Wide is 12 columns by 2 rows, Tall the reverse. The default gives an empty QSize; the rows
    // test it with isEmpty() and then take a 3 x 2 grid, or in frmView load no map.
    switch (c) {
        case Contents::Wide: return {12, 2};
        case Contents::Tall: return {2, 12};
        default: return {};
    }
}

// A window whose contents the row does not vary.
template <class F>
std::function<QWidget*(WindowLayoutTest&, Contents)> plain(F open) {
    // The contents are dropped here, but the test still fills empty path boxes in the Long run.
    return [open](WindowLayoutTest& t, Contents) -> QWidget* { return open(t); };
}

// Long adds no larger map: the map rows open the same grid as for Default, and the two runs can
// differ just in the path boxes.
const std::vector<Contents> kMaps = {Contents::Default, Contents::Long, Contents::Wide, Contents::Tall};
const std::vector<Contents> kTexts = {Contents::Default, Contents::Long};

// A window whose long contents the row fills in after opening it.
template <class F, class G>
std::function<QWidget*(WindowLayoutTest&, Contents)> filled(F open, G fillLong) {
    return [open, fillLong](WindowLayoutTest& t, Contents c) -> QWidget* {
        // A null window is passed on unfilled so that the test can report it. Boxes and lists that
        // fillLong has filled are no longer empty, so fillPathBoxes later leaves them alone.
        QWidget* w = open(t);
        if (w && c == Contents::Long) fillLong(t, *w);
        return w;
    };
}

const QString kOnlyExtended = QStringLiteral("lies beyond the frame's normal width, seen only while Extended is checked");
const QString kBarUnderName = QStringLiteral("the weight bar lies under its factor's name row, which lets it show through");

// At 96 dpi 15 twips make a pixel: the step is 48 pixels and the height 51, so neighbours share 3
// pixels.
const QString kStylesOverlap = QStringLiteral("the style pictures are stacked 720 twips apart, 765 high, so neighbours overlap by design");
const QString kMarkerParked = QStringLiteral("the cell marker waits outside the picture until a cell is chosen");

const std::vector<WindowRow>& windows() {
    // Built on the first call and kept, because WindowCase holds pointers to its rows. The
    // functions run later, one per test, with that test's own fixture.
    static const std::vector<WindowRow> table = {
        // --- shell
        {"frmMain", plain([](WindowLayoutTest& t) -> QWidget* {
             t.main->growByToolbar();  // as the splash does
             // The fixture already owns its main window; own() would have it deleted twice.
             return t.main.get();
         }),
         {Contents::Default},
         {{QStringLiteral("txtReceive"), QStringLiteral("the hand-off box of a second copy sits below the window on purpose")},
          {QStringLiteral("frmMainClient"), QStringLiteral("the window is a strip of menus and toolbar; its client area holds no control")}}},
        {"frmAbout", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmAbout); })},
        {"frmLstSelect", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmLstSelect); })},
        {"frmSplash", plain([](WindowLayoutTest& t) -> QWidget* {
             t.instance = std::make_unique<SingleInstance>(QStringLiteral("VORDA layout"), QStringLiteral("VORDA layout Model"));
             return t.own(new frmSplash(*t.instance, QString(), {}));
         })},
        {"frmOptions", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmOptions(module1().Settings)); })},
        // --- builder and generator
        {"frmBuild", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             auto* b = frmBuild::open(t.main.get());
             if (c == Contents::Long) t.loadFactor(*b);
             return b;
         }},
        {"frmBuildC", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             auto* b = frmBuildC::open(t.main.get());
             if (c == Contents::Long) t.loadFactor(*b);
             return b;
         }},
        {"frmEigen", plain([](WindowLayoutTest& t) -> QWidget* {
             t.rows.names = {QStringLiteral("slope.asc"), QStringLiteral("landcover_suit.asc"), QStringLiteral("roads.asc")};
             return t.own(new frmEigen(t.rows, 2));
         })},
        {"frmRA", plain([](WindowLayoutTest& t) -> QWidget* {
             // The reading function is a stub with an empty result: the row needs the window, not
             // a reading.
             return t.own(new frmRA([](const ReadAllSelection&) { return ReadAllResult{}; }, t.folder()));
         })},
        {"frmDraw", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             const QSize size = mapSize(c);
             return t.generator(false, size.isEmpty() ? 3 : size.width(), size.isEmpty() ? 2 : size.height());
         }, kMaps},
        {"frmDrawC", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             const QSize size = mapSize(c);
             return t.generator(true, size.isEmpty() ? 3 : size.width(), size.isEmpty() ? 2 : size.height());
         }, kMaps, {{QStringLiteral("shpCur"), kMarkerParked}}},
        // --- weighting
        {"frmWeight", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmWeight); }),
         {Contents::Default},
         {{QStringLiteral("picTriangle"), kStylesOverlap}, {QStringLiteral("picSine"), kStylesOverlap},
          {QStringLiteral("picExponential"), kStylesOverlap}, {QStringLiteral("picBell"), kStylesOverlap},
          {QStringLiteral("picPoints"), kStylesOverlap}}},
        // --- viewer
        {"frmView", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             auto* view = t.own(new frmView);
             // Default and Long check the viewer without a map. For Wide and Tall both questions
             // are answered beforehand, the file first and then No to a scaled version, since
             // mOpen_Click runs through them in one call.
             if (const QSize size = mapSize(c); !size.isEmpty()) {
                 t.ui.expectOpenFile(QStringLiteral("Select Map to Add"), t.grid("map.asc", size.width(), size.height()));
                 t.ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"),
                                    Answer::No, QStringLiteral("Unscaled Map!"), MessageButtons::YesNoCancel);
                 view->mOpen_Click();
             }
             return view;
         }, kMaps},
        {"frmPEdit", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmPEdit); })},
        {"frmMetric", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmMetric); })},
        {"frmPTData", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmPTData); })},
        {"frmDataTB", plain([](WindowLayoutTest& t) -> QWidget* {
             // The viewer is passed to own() first, so the toolbox built on it is deleted before
             // it.
             auto* view = t.own(new frmView);
             return t.own(new frmDataTB(view));
         })},
        // --- time-step wizard and viewing utility
        {"frmTS1", plain([](WindowLayoutTest& t) -> QWidget* {
             t.main->mTimeStep_Click();
             return t.wizard().window(WizardWindow::frmTS1);
         }),
         {Contents::Default},
         {{QStringLiteral("hs"), kOnlyExtended}, {QStringLiteral("ns"), kOnlyExtended}, {QStringLiteral("ss"), kOnlyExtended},
          {QStringLiteral("he"), kOnlyExtended}, {QStringLiteral("ne"), kOnlyExtended}, {QStringLiteral("se"), kOnlyExtended},
          {QStringLiteral("Hour:"), kOnlyExtended}, {QStringLiteral("Minute:"), kOnlyExtended},
          {QStringLiteral("Second"), kOnlyExtended}, {QStringLiteral("Second:"), kOnlyExtended}}},
        {"frmTS2", plain([](WindowLayoutTest& t) -> QWidget* {
             t.main->mTimeStep_Click();
             // OK on the first page leads to frmTS2, so this row also depends on frmTS1 accepting
             // its default entries.
             test::click(*t.wizard().window(WizardWindow::frmTS1), QStringLiteral("cmdOK"));
             return t.wizard().window(WizardWindow::frmTS2);
         }),
         {Contents::Default},
         {{QStringLiteral("Frame2"), QStringLiteral("lies below the client area on purpose: its buttons are reached by their access keys")}}},
        {"frmTS2C", plain([](WindowLayoutTest& t) -> QWidget* {
             t.main->mTimeStepC_Click();
             test::click(*t.wizard().window(WizardWindow::frmTS1), QStringLiteral("cmdOK"));
             return t.wizard().window(WizardWindow::frmTS2C);
         })},
        {"frmTSClass", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             t.setModel(10, {QStringLiteral("rain.asc"), QStringLiteral("landcover_suit.asc")});
             // The page is needed as frmTSClass to reach its lists. A null result goes back as
             // null and fails the test's first assertion.
             auto* w = dynamic_cast<frmTSClass*>(t.wizard().show(WizardWindow::frmTSClass));
             if (!w) return nullptr;
             w->setFactorList(t.step2.names);
             w->updateMe();
             if (c == Contents::Long) {
                 // Factor 2 takes existing files; its first steps have grids of a long folder.
                 w->lstFactorsList->setCurrentRow(1);
                 // Rows count from 0, so row 1 is the second factor, landcover_suit.asc. The click
                 // handler is called by hand, as setting the row in code is no click.
                 w->lstFactors_Click();
                 w->optMethod[1]->click();
                 // Needs at least three items in lstTSFF: item(k) gives null past the end.
                 for (int k = 0; k < 3; ++k) w->lstTSFF->item(k)->setText(t.longPaths(3)[k]);
             }
             return w;
         }, kTexts},
        {"frmTS3", plain([](WindowLayoutTest& t) -> QWidget* {
             // The model is set first, then show() goes straight to the page, without clicks
             // through the earlier ones.
             t.setModel(10, {QStringLiteral("rain.asc"), QStringLiteral("landcover_suit.asc")});
             return t.wizard().show(WizardWindow::frmTS3);
         })},
        {"frmTS4", plain([](WindowLayoutTest& t) -> QWidget* {
             t.setModel(10, {QStringLiteral("rain.asc")});
             return t.openStep5(false, false, false);
         })},
        {"frmTSF", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             const QSize size = mapSize(c);
             return t.viewingUtility(false, size.isEmpty() ? 3 : size.width(), size.isEmpty() ? 2 : size.height());
         }, kMaps, {{QStringLiteral("FWDisp*"), kBarUnderName}}},
        {"frmTSFC", [](WindowLayoutTest& t, Contents c) -> QWidget* {
             const QSize size = mapSize(c);
             return t.viewingUtility(true, size.isEmpty() ? 3 : size.width(), size.isEmpty() ? 2 : size.height());
         }, kMaps, {{QStringLiteral("FWDisp*"), kBarUnderName}}},
        // --- evaluation
        {"frmAnalyze1", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmAnalyze1); })},
        {"frmFreq", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmFreq); })},
        {"frmROCA", filled([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmROCA); },
                           [](WindowLayoutTest&, QWidget& w) {
                               // The cast holds because the function above made the window as a
                               // frmROCA. The text is set directly, without an evaluation being
                               // run.
                               static_cast<frmROCA&>(w).lblArea->setText(QStringLiteral("0.694791666666667"));
                           }),
         kTexts},
        {"frmSeries", plain([](WindowLayoutTest& t) -> QWidget* {
             auto* evaluation = t.own(new frmAnalyze1);
             return t.own(new frmSeries(evaluation));
         })},
        {"frmOptimize", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmOptimize); })},
        // --- raster tools
        {"frmDataPrep", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmDataPrep); })},
        {"frmDataTrim", plain([](WindowLayoutTest& t) -> QWidget* {
             auto* prep = t.own(new frmDataPrep);
             return t.own(new frmDataTrim(*prep, {QStringLiteral("slope.asc"), QStringLiteral("landcover_suit.asc")}));
         })},
        {"frmMapStats", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmMapStats); })},
        {"frmMapAlgebra", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmMapAlgebra); })},
        {"frmClass", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmClass); })},
        {"frmGenTSMaps", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmGenTSMaps); })},
        {"frmGenSA", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmGenSA); })},
        {"Frmdirectradiation", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new Frmdirectradiation); })},
        // --- point data
        {"frmInterpolate", filled([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmInterpolate); },
                                  [](WindowLayoutTest& t, QWidget& w) {
                                      WindowLayoutTest::addItems(w, "lstFiles", t.longPaths(3));
                                      // fillPathBoxes takes only empty read-only boxes, so a box
                                      // meant to be long whatever its state is named here.
                                      WindowLayoutTest::setText(w, "txtOutFile", t.longPath());
                                      WindowLayoutTest::setText(w, "txtC", t.longPath());
                                  }),
         kTexts},
        {"frmVector", filled([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmVector); },
                             [](WindowLayoutTest& t, QWidget& w) {
                                 WindowLayoutTest::addItems(w, "lstFiles", t.longPaths(3));
                                 WindowLayoutTest::setText(w, "txtAF", t.longPath());
                             }),
         kTexts,
         {{QStringLiteral("ckScale"), QStringLiteral("placed below the visible part of its frame on purpose: it keeps its first state")}}},
        {"frmPointMonitor", filled([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmPointMonitor); },
                                   [](WindowLayoutTest& t, QWidget& w) { WindowLayoutTest::setText(w, "txtOF", t.longPath()); }),
         kTexts},
        {"frmLoadCSVs", plain([](WindowLayoutTest& t) -> QWidget* {
             auto* monitor = t.own(new frmPointMonitor);
             return t.own(new frmLoadCSVs(*monitor));
         })},
        {"frmMapTimes", plain([](WindowLayoutTest& t) -> QWidget* {
             auto* monitor = t.own(new frmPointMonitor);
             return t.own(new frmMapTimes(*monitor));
         })},
        {"frmFilter", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmFilter); })},
        // --- vector
        {"frmVectorAnalysis", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmVectorAnalysis); })},
        {"frmAssociation", filled([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmAssociation); },
                                  [](WindowLayoutTest& t, QWidget& w) { WindowLayoutTest::addItems(w, "lstFiles", t.longPaths(3)); }),
         kTexts},
        // --- animation
        {"frmAVI", plain([](WindowLayoutTest& t) -> QWidget* { return t.own(new frmAVI); })},
        {"frmDLAVI", plain([](WindowLayoutTest& t) -> QWidget* {
             // Three windows, each built on the one before; the destructor deletes them in the
             // order frmDLAVI, toolbox, viewer.
             auto* view = t.own(new frmView);
             auto* toolbox = t.own(new frmDataTB(view));
             return t.own(new frmDLAVI(toolbox));
         })},
    };
    return table;
}

const char* contentsName(Contents c) {
    // The suffix tells the runs of one window apart in test names and picture files. Default has
    // none, so its picture is window_frmView.png and the wide map's is window_frmView_12x2.png.
    switch (c) {
        case Contents::Default: return "";
        case Contents::Long: return "_long";
        case Contents::Wide: return "_12x2";
        case Contents::Tall: return "_2x12";
    }
    return "";
}

std::vector<WindowCase> cases() {
    std::vector<WindowCase> all;
    // row must be a reference: the address of a copy would be dead after the loop's step. frmMain
    // yields one case, frmView four.
    for (const WindowRow& row : windows())
        for (const Contents c : row.contents) all.push_back({&row, c});
    return all;
}

TEST_P(WindowLayoutTest, EveryControlIsReadableAndUsable) {
    const WindowRow& row = *GetParam().row;
    const Contents c = GetParam().contents;
    QWidget* window = row.open(*this, c);
    ASSERT_NE(window, nullptr) << row.name << " did not open";
    if (c == Contents::Long) fillPathBoxes(*window);
    window->show();
    QCoreApplication::processEvents();
    const QStringList problems = test::layoutProblems(*window, row.exempt);
    EXPECT_TRUE(problems.isEmpty()) << row.name << contentsName(c) << ":\n  "
                                    << problems.join(QStringLiteral("\n  ")).toStdString();
    // Taken even when problems were found, so the picture can show the fault.
    test::takeScreenshot(*window, QStringLiteral("window_%1%2.png").arg(QString::fromLatin1(row.name),
                                                                      QString::fromLatin1(contentsName(c))));
    // Fails if an answer laid down by the row was not asked for, which would mean that an expected
    // dialog did not appear.
    ui.verifyAllAnswered();
}

INSTANTIATE_TEST_SUITE_P(AllWindows, WindowLayoutTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.row->name) + contentsName(info.param.contents);
                         });

}  // namespace
}  // namespace vorda
