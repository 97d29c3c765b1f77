// The main window: its menus and toolbar as the user sees them, and the life of the one model that
// may be open, driven through scripted dialogs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/shell/frmOptions.h"
#include "core/shell/UserError.h"
#include "support/ScriptedPlatform.h"
#include "support/Screenshots.h"
#include "support/WindowTest.h"
#include "FakeWindows.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::click;
using test::PluggedWindows;
using test::ScriptedPlatform;

// CloseCurMCE, the New entries and the model button put this question before a running model is
// closed. Close and Exit skip it and go straight to the model's own save question, so the tests
// for those two script only that one.
const QString kCloseQuestion = QStringLiteral(
    "You are already running a MCE; you cannot run another! Would you like to close the current one?");
const QString kCloseTitle = QStringLiteral("Close Current MCE?");

// Fixture that gives each test a shown main window, a scripted user and a reset Module1. Tests put
// the expected dialogs into ui first and then click, because a modal dialog runs inside the click
// that opens it. The body then checks Module1 and what the plugged-in windows recorded.
class MainWindowTest : public ::testing::Test {
protected:
    // Module1 is state shared by the whole process and holds the main window and the current
    // model, so it is reset before and after each test. Otherwise a test would start with the
    // model file, stage or views that the previous one left.
    MainWindowTest() { resetModule1(); }
    ~MainWindowTest() override { resetModule1(); }

    // The window is built here and not in the constructor's initialisers, so Module1 has already
    // been reset when frmMain registers itself there and reads the settings.
    void SetUp() override {
        main = std::make_unique<frmMain>();
        // Counting replaces ending the program. A test can therefore go on after Exit and tell one
        // end from two.
        main->setProgramEnd([this] { ++programEnds; });
        // As after the splash: on the screen, with its toolbar.
        main->show();
        // A fresh window is only as high as its menu bar; this call adds the toolbar's height.
        main->growByToolbar();
    }
    // The plugged-in windows were built on a reference to the main window, so they go first. Both
    // are gone before the fixture's destructor resets Module1.
    void TearDown() override {
        plugged.reset();
        main.reset();
    }
    // Makes the viewer and model entries usable. Tests that leave it out see the main window with
    // those entries disabled. The reference stays valid until TearDown or until a second call,
    // which replaces the object.
    PluggedWindows& plug() {
        plugged = std::make_unique<PluggedWindows>(*main);
        return *plugged;
    }
    // Callers append a bare file name to this, so it relies on the path ending with its separator.
    QString folder() { return ui.programFolder().path(); }
    // Creates a real file, since the save tests depend on whether the path exists. The contents
    // are no valid model, which is enough because the tests look at the recorded paths and not at
    // parsed data. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    // The file is closed when the QFile goes out of scope.
    QString writeFile(const QString& name) {
        QFile file(folder() + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old model\r\n");
        return file.fileName();
    }
    // Starts a linear model through the menu.
    void openLinearModel() {
        // Needs plug() to have been called, as the check below reads plugged. A failed ASSERT
        // leaves only this helper, not the test that called it.
        click(*main, QStringLiteral("mBuild"));
        ASSERT_EQ(module1().CurrentModelForm, plugged->linear.get());
    }

    // Declared first, so it exists before the main window and is destroyed after it. The window
    // reads its program folder and shows its dialogs through it.
    ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<PluggedWindows> plugged;
    int programEnds = 0;
};

// --- Menus and toolbar ----------------------------------------------------------------------------

struct MenuRow {
    // One line of the flattened menu tree. Depth 0 is a title on the menu bar, and each submenu
    // adds one, so Model, New, Single MCE, Linear are depths 0, 1, 2 and 3.
    int depth;
    QString caption;  // "-" for a separator
    // Object name by which click() and findChild reach the entry. For an entry with a submenu it
    // is the name of the QMenu, not of the action that shows it.
    QString name;
    QString shortcut;
    // Defaults to true so that only a hidden entry has to say so in the table; F12 Receive is the
    // one that does.
    bool visible = true;
    // Compares all the members, so a changed shortcut or visibility fails the row just as a
    // changed caption does.
    friend bool operator==(const MenuRow&, const MenuRow&) = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages. The row {2,
// "Single", "mInterpSingle", ""} prints as four spaces and then "Single (mInterpSingle) []".
void PrintTo(const MenuRow& row, std::ostream* os) {
    *os << std::string(static_cast<std::size_t>(row.depth) * 2, ' ') << row.caption.toStdString() << " ("
        << row.name.toStdString() << ") [" << row.shortcut.toStdString() << "]" << (row.visible ? "" : " hidden");
}

// Appends the menu's entries depth first: a submenu's title comes first, then its whole content,
// then the next sibling. The expected table is written in the same order, so "Interpolate Vector
// Data" is followed by Single and Series before "Point Monitor".
void walk(QMenu* menu, int depth, std::vector<MenuRow>& rows) {
    for (QAction* action : menu->actions()) {
        // A separator is reduced to "-" with no name or shortcut, whatever its action holds, so
        // that the table can state it in one fixed form.
        if (action->isSeparator()) {
            rows.push_back({depth, QStringLiteral("-"), {}, {}});
            continue;
        }
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        rows.push_back({depth, action->text(), name, action->shortcut().toString(), action->isVisible()});
        if (action->menu()) walk(action->menu(), depth + 1, rows);
    }
}

// Flattens the real menu bar into rows and compares them one by one with the table. Captions keep
// their "&" access keys, so a moved access key fails too.
TEST_F(MainWindowTest, MenusAreThoseOfTheTable) {
    const std::vector<MenuRow> expected = {
        {0, "&File", "mFile", ""},
        {1, "Global Settings", "mOptions", ""},
        {1, "-", "", ""},
        {1, "E&xit", "mExit", ""},
        {0, "&Tools", "mTools", ""},
        {1, "&Palette Editor", "mPEdit", "Ctrl+P"},
        {1, "Data &Prep", "mDPrep", "Ctrl+D"},
        {1, "Map Statistics", "mMapStats", ""},
        {1, "-", "", ""},
        {1, "Map Algebra", "mMapAlgebra", ""},
        {1, "Create Map from Class Data", "mClass", ""},
        {1, "Generate Time Step Maps from CSV", "mGenFCSV", ""},
        {1, "Generate Slope and Aspect from DEM", "mGenerateSA", ""},
        {1, "-", "", ""},
        {1, "Interpolate Vector Data", "mInterpolate", ""},
        {2, "Single", "mInterpSingle", ""},
        {2, "Series", "mInterpSeries", ""},
        {1, "Point Monitor", "mSPM", ""},
        {1, "Vector Analysis", "mVectorAnalysis", ""},
        {1, "Association Analysis", "mAssociation", ""},
        {1, "-", "", ""},
        {1, "Write AVI", "mAVI", ""},
        {0, "&Model", "mModel", ""},
        {1, "New", "mNew", ""},
        {2, "&Single MCE", "mBuildM", ""},
        {3, "Linear", "mBuild", "F2"},
        {3, "Non-Linear", "mBuildC", "F3"},
        {2, "&Time Step MCE", "mTS", ""},
        {3, "Linear", "mTimeStep", "F4"},
        {3, "Non-Linear", "mTimeStepC", "F5"},
        {1, "Load", "mLoadMCE", ""},
        {1, "Close", "mClose", ""},
        {1, "-", "", ""},
        {1, "Save", "mSaveMCE", ""},
        {1, "Save As", "mSaveAsMCE", ""},
        {1, "-", "", ""},
        {1, "Analyze", "mAnalyze", ""},
        {1, "Find Optimum", "mFindO", ""},
        {0, "&Viewer", "mViewer", ""},
        {1, "New View", "mNewView", "Ctrl+V"},
        {0, "&Help", "mHelp", ""},
        {1, "About VORDA", "mAbout", ""},
        {1, "Receive", "mReceive", "F12", false},
    };
    std::vector<MenuRow> rows;
    // The menu bar has no QMenu of its own to hand to walk(), so the titles are added here as
    // depth 0 and walk() takes over at depth 1.
    for (QAction* top : main->menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr) << top->text().toStdString();
        rows.push_back({0, top->text(), top->menu()->objectName(), top->shortcut().toString(), top->isVisible()});
        walk(top->menu(), 1, rows);
    }
    // Must stop the test when it fails, because the loop below indexes both lists with the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

TEST_F(MainWindowTest, ToolbarButtonsAreThoseOfTheTable) {
    // What one toolbar button should show. An empty items list means a plain button without a
    // drop-down.
    struct Button {
        QString tooltip;
        // Picture numbers follow the buttons only up to 7. Picture 8 is the second face of button
        // 7, shown for the time-step kinds, so button 8 has picture 9.
        int picture;
        QStringList items;
    };
    const Button expected[8] = {
        {"Viewer", 1, {}},
        {"Palette Editor", 2, {}},
        {"Data Preparation", 3, {}},
        {"Raster Tools", 4,
         {"Map Statistics", "Map Algebra", "Create Maps from Class Data", "Create Time-Step Maps from CSV",
          "Generate Slope and Aspect from DEM"}},
        {"Vector Tools", 5,
         {"Interpolate Map from Vector Data", "Interpolate Series Maps from Vector Data", "Point Monitor",
          "Vector Analysis", "Association Analysis"}},
        {"Vorav Azaduzu", 6, {}},
        {"Model Builder", 7, {"Single Pass Linear", "Single Pass Non-Linear", "Time Step Linear", "Time Step Non-Linear"}},
        {"Model Evaluation", 9, {}},
    };
    // Exactly eight actions means no separators either, which the position check at the end of the
    // loop relies on.
    ASSERT_EQ(main->TBMain->actions().size(), 8);
    // Buttons are numbered from 1 in their names, while the table and the action list start at 0;
    // hence the b - 1 below.
    for (int b = 1; b <= 8; ++b) {
        SCOPED_TRACE("button " + std::to_string(b));
        auto* button = test::control<QToolButton>(*main, QStringLiteral("TBMain_Button%1").arg(b));
        ASSERT_NE(button, nullptr);
        const Button& want = expected[b - 1];
        EXPECT_EQ(button->toolTip(), want.tooltip);
        EXPECT_EQ(button->text(), want.tooltip);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(main->buttonPicture(b), want.picture);
        EXPECT_FALSE(button->icon().isNull());
        // Stays empty for a button without a menu, so the same comparison covers both kinds.
        QStringList items;
        if (button->menu())
            for (QAction* item : button->menu()->actions()) items << item->text();
        EXPECT_EQ(items, want.items);
        // In MenuButtonPopup mode the face of the button and its arrow are separate: the face runs
        // the button's own action and the arrow opens the list. Only buttons with items may have
        // it, and those must.
        EXPECT_EQ(button->popupMode() == QToolButton::MenuButtonPopup, !want.items.isEmpty());
        // In order from the left.
        EXPECT_EQ(main->TBMain->widgetForAction(main->TBMain->actions().at(b - 1)), button);
    }
    // At 96 dots per inch a pixel is 15 twips, and 1140 / 15 = 76.
    EXPECT_EQ(main->TBMain->height(), 76);  // 1140 twips
    for (const QPixmap& picture : main->ILMain) EXPECT_EQ(picture.size(), QSize(64, 64));
}

// The pictures are drawn on a background of one key colour that must have become transparent. The
// corner pixel shows that a mask was applied, and the scan shows that no opaque pixel of the key
// colour is left.
TEST_F(MainWindowTest, ToolbarPicturesLeaveTheKeyColourTransparent) {
    for (const QPixmap& picture : main->ILMain) {
        const QImage image = picture.toImage();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // every picture leaves its corner free
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Transparent pixels are skipped because they may still carry the key colour under
                // a zero alpha. ASSERT stops at the first bad pixel; a picture has 64 x 64 = 4096
                // of them, each of which could otherwise report.
                if (c.alpha() == 255) {
                    ASSERT_NE(c.rgb(), QColor(185, 255, 160).rgb());
                }
            }
    }
}

// Checks the state that the window leaves in Module1 right after start-up. The other tests build
// on it: no model, no model file, and item 1 or the linear single model remembered by the buttons.
TEST_F(MainWindowTest, StartsWithNoModelAndTheSharedState) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("VORDA Model 1.0.0"));
    EXPECT_EQ(frmMain::mainCaption(), QStringLiteral("VORDA Model 1.0.0"));
    const Module1& m = module1();
    EXPECT_EQ(m.MainForm, main.get());
    EXPECT_FALSE(m.modelRunning());
    EXPECT_FALSE(m.TimeStepModelOpen);
    // The stage is 1 at start-up, but closing a time-step model leaves it at 0 until the next one
    // is started.
    EXPECT_EQ(m.TimeStepStage, 1);
    EXPECT_EQ(m.CurrentModelFile, "");
    // Each colour is packed as red + green * 256 + blue * 65536. So 255 is pure red, 255 * 65536
    // pure blue, and 16777215 is 255 + 255 * 256 + 255 * 65536, which is white. Swapping red and
    // blue would change the first two entries.
    EXPECT_EQ(m.FactorColors,
              (std::array<std::int32_t, 11>{255, 255 * 65536, 218 * 256, 255 + 240 * 256, 255 + 255 * 65536,
                                            226 * 256 + 255 * 65536, 16777215, 255 + 115 * 256,
                                            135 + 135 * 256 + 135 * 65536, 0, 0}));
    EXPECT_EQ(main->rememberedModelKind(), ModelButtonKind::LinearSingle);
    EXPECT_EQ(main->rememberedRasterTool(), 1);
    EXPECT_EQ(main->rememberedVectorTool(), 1);
    for (QAction* item : {main->mSaveMCE, main->mSaveAsMCE, main->mClose}) EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(main->mExit->isEnabled());
}

// Covers both halves of the settings: the values in Module1 once the window exists, and the
// options window, which stays hidden until the menu entry shows it.
TEST_F(MainWindowTest, GlobalSettingsAreReadAtStartUpAndShownModal) {
    const GlobalSettings& settings = module1().Settings;
    EXPECT_EQ(QString::fromStdString(settings.WorkingDirectory), folder());
    EXPECT_EQ(settings.DecimalPlaces, 2);
    EXPECT_EQ(settings.DatumNumber, 23);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("Settings.inf")));
    EXPECT_FALSE(main->Options->isVisible());

    // Filled in while the dialog is open and checked after the click. The click returns only when
    // the dialog has closed, so the scripted handler has to press a button that closes it.
    bool ownedByMain = false;
    ui.expectModal(QStringLiteral("frmOptions"), [&](QWidget& window) {
        ownedByMain = window.parentWidget() == main.get();
        click(window, QStringLiteral("cmdCancel"));
    });
    click(*main, QStringLiteral("mOptions"));
    EXPECT_TRUE(ownedByMain);

    ui.expectModal(QStringLiteral("frmAbout"), [&](QWidget& window) { click(window, QStringLiteral("cmdOK")); });
    click(*main, QStringLiteral("mAbout"));
}

// The text is compared exactly, including the padding between name and value and the CR LF after
// the last line.
TEST_F(MainWindowTest, ProjectionTextHasItsEightLines) {
    const QString expected = QStringLiteral(
        "Projection     UTM\r\nDatum          WGS84\r\nZunits         NO\r\nUnits          METERS\r\n"
        "Zone           10\r\nXshift         0.000000\r\nYshift         0.000000\r\nParameters\r\n");
    EXPECT_EQ(frmMain::prjText(), expected);
    // isVisibleTo asks whether the box itself is hidden, whatever the state of the window around
    // it.
    EXPECT_FALSE(main->txtPRJ->isVisibleTo(main.get()));
    // QPlainTextEdit gives its text back with plain LF, so the two sides are split on different
    // line ends. The final CR LF of the expected text leaves an empty ninth piece, which mid(0, 8)
    // drops.
    EXPECT_EQ(main->txtPRJ->toPlainText().split(QLatin1Char('\n')).mid(0, 8),
              expected.split(QStringLiteral("\r\n")).mid(0, 8));
}

// Entries whose windows are not plugged in stay visible and disabled; plugging one in enables its
// menu entry and its toolbar button, which then open it.
TEST_F(MainWindowTest, EntriesFollowThePluggedInWindows) {
    // Ties a tool to the places that open it. At least one of the two names is set, and the trace
    // message below depends on that.
    struct Entry {
        MainWindowTool tool;
        const char* item;    // menu item, or nullptr
        const char* button;  // toolbar button or drop-down item, or nullptr
    };
    const Entry entries[] = {
        {MainWindowTool::PaletteEditor, "mPEdit", "TBMain_Button2"},
        {MainWindowTool::DataPrep, "mDPrep", "TBMain_Button3"},
        {MainWindowTool::MapStatistics, "mMapStats", "TBMain_Button4_Item1"},
        {MainWindowTool::MapAlgebra, "mMapAlgebra", "TBMain_Button4_Item2"},
        {MainWindowTool::ClassMap, "mClass", "TBMain_Button4_Item3"},
        {MainWindowTool::TimeStepMapsFromCsv, "mGenFCSV", "TBMain_Button4_Item4"},
        {MainWindowTool::SlopeAspect, "mGenerateSA", "TBMain_Button4_Item5"},
        {MainWindowTool::InterpolateSingle, "mInterpSingle", "TBMain_Button5_Item1"},
        {MainWindowTool::InterpolateSeries, "mInterpSeries", "TBMain_Button5_Item2"},
        {MainWindowTool::PointMonitor, "mSPM", "TBMain_Button5_Item3"},
        {MainWindowTool::VectorAnalysis, "mVectorAnalysis", "TBMain_Button5_Item4"},
        {MainWindowTool::Association, "mAssociation", "TBMain_Button5_Item5"},
        {MainWindowTool::Insolation, nullptr, "TBMain_Button6"},
        {MainWindowTool::WriteAvi, "mAVI", nullptr},
        {MainWindowTool::Analyze, "mAnalyze", "TBMain_Button8"},
        {MainWindowTool::FindOptimum, "mFindO", nullptr},
    };
    // Looks for a toolbar button first and then for an action, because drop-down items such as
    // TBMain_Button4_Item1 are actions like the menu entries. For actions it also checks that the
    // entry is visible, so an entry that was hidden instead of greyed fails. EXPECT does not stop
    // the lambda, hence the null checks that follow it.
    auto enabled = [&](const char* name) {
        if (auto* button = main->findChild<QToolButton*>(QLatin1String(name))) return button->isEnabled();
        auto* action = main->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        EXPECT_TRUE(action && action->isVisible()) << name;
        return action && action->isEnabled();
    };
    // These have no row in the table. They depend on the viewer or model windows, or, like buttons
    // 4 and 5, stand for several tools at once.
    for (const char* name : {"mNewView", "TBMain_Button1", "mBuild", "mBuildC", "mTimeStep", "mTimeStepC", "mLoadMCE",
                             "TBMain_Button4", "TBMain_Button5", "TBMain_Button7"})
        EXPECT_FALSE(enabled(name)) << name;

    // Each round plugs in one tool, tries its entries and takes it out again. Only one opener is
    // therefore set at a time, and an entry wired to the wrong tool stays disabled and fails.
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.item ? entry.item : entry.button);
        if (entry.item) {
            EXPECT_FALSE(enabled(entry.item));
        }
        if (entry.button) {
            EXPECT_FALSE(enabled(entry.button));
        }
        // Counts both routes together. Map Algebra has a menu entry and a drop-down item and gives
        // 2; Insolation has only a button and Write AVI only a menu entry, so each gives 1.
        int opened = 0;
        main->setOpener(entry.tool, [&opened] { ++opened; });
        if (entry.item) {
            EXPECT_TRUE(enabled(entry.item));
            click(*main, QLatin1String(entry.item));
        }
        if (entry.button) {
            EXPECT_TRUE(enabled(entry.button));
            click(*main, QLatin1String(entry.button));
        }
        EXPECT_EQ(opened, (entry.item ? 1 : 0) + (entry.button ? 1 : 0));
        // An empty opener unplugs the tool. It also drops the lambda that refers to opened before
        // that variable goes out of scope.
        main->setOpener(entry.tool, {});
        if (entry.item) {
            EXPECT_FALSE(enabled(entry.item));
        }
    }
}

// Buttons 4 and 5 open the item last chosen from their drop-down, or the first item if none was
// chosen yet. Each button keeps its own memory.
TEST_F(MainWindowTest, RasterAndVectorButtonsOpenTheRememberedTool) {
    std::vector<MainWindowTool> opened;
    // The tool is captured by value because the loop variable changes; the list is captured by
    // reference so that all openers write to the same one in the order of the clicks.
    for (MainWindowTool tool : {MainWindowTool::MapStatistics, MainWindowTool::MapAlgebra, MainWindowTool::ClassMap,
                                MainWindowTool::InterpolateSingle, MainWindowTool::PointMonitor})
        main->setOpener(tool, [&opened, tool] { opened.push_back(tool); });
    click(*main, QStringLiteral("TBMain_Button4"));
    click(*main, QStringLiteral("TBMain_Button5"));
    EXPECT_EQ(opened, (std::vector{MainWindowTool::MapStatistics, MainWindowTool::InterpolateSingle}));

    // Choosing an item both opens the tool and makes it the button's default. Item 3 of button 4
    // is the class map, so it appears twice: once for the item and once for the button after it.
    // Item 3 of button 5, the point monitor, does the same.
    opened.clear();
    click(*main, QStringLiteral("TBMain_Button4_Item3"));
    click(*main, QStringLiteral("TBMain_Button4"));
    click(*main, QStringLiteral("TBMain_Button5_Item3"));
    click(*main, QStringLiteral("TBMain_Button5"));
    EXPECT_EQ(opened, (std::vector{MainWindowTool::ClassMap, MainWindowTool::ClassMap, MainWindowTool::PointMonitor,
                                   MainWindowTool::PointMonitor}));
    EXPECT_EQ(main->rememberedRasterTool(), 3);
    EXPECT_EQ(main->rememberedVectorTool(), 3);
}

// The error an opener throws must end as a message to the user inside the click. If it escaped the
// menu handler, it would pass through Qt's event code, which does not support that.
TEST_F(MainWindowTest, WindowThatFailsToOpenIsReported) {
    main->setOpener(MainWindowTool::MapAlgebra, [] { throw UserError("Out of memory"); });
    ui.expectMessage(QStringLiteral("Out of memory"));
    click(*main, QStringLiteral("mMapAlgebra"));
}

// Opens the same tool by menu and by button and expects one window, then closes it and expects
// that the entry can open one again.
TEST_F(MainWindowTest, SingleToolWindowExistsOnceAndIsDestroyedOnClose) {
    main->setOpener(MainWindowTool::DataPrep, singleToolWindow<QWidget>(*main));
    click(*main, QStringLiteral("mDPrep"));
    // Counts the windows the main window owns that are on the screen. isWindow leaves out its
    // ordinary child widgets such as the menu bar, and isVisible leaves out owned windows that are
    // hidden.
    auto toolWindows = [&] {
        int n = 0;
        for (QWidget* w : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isWindow() && w->isVisible()) ++n;
        return n;
    };
    EXPECT_EQ(toolWindows(), 1);
    click(*main, QStringLiteral("TBMain_Button3"));
    EXPECT_EQ(toolWindows(), 1);
    for (QWidget* w : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible()) w->close();
    // Deferred deletion waits for an event loop, which the test does not run. Sending those events
    // here carries it out, so the click below meets the state after the deletion and not a window
    // that is merely closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(toolWindows(), 0);
    click(*main, QStringLiteral("mDPrep"));
    EXPECT_EQ(toolWindows(), 1);
}

// --- Starting, loading, saving and closing a model -----------------------------------------------

TEST_F(MainWindowTest, EachNewModelEntryOpensItsWindow) {
    PluggedWindows& w = plug();
    click(*main, QStringLiteral("mBuild"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
    EXPECT_TRUE(main->mSaveMCE->isEnabled() && main->mSaveAsMCE->isEnabled() && main->mClose->isEnabled());
    click(*main, QStringLiteral("mClose"));
    EXPECT_FALSE(module1().modelRunning());
    EXPECT_FALSE(main->mSaveMCE->isEnabled() || main->mSaveAsMCE->isEnabled() || main->mClose->isEnabled());

    click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelForm, w.nonLinear.get());
    click(*main, QStringLiteral("mClose"));

    click(*main, QStringLiteral("mTimeStepC"));
    EXPECT_EQ(module1().CurrentModelForm, w.wizard.get());
    EXPECT_TRUE(w.wizard->nonLinearAtOpen);
    EXPECT_TRUE(module1().TimeStepModelOpen);
    // Scripted before the click, since Close shows the question before it returns. No discards the
    // information and lets the model close; Cancel would keep it open.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No, QStringLiteral("Exit Time-Step"),
                     MessageButtons::YesNoCancel);
    click(*main, QStringLiteral("mClose"));
    EXPECT_FALSE(module1().modelRunning());
    EXPECT_FALSE(module1().TimeStepModelOpen);
    EXPECT_EQ(module1().TimeStepStage, 0);
    EXPECT_EQ(w.timeStepUnloads, 1);

    click(*main, QStringLiteral("mTimeStep"));
    // The same wizard object served the non-linear run above, so this also shows that the flag is
    // set anew on each start and not left at true.
    EXPECT_FALSE(w.wizard->nonLinearAtOpen);
    EXPECT_EQ(module1().TimeStepStage, 1);  // raised again from 0 by step 1
}

// New while a model runs: Yes closes it and starts the new one, No keeps it, and a model window that
// refuses to close (Cancel to its own save question) keeps it too.
TEST_F(MainWindowTest, NewWhileAModelRunsAsksToCloseIt) {
    PluggedWindows& w = plug();
    openLinearModel();
    // Marks unsaved changes, so the builder asks its own "Save Changes?" once the main window's
    // question has been answered with Yes.
    w.linear->changed = true;

    ui.expectMessage(kCloseQuestion, Answer::No, kCloseTitle, MessageButtons::YesNo);
    click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
    EXPECT_FALSE(w.nonLinear->isVisible());

    // The two questions come one after the other: first the main window's, then the builder's.
    // Cancel to the second must undo the effect of Yes to the first, so the old model stays and
    // the new window never appears.
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel, QStringLiteral("Close Model"));
    click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
    EXPECT_TRUE(w.linear->isVisible());
    EXPECT_FALSE(w.nonLinear->isVisible());

    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Changes?"), Answer::Yes, QStringLiteral("Close Model"));
    click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelForm, w.nonLinear.get());
    EXPECT_FALSE(w.linear->isVisible());
    // Exactly one save: the earlier attempts, ended by No and by Cancel, must not have written
    // anything.
    EXPECT_EQ(w.linear->saves.size(), 1u);
}

// The result means "no model is in the way now", not "a model was closed". It is therefore true
// with no model at all, and false whenever the model stays, whoever refused.
TEST_F(MainWindowTest, CloseCurMCEReportsWhetherTheModelClosed) {
    PluggedWindows& w = plug();
    EXPECT_TRUE(main->CloseCurMCE());  // no model: no question
    EXPECT_TRUE(ui.shown().empty());

    openLinearModel();
    ui.expectMessage(kCloseQuestion, Answer::No, kCloseTitle);
    EXPECT_FALSE(main->CloseCurMCE());
    EXPECT_TRUE(module1().modelRunning());

    // Yes, but the window refuses to close: not a success.
    w.linear->changed = true;
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel);
    EXPECT_FALSE(main->CloseCurMCE());
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());

    // No to the save question discards the changes and still lets the window close, so the call
    // succeeds; only Cancel keeps the model.
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Changes?"), Answer::No);
    EXPECT_TRUE(main->CloseCurMCE());
    EXPECT_FALSE(module1().modelRunning());

    // A time-step model closes through the time-step exit; Cancel there keeps it.
    click(*main, QStringLiteral("mTimeStep"));
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel);
    EXPECT_FALSE(main->CloseCurMCE());
    EXPECT_TRUE(module1().TimeStepModelOpen);
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    EXPECT_TRUE(main->CloseCurMCE());
    EXPECT_FALSE(module1().TimeStepModelOpen);

    // While the question is shown, a path handed over by a second copy closes the model first.
    openLinearModel();
    // The same window was marked as changed earlier in this test. Without this reset it would ask
    // to save as well, and the script below has no answer for that.
    w.linear->changed = false;
    // The call nests. While the first question is up, the callback calls CloseCurMCE again; this
    // asks the second question, gets Yes and closes the model. Only then is the first question
    // answered with Yes, and the outer call finds no model left. It has to report success and not
    // touch the window that has gone.
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .whileMessageShown([&] { EXPECT_TRUE(main->CloseCurMCE()); })
        .expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle);
    EXPECT_TRUE(main->CloseCurMCE());
    EXPECT_FALSE(module1().modelRunning());
}

// The face of button 7 starts the remembered kind; its items 1 to 4 choose a kind, remember it and
// start it. Picture 7 stands for the single kinds and picture 8 for the time-step kinds.
TEST_F(MainWindowTest, ModelButtonStartsTheRememberedKind) {
    PluggedWindows& w = plug();
    click(*main, QStringLiteral("TBMain_Button7"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
    EXPECT_EQ(main->buttonPicture(7), 7);

    // Running model, No: nothing changes, not even the remembered kind or the picture.
    ui.expectMessage(kCloseQuestion, Answer::No, kCloseTitle, MessageButtons::YesNo);
    click(*main, QStringLiteral("TBMain_Button7_Item4"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
    EXPECT_EQ(main->rememberedModelKind(), ModelButtonKind::LinearSingle);
    EXPECT_EQ(main->buttonPicture(7), 7);

    // Yes: the model closes and the chosen kind starts without a second question.
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle);
    // Item 4 is Time Step Non-Linear. The button has already closed the old model when it starts
    // the new one, so the New entry behind it finds nothing running and does not ask again.
    click(*main, QStringLiteral("TBMain_Button7_Item4"));
    EXPECT_EQ(module1().CurrentModelForm, w.wizard.get());
    EXPECT_TRUE(module1().TimeStepNonLinear);
    EXPECT_EQ(main->rememberedModelKind(), ModelButtonKind::NonLinearTimeStep);
    EXPECT_EQ(main->buttonPicture(7), 8);

    // The window refuses to close: the New entry asks once more, and No keeps it.
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel)
        .expectMessage(kCloseQuestion, Answer::No, kCloseTitle);
    // Item 2 is Single Pass Non-Linear. Yes to the first question is enough to change the
    // remembered kind and the picture, even though the wizard then refuses to close and stays the
    // current model.
    click(*main, QStringLiteral("TBMain_Button7_Item2"));
    EXPECT_EQ(module1().CurrentModelForm, w.wizard.get());
    EXPECT_EQ(main->rememberedModelKind(), ModelButtonKind::NonLinearSingle);
    EXPECT_EQ(main->buttonPicture(7), 7);

    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    // Pressing the face now starts the non-linear single model, the kind remembered from the
    // attempt that failed just before.
    click(*main, QStringLiteral("TBMain_Button7"));
    EXPECT_EQ(module1().CurrentModelForm, w.nonLinear.get());

    // The model closed while the question waited (a path handed over meanwhile): the chosen kind starts.
    w.nonLinear->changed = false;
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle)
        .whileMessageShown([&] { EXPECT_TRUE(main->CloseCurMCE()); })
        .expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle);
    click(*main, QStringLiteral("TBMain_Button7_Item1"));
    EXPECT_EQ(module1().CurrentModelForm, w.linear.get());
}

// Load does not offer to close the running model as New does. It gives a message with OK alone,
// and no file dialog may appear.
TEST_F(MainWindowTest, LoadWhileAModelRunsLoadsNothing) {
    PluggedWindows& w = plug();
    openLinearModel();
    ui.expectMessage(QStringLiteral("You Already Have a MCE Running! To Begin Another You Must Close Your Current One."),
                     Answer::OK, QStringLiteral("VORDA"), MessageButtons::OK);
    click(*main, QStringLiteral("mLoadMCE"));
    EXPECT_TRUE(w.linear->loaded.isEmpty());
    EXPECT_EQ(module1().CurrentModelFile, "");
}

TEST_F(MainWindowTest, LoadOpensTheChosenModelFile) {
    PluggedWindows& w = plug();
    ui.expectOpenFile(QStringLiteral("Load MCE"), Cancelled);
    click(*main, QStringLiteral("mLoadMCE"));
    EXPECT_FALSE(module1().modelRunning());
    // Cancelling changes nothing, but the dialog was still recorded, so what it was opened with
    // can be checked here.
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::OpenFile);
    ASSERT_NE(dialog, nullptr);
    // The label names only .tsi, but the patterns let through all three kinds of model file.
    EXPECT_EQ(dialog->file.filter, QStringLiteral("MCE Infomation Files (.tsi)|*.tsi;*.mif;*.cmf"));
    EXPECT_EQ(dialog->file.folder, folder());
    EXPECT_EQ(dialog->file.fileName, QString());

    // The extension decides which window opens the file: a .cmf goes to the non-linear builder, as
    // checked here, and a .mif to the linear one, as the save tests show.
    const QString model = writeFile(QStringLiteral("valley.cmf"));
    ui.expectOpenFile(QStringLiteral("Load MCE"), model);
    click(*main, QStringLiteral("mLoadMCE"));
    EXPECT_EQ(module1().CurrentModelForm, w.nonLinear.get());
    EXPECT_EQ(w.nonLinear->loaded, QStringList{QStringLiteral("cmf:") + model});
    EXPECT_EQ(module1().CurrentModelFile, model.toStdString());
}

// With no model the three entries are disabled, so the handlers are called directly. They have to
// cope with a missing model by themselves.
TEST_F(MainWindowTest, SaveAndCloseNeedAModel) {
    plug();
    for (QAction* item : {main->mSaveMCE, main->mSaveAsMCE, main->mClose}) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    }
    ui.expectMessage(QStringLiteral("No Multi-Criteria Analysis is Running!"));
    main->mSaveAsMCE_Click();
    // Save with no model and no file acts as Save As.
    ui.expectMessage(QStringLiteral("No Multi-Criteria Analysis is Running!"));
    main->mSaveMCE_Click();
    main->mClose_Click();  // nothing to close, nothing asked
}

// Takes one loaded model through each answer to the overwrite question and then through the case
// where the file has disappeared.
TEST_F(MainWindowTest, SaveWritesToTheModelFileAfterAsking) {
    PluggedWindows& w = plug();
    const QString model = writeFile(QStringLiteral("valley.mif"));
    ui.expectOpenFile(QStringLiteral("Load MCE"), model);
    click(*main, QStringLiteral("mLoadMCE"));
    ASSERT_EQ(module1().CurrentModelForm, w.linear.get());

    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Cancel, QStringLiteral("Save Model Information"),
                     MessageButtons::YesNoCancel);
    click(*main, QStringLiteral("mSaveMCE"));
    EXPECT_TRUE(w.linear->saves.empty());

    // Yes: the builder writes to the model file without a dialog; the old file is still there until
    // the new one replaces it.
    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes, QStringLiteral("Save Model Information"));
    click(*main, QStringLiteral("mSaveMCE"));
    ASSERT_EQ(w.linear->saves.size(), 1u);
    // The flag tells the builder to write to the current model file instead of asking for one. It
    // is recorded at the moment of the save, because the main window has to clear it right
    // afterwards.
    EXPECT_TRUE(w.linear->saves[0].fromMainMenu);
    EXPECT_EQ(w.linear->saves[0].currentModelFile, model.toStdString());
    EXPECT_TRUE(w.linear->saves[0].fileExisted);
    EXPECT_FALSE(module1().SaveFromMainMenu);

    // No: Save As, where the builder asks for the file itself.
    ui.expectMessage(QStringLiteral("Overwrite existing file?"), Answer::No, QStringLiteral("Save Model Information"));
    click(*main, QStringLiteral("mSaveMCE"));
    ASSERT_EQ(w.linear->saves.size(), 2u);
    // Without the flag the builder treats the save as its own and asks for a file, so the loaded
    // file is not overwritten.
    EXPECT_FALSE(w.linear->saves[1].fromMainMenu);

    // A file that no longer exists is written without asking.
    QFile::remove(model);
    click(*main, QStringLiteral("mSaveMCE"));
    ASSERT_EQ(w.linear->saves.size(), 3u);
    EXPECT_TRUE(w.linear->saves[2].fromMainMenu);
}

// A new model must never be saved over the file of the model before it.
TEST_F(MainWindowTest, NewModelIsNotSavedOverThePreviousModelsFile) {
    PluggedWindows& w = plug();
    const QString model = writeFile(QStringLiteral("valley.mif"));
    ui.expectOpenFile(QStringLiteral("Load MCE"), model);
    click(*main, QStringLiteral("mLoadMCE"));
    ASSERT_EQ(module1().CurrentModelFile, model.toStdString());

    // Closing must forget the file name along with the model. If it stayed, Save in the next model
    // would take valley.mif as its target.
    click(*main, QStringLiteral("mClose"));
    EXPECT_EQ(module1().CurrentModelFile, "");
    click(*main, QStringLiteral("mBuild"));
    click(*main, QStringLiteral("mSaveMCE"));  // no overwrite question: the builder asks for a file
    ASSERT_EQ(w.linear->saves.size(), 1u);
    EXPECT_FALSE(w.linear->saves[0].fromMainMenu);

    // The same when the next model replaces the loaded one through New.
    click(*main, QStringLiteral("mClose"));
    // Loads the file again so that a name is there to be forgotten; the earlier Close has already
    // cleared it.
    ui.expectOpenFile(QStringLiteral("Load MCE"), model);
    click(*main, QStringLiteral("mLoadMCE"));
    ui.expectMessage(kCloseQuestion, Answer::Yes, kCloseTitle);
    click(*main, QStringLiteral("mBuildC"));
    EXPECT_EQ(module1().CurrentModelFile, "");

    // And when the model window closes itself.
    click(*main, QStringLiteral("mClose"));
    ui.expectOpenFile(QStringLiteral("Load MCE"), model);
    click(*main, QStringLiteral("mLoadMCE"));
    // Closes the model from the window's side, without the main window's Close entry, so the file
    // name has to be cleared on that path as well.
    w.linear->unloadModel();
    EXPECT_EQ(module1().CurrentModelFile, "");
}

// For a time-step model the main window shows the file dialog and asks about overwriting; for the
// single models the builder asks for the file itself.
TEST_F(MainWindowTest, SaveAsOfATimeStepModelAsksForTheFile) {
    PluggedWindows& w = plug();
    click(*main, QStringLiteral("mTimeStep"));
    // Set by hand to a value other than the starting 1, so the saved pairs show that the current
    // stage is passed on.
    module1().TimeStepStage = 3;
    const QString existing = writeFile(QStringLiteral("steps.tsi"));
    const QString fresh = folder() + QStringLiteral("fresh.tsi");

    // No to overwriting leads back to the file dialog for another choice. The second path does not
    // exist yet, so it is taken without a question.
    ui.expectSaveFile(QStringLiteral("Save Time Step Information"), existing)
        .expectMessage(QStringLiteral("Overwrite existing file?"), Answer::No, QStringLiteral("Save Model Information"),
                       MessageButtons::YesNoCancel)
        .expectSaveFile(QStringLiteral("Save Time Step Information"), fresh);
    click(*main, QStringLiteral("mSaveAsMCE"));
    const test::ShownDialog* dialog = ui.lastShown(test::DialogKind::SaveFile);
    ASSERT_NE(dialog, nullptr);
    // The first dialog starts with a pattern in place of a name because the model has no file yet.
    // The checks around this one look at the last dialog, the one that was repeated.
    EXPECT_EQ(ui.shown().front().file.fileName, folder() + QStringLiteral("*.tsi"));
    EXPECT_EQ(dialog->file.defaultExtension, QStringLiteral("tsi"));
    EXPECT_EQ(dialog->file.filter, QStringLiteral("Time-Step Information Files (.tsi)|*.tsi"));
    // One save only: the file the user declined to overwrite was not written.
    ASSERT_EQ(w.timeStepSaves.size(), 1u);
    EXPECT_EQ(w.timeStepSaves[0], std::make_pair(fresh.toStdString(), 3));
    EXPECT_EQ(module1().CurrentModelFile, fresh.toStdString());

    // Save then writes to that file (which the stand-in did not create: no question).
    click(*main, QStringLiteral("mSaveMCE"));
    ASSERT_EQ(w.timeStepSaves.size(), 2u);
    EXPECT_EQ(w.timeStepSaves[1], std::make_pair(fresh.toStdString(), 3));

    // A failed write is told and leaves the model's file as it was.
    w.failTimeStepSave = true;
    // The user agrees to overwrite steps.tsi, but the write fails. The model must still belong to
    // fresh.tsi, so its file name may change only after a write that succeeded.
    ui.expectSaveFile(QStringLiteral("Save Time Step Information"), existing)
        .expectMessage(QStringLiteral("Overwrite existing file?"), Answer::Yes)
        .expectMessage(QStringLiteral("Disk full"), Answer::OK, QStringLiteral("Save Model Information"));
    click(*main, QStringLiteral("mSaveAsMCE"));
    EXPECT_EQ(module1().CurrentModelFile, fresh.toStdString());
}

// Exit first lets the model close and ends the program only if it did. Cancel keeps both the model
// and the program.
TEST_F(MainWindowTest, ExitEndsTheProgramOnlyWhenTheModelClosed) {
    PluggedWindows& w = plug();
    openLinearModel();
    w.linear->changed = true;
    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::Cancel);
    click(*main, QStringLiteral("mExit"));
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(module1().modelRunning());

    ui.expectMessage(QStringLiteral("Save Changes?"), Answer::No);
    click(*main, QStringLiteral("mExit"));
    EXPECT_EQ(programEnds, 1);

    // Possible only because ending the program is merely counted here: the same window goes on and
    // starts another model.
    click(*main, QStringLiteral("mTimeStep"));
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel, QStringLiteral("Exit Time-Step"));
    click(*main, QStringLiteral("mExit"));
    EXPECT_EQ(programEnds, 1);
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::No);
    click(*main, QStringLiteral("mExit"));
    EXPECT_EQ(programEnds, 2);
    // One unload for two attempts to leave: the one answered with Cancel must not have unloaded
    // the wizard.
    EXPECT_EQ(w.timeStepUnloads, 1);
}

// The window's own close button has to follow the same rules as Exit. close() returns false when
// the window refuses, and then it stays on the screen.
TEST_F(MainWindowTest, ClosingTheMainWindowAsksAboutTheOpenModel) {
    PluggedWindows& w = plug();
    click(*main, QStringLiteral("mTimeStep"));
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Cancel, QStringLiteral("Exit Time-Step"),
                     MessageButtons::YesNoCancel);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(module1().TimeStepModelOpen);

    // Yes saves through Save (no file yet: Save As) before the program ends.
    const QString path = folder() + QStringLiteral("run.tsi");
    // The model has no file yet, so Yes leads through the Save As dialog. The path does not exist,
    // so no overwrite question follows.
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Save Time Step Information"), path);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(programEnds, 1);
    ASSERT_EQ(w.timeStepSaves.size(), 1u);
    EXPECT_EQ(w.timeStepSaves[0].first, path.toStdString());
    EXPECT_FALSE(module1().TimeStepModelOpen);
}

// A save that fails counts like Cancel. If the exit went on after "Disk full", the user's work
// would be lost although the answer was to save it.
TEST_F(MainWindowTest, FailedSaveOnExitKeepsTheModelOpen) {
    PluggedWindows& w = plug();
    click(*main, QStringLiteral("mTimeStep"));
    w.failTimeStepSave = true;
    ui.expectMessage(QStringLiteral("Save Time-Step Information?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Save Time Step Information"), folder() + QStringLiteral("run.tsi"))
        .expectMessage(QStringLiteral("Disk full"), Answer::OK, QStringLiteral("Save Model Information"));
    click(*main, QStringLiteral("mExit"));
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(module1().TimeStepModelOpen);
    EXPECT_EQ(module1().CurrentModelForm, w.wizard.get());
}

TEST_F(MainWindowTest, ClosingWithNoModelEndsTheProgramWithoutAQuestion) {
    EXPECT_TRUE(main->close());
    EXPECT_EQ(programEnds, 1);
}

// --- Views ----------------------------------------------------------------------------------------

TEST_F(MainWindowTest, NewViewCreatesNumberedGroups) {
    PluggedWindows& w = plug();
    EXPECT_TRUE(main->mNewView->isEnabled());
    click(*main, QStringLiteral("mNewView"));
    click(*main, QStringLiteral("TBMain_Button1"));
    main->mNewView_Click();
    const Module1& m = module1();
    ASSERT_EQ(m.ViewerWindows.size(), 3u);
    ASSERT_EQ(m.DataToolboxes.size(), 3u);
    ASSERT_EQ(m.ListSelectors.size(), 3u);
    // The factory receives the index of the new group, starting at 0, and the same number is
    // stored as the group's Tag.
    EXPECT_EQ(w.factoryIndexes, (std::vector{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QWidget* viewer = m.ViewerWindows[k];
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->property("Tag").toString(), QString::number(k));
        EXPECT_EQ(m.DataToolboxes[k]->property("Tag").toString(), QString::number(k));
        EXPECT_TRUE(viewer->isVisible());
        // The viewer is a window of its own but still has the main window as parent, so Qt
        // destroys it together with the main window.
        EXPECT_TRUE(viewer->isWindow());
        EXPECT_EQ(viewer->parentWidget(), main.get());
        // Only the viewer appears at once; the toolbox and the selector of a new group exist but
        // stay hidden.
        EXPECT_FALSE(m.DataToolboxes[k]->isVisible());
        EXPECT_FALSE(m.ListSelectors[k]->isVisible());
    }
}

TEST_F(MainWindowTest, FailedNewViewKeepsTheEarlierGroups) {
    plug();
    main->mNewView_Click();
    // The return type is written out because a body that only throws would otherwise be deduced as
    // returning void.
    main->setViewGroupFactory([](int) -> ViewGroup { throw UserError("Out of memory"); });
    ui.expectMessage(QStringLiteral("Out of memory"), Answer::OK, QStringLiteral("New View"));
    main->mNewView_Click();
    // The failed group must leave no empty entry behind, or the next index would no longer match
    // the group's place in the list.
    EXPECT_EQ(module1().ViewerWindows.size(), 1u);
    EXPECT_EQ(module1().ViewerWindows[0]->property("Tag").toString(), QStringLiteral("0"));
}

// --- Receiving a path from a second copy ---------------------------------------------------------

TEST_F(MainWindowTest, ReceiveBoxOpensThePathWhenTheQuestionMarkArrives) {
    plug();
    main->txtReceive->setEnabled(false);
    main->mReceive_Click();
    EXPECT_TRUE(main->txtReceive->isEnabled());
    // No widget has the focus when the application's window is not active, which can happen on a
    // test machine, so that case is accepted too.
    EXPECT_TRUE(main->txtReceive->hasFocus() || QApplication::focusWidget() == nullptr);

    main->txtReceive->setText(QStringLiteral("?"));  // a lone "?" does nothing
    EXPECT_EQ(main->txtReceive->text(), QStringLiteral("?"));
    main->txtReceive->clear();
    const QString grid = writeFile(QStringLiteral("dem.asc"));
    // One character at a time, as from typed keys. Each insert changes the text, and none of these
    // partial paths may open anything.
    for (QChar c : grid) main->txtReceive->insert(QString(c));
    EXPECT_TRUE(module1().ViewerWindows.empty());
    main->txtReceive->insert(QStringLiteral("?"));
    EXPECT_EQ(main->txtReceive->text(), QString());
    ASSERT_EQ(module1().ViewerWindows.size(), 1u);
    // The cast reaches the list of opened files that only the fake viewer keeps; the ASSERT guards
    // the read below.
    auto* viewer = dynamic_cast<test::FakeViewer*>(module1().ViewerWindows[0].data());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->opened, QStringList{grid});
}

// --- Placement ------------------------------------------------------------------------------------

TEST_F(MainWindowTest, WindowSpansTheScreenTopAndShowsTheToolbarWhenGrown) {
    // The fixture's window has already been grown, so a fresh one is needed to see the height
    // before that. The new window is constructed before the assignment destroys the old one.
    main = std::make_unique<frmMain>();
    main->show();
    QScreen* screen = main->screen();
    ASSERT_NE(screen, nullptr);
    // The frame and not the client area is measured, so a title bar counts as part of the window
    // and must not stick out above the screen.
    EXPECT_EQ(main->frameGeometry().topLeft(), screen->geometry().topLeft());
    EXPECT_EQ(main->frameGeometry().width(), screen->geometry().width());
    const int menuHeight = main->menuBar()->height();
    EXPECT_EQ(main->height(), menuHeight);

    main->growByToolbar();
    EXPECT_EQ(main->height(), menuHeight + main->TBMain->height());
    EXPECT_EQ(main->TBMain->geometry().top(), menuHeight);
    // The receive box lies below what is shown.
    EXPECT_GE(main->txtReceive->mapTo(main.get(), QPoint(0, 0)).y(), main->height());

    // Pictures to look at: as it is now, with every window still to come greyed, and with all of them.
    // The greyed buttons show: the picture changes once every window is plugged in.
    const QImage unplugged = test::takeScreenshot(*main, QStringLiteral("frmMain_unplugged.png"));
    // Runs over the numeric values from 0 to TimeStepModel, so it relies on the tools being
    // numbered without gaps and on TimeStepModel being the last. The openers do nothing, as only
    // the enabled look of the buttons matters.
    for (int t = 0; t <= static_cast<int>(MainWindowTool::TimeStepModel); ++t)
        main->setOpener(static_cast<MainWindowTool>(t), [] {});
    // Setting a factory is what enables the viewer entries. No view is opened here, so the empty
    // group it would return is not used.
    main->setViewGroupFactory([](int) { return ViewGroup{}; });
    EXPECT_NE(test::takeScreenshot(*main, QStringLiteral("frmMain.png")), unplugged);
}

}  // namespace
}  // namespace vorda
