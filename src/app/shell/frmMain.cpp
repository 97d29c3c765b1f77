/*
 * Runs the main window, a strip of menu bar and toolbar across the top of the screen that starts
 * the tools and looks after the open model. Tools are plugged in from outside with setOpener and
 * setViewGroupFactory; updateEnabled then enables the matching menu items and buttons, and a click
 * looks its opener up in openTool. Model commands pass through startModel, which has CloseCurMCE
 * settle any open model first. What is known of that model (window, file, time-step flags) lives
 * in the shared module1(), so closing code reads it again after a question. Menus and toolbar must
 * both exist before the first updateEnabled.
 */
#include "app/shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/ProgramIdentity.h"
#include "app/shell/ReceiveBox.h"
#include "app/shell/frmAbout.h"
#include "app/shell/frmOptions.h"
#include "app/shell/ToolbarPictures.h"
#include "core/vector/ShapefileWriter.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/LongWork.h"
#include "platform/ProgramEnd.h"
#include "platform/Platform.h"
#include "platform/Twips.h"
#include "core/shell/UserError.h"

namespace vorda {

namespace {

// Shared by CloseCurMCE and modelButton, so the menus and the toolbar ask in the same words.
const QString kCloseCurrentQuestion = QStringLiteral(
    "You are already running a MCE; you cannot run another! Would you like to close the current one?");
const QString kCloseCurrentTitle = QStringLiteral("Close Current MCE?");
const QString kSaveModelTitle = QStringLiteral("Save Model Information");
const QString kOverwriteExisting = QStringLiteral("Overwrite existing file?");

// Twips are 1/1440 inch, so at 96 dpi 15 make a pixel: the toolbar is 76 pixels high.
constexpr int kToolbarHeightTwips = 1140;
// At 15 twips per pixel the receive box starts 80 pixels below the menu bar. The window ends there
// after the 76 pixels of toolbar, which keeps the box out of sight. A taller toolbar needs a
// larger top here.
constexpr int kReceiveLeft = 5640, kReceiveTop = 1200, kReceiveWidth = 1335, kReceiveHeight = 285;

// The tools of the raster-tools and vector-tools buttons, by drop-down item.
constexpr MainWindowTool kRasterTools[] = {MainWindowTool::MapStatistics, MainWindowTool::MapAlgebra,
                                           MainWindowTool::ClassMap, MainWindowTool::TimeStepMapsFromCsv,
                                           MainWindowTool::SlopeAspect};
// The order must match the item texts of the same button in kButtons, because a drop-down item is
// turned into a tool by its position alone: item 3, "Point Monitor", is entry 2 here.
constexpr MainWindowTool kVectorTools[] = {MainWindowTool::InterpolateSingle, MainWindowTool::InterpolateSeries,
                                           MainWindowTool::PointMonitor, MainWindowTool::VectorAnalysis,
                                           MainWindowTool::Association};

// Both time-step kinds fall to the default and share one window; startModel tells them apart
// through TimeStepNonLinear.
MainWindowTool modelWindowOf(ModelButtonKind kind) {
    switch (kind) {
    case ModelButtonKind::LinearSingle: return MainWindowTool::LinearModel;
    case ModelButtonKind::NonLinearSingle: return MainWindowTool::NonLinearModel;
    default: return MainWindowTool::TimeStepModel;
    }
}

// One toolbar button. The picture number counts from 1 into ILMain, and a button with no items
// gets no drop-down menu.
struct ButtonSpec {
    int picture;
    const char* tooltip;
    std::vector<const char*> items;
};

// Button b is entry b - 1. Picture 8 is not used here because modelButton swaps it in on button 7
// for the time-step kinds, which is why the last button has picture 9.
const ButtonSpec kButtons[8] = {
    {1, "Viewer", {}},
    {2, "Palette Editor", {}},
    {3, "Data Preparation", {}},
    {4, "Raster Tools",
     {"Map Statistics", "Map Algebra", "Create Maps from Class Data", "Create Time-Step Maps from CSV",
      "Generate Slope and Aspect from DEM"}},
    {5, "Vector Tools",
     {"Interpolate Map from Vector Data", "Interpolate Series Maps from Vector Data", "Point Monitor",
      "Vector Analysis", "Association Analysis"}},
    {6, "Vorav Azaduzu", {}},
    {7, "Model Builder", {"Single Pass Linear", "Single Pass Non-Linear", "Time Step Linear", "Time Step Non-Linear"}},
    {9, "Model Evaluation", {}},
};

// The message bytes are read as UTF-8, so texts with characters outside ASCII survive the way to
// the message box.
QString errorText(const UserError& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void showModeless(QWidget& window) {
    // A widget with a parent would otherwise appear inside that parent. The flag has to be set
    // before show(), since changing window flags hides a widget.
    if (!window.isWindow()) window.setWindowFlag(Qt::Window, true);
    window.show();
    window.raise();
    window.activateWindow();
}

QString frmMain::mainCaption() { return mainWindowCaption(); }

// The text is made afresh on each call; the constructor puts it in the hidden txtPRJ.
QString frmMain::prjText() { return QString::fromStdString(mcpProjectionLines(10)); }

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    // CustomizeWindowHint turns off the default title bar set, so only the hints named here apply.
    // There is no maximize button, as placeOnScreen gives the window a fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(mainCaption());
    // Must come before buildToolbar, which takes its button icons out of ILMain.
    ILMain = drawToolbarPictures();
    setWindowIcon(QIcon(programIcon(64)));

    buildMenus();
    buildToolbar();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(client);
    // Below the part of the window that is shown (placed with the window): it takes the focus and the
    // typed path unseen.
    txtReceive = new QLineEdit(this);
    txtReceive->setObjectName(QStringLiteral("txtReceive"));
    // Connected to textChanged and not to editingFinished, so the box reacts to text set by code
    // as well as to typing, without waiting for Enter.
    connect(txtReceive, &QLineEdit::textChanged, this,
            handlerSlot("txtReceive_Change", [this] { txtReceive_Change(); }));
    txtPRJ = new QPlainTextEdit(client);
    txtPRJ->setObjectName(QStringLiteral("txtPRJ"));
    txtPRJ->setPlainText(prjText());
    txtPRJ->hide();
    // A hidden menu item answers no shortcut, so F12 reaches the receive command this way.
    auto* receiveKey = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(receiveKey, &QShortcut::activated, this, handlerSlot("mReceive_Click", [this] { mReceive_Click(); }));

    // The start-up state.
    Module1& m = module1();
    // From here on other code can reach this window through module1(); the destructor takes the
    // pointer back.
    m.MainForm = this;
    m.TimeStepStage = 1;
    m.CurrentModelFile.clear();
    m.FactorColors = defaultFactorColors();
    // Made once and kept for the life of the window, which owns it as parent. Form_Load is called
    // here directly, so it has run before the user first opens the settings.
    Options = new frmOptions(m.Settings, this);
    Options->Form_Load();
    // The kind that a plain click on toolbar button 7 starts until a drop-down item chooses
    // another.
    modelKind_ = ModelButtonKind::LinearSingle;
    // Remembered drop-down items count from 1, so a plain click on button 4 or 5 first opens entry
    // 0 of its tool table.
    rasterTool_ = 1;
    vectorTool_ = 1;
    m.CurrentModelForm = nullptr;
    m.TimeStepModelOpen = false;
    // Save, Save As and Close depend on an open model and not on plugged-in openers, so
    // updateEnabled leaves them alone and they are set here.
    setModelMenusEnabled(false);
    // Comes last because it dereferences the menu items and toolbar buttons made above.
    updateEnabled();
}

frmMain::~frmMain() {
    // Cleared only while it still points here, so a main window created later is not unregistered
    // when this one goes.
    if (module1().MainForm == this) module1().MainForm = nullptr;
}

// --- Menus and toolbar ----------------------------------------------------------------------------

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                          std::function<void()> handler) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    // Ties the shortcut to the main window instead of to the whole application.
    item->setShortcutContext(Qt::WindowShortcut);
    // The slot name comes from the object name, so "mBuild" runs as "mBuild_Click". The handler is
    // moved into the slot and must not be used after this line.
    connect(item, &QAction::triggered, this, handlerSlot(std::string(name) + "_Click", std::move(handler)));
    return item;
}

// Stores each item in its member, through which updateEnabled later switches it on or off. The
// object names equal the member names, so a renamed item needs both changed.
void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto topMenu = [&](const char* name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    // The name goes on the menu and on the action that opens it, so that both can be found by
    // object name.
    auto subMenu = [&](QMenu* parentMenu, const char* name, const QString& caption) {
        QMenu* menu = parentMenu->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    // Makes a handler that holds only the tool's identifier. The opener is looked up at the click,
    // so one plugged in or replaced after the menus are built still takes effect.
    auto tool = [this](MainWindowTool t) { return [this, t] { openTool(t); }; };
    // An empty sequence, which gives an item no shortcut.
    const QKeySequence none;

    QMenu* file = topMenu("mFile", QStringLiteral("&File"));
    mOptions = addItem(file, "mOptions", QStringLiteral("Global Settings"), none, [this] { mOptions_Click(); });
    file->addSeparator();
    mExit = addItem(file, "mExit", QStringLiteral("E&xit"), none, [this] { mExit_Click(); });

    QMenu* tools = topMenu("mTools", QStringLiteral("&Tools"));
    mPEdit = addItem(tools, "mPEdit", QStringLiteral("&Palette Editor"), QKeySequence(QStringLiteral("Ctrl+P")),
                     [this] { mPEdit_Click(); });
    mDPrep = addItem(tools, "mDPrep", QStringLiteral("Data &Prep"), QKeySequence(QStringLiteral("Ctrl+D")),
                     tool(MainWindowTool::DataPrep));
    mMapStats = addItem(tools, "mMapStats", QStringLiteral("Map Statistics"), none, tool(MainWindowTool::MapStatistics));
    tools->addSeparator();
    mMapAlgebra = addItem(tools, "mMapAlgebra", QStringLiteral("Map Algebra"), none, tool(MainWindowTool::MapAlgebra));
    mClass = addItem(tools, "mClass", QStringLiteral("Create Map from Class Data"), none, tool(MainWindowTool::ClassMap));
    mGenFCSV = addItem(tools, "mGenFCSV", QStringLiteral("Generate Time Step Maps from CSV"), none,
                       tool(MainWindowTool::TimeStepMapsFromCsv));
    mGenerateSA = addItem(tools, "mGenerateSA", QStringLiteral("Generate Slope and Aspect from DEM"), none,
                          tool(MainWindowTool::SlopeAspect));
    tools->addSeparator();
    mInterpolate = subMenu(tools, "mInterpolate", QStringLiteral("Interpolate Vector Data"));
    mInterpSingle = addItem(mInterpolate, "mInterpSingle", QStringLiteral("Single"), none,
                            tool(MainWindowTool::InterpolateSingle));
    mInterpSeries = addItem(mInterpolate, "mInterpSeries", QStringLiteral("Series"), none,
                            tool(MainWindowTool::InterpolateSeries));
    mSPM = addItem(tools, "mSPM", QStringLiteral("Point Monitor"), none, tool(MainWindowTool::PointMonitor));
    mVectorAnalysis = addItem(tools, "mVectorAnalysis", QStringLiteral("Vector Analysis"), none,
                              tool(MainWindowTool::VectorAnalysis));
    mAssociation = addItem(tools, "mAssociation", QStringLiteral("Association Analysis"), none,
                           tool(MainWindowTool::Association));
    tools->addSeparator();
    mAVI = addItem(tools, "mAVI", QStringLiteral("Write AVI"), none, tool(MainWindowTool::WriteAvi));

    QMenu* model = topMenu("mModel", QStringLiteral("&Model"));
    mNew = subMenu(model, "mNew", QStringLiteral("New"));
    mBuildM = subMenu(mNew, "mBuildM", QStringLiteral("&Single MCE"));
    mBuild = addItem(mBuildM, "mBuild", QStringLiteral("Linear"), QKeySequence(Qt::Key_F2), [this] { mBuild_Click(); });
    mBuildC = addItem(mBuildM, "mBuildC", QStringLiteral("Non-Linear"), QKeySequence(Qt::Key_F3),
                      [this] { mBuildC_Click(); });
    mTS = subMenu(mNew, "mTS", QStringLiteral("&Time Step MCE"));
    mTimeStep = addItem(mTS, "mTimeStep", QStringLiteral("Linear"), QKeySequence(Qt::Key_F4),
                        [this] { mTimeStep_Click(); });
    mTimeStepC = addItem(mTS, "mTimeStepC", QStringLiteral("Non-Linear"), QKeySequence(Qt::Key_F5),
                         [this] { mTimeStepC_Click(); });
    mLoadMCE = addItem(model, "mLoadMCE", QStringLiteral("Load"), none, [this] { mLoadMCE_Click(); });
    mClose = addItem(model, "mClose", QStringLiteral("Close"), none, [this] { mClose_Click(); });
    model->addSeparator();
    mSaveMCE = addItem(model, "mSaveMCE", QStringLiteral("Save"), none, [this] { mSaveMCE_Click(); });
    mSaveAsMCE = addItem(model, "mSaveAsMCE", QStringLiteral("Save As"), none, [this] { mSaveAsMCE_Click(); });
    model->addSeparator();
    mAnalyze = addItem(model, "mAnalyze", QStringLiteral("Analyze"), none, tool(MainWindowTool::Analyze));
    mFindO = addItem(model, "mFindO", QStringLiteral("Find Optimum"), none, tool(MainWindowTool::FindOptimum));

    QMenu* viewerMenu = topMenu("mViewer", QStringLiteral("&Viewer"));
    mNewView = addItem(viewerMenu, "mNewView", QStringLiteral("New View"), QKeySequence(QStringLiteral("Ctrl+V")),
                       [this] { mNewView_Click(); });

    QMenu* help = topMenu("mHelp", QStringLiteral("&Help"));
    mAbout = addItem(help, "mAbout", QStringLiteral("About VORDA"), none, [this] { mAbout_Click(); });
    mReceive = addItem(help, "mReceive", QStringLiteral("Receive"), QKeySequence(Qt::Key_F12), [this] { mReceive_Click(); });
    mReceive->setVisible(false);
}

// Needs ILMain filled. It fills buttons_ and buttonMenus_, whose positions updateEnabled relies
// on.
void frmMain::buildToolbar() {
    TBMain = addToolBar(QStringLiteral("TBMain"));
    TBMain->setObjectName(QStringLiteral("TBMain"));
    TBMain->setMovable(false);
    TBMain->setFloatable(false);
    // With the context menu prevented below, this keeps the user from hiding the bar. The window's
    // fixed height counts on it being there.
    TBMain->toggleViewAction()->setEnabled(false);
    TBMain->setContextMenuPolicy(Qt::PreventContextMenu);
    TBMain->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
    TBMain->setFixedHeight(twipsToPixels(kToolbarHeightTwips));
    TBMain->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Buttons are numbered from 1 for names and handlers, while the arrays start at 0, hence the b
    // - 1 throughout.
    for (int b = 1; b <= 8; ++b) {
        const ButtonSpec& spec = kButtons[b - 1];
        auto* button = new QToolButton(TBMain);
        button->setObjectName(QStringLiteral("TBMain_Button%1").arg(b));
        button->setText(QLatin1String(spec.tooltip));
        button->setToolTip(QLatin1String(spec.tooltip));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
        // Stored before setButtonPicture, which reaches the button through this array.
        buttons_[b - 1] = button;
        setButtonPicture(b, spec.picture);
        // The number is captured by value because the slot runs long after this loop has ended.
        connect(button, &QToolButton::clicked, this,
                handlerSlot("TBMain_ButtonClick", [this, b] { TBMain_ButtonClick(b); }));
        if (!spec.items.empty()) {
            auto* menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("TBMain_Button%1_Menu").arg(b));
            for (std::size_t k = 1; k <= spec.items.size(); ++k) {
                QAction* item = menu->addAction(QLatin1String(spec.items[k - 1]));
                item->setObjectName(QStringLiteral("TBMain_Button%1_Item%2").arg(b).arg(k));
                connect(item, &QAction::triggered, this,
                        handlerSlot("TBMain_ButtonMenuClick", [this, b, k] { TBMain_ButtonMenuClick(b, static_cast<int>(k)); }));
                // Item k lands at index k - 1, the same index its tool has in kRasterTools or
                // kVectorTools.
                buttonMenus_[b - 1].push_back(item);
            }
            button->setMenu(menu);
            // Splits the button: its face sends clicked and repeats the last choice, while the
            // arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        TBMain->addWidget(button);
    }
}

// Both numbers count from 1: setButtonPicture(7, 8) puts ILMain[7] on buttons_[6]. The number is
// recorded as well, since it cannot be read back from an icon.
void frmMain::setButtonPicture(int button, int picture) {
    buttonPictures_[button - 1] = picture;
    buttons_[button - 1]->setIcon(QIcon(ILMain[picture - 1]));
}

// Counts from 1 like setButtonPicture; at() throws for a number with no button, 0 included.
int frmMain::buttonPicture(int button) const { return buttonPictures_.at(button - 1); }

// --- Plugging in ----------------------------------------------------------------------------------

void frmMain::setOpener(MainWindowTool tool, std::function<void()> open) {
    // An empty function unplugs the tool, so a stored opener can be called without a further test,
    // and presence in the map is all hasOpener has to check.
    if (open)
        openers_[tool] = std::move(open);
    else
        openers_.erase(tool);
    updateEnabled();
}

bool frmMain::hasOpener(MainWindowTool tool) const { return openers_.count(tool) != 0; }

void frmMain::setViewGroupFactory(std::function<ViewGroup(int)> create) {
    // An empty factory is stored as it is; mNewView_Click tests for it before use.
    viewGroupFactory_ = std::move(create);
    updateEnabled();
}

void frmMain::setPaletteLoader(std::function<void(const QString&)> load) { paletteLoader_ = std::move(load); }

// Works everything out anew from what is plugged in, so it can be called at any time and in any
// order once menus and toolbar exist. A new tool needs its line here, or its item will not follow
// its opener.
void frmMain::updateEnabled() {
    auto has = [this](MainWindowTool t) { return hasOpener(t); };
    auto any = [&](std::initializer_list<MainWindowTool> tools) {
        for (MainWindowTool t : tools)
            if (has(t)) return true;
        return false;
    };
    mPEdit->setEnabled(has(MainWindowTool::PaletteEditor));
    mDPrep->setEnabled(has(MainWindowTool::DataPrep));
    mMapStats->setEnabled(has(MainWindowTool::MapStatistics));
    mMapAlgebra->setEnabled(has(MainWindowTool::MapAlgebra));
    mClass->setEnabled(has(MainWindowTool::ClassMap));
    mGenFCSV->setEnabled(has(MainWindowTool::TimeStepMapsFromCsv));
    mGenerateSA->setEnabled(has(MainWindowTool::SlopeAspect));
    mInterpSingle->setEnabled(has(MainWindowTool::InterpolateSingle));
    mInterpSeries->setEnabled(has(MainWindowTool::InterpolateSeries));
    mSPM->setEnabled(has(MainWindowTool::PointMonitor));
    mVectorAnalysis->setEnabled(has(MainWindowTool::VectorAnalysis));
    mAssociation->setEnabled(has(MainWindowTool::Association));
    mAVI->setEnabled(has(MainWindowTool::WriteAvi));
    mAnalyze->setEnabled(has(MainWindowTool::Analyze));
    mFindO->setEnabled(has(MainWindowTool::FindOptimum));
    mBuild->setEnabled(has(MainWindowTool::LinearModel));
    mBuildC->setEnabled(has(MainWindowTool::NonLinearModel));
    mTimeStep->setEnabled(has(MainWindowTool::TimeStepModel));
    // Linear and non-linear time-step models open the same window, so they are enabled together.
    mTimeStepC->setEnabled(has(MainWindowTool::TimeStepModel));
    // Load asks only for one kind of model window, because the kind needed is not known until a
    // file has been chosen.
    const bool anyModel =
        any({MainWindowTool::LinearModel, MainWindowTool::NonLinearModel, MainWindowTool::TimeStepModel});
    mLoadMCE->setEnabled(anyModel);
    mNewView->setEnabled(hasViewGroupFactory());

    buttons_[0]->setEnabled(hasViewGroupFactory());
    buttons_[1]->setEnabled(has(MainWindowTool::PaletteEditor));
    buttons_[2]->setEnabled(has(MainWindowTool::DataPrep));
    bool anyRaster = false;
    for (std::size_t k = 0; k < std::size(kRasterTools); ++k) {
        // Index 3 is button 4. The menu must have at least as many items as the tool table has
        // entries, or this reads past its end.
        buttonMenus_[3][k]->setEnabled(has(kRasterTools[k]));
        anyRaster = anyRaster || has(kRasterTools[k]);
    }
    // One available tool is enough to keep the button usable, as its drop-down menu is reached
    // through it.
    buttons_[3]->setEnabled(anyRaster);
    bool anyVector = false;
    for (std::size_t k = 0; k < std::size(kVectorTools); ++k) {
        buttonMenus_[4][k]->setEnabled(has(kVectorTools[k]));
        anyVector = anyVector || has(kVectorTools[k]);
    }
    buttons_[4]->setEnabled(anyVector);
    buttons_[5]->setEnabled(has(MainWindowTool::Insolation));
    // The cast relies on the enum values running from 1 to 4 in the order of the item texts of
    // button 7; item 3, "Time Step Linear", asks for the time-step window.
    for (int k = 1; k <= 4; ++k) buttonMenus_[6][k - 1]->setEnabled(has(modelWindowOf(static_cast<ModelButtonKind>(k))));
    buttons_[6]->setEnabled(anyModel);
    buttons_[7]->setEnabled(has(MainWindowTool::Analyze));
}

void frmMain::openTool(MainWindowTool tool) {
    auto found = openers_.find(tool);
    // A tool without an opener is passed over silently. A toolbar click can get here with one,
    // since its button is enabled as soon as another tool of the group is available.
    if (found == openers_.end()) return;
    // Copied: an opener may replace itself while it runs.
    std::function<void()> open = found->second;
    // Only UserError is turned into a message; other exceptions go on to the caller.
    try {
        open();
    } catch (const UserError& e) {
        // A window that fails while it loads must not take the program down with it.
        platform().messageBox(errorText(e));
    }
}

// --- Placement ------------------------------------------------------------------------------------

void frmMain::placeOnScreen() {
    // Falls back to the primary screen, and below to 1024 by 768 when there is no screen at all.
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = where ? where->geometry() : QRect(0, 0, 1024, 768);
    menuHeight_ = menuBar()->sizeHint().height();
    // setFixedSize counts the client area without the borders, so their width is taken off: with
    // 16 pixels of border on a 1920 pixel screen the client area becomes 1904 wide and the frame
    // just fits.
    const int frameWidth = frameGeometry().width() - geometry().width();
    // The window is only as high as its bars. A menu bar of 22 pixels and a toolbar of 76 give 98,
    // while the receive box starts at 22 + 80 = 102.
    const int height = menuHeight_ + (toolbarShown_ ? TBMain->height() : 0);
    setFixedSize(area.width() - frameWidth, height);
    move(area.topLeft());
    // Its place is counted from the top of the client area, which starts below the menu bar.
    txtReceive->setGeometry(twipsRect(kReceiveLeft, kReceiveTop, kReceiveWidth, kReceiveHeight)
                                .translated(0, menuHeight_));
    // From now on showEvent leaves the place alone, and growByToolbar may change the height.
    placed_ = true;
}

void frmMain::growByToolbar() {
    // Set before the test, so that a call made ahead of the first show is not lost.
    toolbarShown_ = true;
    if (!placed_) return;  // the first placement includes it
    // Uses the menu height measured at placement and changes only the height; width and position
    // stay.
    setFixedHeight(menuHeight_ + TBMain->height());
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Done at the first show and not in the constructor, so later shows do not move or resize the
    // window.
    if (!placed_) placeOnScreen();
}

// --- Models ---------------------------------------------------------------------------------------

void frmMain::setModelMenusEnabled(bool enabled) {
    mSaveMCE->setEnabled(enabled);
    mSaveAsMCE->setEnabled(enabled);
    mClose->setEnabled(enabled);
}

// Returns true when no model is open at the end, whether there was none, it was closed here or it
// went away during the question. False means the caller must not start another.
bool frmMain::CloseCurMCE() {
    Module1& m = module1();
    if (!m.modelRunning()) return true;
    if (platform().messageBox(kCloseCurrentQuestion, MessageButtons::YesNo, MessageIcon::None, kCloseCurrentTitle) !=
        Answer::Yes)
        return false;
    // The question waits for an answer while events go on: a path handed over meanwhile may have
    // closed the model already.
    if (!m.modelRunning()) return true;
    // Asks the window to close, which it may refuse; the result is read from modelRunning() below.
    m.CurrentModelForm->unloadModel();
    // The window's own closing may have refused (a builder's "Save Changes?" answered Cancel): what
    // counts is whether a model is still open, not what the window said.
    return !m.modelRunning();
}

// The order matters: the opener is checked first so that nobody is asked to close a model for a
// window that cannot open, and the remembered file is cleared only once the old model is gone.
void frmMain::startModel(ModelButtonKind kind) {
    const MainWindowTool window = modelWindowOf(kind);
    if (!hasOpener(window)) return;
    if (!CloseCurMCE()) return;
    Module1& m = module1();
    // A new model has no file yet: Save must ask for one rather than write over the last model's file.
    m.CurrentModelFile.clear();
    // Must be set before openTool, since both time-step kinds open the same tool. The single kinds
    // leave the flag as it was.
    if (kind == ModelButtonKind::LinearTimeStep) m.TimeStepNonLinear = false;
    if (kind == ModelButtonKind::NonLinearTimeStep) m.TimeStepNonLinear = true;
    openTool(window);
}

void frmMain::mBuild_Click() { startModel(ModelButtonKind::LinearSingle); }
void frmMain::mBuildC_Click() { startModel(ModelButtonKind::NonLinearSingle); }
void frmMain::mTimeStep_Click() { startModel(ModelButtonKind::LinearTimeStep); }
void frmMain::mTimeStepC_Click() { startModel(ModelButtonKind::NonLinearTimeStep); }

void frmMain::mLoadMCE_Click() {
    Module1& m = module1();
    // Unlike startModel, loading does not offer to close the open model; it only tells the user to
    // do so.
    if (m.modelRunning()) {
        platform().messageBox(QStringLiteral(
            "You Already Have a MCE Running! To Begin Another You Must Close Your Current One."));
        return;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Load MCE");
    request.filter = QStringLiteral("MCE Infomation Files (.tsi)|*.tsi;*.mif;*.cmf");
    request.folder = workingDirectory();
    const std::optional<QString> path = platform().openFile(request);
    // The dialog was cancelled, so nothing has changed.
    if (!path) return;
    OpenByExtension(*path);
    // Remembered only for the model it opened (the builders forget the file of a model they replace).
    if (m.modelRunning()) m.CurrentModelFile = path->toStdString();
}

// Writes to the remembered file, or passes to saveModelAs when there is none or the user answers
// No to overwriting. Any answer other than Yes or No cancels.
frmMain::SaveOutcome frmMain::saveModel() {
    Module1& m = module1();
    if (m.CurrentModelFile.empty()) return saveModelAs();
    const QString path = QString::fromStdString(m.CurrentModelFile);
    if (platform().fileSystem().fileExists(path)) {
        // Yes goes on: the writer replaces the old file only once the new one is complete.
        switch (platform().messageBox(kOverwriteExisting, MessageButtons::YesNoCancel, MessageIcon::None,
                                      kSaveModelTitle)) {
        case Answer::Yes: break;
        case Answer::No: return saveModelAs();
        default: return SaveOutcome::Cancelled;
        }
    }
    // A time-step model is written from here; a single model is saved by its own window further
    // down.
    if (m.TimeStepModelOpen) return writeTimeStepModel(m.CurrentModelFile);
    if (!m.CurrentModelForm) return SaveOutcome::Cancelled;
    // Raised only on this path. Save As, also when reached through the answer No, calls the same
    // window with the flag down, which lets the window tell the two apart.
    m.SaveFromMainMenu = true;
    // Lowers the flag on every way out of the function, including an exception that
    // saveThroughModelWindow does not catch. Lowering it by hand after the call would miss that
    // case.
    struct Reset {
        ~Reset() { module1().SaveFromMainMenu = false; }
    } reset;
    return saveThroughModelWindow();
}

frmMain::SaveOutcome frmMain::saveModelAs() {
    Module1& m = module1();
    // A single model's window handles its own saving, so the file dialog below serves only
    // time-step models.
    if (!m.TimeStepModelOpen) {
        if (!m.CurrentModelForm) {
            platform().messageBox(QStringLiteral("No Multi-Criteria Analysis is Running!"));
            return SaveOutcome::Cancelled;
        }
        return saveThroughModelWindow();
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Save Time Step Information");
    request.filter = QStringLiteral("Time-Step Information Files (.tsi)|*.tsi");
    request.fileName = workingDirectory() + QStringLiteral("*.tsi");
    request.defaultExtension = QStringLiteral("tsi");
    const std::optional<QString> path = OverwritePrompt(request, kSaveModelTitle, kOverwriteExisting);
    // No path means the user gave up, and the remembered file stays as it was.
    if (!path) return SaveOutcome::Cancelled;
    const SaveOutcome outcome = writeTimeStepModel(path->toStdString());
    // The new name is remembered only after a complete write. After a failure Save still aims at
    // the file used before.
    if (outcome == SaveOutcome::Done) m.CurrentModelFile = path->toStdString();
    return outcome;
}

// The open model window saves its own model; a failure is shown under the save title.
frmMain::SaveOutcome frmMain::saveThroughModelWindow() {
    try {
        module1().CurrentModelForm->cmdSave_Click();
    } catch (const UserError& e) {
        platform().messageBox(errorText(e), MessageButtons::OK, MessageIcon::None, kSaveModelTitle);
        return SaveOutcome::Failed;
    }
    // Done means that the window's save returned without a UserError, and nothing more is known
    // here.
    return SaveOutcome::Done;
}

frmMain::SaveOutcome frmMain::writeTimeStepModel(const std::string& path) {
    Module1& m = module1();
    // The writer is a plugged-in function and may be empty; then nothing is written and the save
    // counts as cancelled.
    if (!m.TimeStep.SaveTimeStepModel) return SaveOutcome::Cancelled;
    try {
        m.TimeStep.SaveTimeStepModel(path, m.TimeStepStage);
    } catch (const UserError& e) {
        // The old file is still whole: the writer replaces it only on success. Say so rather than
        // leave the user believing the model was saved.
        platform().messageBox(errorText(e), MessageButtons::OK, MessageIcon::None, kSaveModelTitle);
        // Failed keeps saveModelAs from remembering a path that was not written.
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Done;
}

// The outcome can be dropped here, as failures have already been shown to the user.
void frmMain::mSaveMCE_Click() { saveModel(); }

void frmMain::mSaveAsMCE_Click() { saveModelAs(); }

// A model close asked for while long work runs waits for its end: the work reads the model's windows.
void frmMain::mClose_Click() {
    // Captures nothing and reads module1() only when it runs, because the model may have changed
    // while the close was waiting.
    longWork().whenIdle("mClose_Click", [] {
        Module1& m = module1();
        if (m.TimeStepModelOpen)
            ExitTimeStepModel();
        else if (m.CurrentModelForm)
            m.CurrentModelForm->unloadModel();
        // The file is forgotten only if the model really closed. After a refusal Save must still
        // know where to write.
        if (!m.modelRunning()) m.CurrentModelFile.clear();
    });
}

void frmMain::mExit_Click() {
    // Like closing a model, leaving waits for long work to end.
    longWork().whenIdle("mExit_Click", [this] {
        Module1& m = module1();
        if (m.modelRunning() && m.TimeStepModelOpen) ExitTimeStepModel();
        // Reads the state again after the step above. If the time-step model stayed open this is
        // skipped, and the program does not end either.
        if (m.modelRunning() && !m.TimeStepModelOpen) m.CurrentModelForm->unloadModel();
        // A model still open means that its closing was refused, which also calls off the exit.
        if (!m.modelRunning()) endProgram();
    });
}

namespace {

// Closes the open model as closing the main window does; false when it stays open.
bool closeOpenModel() {
    Module1& m = module1();
    // ExitTimeStepModel is also called when no model is open. Only the answer "CANCEL" counts as
    // staying open.
    if (!m.modelRunning() || m.TimeStepModelOpen) return ExitTimeStepModel() != QStringLiteral("CANCEL");
    // A single model's window asks its own question ("Save Changes?") and takes down its generator.
    m.CurrentModelForm->unloadModel();
    return !m.modelRunning();
}

}  // namespace

// Closing by the title bar comes here. Ignoring the event keeps the window when the model stays
// open; otherwise the whole program ends, even with viewers or tool windows still showing.
void frmMain::closeEvent(QCloseEvent* event) {
    if (!closeOpenModel()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void frmMain::endProgram() {
    // A plugged-in ending takes the place of the usual one and is not followed by it.
    if (programEnd_)
        programEnd_();
    else
        endProgramWithLastWindow();
}

// --- Other menu entries ---------------------------------------------------------------------------

void frmMain::mPEdit_Click() { openTool(MainWindowTool::PaletteEditor); }

void frmMain::mNewView_Click() {
    if (!viewGroupFactory_) return;
    Module1& m = module1();
    // The new group's index is the count before it is added: the first group gets 0, the third
    // gets 2.
    const int k = static_cast<int>(m.ViewerWindows.size());
    ViewGroup group;
    try {
        group = viewGroupFactory_(k);
    } catch (const UserError& e) {
        // Nothing was added: the groups made before keep their indexes.
        platform().messageBox(errorText(e), MessageButtons::OK, MessageIcon::None, QStringLiteral("New View"));
        return;
    }
    // All three lists grow together, even when the group lacks one of the windows, so that index k
    // means the same group in each.
    m.ViewerWindows.emplace_back(group.viewer);
    m.DataToolboxes.emplace_back(group.toolbox);
    m.ListSelectors.emplace_back(group.selector);
    // The tags are set before the viewer shows, so that its load already knows its group.
    const QString tag = QString::number(k);
    if (group.viewer) group.viewer->setProperty("Tag", tag);
    if (group.toolbox) group.toolbox->setProperty("Tag", tag);
    if (group.viewer) showModeless(*group.viewer);
}

void frmMain::mReceive_Click() { receiveCommand(*txtReceive); }

void frmMain::txtReceive_Change() {
    // A path handed over while long work runs is opened once it has ended.
    receiveBoxChanged(*txtReceive, [](const QString& path) {
        // The path is captured by value, since the work may run after this call has returned and
        // the box has changed.
        longWork().whenIdle("txtReceive_Change", [path] { OpenByExtension(path); });
    });
}

// Shows the one settings window made in the constructor, not a new one each time.
void frmMain::mOptions_Click() { platform().showModal(*Options); }

void frmMain::mAbout_Click() {
    frmAbout about(this);
    platform().showModal(about);
}

void frmMain::TBMain_ButtonClick(int button) {
    switch (button) {
    case 1: mNewView_Click(); break;
    case 2: mPEdit_Click(); break;
    case 3: openTool(MainWindowTool::DataPrep); break;
    // Repeats the item last picked from the drop-down: after item 3 this opens kRasterTools[2],
    // the class map tool.
    case 4: openTool(kRasterTools[rasterTool_ - 1]); break;
    case 5: openTool(kVectorTools[vectorTool_ - 1]); break;
    case 6: openTool(MainWindowTool::Insolation); break;
    // No kind is given, so modelButton starts the one used last.
    case 7: modelButton(std::nullopt); break;
    case 8: openTool(MainWindowTool::Analyze); break;
    default: break;
    }
}

void frmMain::TBMain_ButtonMenuClick(int button, int item) {
    if (button == 4 && item >= 1 && item <= 5) {
        // Remembered before the tool opens, so a plain click repeats this choice even if opening
        // it fails.
        rasterTool_ = item;
        openTool(kRasterTools[item - 1]);
    } else if (button == 5 && item >= 1 && item <= 5) {
        vectorTool_ = item;
        openTool(kVectorTools[item - 1]);
    } else if (button == 7 && item >= 1 && item <= 4) {
        modelButton(static_cast<ModelButtonKind>(item));
    }
}

// Serves the face of button 7, with no kind given, and its drop-down items, with one. Answering
// anything but Yes leaves the open model, the remembered kind and the picture as they were.
void frmMain::modelButton(std::optional<ModelButtonKind> chosen) {
    Module1& m = module1();
    if (m.modelRunning()) {
        if (platform().messageBox(kCloseCurrentQuestion, MessageButtons::YesNo, MessageIcon::None,
                                  kCloseCurrentTitle) != Answer::Yes)
            return;
        // A model closed while the question waited needs no closing.
        if (m.modelRunning()) m.CurrentModelForm->unloadModel();
    }
    // Stored only after the question, so a declined change does not alter what the next plain
    // click starts.
    if (chosen) modelKind_ = *chosen;
    // Asks again only when the model window refused to close.
    startModel(modelKind_);
    if (chosen) {
        const bool timeStep = *chosen == ModelButtonKind::LinearTimeStep || *chosen == ModelButtonKind::NonLinearTimeStep;
        // Button 7 shows picture 8 for the two time-step kinds and 7 for the single ones. A plain
        // click does not change the kind, so the picture can stay.
        setButtonPicture(7, timeStep ? 8 : 7);
    }
}

}  // namespace vorda
