#pragma once
// The main window: a bar across the top of the screen with the menu bar and an eight-button toolbar.
// It starts, loads, saves and closes the one model that may be open, opens the tool windows and creates
// the map viewers.
//
// The windows it opens belong to other parts of the program. Each of them plugs its window in at
// start-up (src/app/main.cpp), and until it does the menu entries and toolbar buttons for it stay
// visible and disabled:
//
//     main.setOpener(MainWindowTool::DataPrep, singleToolWindow<frmDataPrep>(main));
//     main.setOpener(MainWindowTool::LinearModel, [&] { showTheLinearBuilder(); });
//     main.setViewGroupFactory([&main](int k) { return ViewGroup{new frmView(&main), ...}; });
//     main.setPaletteLoader([](const QString& path) { thePaletteEditor().loadpal(path); });
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/ViewGroup.h"

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace vorda {

class frmOptions;

// The windows of other parts that the main window's menus and toolbar open.
enum class MainWindowTool {
    PaletteEditor,        // Tools, "&Palette Editor" and button 2: frmPEdit
    DataPrep,             // Tools, "Data &Prep" and button 3: frmDataPrep
    MapStatistics,        // Tools, "Map Statistics" and raster tool 1: frmMapStats
    MapAlgebra,           // Tools, "Map Algebra" and raster tool 2: frmMapAlgebra
    ClassMap,             // Tools, "Create Map from Class Data" and raster tool 3: frmClass
    TimeStepMapsFromCsv,  // Tools, "Generate Time Step Maps from CSV" and raster tool 4: frmGenTSMaps
    SlopeAspect,          // Tools, "Generate Slope and Aspect from DEM" and raster tool 5: frmGenSA
    InterpolateSingle,    // Tools, "Interpolate Vector Data", "Single" and vector tool 1: frmInterpolate
    InterpolateSeries,    // Tools, "Interpolate Vector Data", "Series" and vector tool 2: frmVector
    PointMonitor,         // Tools, "Point Monitor" and vector tool 3: frmPointMonitor
    VectorAnalysis,       // Tools, "Vector Analysis" and vector tool 4: frmVectorAnalysis
    Association,          // Tools, "Association Analysis" and vector tool 5: frmAssociation
    Insolation,           // button 6: Frmdirectradiation
    WriteAvi,             // Tools, "Write AVI": frmAVI
    ProximityFilter,      // no menu entry: showProximityFilter(): frmFilter
    Analyze,              // Model, "Analyze" and button 8: frmAnalyze1
    FindOptimum,          // Model, "Find Optimum": frmOptimize
    // The model windows. Their opener shows the window, whose load makes it the open model
    // (modelWindowOpened). The time-step opener shows wizard step 1, which reads TimeStepNonLinear.
    LinearModel,     // Model, New, Single MCE, "Linear" (F2): frmBuild
    NonLinearModel,  // Model, New, Single MCE, "Non-Linear" (F3): frmBuildC
    TimeStepModel,   // Model, New, Time Step MCE, "Linear" (F4) and "Non-Linear" (F5): frmTS1
};

// The four kinds of model the model button starts.
enum class ModelButtonKind { LinearSingle = 1, NonLinearSingle = 2, LinearTimeStep = 3, NonLinearTimeStep = 4 };

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs its start-up: caption, shared state, colour tables, the global
    // settings read (through the settings window, loaded hidden), no model open. The window registers
    // itself as module1().MainForm.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // "VORDA Model " and the major, minor and revision numbers joined by ".".
    static QString mainCaption();

    // --- Plugging in the windows of other parts -------------------------------------------------
    // Shows the tool's window (creating it when needed); a window already open is brought to the
    // front. An empty function unplugs it again.
    void setOpener(MainWindowTool tool, std::function<void()> open);
    bool hasOpener(MainWindowTool tool) const;
    // Shows the proximity filter, which has no menu entry or toolbar button.
    void showProximityFilter() { openTool(MainWindowTool::ProximityFilter); }
    // Creates view group k (viewer, data layer toolbox, value-selection dialog) owned by this window;
    // the viewer implements ViewerWindow. May throw (std::exception) with the text to show.
    void setViewGroupFactory(std::function<ViewGroup(int k)> create);
    bool hasViewGroupFactory() const { return static_cast<bool>(viewGroupFactory_); }
    // Loads a palette file into the palette editor, which the PaletteEditor opener has just shown.
    void setPaletteLoader(std::function<void(const QString& path)> load);
    const std::function<void(const QString&)>& paletteLoader() const { return paletteLoader_; }
    // What ends the program (Exit, closing this window): endProgramWithLastWindow unless replaced.
    void setProgramEnd(std::function<void()> end) { programEnd_ = std::move(end); }

    // --- Placement --------------------------------------------------------------------------------
    // At the top-left corner of the screen, as wide as the screen, cut to title bar and menu bar.
    void placeOnScreen();
    // Grows by the toolbar's height so that the toolbar shows (when the splash closes).
    void growByToolbar();

    // --- Handlers ---------------------------------------------------------------------------------
    void mBuild_Click();
    void mBuildC_Click();
    void mTimeStep_Click();
    void mTimeStepC_Click();
    void mLoadMCE_Click();
    void mNewView_Click();
    void mPEdit_Click();
    void mSaveMCE_Click();
    void mSaveAsMCE_Click();
    void mClose_Click();
    void mExit_Click();
    void mOptions_Click();
    void mAbout_Click();
    void mReceive_Click();
    void txtReceive_Change();
    // button 1 to 8 pressed; item k of the drop-down menu of button 4, 5 or 7 chosen.
    void TBMain_ButtonClick(int button);
    void TBMain_ButtonMenuClick(int button, int item);

    // Save and Save As, telling what became of the model: written, not written because the user
    // cancelled (or there was nothing to write), or not written because writing failed (the user has
    // been told).
    enum class SaveOutcome { Done, Cancelled, Failed };
    SaveOutcome saveModel();
    SaveOutcome saveModelAs();

    // Asks to close the running model ("Close Current MCE?"); true when no model is running afterwards.
    bool CloseCurMCE();

    // Enables or disables Save, Save As and Close, as a model window opens or closes.
    void setModelMenusEnabled(bool enabled);

    // The projection description the shapefile export writes as a ".prj" file: eight lines, each
    // ended by CR LF (the text of txtPRJ).
    static QString prjText();

    // The remembered model kind, raster tool and vector tool of the drop-down buttons.
    ModelButtonKind rememberedModelKind() const { return modelKind_; }
    int rememberedRasterTool() const { return rasterTool_; }
    int rememberedVectorTool() const { return vectorTool_; }
    // The picture (1 to 9) button b shows.
    int buttonPicture(int button) const;

    // --- Controls ---------------------------------------------------------------------------------
    QToolBar* TBMain = nullptr;
    // The nine toolbar pictures, 64 x 64; index 0 is picture 1.
    std::array<QPixmap, 9> ILMain;
    QLineEdit* txtReceive = nullptr;
    QPlainTextEdit* txtPRJ = nullptr;
    // The settings window, loaded hidden at start-up and shown by "Global Settings".
    frmOptions* Options = nullptr;

    QAction* mOptions = nullptr;
    QAction* mExit = nullptr;
    QAction* mPEdit = nullptr;
    QAction* mDPrep = nullptr;
    QAction* mMapStats = nullptr;
    QAction* mMapAlgebra = nullptr;
    QAction* mClass = nullptr;
    QAction* mGenFCSV = nullptr;
    QAction* mGenerateSA = nullptr;
    QMenu* mInterpolate = nullptr;
    QAction* mInterpSingle = nullptr;
    QAction* mInterpSeries = nullptr;
    QAction* mSPM = nullptr;
    QAction* mVectorAnalysis = nullptr;
    QAction* mAssociation = nullptr;
    QAction* mAVI = nullptr;
    QMenu* mNew = nullptr;
    QMenu* mBuildM = nullptr;
    QAction* mBuild = nullptr;
    QAction* mBuildC = nullptr;
    QMenu* mTS = nullptr;
    QAction* mTimeStep = nullptr;
    QAction* mTimeStepC = nullptr;
    QAction* mLoadMCE = nullptr;
    QAction* mClose = nullptr;
    QAction* mSaveMCE = nullptr;
    QAction* mSaveAsMCE = nullptr;
    QAction* mAnalyze = nullptr;
    QAction* mFindO = nullptr;
    QAction* mNewView = nullptr;
    QAction* mAbout = nullptr;
    QAction* mReceive = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                     std::function<void()> handler);
    void openTool(MainWindowTool tool);
    void startModel(ModelButtonKind kind);
    void modelButton(std::optional<ModelButtonKind> chosen);
    SaveOutcome writeTimeStepModel(const std::string& path);
    SaveOutcome saveThroughModelWindow();
    void updateEnabled();
    void endProgram();
    void setButtonPicture(int button, int picture);

    std::map<MainWindowTool, std::function<void()>> openers_;
    std::function<ViewGroup(int)> viewGroupFactory_;
    std::function<void(const QString&)> paletteLoader_;
    std::function<void()> programEnd_;

    std::array<QToolButton*, 8> buttons_{};
    std::array<int, 8> buttonPictures_{};
    std::array<std::vector<QAction*>, 8> buttonMenus_{};

    ModelButtonKind modelKind_ = ModelButtonKind::LinearSingle;
    int rasterTool_ = 1;
    int vectorTool_ = 1;
    bool placed_ = false;
    bool toolbarShown_ = false;
    int menuHeight_ = 0;
};

// An opener for a tool window that exists at most once: created on first use as a modeless window
// owned by the main window, destroyed when the user closes it, brought to the front when opened again.
// Window is constructed with its owner as the only argument.
template <class Window>
std::function<void()> singleToolWindow(QWidget& owner);

// Shows a modeless window owned by the main window, or brings it to the front when it is shown.
void showModeless(QWidget& window);

template <class Window>
std::function<void()> singleToolWindow(QWidget& owner) {
    auto slot = std::make_shared<QPointer<Window>>();
    return [slot, owner = &owner] {
        if (!*slot) {
            *slot = new Window(owner);
            (*slot)->setWindowFlag(Qt::Window, true);
            (*slot)->setAttribute(Qt::WA_DeleteOnClose, true);
        }
        showModeless(**slot);
    };
}

}  // namespace vorda
