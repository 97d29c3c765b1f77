// Every long run of the program, started with a real-sized fixture, and from its own progress each thing
// an impatient user can do meanwhile: close the run's window, close the main window, close the model, hand
// over a model as a second copy would, click every other control of the window, press Stop. Afterwards
// the run has ended or stopped, its outputs are whole or absent with no scratch file left, what was held
// has been carried out, and the program takes input again.
//
// A long run added to the program adds its row to kRuns.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <string>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/builder/BuilderOpeners.h"
#include "app/builder/ModelBuilder.h"
#include "app/builder/frmRA.h"
#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmOptimize.h"
#include "app/evaluation/frmSeries.h"
#include "app/mapgen/GeneratorHandOff.h"
#include "app/mapgen/GeneratorWindow.h"
#include "app/animation/frmAVI.h"
#include "app/animation/frmDLAVI.h"
#include "app/pointdata/frmDataTB.h"
#include "app/shell/DataToolbox.h"
#include "app/pointdata/frmFilter.h"
#include "app/pointdata/frmInterpolate.h"
#include "app/pointdata/frmPointMonitor.h"
#include "app/pointdata/frmVector.h"
#include "app/timestep/DateRangePanel.h"
#include "app/rastertools/Frmdirectradiation.h"
#include "app/rastertools/frmClass.h"
#include "app/rastertools/frmDataPrep.h"
#include "app/rastertools/frmGenTSMaps.h"
#include "app/rastertools/frmMapAlgebra.h"
#include "app/rastertools/frmMapStats.h"
#include "app/rastertools/frmGenSA.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/ReceiveBox.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/vector/frmAssociation.h"
#include "app/shell/ModelLifecycle.h"
#include "app/timestep/StepViewingWindow.h"
#include "app/timestep/TimeStepWizard.h"
#include "app/timestep/frmTS4.h"
#include "app/vector/OverlayList.h"
#include "app/vector/frmVectorAnalysis.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/frmPEdit.h"
#include "app/viewer/frmView.h"
#include "app/weighting/frmWeight.h"
#include "core/shell/AsciiGrid.h"
#include "platform/LongWork.h"
#include "app/viewer/TileTestServer.h"
#include "app/viewer/WebBackground.h"
#include "platform/TileService.h"
#include "support/ScriptedAviWriter.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// The test goes through these values in this order for each row and takes Stop only where the row
// names one. A new value needs a case in actionName, in the switch that acts during the run and in
// the one that checks afterwards, and a place in the test's list of actions, which is written out
// by hand.
enum class Action { CloseWindow, CloseMain, CloseModel, HandOver, ClickOthers, Stop };

// The text goes into the scoped trace after the row's name, so a failure in the shared test body
// tells which action it belongs to. The return after the switch covers a value outside the
// enumerators.
const char* actionName(Action a) {
    switch (a) {
    case Action::CloseWindow: return "close the run's window";
    case Action::CloseMain: return "close the main window";
    case Action::CloseModel: return "close the model";
    case Action::HandOver: return "hand over a model";
    case Action::ClickOthers: return "click every other control";
    case Action::Stop: return "press Stop";
    }
    return "";
}

// Goes two folders up from the test data folder and into "examples"; cleanPath takes out the "..",
// so /a/tests/data gives /a/examples.
QString examplesFolder() {
    return QDir::cleanPath(QString::fromLatin1(VORDA_TEST_DATA_DIR) + QStringLiteral("/../../examples"));
}

// Declared ahead because the callbacks of LongRun take it by reference; the lambdas that use its
// members stand after the full class.
class LongRunTable;

// One row of the table. The rows fill it by position, so the order of the fields is binding and a
// field put in the middle shifts the values of each row. The last two have defaults and may be
// left out, but a row that sets closeStops must first write closeQuestion, as nullptr if there is
// no question.
struct LongRun {
    const char* name;
    // Opens the run's window ready to start, scripting the dialogs on the way.
    std::function<QWidget*(LongRunTable&)> open;
    // Scripts the dialogs the run asks before it starts, and starts it.
    std::function<void(LongRunTable&, QWidget&)> start;
    // Scripts the message the run shows when it finishes (not when stopped).
    std::function<void(LongRunTable&)> finished;
    const char* stop;        // objectName of its Stop; nullptr: the run has none
    // After each action a file named here must exist, unless the action was one that stops the
    // run, and must have outputRows rows. It is then deleted, so that a grid of one action cannot
    // pass for the output of the next. Other kinds of file do not belong here, since they are read
    // back as grids.
    QStringList outputs;     // the grids it writes, in the scratch folder
    // After each action its files are deleted, not just the grids, so a row must keep its inputs
    // somewhere else. A run that was not stopped must leave at least one .asc in it.
    const char* outFolder;   // a folder of the scratch folder whose every grid it writes; nullptr: none
    // Read only where outputs or outFolder names something; the rows with neither give 0.
    int outputRows;          // rows of each output grid
    // Checked right after open returns: a row that says true must have left a model in
    // CurrentModelForm, and one that says false must have left none. It also decides whether
    // closing the run's window must have closed the model.
    bool model;              // the run's window belongs to the open model
    // Asked when the held close is carried out, thus after the run, and expected for the three
    // close actions alone. A row whose start closes the model itself scripts the question there
    // and leaves this null.
    const char* closeQuestion = nullptr;  // what closing the run's model asks (answered No), if anything
    // With it the test treats closing the run's window or the main window as a stop: it does not
    // expect the finish message and accepts missing outputs.
    bool closeStops = false; // without a Stop, a close stops the run all the same
};

// The parameter is an index into kRuns. Each row gets a fixture of its own, but the actions of one
// row share it, so the scratch folder, the main window and anything in kept carry over from one
// action to the next. The helpers are public because the rows' lambdas are not members.
class LongRunTable : public ::testing::TestWithParam<std::size_t> {
public:
    QString path(const QString& name) const { return scratch.filePath(name); }

    // Writes text to name in the scratch folder; its path.
    QString textFile(const QString& name, const QByteArray& text) const {
        // Opening for writing empties an existing file, so a row's open can be repeated for the
        // next action. A name with a folder in it, such as "prep/d1.asc", needs that folder made
        // first. The file is closed when f goes out of scope, so its text is on disk before the
        // caller uses the path.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }

    // A grid of ncols x nrows with values spread over 0 to 255 (a x column + b x row, wrapped).
    QString grid(const QString& name, int ncols, int nrows, int a = 7, int b = 3) const {
        QByteArray text = "ncols " + QByteArray::number(ncols) + "\r\nnrows " + QByteArray::number(nrows) +
                          "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
        for (int r = 0; r < nrows; ++r) {
            // With the default 7 and 3, column 40 of row 5 gets (280 + 15) % 256 = 39. Other
            // values of a and b give grids of the same shape with a different pattern, which the
            // rows use to tell factors apart.
            for (int c = 0; c < ncols; ++c) text += " " + QByteArray::number((c * a + r * b) % 256);
            text += "\r\n";
        }
        return textFile(name, text);
    }

    // A terrain grid of 40 x 30 cells of 30 m at the corner, around value.
    QString terrain(const QString& name, const QByteArray& corner, int value) const {
        // The corner text is put in as it stands, so it must hold both corner lines, each with its
        // own line end; otherwise the cellsize entry runs into it.
        QByteArray text = "ncols 40\r\nnrows 30\r\n" + corner + "cellsize 30\r\nNODATA_value -9999\r\n";
        for (int r = 0; r < 30; ++r) {
            // The remainder keeps the sign of c - r, so the cells lie up to 19 on either side of
            // value. Around 100 the range is 81 to 119: column 0 of row 19 gives 81, and column 39
            // of row 0 gives 119.
            for (int c = 0; c < 40; ++c) text += " " + QByteArray::number(value + (c - r) % 20);
            text += "\r\n";
        }
        return textFile(name, text);
    }

    // A grid of ncols x nrows cells of classes 1 to 5.
    QString classes(const QString& name, int ncols, int nrows) const {
        QByteArray text = "ncols " + QByteArray::number(ncols) + "\r\nnrows " + QByteArray::number(nrows) +
                          "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
        for (int r = 0; r < nrows; ++r) {
            // The class changes with each row and with each block of 40 columns. Column 199 of row
            // 3 gives 1 + (4 + 3) % 5 = 3.
            for (int c = 0; c < ncols; ++c) text += " " + QByteArray::number(1 + (c / 40 + r) % 5);
            text += "\r\n";
        }
        return textFile(name, text);
    }

    // The class-map window with a class grid of 200 x 60 cells loaded (no preview), outputs as inputs.
    frmClass* classWindow() {
        click(*main, QStringLiteral("mClass"));
        auto* w = main->findChild<frmClass*>();
        if (!w) return nullptr;
        w->txtClassFile->setText(classes(QStringLiteral("classes.asc"), 200, 60));
        // Answered No here because loading with the preview is the run of another row, which
        // answers Yes.
        ui.expectMessage(QStringLiteral("Would You Like to Load a Preview of the Map?"), Answer::No);
        click(*w, QStringLiteral("cmdLoad"));
        click(*w, QStringLiteral("cmdCopy"));
        return w;
    }

    // A point file of n events over the grid of grid(), in ten kinds.
    QString events(const QString& name, int n) const {
        QByteArray text = "X,Y,Kind\r\n";
        // The points fall on cell centres of a grid of 200 x 60 cells of 10. Event 250 lies at
        // 505, 105 and is of kind k0. The pair of positions repeats after 600 events, so 3000
        // events put five on each of 600 cells.
        for (int i = 0; i < n; ++i)
            text += QByteArray::number(5 + 10 * (i % 200)) + "," + QByteArray::number(5 + 10 * (i % 60)) + ",k" +
                    QByteArray::number(i % 10) + "\r\n";
        return textFile(name, text);
    }

    // The evaluation window with a map of 200 x 60 cells and 3000 events, X and Y chosen.
    frmAnalyze1* evaluation() {
        click(*main, QStringLiteral("mAnalyze"));
        auto* w = main->findChild<frmAnalyze1*>();
        if (!w) return nullptr;
        // The files are written while the answers are being set up, so both exist before
        // cmdLoadMap and cmdAdd ask for them.
        ui.expectOpenFile(QStringLiteral("Select Suitability Map"), grid(QStringLiteral("map.asc"), 200, 60))
            .expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{events(QStringLiteral("e.csv"), 3000)});
        click(*w, QStringLiteral("cmdLoadMap"));
        click(*w, QStringLiteral("cmdAdd"));
        typeText(*w, QStringLiteral("CList0"), QStringLiteral("X"));
        typeText(*w, QStringLiteral("CList1"), QStringLiteral("Y"));
        return w;
    }

    // The data preparation window with three grids of 200 x 60 cells read from their folder, each output
    // named "s_" and the grid's name.
    frmDataPrep* dataPrep() {
        click(*main, QStringLiteral("mDPrep"));
        auto* w = main->findChild<frmDataPrep*>();
        if (!w) return nullptr;
        // From the second action on the folder is already there and mkdir just returns false. The
        // s_ outputs of the action before have been deleted by the test, so the folder again holds
        // the three inputs alone when it is read.
        QDir(scratch.path()).mkdir(QStringLiteral("prep"));
        for (const char* name : {"prep/d1.asc", "prep/d2.asc", "prep/d3.asc"}) grid(QString::fromLatin1(name), 200, 60);
        w->Dir->setPath(path(QStringLiteral("prep")));
        click(*w, QStringLiteral("cdmDirRead"));
        ui.expectInput(QStringLiteral("Prefix to Add:"), QStringLiteral("s_"));
        click(*w, QStringLiteral("cmdPrefix"));
        return w;
    }

    // Step 5 of the example time-step model, writing the step grids into the scratch folder's "ts".
    frmTS4* timeStepStep5() {
        OpenByExtension(examplesFolder() + QStringLiteral("/valley_timestep.tsi"));
        auto* w = module1().TimeStepWindows.windowAs<frmTS4>(WizardWindow::frmTS4);
        if (!w) return nullptr;
        // The test empties this folder after each action, so the grids it finds there come from
        // the present action's runs.
        QDir(scratch.path()).mkdir(QStringLiteral("ts"));
        w->Dir->setPath(path(QStringLiteral("ts")));
        w->ckRaster->setChecked(true);
        return w;
    }

    // The fit window with three factors of 200 x 60 cells and a true map chosen.
    frmOptimize* fitWindow() {
        QDir(scratch.path()).mkdir(QStringLiteral("fit"));
        grid(QStringLiteral("fit/f1.asc"), 200, 60);
        grid(QStringLiteral("fit/f2.asc"), 200, 60, 3, 11);
        // The coefficients differ from those of f1 and f2, so the three factors are not copies of
        // each other. The true map below takes the defaults, as f1 does, and so equals f1 cell for
        // cell.
        grid(QStringLiteral("fit/f3.asc"), 200, 60, 13, 5);
        frmOptimize* w = frmOptimize::open(main.get());
        w->Dir1->setPath(path(QStringLiteral("fit")));
        // The list is read again after the folder is set, because the loop below selects whatever
        // items it holds at that moment. The true map is written outside "fit" and so is not among
        // them.
        w->File->refresh();
        for (int i = 0; i < w->File->count(); ++i) w->File->item(i)->setSelected(true);
        click(*w, QStringLiteral("cmdAddSelected"));
        ui.expectOpenFile(QStringLiteral("Load True Suitability Map"), grid(QStringLiteral("true.asc"), 200, 60));
        click(*w, QStringLiteral("cmdLoadTrue"));
        return w;
    }

    // Opens an example model and its generator (the builder's OK).
    QWidget* exampleGenerator(const char* model) {
        OpenByExtension(examplesFolder() + QStringLiteral("/") + QString::fromLatin1(model));
        auto* b = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
        // A helper that returns a value cannot use the ASSERT macros, so the failure is recorded
        // here and null is returned. The test's own check on the window then ends the case.
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        // The factors load here, to the end, before the test has installed its hook. The same load
        // is a run of its own in the row for the builder's OK.
        click(*b, QStringLiteral("cmdOk"));
        return openGenerator();
    }

    ScriptedPlatform ui;
    ScriptedAviWriter avi;
    QTemporaryDir scratch;
    // Declared after ui, avi and scratch, so it would be destroyed before them even if TearDown
    // did not reset it; its windows may still use the scripted platform or files in the folder.
    std::unique_ptr<frmMain> main;
    // Set back to 0 before each action; closing the main window must bring it to exactly 1.
    int programEnds = 0;
    // Holding shared_ptr<void> lets a row keep an object of a local type, which is still destroyed
    // as what it is. The members go after TearDown has run, so what is kept here outlives the main
    // window and its tool windows.
    std::vector<std::shared_ptr<void>> kept;  // what a row's run needs until the test ends

protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        // The module's state is shared by the whole process, so it is reset before the settings
        // below are made and again at the end of TearDown, to keep one row from seeing another's
        // windows or model.
        resetModule1();
        Module1& m = module1();
        m.Settings.DecimalPlaces = 2;
        m.Settings.WorkingDirectory = (scratch.path() + QStringLiteral("/")).toStdString();
        m.Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
        main = std::make_unique<frmMain>();
        plugInBuilders(*main);
        m.FactorColors = defaultFactorColors();
        // The rows that open a window by its menu or toolbar button depend on the openers plugged
        // in here and below. A new row that starts from a menu needs its opener added as well; one
        // that uses toolWindow brings its own.
        main->setOpener(MainWindowTool::SlopeAspect, singleToolWindow<frmGenSA>(*main));
        main->setOpener(MainWindowTool::Insolation, singleToolWindow<Frmdirectradiation>(*main));
        main->setOpener(MainWindowTool::ClassMap, singleToolWindow<frmClass>(*main));
        main->setOpener(MainWindowTool::MapStatistics, singleToolWindow<frmMapStats>(*main));
        main->setOpener(MainWindowTool::MapAlgebra, singleToolWindow<frmMapAlgebra>(*main));
        main->setOpener(MainWindowTool::TimeStepMapsFromCsv, singleToolWindow<frmGenTSMaps>(*main));
        main->setOpener(MainWindowTool::DataPrep, singleToolWindow<frmDataPrep>(*main));
        main->setOpener(MainWindowTool::Association, singleToolWindow<frmAssociation>(*main));
        plugEvaluationInto(*main);
        plugInTimeStepWizard(*main);
        plugViewerInto(*main);
        // The end of the program is counted instead of carried out, so the test goes on after the
        // main window has closed.
        main->setProgramEnd([this] { ++programEnds; });
        main->show();
    }
    void TearDown() override {
        // The hook goes first, as it refers to local variables of the test body, which are gone by
        // now. Closing the windows below then cannot call into it.
        ui.onProcessEvents({});
        ui.verifyAllAnswered();
        if (auto* builder = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm)) {
            // Cleared so that the builder has nothing to ask about saving when it closes; no
            // answer is scripted at this point. A model is still open here when a case ended early
            // on a failed assertion.
            builder->ModelChanged = false;
            builder->close();
        }
        settle();
        releaseWeightEditor();
        // The windows of the fixture go before the module they refer to is reset. The settle after
        // it carries out deletions that were posted while they closed.
        main.reset();
        settle();
        resetModule1();
    }

public:
    // Gives the event loop control, as it has once the handler that ran the work has returned.
    static void settle() {
        // Three rounds, because handling one posted event can post another, such as a held close
        // that ends in deleteLater. Qt does not carry out deferred deletions in a plain
        // sendPostedEvents call made outside the event loop, so they are asked for by type. Work
        // that needs more than three rounds stays pending.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// --- Fixtures of the point data, vector, viewer and video rows ------------------------------------------

// A tool window of the main window, opened as its menu opens it.
template <class Window>
Window* toolWindow(LongRunTable& t) {
    // singleToolWindow gives back the function that a menu would call; the second pair of brackets
    // calls it at once. The window is then looked up by its type and is null if it did not open.
    singleToolWindow<Window>(*t.main)();
    return t.main->findChild<Window*>();
}

// Adds a point file of the given text to the vector analysis window, its X and Y headings chosen.
void addPointFile(LongRunTable& t, frmVectorAnalysis& w, const QString& name, const QByteArray& text) {
    t.ui.expectOpenFiles(QString(), QStringList{t.textFile(name, text)});
    click(w, QStringLiteral("cmdAdd"));
    // Row 0 is taken to be the file just added, so the window must hold no other file before the
    // call. Each setting is followed by its handler, called directly.
    w.Frame7->select(0);
    w.Frame7->lstSHP_Click();
    w.Frame7->XHeading->setText(QStringLiteral("X"));
    w.Frame7->XHeading_Click();
    w.Frame7->YHeading->setText(QStringLiteral("Y"));
    w.Frame7->YHeading_Click();
}

// count records "Id,X,Y,V" spread over 0 to 1000 in both directions.
QByteArray pointRecords(int count) {
    QByteArray text = "Id,X,Y,V\r\n";
    // Record 30 is "30,110,730,30". As 37 and 91 share no factor with 1000, the places differ
    // within any 1000 records in a row and then repeat with the same V: 3000 records visit each
    // place three times.
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i) + "," + QByteArray::number((i * 37) % 1000) + "," +
                QByteArray::number((i * 91) % 1000) + "," + QByteArray::number(i % 50) + "\r\n";
    return text;
}

// A map viewer of a new view group showing a grid of 200 x 60 cells.
frmView* viewerWithMap(LongRunTable& t) {
    t.main->mNewView_Click();
    if (module1().ViewerWindows.empty()) return nullptr;
    // The last entry is the viewer just opened; earlier ones may still be listed. The map is read
    // and drawn here, before the test's hook is in place, so it does not count as the row's run.
    auto* view = dynamic_cast<frmView*>(module1().ViewerWindows.back().data());
    if (!view) return nullptr;
    t.ui.expectOpenFile(QStringLiteral("Select Map to Add"), t.grid(QStringLiteral("view.asc"), 200, 60));
    view->mOpen_Click();
    return view;
}

// The data layer toolbox of a map viewer of a new view group.
frmDataTB* dataToolboxOfAViewer(LongRunTable& t) {
    frmView* view = viewerWithMap(t);
    if (!view) return nullptr;
    view->mDataTB_Click();
    return dynamic_cast<frmDataTB*>(module1().DataToolboxes.back().data());
}

// One animal's walk of 40 fixes a minute apart across the viewer's map.
QByteArray walkOfFortyFixes() {
    QByteArray text = "Id,Easting,Northing,Date,Time\r\n";
    // The fixes run from 100, 100 at 10:00 to 1660, 490 at 10:39, inside the 2000 by 600 that the
    // viewer's 200 x 60 cells of 10 cover.
    for (int i = 0; i < 40; ++i)
        text += "1," + QByteArray::number(100 + 40 * i) + "," + QByteArray::number(100 + 10 * i) + ",1/15/2004,10:" +
                QByteArray::number(i) + ":00\r\n";
    return text;
}

// The point monitor over three maps of 100 x 60 cells, the first chosen as the reference.
frmPointMonitor* monitorOverMaps(LongRunTable& t) {
    auto* w = toolWindow<frmPointMonitor>(t);
    if (!w) return nullptr;
    QDir(t.scratch.path()).mkdir(QStringLiteral("maps"));
    for (const char* name : {"maps/a.asc", "maps/b.asc", "maps/c.asc"}) t.grid(QString::fromLatin1(name), 100, 60);
    w->Dir->setPath(t.path(QStringLiteral("maps")));
    w->lstFiles->refresh();
    // The first map is made current, but its preview is left to the caller: lstFiles_Click is the
    // run of one row and a step of the other row's open.
    w->lstFiles->setCurrentRow(0);
    return w;
}

// The map-series video with one sequence of twelve maps of 60 x 40 cells, their folder shown.
frmAVI* videoOfTwelveMaps(LongRunTable& t) {
    auto* w = toolWindow<frmAVI>(t);
    if (!w) return nullptr;
    QDir(t.scratch.path()).mkdir(QStringLiteral("frames"));
    // The numbers go from 10 to 21, so all have two digits and the order of the names is the order
    // of the maps.
    for (int i = 10; i < 22; ++i) t.grid(QStringLiteral("frames/m%1.asc").arg(i), 60, 40);
    QByteArray palette;
    for (int k = 0; k < 256; ++k) palette += QByteArray::number(k) + "\r\n";
    w->Dir1->setPath(t.path(QStringLiteral("frames")));
    w->Dir1_Change();
    click(*w, QStringLiteral("cmdAdd"));
    w->txtPal->setText(t.textFile(QStringLiteral("red.ptf"), palette));
    // Twelve, the number of maps written above. txtNF_LostFocus is called by hand and must return
    // true, or the row would start with a value the window refused.
    w->txtNF->setText(QStringLiteral("12"));
    EXPECT_TRUE(w->txtNF_LostFocus());
    w->File->refresh();
    return w;
}

// A tile server on this computer for the rows' web layers, in force until the test ends.
void serveTiles(LongRunTable& t) {
    // The order of the members matters. The service needs the server's address and the installed
    // one refers to the service; they are destroyed the other way round, so the service is taken
    // out of force before it and its server go.
    struct Tiles {
        TileTestServer server;
        HttpTileService service{server.address(), {5000, 4 * 1024 * 1024}};
        ScopedTileService installed{service};
    };
    // A row's open runs again for each action, but one server serves them all. The test for an
    // empty list works only as long as nothing else is put into kept before the tiles.
    if (t.kept.empty()) t.kept.push_back(std::make_shared<Tiles>());
}

// A map viewer showing 50 x 50 cells of 3 m in zone 10, at a place the tile server has four tiles for.
frmView* viewerOnTiles(LongRunTable& t) {
    serveTiles(t);
    t.main->mNewView_Click();
    if (module1().ViewerWindows.empty()) return nullptr;
    auto* view = dynamic_cast<frmView*>(module1().ViewerWindows.back().data());
    if (!view) return nullptr;
    QByteArray grid = "ncols 50\r\nnrows 50\r\nxllcorner 700\r\nyllcorner 4000700\r\ncellsize 3\r\n";
    for (int r = 0; r < 50; ++r) {
        // The first cell is 0 and the others 255, so the grid holds two different values. Its 50
        // cells of 3 cover 150 each way, from 700 and 4000700.
        for (int c = 0; c < 50; ++c) grid += r == 0 && c == 0 ? " 0" : " 255";
        grid += "\r\n";
    }
    t.ui.expectOpenFile(QStringLiteral("Select Map to Add"), t.textFile(QStringLiteral("place.asc"), grid));
    view->mOpen_Click();
    // This answer is still waiting when the function returns. The caller must bring up the zone
    // question, by asking for a web layer, or the check that all answers were used fails.
    t.ui.expectInput(QString::fromLatin1(kZonePrompt), QStringLiteral("10"));
    return view;
}

// Every long run of the program.
const LongRun kRuns[] = {
    {"Generate Suitability Map, linear model",
     [](LongRunTable& t) { return t.exampleGenerator("valley_linear.mif"); },
     [](LongRunTable& t, QWidget& w) {
         // Scripted in start rather than in open because cmdGenerate asks both questions before it
         // begins to write. The file name must be the one listed in the row's outputs.
         t.ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
             .expectSaveFile(QStringLiteral("Select Output Image"), t.path(QStringLiteral("map.asc")));
         click(w, QStringLiteral("cmdGenerate"));
     },
     {}, nullptr, {QStringLiteral("map.asc")}, nullptr, 60, true},
    {"Generate Suitability Map, non-linear model",
     [](LongRunTable& t) { return t.exampleGenerator("valley_nonlinear.cmf"); },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
             .expectSaveFile(QStringLiteral("Select Output Image"), t.path(QStringLiteral("map.asc")));
         click(w, QStringLiteral("cmdGenerate"));
     },
     {}, nullptr, {QStringLiteral("map.asc")}, nullptr, 60, true},
    {"Generate Slope and Aspect from DEM",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mGenerateSA"));
         auto* w = t.main->findChild<frmGenSA*>();
         if (!w) return nullptr;
         // The height of this grid is the 60 rows that the slope and aspect grids are checked for.
         w->txtDEM->setText(t.grid(QStringLiteral("dem.asc"), 200, 60));
         w->txtSlopeOut->setText(t.path(QStringLiteral("slope.asc")));
         w->txtAspectOut->setText(t.path(QStringLiteral("aspect.asc")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Done")); }, nullptr,
     {QStringLiteral("slope.asc"), QStringLiteral("aspect.asc")}, nullptr, 60, false},
    {"Insolation (Calculate), on a worker thread",
     [](LongRunTable& t) -> QWidget* {
         t.main->TBMain_ButtonClick(6);
         auto* w = t.main->findChild<Frmdirectradiation*>();
         if (!w) return nullptr;
         QDir(t.scratch.path()).mkdir(QStringLiteral("out"));
         // The three terrain grids share this corner, their size and their cells, so they cover
         // the same ground. Their 30 rows are the row's outputRows.
         const QByteArray corner = "xllcorner 500000\r\nyllcorner 5000000\r\n";
         t.ui.expectOpenFile(QStringLiteral("Load DEM"), t.terrain(QStringLiteral("idem.asc"), corner, 100))
             .expectMessage(QStringLiteral("Would you like to read the latitude and longitude automatically?"),
                            Answer::No)
             .expectOpenFile(QStringLiteral("Load Slope File"), t.terrain(QStringLiteral("islope.asc"), corner, 10))
             .expectOpenFile(QStringLiteral("Load Aspect File"), t.terrain(QStringLiteral("iaspect.asc"), corner, 150));
         click(*w, QStringLiteral("cmdLoadDEM"));
         click(*w, QStringLiteral("cmdLoadSlope"));
         click(*w, QStringLiteral("cmdLoadAsp"));
         EXPECT_TRUE(w->Dir->setPath(t.path(QStringLiteral("out"))));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("Cmddirectradiation")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished")); }, "Cmdexitcalc3", {}, "out", 30, false},
    // The time-step model: the example's run from step 5, writing its step grids.
    {"Time-step run (Finish)",
     [](LongRunTable& t) -> QWidget* {
         return t.timeStepStep5();
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdFinish")); }, {}, nullptr, {}, "ts", 60, true,
     "Save Time-Step Information?"},
    // Raster tools.
    {"Time-step maps from a table (Write)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mGenFCSV"));
         auto* w = t.main->findChild<frmGenTSMaps*>();
         if (!w) return nullptr;
         QDir(t.scratch.path()).mkdir(QStringLiteral("tsm"));
         QFile table(t.path(QStringLiteral("steps.csv")));
         EXPECT_TRUE(table.open(QIODevice::WriteOnly));
         table.write("Key,S1,S2,S3,S4\r\nA,0.5,1,1.5,2\r\n");
         // Closed before the window loads it, since the text may still be in the buffer of the
         // QFile; the file name can be read after closing.
         table.close();
         t.ui.expectOpenFile(QStringLiteral("Load Factor"), t.grid(QStringLiteral("rain.asc"), 200, 60))
             .expectOpenFile(QStringLiteral("Load CSV"), table.fileName());
         click(*w, QStringLiteral("cmdLoadFactor"));
         click(*w, QStringLiteral("cmdLoadCSV"));
         w->Dir->setPath(t.path(QStringLiteral("tsm")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdWrite")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished Generating Time Step Maps!")); }, nullptr, {},
     "tsm", 60, false},
    {"Builder's OK (the generator loads the factors)",
     [](LongRunTable&) -> QWidget* {
         // The model is opened but its OK is not clicked, unlike in exampleGenerator, because that
         // click is the run itself. The row's window is the builder.
         OpenByExtension(examplesFolder() + QStringLiteral("/valley_nonlinear.cmf"));
         return dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdOk")); }, {}, nullptr, {}, nullptr, 0, true},
    {"Map statistics of all listed maps (Export)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mMapStats"));
         auto* w = t.main->findChild<frmMapStats*>();
         if (!w) return nullptr;
         QStringList maps;
         // Each map has its own column factor, 7 to 12, so the six sets of statistics are not of
         // the same grid.
         for (int k = 0; k < 6; ++k) maps << t.grid(QStringLiteral("stats%1.asc").arg(k), 200, 60, 7 + k, 3);
         t.ui.expectOpenFiles(QStringLiteral("Add Maps"), maps);
         click(*w, QStringLiteral("cmdAdd"));
         // The table is not listed among the row's outputs, because those are read back as grids.
         // It stays in the scratch folder until the fixture goes.
         t.ui.expectSaveFile(QStringLiteral("Export Statistics of All Listed Maps"), t.path(QStringLiteral("stats.csv")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdExportCumulativeStats")); }, {}, nullptr, {}, nullptr,
     0, false},
    {"Map algebra (Process Files)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mMapAlgebra"));
         auto* w = t.main->findChild<frmMapAlgebra*>();
         if (!w) return nullptr;
         QDir(t.scratch.path()).mkdir(QStringLiteral("alg"));
         // Results get a folder apart from the inputs in "alg", since the test checks each .asc in
         // the output folder and then deletes all files there.
         QDir(t.scratch.path()).mkdir(QStringLiteral("algout"));
         QStringList left;
         for (const char* name : {"alg/a.asc", "alg/b.asc", "alg/c.asc"}) left << t.grid(QString::fromLatin1(name), 200, 60);
         t.ui.expectOpenFiles(QString(), left)
             .expectOpenFiles(QString(), QStringList{t.grid(QStringLiteral("alg/r.asc"), 200, 60, 3, 11)});
         click(*w, QStringLiteral("cmdAdd(0)"));
         click(*w, QStringLiteral("cmdAdd(1)"));
         w->Dir->setPath(t.path(QStringLiteral("algout")));
         t.ui.expectMessage(QStringLiteral("Operate on each left side map with the single map on the right?"), Answer::Yes);
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdProcess")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished")); }, nullptr, {}, "algout", 60, false},
    {"Class map load (Load)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mClass"));
         auto* w = t.main->findChild<frmClass*>();
         if (w) w->txtClassFile->setText(t.classes(QStringLiteral("classes.asc"), 200, 60));
         return w;
     },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectMessage(QStringLiteral("Would You Like to Load a Preview of the Map?"), Answer::Yes);
         click(w, QStringLiteral("cmdLoad"));
     },
     {}, nullptr, {}, nullptr, 0, false},
    {"Class map export (Generate)",
     [](LongRunTable& t) -> QWidget* {
         frmClass* w = t.classWindow();
         // The file is chosen before the run; what the run says at its end comes after.
         t.ui.expectSaveFile(QStringLiteral("Export .asc From Class Data"), t.path(QStringLiteral("classmap.asc")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGen")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished!")); }, nullptr,
     {QStringLiteral("classmap.asc")}, nullptr, 60, false},
    {"Data preparation scale (Scale)",
     [](LongRunTable& t) -> QWidget* {
         frmDataPrep* w = t.dataPrep();
         if (!w) return nullptr;
         t.ui.expectMessage(QStringLiteral("Would you like to scale the factors between the minimum and maximum values "
                                           "of the set rather than the individual files?"),
                            Answer::Yes);
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdScale")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished Scaling Files")); }, nullptr,
     {QStringLiteral("prep/s_d1.asc"), QStringLiteral("prep/s_d2.asc"), QStringLiteral("prep/s_d3.asc")}, nullptr, 60,
     false},
    {"Data preparation trim (Trim, OK)", [](LongRunTable& t) -> QWidget* { return t.dataPrep(); },
     [](LongRunTable& t, QWidget& w) {
         // The dialog's OK runs the trim, which says so at its end while the dialog is up.
         t.ui.expectModal(QStringLiteral("frmDataTrim"), [](QWidget& dialog) { click(dialog, QStringLiteral("cmdOK")); })
             .expectMessage(QStringLiteral("Done Trimming Data"));
         // The answers are set up before this click because it covers the whole run: the dialog
         // opens, its OK trims the grids and the closing message comes, all before the click
         // returns.
         click(w, QStringLiteral("cmdTrim"));
     },
     {}, nullptr,
     {QStringLiteral("prep/s_d1.asc"), QStringLiteral("prep/s_d2.asc"), QStringLiteral("prep/s_d3.asc")}, nullptr, 60,
     false},
    // Association of twelve tracks, a fix each hour of ten days.
    {"Association analysis (Go)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mAssociation"));
         auto* w = t.main->findChild<frmAssociation*>();
         if (!w) return nullptr;
         QStringList files;
         // Each track has 240 fixes, one an hour. Track 2 on day 3 at 4 o'clock is at 60 + 3 + 4 =
         // 67, so at any given hour neighbouring tracks are 30 apart.
         for (int k = 0; k < 12; ++k) {
             QByteArray rows = "X,Y,Date,Time\r\n";
             for (int d = 1; d <= 10; ++d)
                 for (int h = 0; h < 24; ++h)
                     rows += QByteArray::number(k * 30 + d + h) + ",0,1/" + QByteArray::number(d) + "/2004," +
                             QByteArray::number(h) + ":00:00\r\n";
             files << t.textFile(QStringLiteral("track%1.csv").arg(k), rows);
         }
         t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), files);
         click(*w, QStringLiteral("cmdAdd"));
         const char* names[] = {"X", "Y", "Date", "Time"};
         for (std::size_t i = 0; i < 4; ++i) w->CList[i]->setEditText(QString::fromLatin1(names[i]));
         w->UnitTSI->setText(QStringLiteral("Hour"));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); },
     [](LongRunTable& t) {
         t.ui.expectSaveFile(QStringLiteral("Export Association Analysis"), t.path(QStringLiteral("herds.txt")))
             .expectMessage(QString::fromLatin1(kAssociationDoneMessage));
     },
     nullptr, {}, nullptr, 0, false},
    // The builder's Read All sorting a folder of grids (a model of their own).
    {"Read All From Directory (Done)",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mBuild"));
         QDir(t.scratch.path()).mkdir(QStringLiteral("ra"));
         t.grid(QStringLiteral("ra/g1.asc"), 200, 60);
         t.grid(QStringLiteral("ra/g2.asc"), 200, 60, 3, 11);
         t.grid(QStringLiteral("ra/g3.asc"), 200, 60, 13, 5);
         return dynamic_cast<ModelBuilder*>(module1().CurrentModelForm);
     },
     [](LongRunTable& t, QWidget& w) {
         const QString folder = t.path(QStringLiteral("ra"));
         // The sorting runs from the dialog's cmdGo, inside the modal dialog, while the row's
         // window is the builder that opened it. The folder is captured by value, so the lambda
         // does not depend on a local of start.
         t.ui.expectModal(QStringLiteral("frmRA"), [folder](QWidget& dialog) {
             auto& ra = static_cast<frmRA&>(dialog);
             ra.Dir->setPath(folder);
             click(ra, QStringLiteral("cmdGo"));
         });
         click(w, QStringLiteral("cmdReadAll"));
     },
     {}, nullptr, {}, nullptr, 0, true, "Save Changes?"},
    {"Time-step viewing utility's Back",
     [](LongRunTable& t) -> QWidget* {
         frmTS4* step5 = t.timeStepStep5();
         if (!step5) return nullptr;
         // Finishing step 5 is a long run too, but here it completes before the hook is installed.
         // The run under test starts from the viewer window that it leaves open.
         click(*step5, QStringLiteral("cmdFinish"));
         return module1().TimeStepWindows.window(TimeStepWizard::viewerWindow());
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdReturn")); }, {}, nullptr, {}, "ts", 60, true,
     "Save Time-Step Information?"},
    {"Time-step viewing utility's Write AVI",
     [](LongRunTable& t) -> QWidget* {
         frmTS4* step5 = t.timeStepStep5();
         if (!step5) return nullptr;
         click(*step5, QStringLiteral("cmdFinish"));
         auto* viewer = module1().TimeStepWindows.windowAs<StepViewingWindow>(TimeStepWizard::viewerWindow());
         if (!viewer) return nullptr;
         viewer->txtfps->setText(QStringLiteral("5"));
         // The video lies outside "ts" and is not among the outputs, so the test's own clean-up
         // does not remove it between actions.
         QFile::remove(t.path(QStringLiteral("steps.avi")));  // the video of the case before
         t.ui.expectSaveFile(QStringLiteral("Select Output AVI File"), t.path(QStringLiteral("steps.avi")));
         return viewer;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdExpAVI")); }, {}, nullptr, {}, "ts", 60, true,
     "Save Time-Step Information?"},
    {"Time-step model's clean-up on closing",
     [](LongRunTable& t) -> QWidget* {
         frmTS4* step5 = t.timeStepStep5();
         if (!step5) return nullptr;
         click(*step5, QStringLiteral("cmdFinish"));
         return module1().TimeStepWindows.window(TimeStepWizard::viewerWindow());
     },
     [](LongRunTable& t, QWidget&) {
         // The run is the closing itself, so its question is scripted here and the row gives no
         // closeQuestion: by the time the held action is carried out, the model has already been
         // closed.
         t.ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
         t.main->mClose_Click();
     },
     {}, nullptr, {}, "ts", 60, true},
    // Evaluation, weight fitting.
    {"Evaluation count (Generate)", [](LongRunTable& t) -> QWidget* { return t.evaluation(); },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGenerate")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Evaluation series, files only",
     [](LongRunTable& t) -> QWidget* {
         frmAnalyze1* w = t.evaluation();
         if (!w) return nullptr;
         // The count must be complete before the series is opened, so it runs here without
         // interference. The series window then does the work, while the row's window stays the
         // evaluation window.
         click(*w, QStringLiteral("cmdGenerate"));
         t.ui.expectModal(QStringLiteral("frmSeries"));
         click(*w, QStringLiteral("cmdSeries"));
         frmSeries* s = w->seriesWindow();
         if (!s) return nullptr;
         QDir(t.scratch.path()).mkdir(QStringLiteral("series"));
         s->Dir->setPath(t.path(QStringLiteral("series")));
         s->CType->setCurrentIndex(0);
         // The events carry ten kinds, k0 to k9, in this column.
         typeText(*s, QStringLiteral("AField"), QStringLiteral("Kind"));
         s->ckDispGr->setChecked(false);
         s->ckAutoExp->setChecked(true);
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(*static_cast<frmAnalyze1&>(w).seriesWindow(), QStringLiteral("cmdGo")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Done!")); }, nullptr, {}, nullptr, 0, false},
    {"Weight fit (Go)", [](LongRunTable& t) -> QWidget* { return t.fitWindow(); },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Weight fit best-fit map export",
     [](LongRunTable& t) -> QWidget* {
         frmOptimize* w = t.fitWindow();
         // The fit runs to its end here, so there is a best fit to export; the export alone is the
         // row's run.
         click(*w, QStringLiteral("cmdGo"));
         t.ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), t.path(QStringLiteral("best.asc")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdExportBestFit")); }, {}, nullptr,
     {QStringLiteral("best.asc")}, nullptr, 60, false},
    {"Weight fit Read Directory",
     [](LongRunTable& t) -> QWidget* {
         QDir(t.scratch.path()).mkdir(QStringLiteral("many"));
         // It reads headers only, and yields after every tenth grid.
         for (int k = 0; k < 30; ++k) t.grid(QStringLiteral("many/m%1.asc").arg(k), 20, 6);
         frmOptimize* w = frmOptimize::open(t.main.get());
         w->Dir1->setPath(t.path(QStringLiteral("many")));
         w->File->refresh();
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdReadDir")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Evaluation map load",
     [](LongRunTable& t) -> QWidget* {
         click(*t.main, QStringLiteral("mAnalyze"));
         return t.main->findChild<frmAnalyze1*>();
     },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectOpenFile(QStringLiteral("Select Suitability Map"), t.grid(QStringLiteral("map.asc"), 200, 60));
         click(w, QStringLiteral("cmdLoadMap"));
     },
     {}, nullptr, {}, nullptr, 0, false},
    {"Evaluation random subset",
     [](LongRunTable& t) -> QWidget* { return t.evaluation(); },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdExtractRandom")); },
     [](LongRunTable& t) {
         t.ui.expectInput(QStringLiteral("Number of Points:"), QStringLiteral("10"))
             .expectSaveFile(QStringLiteral("Output File"), t.path(QStringLiteral("random.csv")));
     },
     nullptr, {}, nullptr, 0, false},
    // --- Point data, vector analysis, viewer and videos
    {"Proximity filter",
     [](LongRunTable& t) -> QWidget* {
         auto* w = toolWindow<frmFilter>(t);
         if (!w) return nullptr;
         t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"),
                              QStringList{t.textFile(QStringLiteral("records.csv"), pointRecords(6000))});
         click(*w, QStringLiteral("cmdAdd"));
         t.ui.expectOpenFiles(QStringLiteral("Add Data Filter(s)"),
                              QStringList{t.textFile(QStringLiteral("near.csv"), "Name,FX,FY\r\na,500,500\r\n")});
         click(*w, QStringLiteral("cmdAddF"));
         w->CList[0]->setCurrentText(QStringLiteral("X"));
         w->CList[1]->setCurrentText(QStringLiteral("Y"));
         w->CListF[0]->setCurrentText(QStringLiteral("FX"));
         w->CListF[1]->setCurrentText(QStringLiteral("FY"));
         // The circle around the one filter point spans 300 to 700 both ways, well inside the 0 to
         // 999 of the records, so there are records on both sides of its edge.
         w->txtRadius->setText(QStringLiteral("200"));
         t.ui.expectSaveFile(QStringLiteral("Select Output File"), t.path(QStringLiteral("filtered.csv")));
         click(*w, QStringLiteral("cmdChngOut"));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Interpolate Vector Data, Single",
     [](LongRunTable& t) -> QWidget* {
         auto* w = toolWindow<frmInterpolate>(t);
         if (!w) return nullptr;
         t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"),
                              QStringList{t.textFile(QStringLiteral("points.csv"), pointRecords(3000))});
         click(*w, QStringLiteral("cmdAdd"));
         typeText(*w, QStringLiteral("CList0"), QStringLiteral("X"));
         typeText(*w, QStringLiteral("CList1"), QStringLiteral("Y"));
         typeText(*w, QStringLiteral("CList2"), QStringLiteral("V"));
         // The second number is the row count, which must agree with the row's outputRows of 60.
         const QStringList info{QStringLiteral("200"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("5")};
         for (int i = 0; i < 5; ++i) typeText(*w, QStringLiteral("txtMapInfo%1").arg(i), info[i]);
         t.ui.expectSaveFile(QStringLiteral("Specify Interpolation Output"), t.path(QStringLiteral("interpolated.asc")));
         click(*w, QStringLiteral("cmdSpecOut"));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGenerate")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished Interpolating Data!")); }, nullptr,
     {QStringLiteral("interpolated.asc")}, nullptr, 60, false},
    {"Point Monitor, the preview of a map",
     [](LongRunTable& t) -> QWidget* { return monitorOverMaps(t); },
     [](LongRunTable&, QWidget& w) { static_cast<frmPointMonitor&>(w).lstFiles_Click(); }, {}, nullptr, {}, nullptr, 0,
     false},
    {"Point Monitor, every cell of the maps",
     [](LongRunTable& t) -> QWidget* {
         frmPointMonitor* w = monitorOverMaps(t);
         if (!w) return nullptr;
         // The preview is loaded first because the mouse position after it is taken as a part of
         // the picture's size.
         w->lstFiles_Click();
         w->picPrev_MouseUp(w->picPrev->width() * 0.2, w->picPrev->height() * 0.1);
         w->optOutput[1]->setChecked(true);
         w->txtOF->setText(t.path(QStringLiteral("monitor.csv")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished!")); }, nullptr, {}, nullptr, 0, false},
    {"Vector Analysis, a raster background",
     [](LongRunTable& t) -> QWidget* { return toolWindow<frmVectorAnalysis>(t); },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectOpenFile(QStringLiteral("Select Background Map"), t.grid(QStringLiteral("back.asc"), 200, 100));
         click(w, QStringLiteral("cmdLoad"));
     },
     {}, nullptr, {}, nullptr, 0, false},
    {"Vector Analysis, Ripley's K",
     [](LongRunTable& t) -> QWidget* {
         auto* w = toolWindow<frmVectorAnalysis>(t);
         if (!w) return nullptr;
         QByteArray rows = "ID,X,Y\r\n";
         // The 600 points are all at different places, as the pattern repeats only after 1000.
         // Point 30 is at 500110, 5000730.
         for (int i = 0; i < 600; ++i)
             rows += QByteArray::number(i) + "," + QByteArray::number(500000 + (i * 37) % 1000) + "," +
                     QByteArray::number(5000000 + (i * 91) % 1000) + "\r\n";
         addPointFile(t, *w, QStringLiteral("points.csv"), rows);
         w->txtMinDist->setText(QStringLiteral("0"));
         w->txtMaxDist->setText(QStringLiteral("100"));
         w->txtInc->setText(QStringLiteral("10"));
         // Asked once the values are computed, before the run's end.
         t.ui.expectSaveFile(QStringLiteral("Export Ripley's K Analysis"), t.path(QStringLiteral("k.csv")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdRipleyK")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("File Successfully Written!")); }, nullptr, {}, nullptr,
     0, false},
    {"Map viewer, a map read and drawn",
     [](LongRunTable& t) -> QWidget* {
         t.main->mNewView_Click();
         return module1().ViewerWindows.empty() ? nullptr : module1().ViewerWindows.back().data();
     },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectOpenFile(QStringLiteral("Select Map to Add"), t.grid(QStringLiteral("view.asc"), 200, 60));
         static_cast<frmView&>(w).mOpen_Click();
     },
     {}, nullptr, {}, nullptr, 0, false},
    {"Map viewer, Export Current Region as New Map",
     [](LongRunTable& t) -> QWidget* {
         frmView* view = viewerWithMap(t);
         if (view) view->picMap_MouseDown(1, 1, 0, 0, 0);
         return view;
     },
     [](LongRunTable& t, QWidget& w) {
         t.ui.expectSaveFile(QStringLiteral("Export Region"), t.path(QStringLiteral("region.asc")));
         static_cast<frmView&>(w).mExpCur_Click();
     },
     {}, nullptr, {QStringLiteral("region.asc")}, nullptr, 60, false},
    {"Palette editor, Translate BMP",
     [](LongRunTable& t) -> QWidget* {
         QImage image(40, 120, QImage::Format_RGB32);
         for (int y = 0; y < 120; ++y)
             for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, QColor(y / 8 * 10, 255 - y / 8 * 10, 0));
         const QString bmp = t.path(QStringLiteral("colours.bmp"));
         EXPECT_TRUE(image.save(bmp, "BMP"));
         t.ui.expectOpenFile(QString(), bmp);
         return frmPEdit::open(t.main.get());
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdTranslate")); },
     [](LongRunTable& t) {
         t.ui.expectMessage(QStringLiteral("15 Colors Read, Scale to 256?"), Answer::No);
     },
     nullptr, {}, nullptr, 0, false},
    {"Interpolate Vector Data, Series (a close stops it)",
     [](LongRunTable& t) -> QWidget* {
         auto* w = toolWindow<frmVector>(t);
         if (!w) return nullptr;
         QByteArray text = "Date,X,Y,V\r\n";
         // The records are dealt out over ten days, 1/1 to 1/10, 300 to each, so a run by date has
         // several grids to write and can be stopped between them.
         for (int i = 0; i < 3000; ++i)
             text += "1/" + QByteArray::number(1 + i % 10) + "/2004," + QByteArray::number((i * 37) % 1000) + "," +
                     QByteArray::number((i * 91) % 1000) + "," + QByteArray::number(i % 50) + "\r\n";
         t.ui.expectOpenFiles(QString(), QStringList{t.textFile(QStringLiteral("dated.csv"), text)});
         click(*w, QStringLiteral("cmdAdd"));
         typeText(*w, QStringLiteral("CList0"), QStringLiteral("X"));
         typeText(*w, QStringLiteral("CList1"), QStringLiteral("Y"));
         typeText(*w, QStringLiteral("CList2"), QStringLiteral("V"));
         typeText(*w, QStringLiteral("AField"), QStringLiteral("Date"));
         w->CType->setCurrentIndex(w->CType->findText(QStringLiteral("Date Interval")));
         // Setting the index from code does not make Qt send activated, which is for a choice by
         // the user, so the signal is sent by hand.
         Q_EMIT w->CType->activated(w->CType->currentIndex());
         const QStringList info{QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("10")};
         for (int i = 0; i < 5; ++i) typeText(*w, QStringLiteral("txtMapInfo%1").arg(i), info[i]);
         click(*w, QStringLiteral("optInterpolate0"));
         QDir(t.scratch.path()).mkdir(QStringLiteral("series"));
         w->Dir->setPath(t.path(QStringLiteral("series")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGo")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished Interpolating Data!")); }, nullptr, {},
     "series", 60, false, nullptr, true},
    {"Data layer toolbox, Load Data",
     [](LongRunTable& t) -> QWidget* {
         frmDataTB* toolbox = dataToolboxOfAViewer(t);
         if (!toolbox) return nullptr;
         QByteArray text = "Id,Easting,Northing,Date,Time\r\n";
         // One fix a second: fix 2000 is at 300, 100 at 10:33:20. The positions wrap within 100 to
         // 1899 and 100 to 599, so they stay on the viewer's map.
         for (int i = 0; i < 3000; ++i)
             text += "1," + QByteArray::number(100 + i % 1800) + "," + QByteArray::number(100 + i % 500) +
                     ",1/15/2004," + QByteArray::number(10 + i / 3600) + ":" + QByteArray::number(i / 60 % 60) +
                     ":" + QByteArray::number(i % 60) + "\r\n";
         t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{t.textFile(QStringLiteral("track.csv"), text)});
         click(*toolbox, QStringLiteral("cmdAdd"));
         return toolbox;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdLoadData")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Write AVI, Read Directory",
     [](LongRunTable& t) -> QWidget* { return videoOfTwelveMaps(t); },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdReadDir")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Write AVI, the video of a map series",
     [](LongRunTable& t) -> QWidget* {
         frmAVI* w = videoOfTwelveMaps(t);
         if (w) click(*w, QStringLiteral("cmdReadDir"));
         QFile::remove(t.path(QStringLiteral("series.avi")));  // the video of the case before
         t.ui.expectSaveFile(QStringLiteral("Select Output AVI File"), t.path(QStringLiteral("series.avi")));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdWriteAVI")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("Finished")); }, nullptr, {}, nullptr, 0, false},
    {"Map viewer, Change Palette (recolouring)",
     [](LongRunTable& t) -> QWidget* {
         frmView* view = viewerWithMap(t);
         if (!view) return nullptr;
         view->picMap_MouseDown(1, 1, 0, 0, 0);
         QByteArray palette;
         // The values are 0, 256, 512 and so on to 65280, one on each line.
         for (int k = 0; k < 256; ++k) palette += QByteArray::number(k * 256) + "\r\n";
         t.ui.expectOpenFile(QStringLiteral("Select Palette"), t.textFile(QStringLiteral("green.ptf"), palette));
         return view;
     },
     [](LongRunTable&, QWidget& w) { static_cast<frmView&>(w).mChngPal_Click(); }, {}, nullptr, {}, nullptr, 0, false},
    {"Vector Analysis, attribute groups",
     [](LongRunTable& t) -> QWidget* {
         auto* w = toolWindow<frmVectorAnalysis>(t);
         if (!w) return nullptr;
         // Eight stays of six fixes a minute apart, 1 km from each other, a lone fix between stays.
         QByteArray track = "ID,X,Y,Date,Time\r\n";
         int i = 0;
         const double ax[] = {0, 1, 0, 1, 0, 1}, ay[] = {0, 0, 1, 1, 0, 1};
         for (int stay = 0; stay < 8; ++stay) {
             // The seventh turn of the loop makes the lone fix. In stay 3, k = 1 gives 3002, 0 and
             // k = 6 gives 3500, 500. The index i runs on through the stays, so the 56 fixes go
             // from 10:00 to 10:55 without a gap. The finish message expects the 8 stays and does
             // not count the lone fixes.
             for (int k = 0; k <= 6; ++k, ++i) {
                 const double x = k < 6 ? 1000 * stay + 2 * ax[k] : 1000 * stay + 500;
                 const double y = k < 6 ? 2 * ay[k] : 500;
                 track += QByteArray::number(i) + "," + QByteArray::number(x) + "," + QByteArray::number(y) +
                          ",3/1/2004," + QString::asprintf("%02d:%02d:00\r\n", 10 + i / 60, i % 60).toLatin1();
             }
         }
         addPointFile(t, *w, QStringLiteral("stays.csv"), track);
         w->cmbDate->setText(QStringLiteral("Date"));
         w->cmbTime->setEditText(QStringLiteral("Time"));
         w->txtMaxNum->setText(QStringLiteral("50"));
         QDir(t.scratch.path()).mkdir(QStringLiteral("groups"));
         EXPECT_TRUE(w->Dir->setPath(t.path(QStringLiteral("groups"))));
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdAttributeGroups")); },
     [](LongRunTable& t) { t.ui.expectMessage(QStringLiteral("8 groups classified")); }, nullptr, {}, nullptr, 0,
     false},
    {"Map viewer, Get Map from Web",
     [](LongRunTable& t) -> QWidget* { return viewerOnTiles(t); },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("mTerraServer(2)")); }, {}, nullptr, {}, nullptr, 0,
     false},
    {"Map viewer, Convert to Raster Data",
     [](LongRunTable& t) -> QWidget* {
         frmView* view = viewerOnTiles(t);
         if (!view) return nullptr;
         // Fetching the web layer is the run of the row before; here it is done in advance and
         // uses up the zone answer that viewerOnTiles has left waiting.
         click(*view, QStringLiteral("mTerraServer(2)"));
         view->picMap_MouseDown(2, 1, 0, 0, 0);
         QFile::remove(t.path(QStringLiteral("web.asc")));  // the grid of the case before
         t.ui.expectSaveFile(QStringLiteral("Convert to Raster Data"), t.path(QStringLiteral("web.asc")))
             .expectMessage(QStringLiteral("Export Unaltered Proportions to Preserve Image Integrity?"), Answer::No);
         return view;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("mConvertASC")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Data layer toolbox, Export AVI (the data-layer video)",
     [](LongRunTable& t) -> QWidget* {
         frmDataTB* toolbox = dataToolboxOfAViewer(t);
         if (!toolbox) return nullptr;
         const QByteArray text = walkOfFortyFixes();
         t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"), QStringList{t.textFile(QStringLiteral("walk.csv"), text)});
         click(*toolbox, QStringLiteral("cmdAdd"));
         plugDataLayerVideo();
         click(*toolbox, QStringLiteral("cmdLoadData"));
         // The row's window is the video window, but the run is started from the toolbox button.
         // That button brings up the modal dialog, whose script sets the size and presses GO.
         DataLayerAviWindow* video = module1().DataLayerAvi();
         QWidget& window = video->window();
         window.show();
         QFile::remove(t.path(QStringLiteral("layer.avi")));  // the video of the case before
         t.ui.expectModal(QStringLiteral("frmDLAVI"),
                          [](QWidget& w) {
                              typeText(w, QStringLiteral("txtOutDim(0)"), QStringLiteral("200"));
                              click(w, QStringLiteral("cmdGO"));
                          })
             .expectSaveFile(QStringLiteral("Select Output AVI File"), t.path(QStringLiteral("layer.avi")));
         return &window;
     },
     [](LongRunTable&, QWidget&) {
         click(*dynamic_cast<frmDataTB*>(module1().DataToolboxes.back().data()), QStringLiteral("cmdExportDLAVI"));
     },
     [](LongRunTable& t) { t.ui.expectMessage(QString::fromLatin1(kFinishedMessage)); }, nullptr, {}, nullptr, 0,
     false},
    {"Vector Analysis, a web background",
     [](LongRunTable& t) -> QWidget* {
         serveTiles(t);
         auto* w = toolWindow<frmVectorAnalysis>(t);
         if (!w) return nullptr;
         addPointFile(t, *w, QStringLiteral("corners.csv"), "ID,X,Y\r\n1,1000,2000\r\n2,7000,5000\r\n");
         return w;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("cmdGMFW")); }, {}, nullptr, {}, nullptr, 0, false},
    {"Data layer toolbox, Stop (the markers removed)",
     [](LongRunTable& t) -> QWidget* {
         frmDataTB* toolbox = dataToolboxOfAViewer(t);
         if (!toolbox) return nullptr;
         const auto* view = dynamic_cast<const frmView*>(module1().ViewerWindows.back().data());
         const QByteArray text = walkOfFortyFixes();
         // One answer for each of the three clicks on cmdAdd that follow. The three files hold the
         // same walk.
         for (const char* name : {"one.csv", "two.csv", "three.csv"})
             t.ui.expectOpenFiles(QStringLiteral("Add Data File(s)"),
                                  QStringList{t.textFile(QString::fromLatin1(name), text)});
         for (int k = 0; k < 3; ++k) click(*toolbox, QStringLiteral("cmdAdd"));
         click(*toolbox, QStringLiteral("cmdLoadData"));
         click(*toolbox, QStringLiteral("MVC(0)"));  // Play
         // The ticks are given by hand, so playing does not depend on real time. The check after
         // them makes sure there are markers for Stop to remove; without them the row would test
         // nothing.
         for (int k = 0; k < 5; ++k) toolbox->Timer_Tick();
         EXPECT_GT(view->Markers().size(), 0u);
         return toolbox;
     },
     [](LongRunTable&, QWidget& w) { click(w, QStringLiteral("MVC(4)")); }, {}, nullptr, {}, nullptr, 0, false},
};

// One case a row, so the rows can run side by side.
TEST_P(LongRunTable, EveryRunOutlastsWhatTheUserDoesMeanwhile) {
    const QString handedOver = examplesFolder() + QStringLiteral("/valley_linear.mif");
    {
        const LongRun& run = kRuns[GetParam()];
        for (Action action : {Action::CloseWindow, Action::CloseMain, Action::CloseModel, Action::HandOver,
                              Action::ClickOthers, Action::Stop}) {
            SCOPED_TRACE(std::string(run.name) + ": " + actionName(action));
            if (action == Action::Stop && !run.stop) continue;
            programEnds = 0;
            // Opening happens before the hook is set, so work done on the way is not disturbed.
            // The QPointer turns null when the window is deleted, which a held close may do, and
            // the checks below rely on that.
            QPointer<QWidget> window = run.open(*this);
            ASSERT_NE(window, nullptr);
            ModelWindow* model = module1().CurrentModelForm;
            // Guards against a row whose model flag is wrong and against a model left over from
            // the action before; either would make the later checks on the model meaningless.
            ASSERT_EQ(model != nullptr, run.model);

            int yields = 0;
            bool fired = false;
            ui.onProcessEvents([&] {
                // The first report: a run on a worker thread may be short.
                if (++yields != 1 || fired) return;
                // Set before acting, because the action may give control to the hook again. The
                // count has moved on too, so a nested or later report returns at once and the
                // action is done a single time.
                fired = true;
                switch (action) {
                // A false result means the window ignored the close event: the close must be held
                // until the run has ended, not carried out beneath it. The same holds for the main
                // window.
                case Action::CloseWindow: EXPECT_FALSE(window->close()); break;
                case Action::CloseMain: EXPECT_FALSE(main->close()); break;
                case Action::CloseModel: main->mClose_Click(); break;
                case Action::HandOver:
                    // Handing over a model is done as text typed into the main window's receive
                    // box. The model must not open yet; the checks after the run look for it.
                    main->mReceive_Click();
                    typeIntoReceiveBox(*main->txtReceive, handedOver + QStringLiteral("?"));
                    break;
                case Action::ClickOthers:
                    // The row's Stop is left out, as pressing it would end a run that this action
                    // expects to finish. No answers are scripted for the other buttons, so a click
                    // that got through and opened a dialog would not go unnoticed.
                    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                        if (b->isEnabled() && b->isVisibleTo(window) && b->objectName() != QLatin1String(run.stop))
                            userClick(*b);
                    // The tool windows are children of the main window, so the search returns
                    // their buttons too; comparing window() keeps those that sit in the main
                    // window itself.
                    for (QAbstractButton* b : main->findChildren<QAbstractButton*>())
                        if (b->window() == main.get() && b->isEnabled()) userClick(*b);
                    break;
                case Action::Stop: userClick(*window->findChild<QAbstractButton*>(QString::fromLatin1(run.stop))); break;
                }
                // Nothing held is carried out while the run is on the stack.
                settle();
            });
            // For the insolation row, which has a Stop, closing its window stops the run but
            // closing the model does not. For a row with neither a Stop nor closeStops, such as
            // slope and aspect, a close is just held and the run must finish in full.
            const bool stops = action == Action::Stop || ((run.stop || run.closeStops) &&
                                                          (action == Action::CloseWindow || action == Action::CloseMain));
            // Set up before start, since start returns only when the run is over. A stopped run
            // does not show the message, and an answer left unused would fail verifyAllAnswered.
            if (run.finished && !stops) run.finished(*this);
            run.start(*this, *window);
            // The hook holds references to yields, fired and window, which end with this turn of
            // the loop, and what follows must not set off the action again.
            ui.onProcessEvents({});
            ui.verifyAllAnswered();
            // A run that did not report progress gave the user no chance to act, so the case would
            // have passed without testing anything.
            EXPECT_TRUE(fired);

            // Outputs whole or absent, no scratch left beside them.
            for (QDirIterator it(scratch.path(), {QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                ADD_FAILURE() << "scratch file left: " << it.next().toStdString();
            if (run.outFolder) {
                const QString folder = path(QString::fromLatin1(run.outFolder));
                // Any grid that is present must have its full number of rows, even after a stop; a
                // stop may only reduce how many there are, down to none.
                const QStringList grids = QDir(folder).entryList({QStringLiteral("*.asc")}, QDir::Files);
                EXPECT_TRUE(stops || !grids.isEmpty());
                for (const QString& g : grids)
                    EXPECT_EQ(readAsciiGrid<double>((folder + QStringLiteral("/") + g).toStdString()).header.nrows,
                              run.outputRows)
                        << g.toStdString();
                for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                    QFile::remove(folder + QStringLiteral("/") + f);
            }
            for (const QString& out : run.outputs) {
                if (!QFile::exists(path(out))) {
                    // Missing is accepted just where the action stops the run. If the file is
                    // there, it goes through the same row check whether the run was stopped or
                    // not.
                    EXPECT_TRUE(stops) << out.toStdString() << " was not written";
                    continue;
                }
                EXPECT_EQ(readAsciiGrid<double>(path(out).toStdString()).header.nrows, run.outputRows);
                QFile::remove(path(out));
            }

            // What was held is carried out now.
            const bool modelOpen = module1().modelRunning();
            // The question comes up while settle closes the model, so its answer must be in place
            // before the switch below.
            if (run.closeQuestion &&
                (action == Action::CloseWindow || action == Action::CloseMain || action == Action::CloseModel))
                ui.expectMessage(QString::fromLatin1(run.closeQuestion), Answer::No);
            switch (action) {
            case Action::CloseWindow:
                settle();
                EXPECT_TRUE(window.isNull() || !window->isVisible());
                // A model's run belongs to the model as a whole, so closing that window must have
                // closed the model too.
                if (run.model) {
                    EXPECT_FALSE(module1().modelRunning());
                }
                break;
            case Action::CloseMain:
                settle();
                // Exactly one: 0 would mean the held close was lost, 2 that it was carried out
                // twice.
                EXPECT_EQ(programEnds, 1);
                EXPECT_FALSE(module1().modelRunning());
                break;
            case Action::CloseModel:
                settle();
                EXPECT_FALSE(module1().modelRunning());
                break;
            case Action::HandOver:
                // With a model open the program asks before taking the new one, and No keeps the
                // old one. With none open the handed-over model opens without a question. In both
                // cases a model is running afterwards.
                if (modelOpen)
                    ui.expectMessage(
                        QStringLiteral("You are already running a MCE; you cannot run another! Would you like to "
                                       "close the current one?"),
                        Answer::No);
                settle();
                // Checked here as well, so that an unasked question is reported against the
                // hand-over and not against the clean-up further down.
                ui.verifyAllAnswered();
                EXPECT_TRUE(module1().modelRunning());
                break;
            case Action::ClickOthers:
            case Action::Stop:
                settle();
                break;
            }
            EXPECT_FALSE(longWork().busy());
            // Nothing may be left waiting: a held action that stayed behind would be carried out
            // in the middle of the next case.
            EXPECT_EQ(longWork().heldCount(), 0);

            // The program takes input again.
            QPushButton probe(QStringLiteral("probe"));
            // The button belongs to none of the program's windows. If the run had left input
            // blocked, the click would not arrive and the count would stay 0.
            int probes = 0;
            QObject::connect(&probe, &QPushButton::clicked, [&] { ++probes; });
            probe.show();
            userClick(probe);
            EXPECT_EQ(probes, 1);

            // Back to no window and no model for the next case.
            if (module1().TimeStepModelOpen) {
                // Set so that leaving the model does not ask about saving, for which no answer is
                // scripted here. This model is closed before the builder is looked at.
                module1().SkipTimeStepSavePrompt = true;
                ExitTimeStepModel();
            }
            if (auto* builder = dynamic_cast<ModelBuilder*>(module1().CurrentModelForm)) {
                builder->ModelChanged = false;
                builder->close();
            }
            // The window may have been deleted already by the held action, in which case the
            // pointer is null.
            if (window) window->close();
            settle();
            ui.verifyAllAnswered();
            EXPECT_FALSE(module1().modelRunning());
            // Closing the main window has hidden it, and the next action works with the same one.
            main->show();
        }
    }
}

// The row's name in letters, digits and underscores, after its place in the table.
std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
    // GoogleTest wants each name in a suite to be unique and made of letters, digits and
    // underscores; the index keeps two rows with the same text apart. It also means that a row put
    // in the middle changes the names of those after it.
    std::string name = std::to_string(info.param) + "_";
    for (const char* c = kRuns[info.param].name; *c; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        const bool word = std::isalnum(static_cast<unsigned char>(*c));
        if (word)
            name += *c;
        else if (name.back() != '_')
            name += '_';
    }
    // A name that ends in a bracket leaves an underscore behind, which is dropped: "Map algebra
    // (Process Files)", at index 8, becomes 8_Map_algebra_Process_Files. The space and the bracket
    // before "Process" give one underscore, not two.
    if (name.back() == '_') name.pop_back();
    return name;
}

// The range is taken from the size of the table, so a row added to kRuns becomes a test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Rows, LongRunTable, ::testing::Range<std::size_t>(0, std::size(kRuns)), rowName);

}  // namespace
}  // namespace vorda::test
