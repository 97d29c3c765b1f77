/*
 * Runs the window in which a model is put together from factor rows, constraints, a title and a
 * palette, then saved, loaded or handed to the generator. Rows sit in rows_ at their own number,
 * starting at 1; loadfac and unloadfac create and delete them and keep FactorRowCount, the count
 * label, the spinner and the shared FactorFolders in step. Grids picked in a dialog, chosen from a
 * row's list or named in a model file pass CheckModelRaster before they are kept. Form_Load sets
 * up the state and the first row, and Form_Unload decides whether the window may close. Hooks such
 * as createRowControls and copyRow let a derived window add its own controls to a row.
 */
#include "app/builder/ModelBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <exception>
#include <optional>

#include "app/builder/BuilderWidgets.h"
#include "app/builder/ModelFileDialogs.h"
#include "app/builder/frmRA.h"
#include "app/mapgen/GeneratorHandOff.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/LayerChecks.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PaletteChoice.h"
#include "app/shell/modLBScrl.h"
#include "app/shell/QtText.h"
#include "core/builder/FactorRows.h"
#include "core/builder/FileListing.h"
#include "core/builder/ModelFile.h"
#include "core/builder/ReadAll.h"
#include "core/shell/FileNames.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kCaption = QStringLiteral("Build a Model");
const QString kSaveChanges = QStringLiteral("Save Changes?");
const QString kCloseModel = QStringLiteral("Close Model");
// Tops in twips, indexed by the slot given to addSideButton, so slots run from 0 to 3.
constexpr int kSideButtonTops[] = {1200, 1800, 2280, 2760};


// rowName("FList", 3) gives FList(3).
QString rowName(const char* name, int fn) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(fn); }

QStringList qList(const std::vector<std::string>& names) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& n : names) list << qs(n);
    return list;
}

// Grows the shared list as needed, so a row number from 0 up gets a slot. The reference holds only
// until the list grows again, so it should be used at once and not kept.
std::string& factorFolder(int i) {
    std::vector<std::string>& folders = module1().FactorFolders;
    if (static_cast<int>(folders.size()) <= i) folders.resize(static_cast<size_t>(i) + 1);
    return folders[static_cast<size_t>(i)];
}

// The read-all sequence reaches the builder through this.
class BuilderReadAll final : public ReadAllTarget {
public:
    explicit BuilderReadAll(ModelBuilder& builder) : b_(builder) {}
    bool modelChanged() const override { return b_.ModelChanged; }
    // clrFrm leaves one empty row behind, so row 1 has to be removed as well to reach zero rows.
    void clearToNoRows() override {
        b_.clrFrm();
        b_.unloadfac(1);
    }
    int factorRowCount() const override { return b_.FactorRowCount; }
    ReadAllCheck checkFactor(const std::string& path) override {
        return converted(CheckModelRaster(qs(path), LayerCheckKind::FactorSilent, 0));
    }
    ReadAllCheck checkConstraint(const std::string& path) override {
        return converted(CheckModelRaster(qs(path), LayerCheckKind::ConstraintSilent, 0));
    }
    void addFactorRow(const std::string& folder, const std::string& name) override {
        // loadfac comes first because it points the new row at the root folder, which the lines
        // below replace. The folder is stored before setlist, which can throw; the name survives
        // the new list because fillRowList puts the shown text back.
        const int n = b_.FactorRowCount + 1;
        b_.loadfac(n);
        b_.setRowFileName(n, qs(name));
        factorFolder(n) = folder;
        try {
            b_.setlist(qs(folder + name), n);
        } catch (const UserError&) {
            // The row keeps the list it was created with; its file and folder are set.
        }
    }
    void addConstraint(const std::string& path) override { b_.addConstraint(qs(path)); }
    ReadAllAnswer ask(std::string_view question, std::string_view title) override {
        switch (platform().messageBox(QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())),
                                      MessageButtons::YesNoCancel, MessageIcon::None,
                                      QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())))) {
        case Answer::Yes: return ReadAllAnswer::Yes;
        case Answer::No: return ReadAllAnswer::No;
        // Any answer other than Yes or No counts as Cancel.
        default: return ReadAllAnswer::Cancel;
        }
    }
    void showMessage(std::string_view text) override {
        platform().messageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    static ReadAllCheck converted(LayerCheckResult result) {
        switch (result) {
        case LayerCheckResult::Accepted: return ReadAllCheck::Passed;
        case LayerCheckResult::AlreadyEntered: return ReadAllCheck::AlreadyLoaded;
        default: return ReadAllCheck::Failed;
        }
    }
    ModelBuilder& b_;
};

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

ModelBuilder::ModelBuilder(const QString& name, const BuilderLayout& layout, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      layout_(layout) {
    // The object name also steers behaviour: cmdOk_Click compares it with frmBuildC to choose the
    // kind of generator.
    setObjectName(name);
    setWindowTitle(kCaption);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Slot 0 is a placeholder without a frame, which lets a row's number serve as its index.
    rows_.resize(1);
    buildCommonControls(layout);
}

ModelBuilder::~ModelBuilder() {
    // Destroyed without its close (program end, a test): the model is no longer reachable.
    Module1& m = module1();
    // Cleared only if it still points here, since another model window may have become the current
    // one.
    if (m.CurrentModelForm == this) m.CurrentModelForm = nullptr;
}

void ModelBuilder::buildCommonControls(const BuilderLayout& layout) {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(layout.width), twipsToPixels(layout.height));
    setCentralWidget(client);
    // Ties the window to the size its contents ask for, so the user cannot resize it. The call is
    // qualified because the parameter named layout hides the member function.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);

    mFile = menuBar()->addMenu(QStringLiteral("&File"));
    mFile->setObjectName(QStringLiteral("mFile"));
    mTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mTools->setObjectName(QStringLiteral("mTools"));
    mNew = addMenuItem(mFile, "mNew", QStringLiteral("New"), {}, [this] { mNew_Click(); });
    mOpen = addMenuItem(mFile, "mOpen", QStringLiteral("Open"), {}, [this] { mOpen_Click(); });
    mSave = addMenuItem(mFile, "mSave", QStringLiteral("Save"), {}, [this] { mSave_Click(); });
    mExit = addMenuItem(mFile, "mExit", QStringLiteral("E&xit"), {}, [this] { mExit_Click(); });

    auto frame = [client](const char* name, const QString& title, const QRect& twips) {
        // A bold caption; what the frame holds keeps the window's font (see regularFont).
        auto* box = bold(new QGroupBox(title, client));
        box->setObjectName(QLatin1String(name));
        box->setGeometry(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
                         twipsToPixels(twips.height()));
        return box;
    };
    // The handler is a member pointer called on this window, so a virtual one runs the derived
    // window's version.
    auto button = [this](QWidget* parent, const char* name, const QString& caption, const QRect& twips,
                         void (ModelBuilder::*handler)()) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        connect(b, &QPushButton::clicked, this,
                handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return b;
    };
    auto label = [](QWidget* parent, const char* name, const QString& caption, const QRect& twips) {
        auto* l = new QLabel(caption, parent);
        if (name) l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        return l;
    };

    // Factors: the rows' scroll bar and the side panel; the rows themselves come and go.
    fraFactors = frame("fraFactors", QStringLiteral("Factors:"), layout.factorsFrame);
    FScrl = new QScrollBar(Qt::Vertical, fraFactors);
    FScrl->setObjectName(QStringLiteral("FScrl"));
    FScrl->setGeometry(twipsRect(layout.scrollBar.x(), layout.scrollBar.y(), layout.scrollBar.width(),
                                 layout.scrollBar.height()));
    // A range of 1 to 1 leaves nothing to scroll until lblfnum_Change raises the maximum.
    FScrl->setRange(1, 1);
    FScrl->setValue(1);
    FScrl->setPageStep(1);
    FScrl->setFocusPolicy(Qt::NoFocus);
    connect(FScrl, &QScrollBar::valueChanged, this, handlerSlot("FScrl_Change", [this] { FScrl_Change(); }));

    fraSide = new QFrame(layout.sidePanelInFactors ? static_cast<QWidget*>(fraFactors) : client);
    fraSide->setObjectName(QStringLiteral("fraSide"));
    fraSide->setGeometry(twipsRect(layout.sidePanel.x(), layout.sidePanel.y(), layout.sidePanel.width(),
                                   layout.sidePanel.height()));
    lblNumFac = label(fraSide, "lblNumFac", QStringLiteral("Number of Factors:"),
                      {60, 240, layout.sidePanel.width() - 60, 255});
    // Right-aligned so that its right edge sits beside the spinner however many digits it shows.
    lblfnumLabel = label(fraSide, "lblfnum", QStringLiteral("1"), {layout.countLeft - 300, 720, 495, 255});
    // The label starts 300 twips left of countLeft and is 495 wide, so the number ends at
    // countLeft + 195.
    lblfnumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fchng = new SpinButton(fraSide);
    fchng->setObjectName(QStringLiteral("fchng"));
    fchng->setGeometry(twipsRect(layout.spinLeft, 480, 255, 615));
    fchng->setRange(0, MaxFactorRows);
    // Set before Change is connected, so building the window does not run the count handler.
    fchng->setValue(1);
    connect(fchng, &SpinButton::SpinUp, this, handlerSlot("fchng_SpinUp", [this] { fchng_SpinUp(); }));
    connect(fchng, &SpinButton::SpinDown, this, handlerSlot("fchng_SpinDown", [this] { fchng_SpinDown(); }));
    connect(fchng, &SpinButton::Change, this, handlerSlot("fchng_Change", [this] { fchng_Change(); }));
    cmdDelFac = addSideButton("cmdDelFac", QStringLiteral("Delete Checked"), 0);
    connect(cmdDelFac, &QPushButton::clicked, this, handlerSlot("cmdDelFac_Click", [this] { cmdDelFac_Click(); }));

    // Constraints.
    fraConstraints =
        frame("fraConstraints", QStringLiteral("Constraints:"),
              {layout.constraintsFrame.x(), layout.constraintsFrame.y(), 3855, 1395});
    CFLList = new QListWidget(fraConstraints);
    CFLList->setObjectName(QStringLiteral("CFL"));
    CFLList->setGeometry(twipsRect(120, 240, 2415, 1035));
    CFLList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CmdSrchC = button(fraConstraints, "CmdSrchC", QStringLiteral("Add"), {2640, 240, 1095, 375},
                      &ModelBuilder::CmdSrchC_Click);
    CmdRemoveC = button(fraConstraints, "CmdRemoveC", QStringLiteral("Remove"), {2640, 660, 1095, 375},
                        &ModelBuilder::CmdRemoveC_Click);
    DCC = new ColorBox(fraConstraints);
    DCC->setObjectName(QStringLiteral("DCC"));
    DCC->setGeometry(twipsRect(2640, 1080, 255, 255));
    connect(DCC, &ColorBox::Click, this, handlerSlot("DCC_Click", [this] { DCC_Click(); }));
    label(fraConstraints, "lblColor", QStringLiteral("- Color"), {2955, 1080, 735, 255});

    // File properties.
    fraProperties = frame("fraProperties", QStringLiteral("File Properties:"),
                          {layout.propertiesFrame.x(), layout.propertiesFrame.y(), 3255, 1395});
    label(fraProperties, "lblTitle", QStringLiteral("Title:"), {120, 285, 675, 255});
    txtTitle = new QLineEdit(fraProperties);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(twipsRect(810, 240, 2325, 315));
    label(fraProperties, "lblPalette", QStringLiteral("Palette:"), {120, 675, 675, 255});
    txtPal = new QLineEdit(QStringLiteral("Default"), fraProperties);
    txtPal->setObjectName(QStringLiteral("txtPal"));
    txtPal->setGeometry(twipsRect(810, 630, 1965, 315));
    // Connected after the starting text is in, because txtPal_Change needs PicPP, which is created
    // further down. Form_Load calls the handler once to draw the first palette.
    connect(txtPal, &QLineEdit::textChanged, this, handlerSlot("txtPal_Change", [this] { txtPal_Change(); }));
    cmdLP = button(fraProperties, "cmdLP", QStringLiteral("..."), {2835, 630, 300, 315}, &ModelBuilder::cmdLP_Click);
    PicPP = new PaletteStrip(fraProperties);
    PicPP->setObjectName(QStringLiteral("PicPP"));
    PicPP->setGeometry(twipsRect(120, 1035, 3015, 240));

    // Buttons.
    fraButtons = frame("fraButtons", QString(), {layout.buttonFrame.x(), layout.buttonFrame.y(), 2655, 1395});
    cmdSave = button(fraButtons, "cmdSave", QStringLiteral("&Save"), {120, 210, 1155, 345},
                     &ModelBuilder::cmdSave_Click);
    cmdLoad = button(fraButtons, "cmdLoad", QStringLiteral("&Load"), {1380, 210, 1155, 345},
                     &ModelBuilder::cmdLoad_Click);
    cmdClose = button(fraButtons, "cmdClose", QStringLiteral("E&xit"), {120, 600, 1155, 345},
                      &ModelBuilder::cmdClose_Click);
    cmdOk = button(fraButtons, "cmdOk", QStringLiteral("&OK"), {1380, 600, 1155, 345}, &ModelBuilder::cmdOk_Click);
    cmdOk->setDefault(true);
    cmdHelp = button(fraButtons, "cmdHelp", QStringLiteral("&Help"), {120, 990, 1155, 345},
                     &ModelBuilder::cmdHelp_Click);
    prog = new QProgressBar(fraButtons);
    prog->setObjectName(QStringLiteral("prog"));
    prog->setGeometry(twipsRect(1380, 1035, 1155, 255));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
}

QFont ModelBuilder::regularFont() const {
    // Every attribute the frames change is set, so that none is inherited from a bold frame.
    QFont f = font();
    f.setBold(false);
    f.setPointSize(8);
    return f;
}

// The button comes back unconnected; the caller attaches the click handler, as is done for
// cmdDelFac.
QPushButton* ModelBuilder::addSideButton(const char* name, const QString& caption, int slot) {
    auto* b = new QPushButton(caption, fraSide);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twipsRect(120, kSideButtonTops[slot], layout_.sideButtonWidth, 375));
    return b;
}

QAction* ModelBuilder::addMenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                                   std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // The handler goes to handlerSlot under the action's name plus _Click, so mNew becomes
    // mNew_Click.
    connect(action, &QAction::triggered, this, handlerSlot(std::string(name) + "_Click", std::move(handler)));
    return action;
}

void ModelBuilder::placeRowControl(QWidget* control, const FactorRowControls& row, const char* name, int fn,
                                   const QRect& twips) {
    control->setParent(row.FrFac);
    control->setObjectName(rowName(name, fn));
    control->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // setParent hides a widget, and one added to a parent already on screen stays hidden until it
    // is shown.
    control->show();
}

void ModelBuilder::centreOnScreen() {
    if (QScreen* screen = this->screen()) {
        // Uses the frame with its title bar and the screen area free of task bars, so the whole
        // window is centred in the usable space.
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

// --- Start-up and close ----------------------------------------------------------------------------

void ModelBuilder::Form_Load() {
    Module1& m = module1();
    // What the frames hold is written in the regular font unless it was given a font of its own.
    for (QGroupBox* box : {fraFactors, fraConstraints, fraProperties, fraButtons})
        for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(regularFont());

    modelWindowOpened(*this);
    onLoadStart();
    ModelChanged = false;
    m.ReferenceHeader = {};
    // Reset before loadfac(1), which raises the count and takes the first row's caption from it.
    FactorRowCount = 0;
    // Two entries: the unused slot 0 and the slot for row 1.
    m.FactorFolders.assign(2, std::string());

    // The root folder must be set before the first row is made: it fills rootFiles_, which loadfac
    // copies into the row's list.
    setRootFolder(workingDirectory());
    loadfac(1);
    refreshlists();
    onRowsReady();

    DCC->setColor(m.Settings.ConstraintColor);
    onLoadEnd();
    fchng->setFocus();
    txtPal_Change();
}

// Returns false to keep the window open. With unsaved changes, Cancel keeps it open, No drops the
// changes, and Yes closes only if the save succeeds. Once a close has gone through, unloaded_ lets
// later calls return true without asking or cleaning up again.
bool ModelBuilder::Form_Unload() {
    if (unloaded_) return true;
    if (ModelChanged) {
        const Answer answer = platform().messageBox(kSaveChanges, MessageButtons::YesNoCancel, MessageIcon::None,
                                                    kCloseModel);
        if (answer == Answer::Cancel) return false;
        // A save that was cancelled or failed keeps the builder open: closing now would throw away
        // the model the user just asked to keep.
        if (answer == Answer::Yes && !saveModel()) return false;
    }
    unloadGenerator();
    onUnload();
    unloaded_ = true;
    modelWindowClosed(*this);
    return true;
}

void ModelBuilder::closeEvent(QCloseEvent* event) { event->setAccepted(Form_Unload()); }

// close() goes through closeEvent and so through Form_Unload, where the user can still refuse;
// false tells the caller that the model stays open.
bool ModelBuilder::unloadModel() {
    if (unloaded_) return true;
    return close();
}

void ModelBuilder::cmdClose_Click() { close(); }
void ModelBuilder::mExit_Click() { close(); }

// --- Seams ------------------------------------------------------------------------------------------

bool ModelBuilder::saveModel() {
    // The change mark falls only after saveModelFile reports success, so after a cancelled save
    // the next close asks again.
    if (!saveModelFile(modelFile())) return false;
    ModelChanged = false;
    return true;
}

void ModelBuilder::showReadAll() {
    // The dialog reaches this builder through the callback. It is a local that ends before this
    // method returns, so the captured this outlives it.
    frmRA dialog([this](const ReadAllSelection& selection) { return readAll(selection); }, workingDirectory());
    dialog.showModalOver(this);
}

// The qualifier picks the free function; without it the name would mean this method, which would
// call itself without end.
void ModelBuilder::unloadGenerator() { vorda::unloadGenerator(); }

void ModelBuilder::RA() { showReadAll(); }

void ModelBuilder::cmdSave_Click() { saveModel(); }
void ModelBuilder::mSave_Click() { cmdSave_Click(); }
void ModelBuilder::cmdLoad_Click() { loadModel(QString()); }
void ModelBuilder::mOpen_Click() { loadModel(QString()); }
void ModelBuilder::cmdReadAll_Click() { mRA_Click(); }
void ModelBuilder::mRA_Click() { showReadAll(); }

void ModelBuilder::cmdOk_Click() {
    // A palette that fails the check stops here, before the window is disabled or a row mark is
    // touched.
    if (!checkModelPalette(txtPal->text())) return;
    setEnabled(false);
    // Empty rows are marked for "Delete Checked", rows holding a grid unmarked, whatever the user had marked.
    bool anyFactor = false;
    for (int i = 1; i <= FactorRowCount; ++i) {
        if (!hasRow(i)) continue;
        const bool empty = FList(i).isEmpty();
        rows_[static_cast<size_t>(i)].FCkBox->setChecked(empty);
        anyFactor = anyFactor || !empty;
    }
    // Without a single grid, every row has just been marked. The marks come off again, or the next
    // Delete Checked would remove all the rows.
    if (!anyFactor) {
        for (int i = 1; i <= FactorRowCount; ++i)
            if (hasRow(i)) rows_[static_cast<size_t>(i)].FCkBox->setChecked(false);
        platform().messageBox(QStringLiteral("You Must Enter at Least One Factor!"));
        setEnabled(true);
        return;
    }
    // Uses the ordinary Delete Checked path to drop the empty rows and close the gaps. With grids
    // in rows 1 and 3 and nothing in row 2, the grid of row 3 ends up in row 2.
    cmdDelFac_Click();
    ModelChanged = false;
    const GeneratorKind kind =
        objectName() == QLatin1String("frmBuildC") ? GeneratorKind::NonLinear : GeneratorKind::Linear;
    // The generator's load yields as it reads the factors: a close of the model meanwhile waits for it.
    longWork().run({.name = "cmdOk_Click", .window = this},
                   [&] { handOffToGenerator(*this, kind, {txtTitle->text(), txtPal->text(), DCC->color(), prog}); });
}

ReadAllResult ModelBuilder::readAll(const ReadAllSelection& selection, ReadAllStart start) {
    BuilderReadAll target(*this);
    const ReadAllResult result = runReadAll(selection, target, start);
    SetListHScroll(*CFLList);
    return result;
}

// --- Model file --------------------------------------------------------------------------------------

ModelFile ModelBuilder::modelFile() const {
    ModelFile m;
    m.kind = modelKind();
    m.rootFolder = ss(rootFolder_);
    m.pattern = ss(filePattern_);
    const std::vector<std::string>& folders = module1().FactorFolders;
    // Relies on the rows being numbered 1 to FactorRowCount without gaps. A row without a file is
    // written with an empty name. The folder is looked up with a bounds check, because
    // factorFolder would grow the shared list from a const method.
    for (int i = 1; i <= FactorRowCount; ++i) {
        ModelFactor f;
        if (static_cast<size_t>(i) < folders.size()) f.folder = folders[static_cast<size_t>(i)];
        f.fileName = ss(FList(i));
        describeFactor(i, f);
        m.factors.push_back(std::move(f));
    }
    for (const QString& c : CFL()) m.constraints.push_back(ss(c));
    m.title = ss(txtTitle->text());
    return m;
}

void ModelBuilder::loadModelFile(const QString& fname) {
    if (fname.isEmpty() && asksBeforeLoad() &&
        platform().messageBox(QString::fromLatin1(kClearForLoadQuestion), MessageButtons::YesNoCancel,
                              MessageIcon::None, QString::fromLatin1(kModelLoadTitle)) != Answer::Yes)
        return;
    // The file is read before the form is cleared, so when no model comes back the current one is
    // left as it was.
    const std::optional<ModelFile> model = readModelFileFor(modelKind(), fname);
    if (!model) return;

    clrFrm();
    // clrFrm keeps one empty row. It must go too, because the loop below starts at loadfac(1),
    // which does nothing for a number already in use.
    unloadfac(1);
    setRootFolder(qs(model->rootFolder));
    setFilePattern(qs(model->pattern));
    // The linear rows list the grids of the model's pattern; the non-linear ones keep theirs.
    if (modelKind() == ModelKind::Linear) setRowFilePattern(qs(model->pattern));
    // n is the next free row, not the factor's position in the file. A refused factor gives its
    // number back, so if the second of three is refused, the third becomes row 2.
    int n = 1;
    for (const ModelFactor& f : model->factors) {
        loadfac(n);
        const QString path = qs(f.path());
        try {
            setlist(path, n);
        } catch (const UserError&) {
            // A folder that cannot be listed leaves the row's list as row creation filled it.
        }
        setRowFileName(n, qs(f.fileName));
        // Replaces the folder that loadfac or setlist stored with the one given in the model file.
        factorFolder(n) = f.folder;
        takeFactorSettings(n, f);
        // A factor without a file name skips the check and stays as an empty row.
        if (!f.fileName.empty() && CheckModelRaster(path, LayerCheckKind::Factor, n) != LayerCheckResult::Accepted) {
            unloadfac(n);
            continue;
        }
        takeCheckedFactor(n, f);
        ++n;
    }
    for (const std::string& c : model->constraints)
        if (CheckModelRaster(qs(c), LayerCheckKind::Constraint, 0) == LayerCheckResult::Accepted) addConstraint(qs(c));
    txtTitle->setText(qs(model->title));
    afterModelLoaded();
    SetListHScroll(*CFLList);
}

// --- Model window members ---------------------------------------------------------------------------

int ModelBuilder::lblfnum() const { return lblfnumLabel->text().toInt(); }

QString ModelBuilder::FList(int i) const {
    return hasRow(i) ? rows_[static_cast<size_t>(i)].FList->currentText() : QString();
}

QStringList ModelBuilder::CFL() const {
    QStringList paths;
    for (int i = 0; i < CFLList->count(); ++i) paths << CFLList->item(i)->text();
    return paths;
}

// The test that guards row access: the number must be at least 1 and its slot must hold a frame.
// unloadfac empties a slot without taking it out, so the size of rows_ alone does not tell which
// rows exist.
bool ModelBuilder::hasRow(int i) const {
    return i >= 1 && i < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(i)].FrFac != nullptr;
}

// at() throws for a number past the end, but the slot of a removed row comes back with null
// controls, so callers test hasRow first where a row may be missing.
const FactorRowControls& ModelBuilder::row(int i) const { return rows_.at(static_cast<size_t>(i)); }
FactorRowControls& ModelBuilder::rowAt(int i) { return rows_.at(static_cast<size_t>(i)); }

// --- Factor rows -------------------------------------------------------------------------------------

void ModelBuilder::setFactorCountCaption(int n) {
    // The label's text is where lblfnum() reads the count from, so it is written before
    // lblfnum_Change runs.
    lblfnumLabel->setText(QString::number(n));
    lblfnum_Change();
}

void ModelBuilder::lblfnum_Change() {
    Module1& m = module1();
    const int n = lblfnum();
    // The reference header is dropped only when neither factor rows nor constraints remain;
    // emptying one of the two keeps it.
    if (n == 0 && CFLList->count() == 0)
        m.ReferenceHeader = {};
    // Slot 0 is unused, so n rows need n + 1 entries: 4 rows make the list 5 long. It is not
    // shortened when rows go.
    if (n >= static_cast<int>(m.FactorFolders.size())) m.FactorFolders.resize(static_cast<size_t>(n) + 1);
    afterCountChanged(n);
    const bool scrolls = n >= FactorRowsShown;
    FScrl->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    // Lowering the maximum below the position moves it, which lays the rows out again.
    FScrl->setMaximum(factorScrollMaximum(n));
}

void ModelBuilder::layOutRow(int fn) {
    if (!hasRow(fn)) return;
    RowFrame* frame = rows_[static_cast<size_t>(fn)].FrFac;
    // The place is worked out afresh from the row number and the scroll position, so repeated
    // scrolling adds up no rounding errors. Rows outside the visible part are hidden.
    const int top = factorRowTop(fn, FScrl->value(), layout_.firstRowTop);
    frame->move(twipsToPixels(600), twipsToPixels(top));
    frame->setVisible(factorRowShown(top));
}

void ModelBuilder::FScrl_Change() {
    for (int i = 1; i <= FactorRowCount; ++i) layOutRow(i);
}

void ModelBuilder::fillRowList(int fn, const QStringList& names) {
    if (!hasRow(fn)) return;
    QComboBox* box = rows_[static_cast<size_t>(fn)].FList;
    // Clearing the box also clears its text, so the text is saved and put back, even if the new
    // list does not contain it. Index -1 undoes the selection of the first entry that comes with
    // filling an empty box. The blocked signals keep FList_Change from marking the model changed.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void ModelBuilder::loadfac(int fn) {
    if (fn < 1 || hasRow(fn)) return;
    if (static_cast<int>(rows_.size()) <= fn) rows_.resize(static_cast<size_t>(fn) + 1);
    ++FactorRowCount;
    beforeRowCreated(fn);
    // Taken after the resize, which can move the rows in memory and leave an earlier reference
    // dangling.
    FactorRowControls& r = rows_[static_cast<size_t>(fn)];

    auto* frame = new RowFrame(fraFactors);
    frame->setFont(regularFont());
    frame->setCaptionFont(regularFont());
    frame->setObjectName(rowName("FrFac", fn));
    // The caption shows the total, which is the row's number when rows are added at the end. When
    // a gap is filled it can differ: with rows 1 and 3 left, making row 2 captions it 3, and
    // movefac then corrects it.
    frame->setCaption(QString::number(FactorRowCount));
    r.FrFac = frame;
    // A new row goes directly below its predecessor, wherever scrolling has put that one; without
    // a predecessor the place follows from the scroll position.
    const int top = hasRow(fn - 1) ? pixelsToTwips(rows_[static_cast<size_t>(fn - 1)].FrFac->y()) + FactorRowSpacing
                                   : factorRowTop(fn, FScrl->value(), layout_.firstRowTop);
    frame->setGeometry(twipsRect(600, top, layout_.rowFrame.width(), layout_.rowFrame.height()));

    r.FileOpen = new QPushButton(QStringLiteral("..."));
    r.FList = new QComboBox;
    r.FList->setEditable(true);
    r.FList->setInsertPolicy(QComboBox::NoInsert);
    // The text changes only by picking a file: typing is refused.
    r.FList->lineEdit()->setReadOnly(true);
    r.FCkBox = new QCheckBox;
    createRowControls(r, fn);
    connect(r.FileOpen, &QPushButton::clicked, this, handlerSlot("FileOpen_Click", [this, fn] { FileOpen_Click(fn); }));
    connect(r.FList, &QComboBox::editTextChanged, this, handlerSlot("FList_Change", [this, fn] { FList_Change(fn); }));
    // activated is raised only by the user's own pick, so names set by the program reach
    // FList_Change but do not start the raster check in FList_Click.
    connect(r.FList, &QComboBox::activated, this, handlerSlot("FList_Click", [this, fn] { FList_Click(fn); }));

    fillRowList(fn, rootFiles_);
    frame->setVisible(factorRowShown(pixelsToTwips(frame->y())));

    setFactorCountCaption(FactorRowCount);
    // The row lists the root folder's files, so its folder starts there. A caller with another
    // folder must set it after loadfac.
    factorFolder(fn) = folderWithSlash(ss(rootFolder_));
    {
        // Blocked because the count caption has just been set; the Change signal would run the
        // same steps a second time.
        const QSignalBlocker block(fchng);
        fchng->setValue(FactorRowCount);
    }
    afterRowCreated(fn);
}

void ModelBuilder::unloadfac(int fn) {
    beforeRowRemoved(fn);
    if (!hasRow(fn)) return;
    FactorRowControls& r = rows_[static_cast<size_t>(fn)];
    delete r.FrFac;  // with every control of the row
    // Emptied at once, because hasRow goes by the frame pointer and the old one is now dangling.
    // Higher rows keep their numbers, so removing a row in the middle leaves a gap that
    // cmdDelFac_Click closes through movefac.
    r = FactorRowControls{};
    --FactorRowCount;
    setFactorCountCaption(FactorRowCount);
    {
        const QSignalBlocker block(fchng);
        fchng->setValue(FactorRowCount);
    }
    afterRowRemoved(fn);
}

void ModelBuilder::movefac(int from, int to) {
    if (!hasRow(from) || hasRow(to)) return;
    // The row is rebuilt under its new number and the old one deleted last, since the name, the
    // folder and the settings are read from it until then. For that short time the count is one
    // too high.
    loadfac(to);
    rows_[static_cast<size_t>(to)].FrFac->setCaption(QString::number(to));
    setRowFileName(to, FList(from));
    // loadfac has already made the slot for the target row, so fetching it does not grow the list
    // and invalidate the source's reference.
    factorFolder(to) = factorFolder(from);
    copyRow(from, to);
    unloadfac(from);
}

void ModelBuilder::refreshlists() {
    const std::string folder = folderWithSlash(ss(rootFolder_));
    for (int i = 1; i < static_cast<int>(rows_.size()); ++i) {
        if (!hasRow(i)) continue;
        // A row holding a file keeps the folder it was taken from: pointing it at the root folder would
        // silently make it another file (or none) of the same name.
        if (!FList(i).isEmpty()) continue;
        fillRowList(i, rootFiles_);
        factorFolder(i) = folder;
    }
}

void ModelBuilder::setRootFolder(const QString& folder) {
    // The root folder is held without trailing "/" (except "/" itself).
    rootFolder_ = qs(folderWithoutSlash(ss(folder)));
    // The pattern stays the same; setting it again is what lists the files of the new folder.
    setFilePattern(filePattern_);
}

void ModelBuilder::setFilePattern(const QString& pattern) {
    filePattern_ = pattern;
    try {
        rootFiles_ = qList(listMatchingFiles(ss(rootFolder_), ss(filePattern_)));
    } catch (const UserError&) {
        // An unreadable folder gives an empty list instead of leaving the files of the previous
        // folder. Rows already on screen are not touched here; refreshlists passes the new list to
        // the empty ones.
        rootFiles_.clear();
    }
}

void ModelBuilder::setRowFileName(int fn, const QString& name) {
    // Signals stay on, unlike in fillRowList, so a different name runs FList_Change and marks the
    // model changed.
    if (hasRow(fn)) rows_[static_cast<size_t>(fn)].FList->setEditText(name);
}

// Splits the path after its last slash: data/soil/a.asc gives the folder data/soil/. A bare file
// name gives an empty folder, which is listed as "." but stored empty. If the listing throws, the
// row has not been changed yet.
void ModelBuilder::setlist(QString fname, int fn) {
    std::string path = ss(fname);
    FixPath(path);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const QStringList names = qList(listMatchingFiles(folder.empty() ? "." : folder, ss(rowFilePattern_)));
    fillRowList(fn, names);
    factorFolder(fn) = folder;
}

// --- Spinner, Delete Checked, clear --------------------------------------------------------------------

void ModelBuilder::fchng_SpinUp() {
    if (FactorRowCount >= MaxFactorRows) return;
    loadfac(FactorRowCount + 1);
    fchng->setValue(FactorRowCount);
}

void ModelBuilder::fchng_SpinDown() {
    if (FactorRowCount == 0) return;
    // Removes the row with the highest number, whatever it holds and without asking. Going down to
    // zero rows is allowed.
    unloadfac(FactorRowCount);
    fchng->setValue(FactorRowCount);
}

// Changes the label and what depends on it; rows are neither created nor deleted here.
void ModelBuilder::fchng_Change() { setFactorCountCaption(fchng->value()); }

void ModelBuilder::cmdDelFac_Click() {
    const bool noted = beforeDeleteChecked();
    // Taken before the loop, because unloadfac lowers FactorRowCount and the last rows would
    // otherwise not be looked at.
    const int n = FactorRowCount;
    std::vector<bool> kept(static_cast<size_t>(n) + 1, false);
    for (int i = 1; i <= n; ++i) {
        if (hasRow(i) && rows_[static_cast<size_t>(i)].FCkBox->isChecked())
            unloadfac(i);
        else
            kept[static_cast<size_t>(i)] = hasRow(i);
    }
    // The order of the moves matters, as movefac does nothing while its target is occupied. With 4
    // rows and row 2 checked, 3 must move to 2 before 4 can move to 3.
    for (const RowMove& move : compactionMoves(kept)) movefac(move.from, move.to);
    {
        const QSignalBlocker block(fchng);
        fchng->setValue(FactorRowCount);
    }
    // Called directly, because the blocked spinner raised no Change.
    setFactorCountCaption(fchng->value());
    // Moved rows were placed relative to their neighbours, so all of them are laid out again from
    // the scroll position.
    FScrl_Change();
    afterDeleteChecked(noted);
}

void ModelBuilder::mNew_Click() {
    if (platform().messageBox(QStringLiteral("Are you sure you want to clear the form?"), MessageButtons::YesNoCancel,
                              MessageIcon::None, QStringLiteral("Clear Form")) == Answer::Yes)
        clrFrm();
}

void ModelBuilder::clrFrm() {
    Module1& m = module1();
    DCC->setColor(0);
    m.ReferenceHeader = {};
    CFLList->clear();
    txtTitle->clear();
    // Ends with exactly one row: made if there is none, otherwise the one left after removing from
    // the last row down to row 2.
    if (FactorRowCount == 0)
        loadfac(1);
    else
        for (int i = FactorRowCount; i >= 2; --i) unloadfac(i);
    // Row 1 is kept, not rebuilt, so its settings and file name have to be reset by hand.
    resetFirstRow();
    setRowFileName(1, QString());
    afterClear();
    {
        const QSignalBlocker block(fchng);
        fchng->setValue(1);
    }
    fchng_Change();
    fchng->setFocus();
    // Cleared after the rows are reset, because emptying a file name runs FList_Change, which
    // marks the model changed.
    ModelChanged = false;
    SetListHScroll(*CFLList);
}

// --- Factor files --------------------------------------------------------------------------------------

void ModelBuilder::FileOpen_Click(int index) {
    if (!hasRow(index)) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Load Factor");
    // With a pattern of *.asc this gives *.asc|*.asc.
    request.filter = filePattern_ + QLatin1Char('|') + filePattern_;
    request.fileName = workingDirectory() + QStringLiteral("*.asc");
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    std::string path = ss(*chosen);
    FixPath(path);
    if (CheckModelRaster(qs(path), LayerCheckKind::Factor, index) != LayerCheckResult::Accepted) return;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    QStringList names;
    try {
        names = qList(listMatchingFiles(folder.empty() ? "." : folder, ss(rowFilePattern_)));
    } catch (const UserError&) {
        return;  // the row keeps its file and folder
    }
    // The row is altered only now that the check and the listing have succeeded, so a refused file
    // leaves it whole. The name goes in before the list, because fillRowList keeps the text it
    // finds.
    setRowFileName(index, qs(path.substr(slash == std::string::npos ? 0 : slash + 1)));
    fillRowList(index, names);
    factorFolder(index) = folder;
    rowFileChosen(index);
}

void ModelBuilder::FList_Click(int index) {
    if (!hasRow(index)) return;
    const QString path = qs(factorFolder(index)) + FList(index);
    // The box already shows the pick, so a refused grid is taken back by clearing the name; the
    // row keeps its folder and list. rowFileChosen runs in both cases.
    if (CheckModelRaster(path, LayerCheckKind::Factor, index) != LayerCheckResult::Accepted)
        setRowFileName(index, QString());
    rowFileChosen(index);
}

void ModelBuilder::FList_Change(int) { markChanged(); }

// --- Constraints -----------------------------------------------------------------------------------------

void ModelBuilder::CmdSrchC_Click() {
    const std::optional<QString> chosen = chooseConstraintFile(constraintFileNamePattern());
    if (!chosen) return;
    markChanged();
    // A duplicate is found by the exact text of the path, so the same file written another way is
    // not caught by this test.
    if (refusesListedConstraint() && CFL().contains(*chosen)) {
        platform().messageBox(QStringLiteral("Constraint Already Added"));
        return;
    }
    if (CheckModelRaster(*chosen, LayerCheckKind::Constraint, 0) != LayerCheckResult::Accepted) return;
    addConstraint(*chosen);
}

void ModelBuilder::addConstraint(const QString& path) {
    CFLList->addItem(path);
    SetListHScroll(*CFLList);
}

void ModelBuilder::CmdRemoveC_Click() {
    if (CFLList->count() == 0) return;
    const QString title = QStringLiteral("Remove Constraints");
    if (!CFLList->selectedItems().isEmpty()) {
        if (platform().messageBox(QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?"),
                                  MessageButtons::YesNoCancel, MessageIcon::None, title) != Answer::Yes)
            return;
        // Goes from the end, because taking an item out shifts the later ones down. takeItem also
        // hands over ownership, so the item has to be deleted here.
        for (int i = CFLList->count() - 1; i >= 0; --i)
            if (CFLList->item(i)->isSelected()) delete CFLList->takeItem(i);
        SetListHScroll(*CFLList);
        return;
    }
    if (platform().messageBox(QStringLiteral("No Constraints Selected, Clear All?"), MessageButtons::YesNo,
                              MessageIcon::None, title) == Answer::Yes)
        CFLList->clear();
}

void ModelBuilder::DCC_Click() {
    if (const std::optional<int> color = platform().chooseColor(DCC->color(), QStringLiteral("Constraint Color")))
        DCC->setColor(*color);
}

// --- Root folder ----------------------------------------------------------------------------------------

void ModelBuilder::mSetRoot_Click() {
    const std::optional<QString> answer =
        platform().inputBox(QStringLiteral("New Root Directory:"), std::nullopt, rootFolder_);
    // A blank answer is treated like Cancel, so the root folder cannot be emptied this way.
    if (!answer || answer->trimmed().isEmpty()) return;
    const QString folder = answer->trimmed();
    // Checked before anything is stored, so a wrong path leaves the old root folder and its list
    // in use.
    if (!platform().fileSystem().folderExists(folder)) {
        platform().messageBox(QStringLiteral("The Specified Path Does Not Exist"));
        return;
    }
    setRootFolder(folder);
    refreshlists();
}

// --- Palette --------------------------------------------------------------------------------------------

void ModelBuilder::cmdLP_Click() {
    // Setting the text raises textChanged, so txtPal_Change redraws the strip without a call from
    // here.
    if (const std::optional<QString> chosen = SelectPaletteFile(defaultPalettePath())) txtPal->setText(*chosen);
}

void ModelBuilder::txtPal_Change() {
    // Runs at each edit of the box, so a half-typed name goes through resolvePalettePath as well.
    PicPP->showPaletteFile(resolvePalettePath(ss(txtPal->text()), ss(defaultPalettePath())));
}

}  // namespace vorda
