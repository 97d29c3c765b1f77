/*
 * Assembles up to four sequences of ASCII grid maps into one video, each frame showing the
 * sequences side by side in a 2 x 2 matrix. The entries in steps_ are the data and the list
 * widgets only display them, so handlers change steps_ first and then call showSteps. Sequences
 * are numbered from 1, slot 0 being spare, and CurrentSequence is 0 while there is none. The frame
 * count fixes the length of the lists, and the first accepted map fixes the size for the others.
 * Writing checks all settings, draws each frame to a bitmap, passes the bitmaps to the AVI writer
 * and deletes them.
 */
#include "app/animation/frmAVI.h"

#include "app/builder/BuilderWidgets.h"
#include "app/rastertools/ToolWindow.h"
#include "app/shell/AviFrameFiles.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ListSelection.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PaletteChoice.h"
#include "app/shell/QtText.h"
#include "app/shell/modLBScrl.h"
#include "core/animation/MapSeriesFrames.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/timestep/StepLists.h"
#include "core/viewer/MapImage.h"
#include "platform/AvailableMemory.h"
#include "platform/AviWriter.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorda {

namespace {

// The key codes lstTSFF_KeyDown understands. They differ from Qt's own, so eventFilter translates
// Qt::Key_Delete and Qt::Key_Backspace before calling it.
constexpr int kKeyDelete = 46;
constexpr int kKeyBackspace = 8;
// The starting number of each matrix cell, row by row: 1 and 2 on top, 3 and 4 below.
constexpr int kDefaultMatrix[4] = {1, 2, 3, 4};

double val(const QLineEdit& box) { return leadingNumber(ss(box.text())); }

QString labelText(int k) { return QString::number(k); }

// The label of every step is its number, so a list's labels follow from its length alone.
std::vector<std::string> stepNumbers(std::size_t n) {
    // Builds "1" to "n". Passing these to the list operations lets a step without a map show the
    // number of the place it ends up in.
    std::vector<std::string> labels;
    labels.reserve(n);
    for (std::size_t k = 1; k <= n; ++k) labels.push_back(std::to_string(k));
    return labels;
}

// An entry is a map exactly when it differs from the number of its step.
bool isMapEntry(const std::vector<std::string>& list, std::size_t i) {
    // The index counts from 0 and the label from 1: at index 4, "5" is an empty step while "4"
    // would count as a map. An index past the end is no map, so writeFrames may ask for frames
    // beyond a list's length.
    return i < list.size() && list[i] != std::to_string(i + 1);
}

// Sets a box's text without raising its change handling.
void setQuietly(QLineEdit& box, const QString& text) {
    // The earlier blocking state is put back instead of plain false, so a caller that had already
    // blocked the box keeps it blocked.
    const bool blocked = box.blockSignals(true);
    box.setText(text);
    box.blockSignals(blocked);
}

}  // namespace

// Builds the controls first, connects them afterwards and sets the starting folder and palette
// last, so that texts given during construction run no handlers. The window flags leave a title
// bar with close and minimize but no maximize button.
frmAVI::frmAVI(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmAVI"));
    setWindowTitle(QStringLiteral("Generate .AVI Files"));

    // Sequences and frame settings.
    auto* fraSequences = named(new QGroupBox(QStringLiteral("Sequences"), this), "fraSequences");
    lstF = named(new QListWidget(fraSequences), "lstF");
    lstF->setSelectionMode(QAbstractItemView::SingleSelection);
    lstF->setMaximumWidth(60);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), fraSequences), "cmdAdd");
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), fraSequences), "cmdRemove");
    auto* sequences = new QGridLayout(fraSequences);
    sequences->addWidget(lstF, 0, 0, 3, 1);
    sequences->addWidget(cmdAdd, 0, 1);
    sequences->addWidget(cmdRemove, 1, 1);

    auto* fraSettings = named(new QGroupBox(QStringLiteral("Frames"), this), "fraSettings");
    txtNF = named(new QLineEdit(QStringLiteral("0"), fraSettings), "txtNF");
    txtNF->setMaxLength(5);
    txtFPS = named(new QLineEdit(QStringLiteral("1"), fraSettings), "txtFPS");
    txtFPS->setMaxLength(2);
    txtFW = named(new QLineEdit(QStringLiteral("2"), fraSettings), "txtFW");
    txtFW->setMaxLength(2);
    picBC = named(new ColorBox(fraSettings), "picBC");
    picNDC = named(new ColorBox(fraSettings), "picNDC");
    picBC->setColor(0);
    picNDC->setColor(0);
    auto* settings = new QGridLayout(fraSettings);
    settings->addWidget(new QLabel(QStringLiteral("Number of Frames:"), fraSettings), 0, 0);
    settings->addWidget(txtNF, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("Frames/Second:"), fraSettings), 1, 0);
    settings->addWidget(txtFPS, 1, 1);
    settings->addWidget(new QLabel(QStringLiteral("Frame Width:"), fraSettings), 2, 0);
    settings->addWidget(txtFW, 2, 1);
    settings->addWidget(new QLabel(QStringLiteral("Backcolor"), fraSettings), 3, 0);
    settings->addWidget(picBC, 3, 1);
    settings->addWidget(new QLabel(QStringLiteral("NODATA"), fraSettings), 4, 0);
    settings->addWidget(picNDC, 4, 1);

    auto* fraMatrix = named(new QGroupBox(QStringLiteral("Picture/Frame Display Matrix"), this), "fraMatrix");
    auto* matrix = new QGridLayout(fraMatrix);
    for (int c = 0; c < 4; ++c) {
        auto* box = new QLineEdit(labelText(kDefaultMatrix[c]), fraMatrix);
        box->setObjectName(QStringLiteral("txtPFC(%1)").arg(c));
        box->setMaxLength(1);
        box->setFixedWidth(28);
        box->setAlignment(Qt::AlignCenter);
        // The filter lets through only the digits 1 to 4 and a few editing keys, so a cell can
        // otherwise only be empty or hold text set by the program.
        box->installEventFilter(this);
        txtPFC[static_cast<std::size_t>(c)] = box;
        matrix->addWidget(box, c / 2, c % 2);
    }
    auto* note = named(new QLabel(QStringLiteral("Note: Maps Must be Scaled!"), this), "lblNote");

    // Folder browser.
    auto* fraFiles = named(new QGroupBox(QStringLiteral("Maps"), this), "fraFiles");
    Drive1 = named(new DriveListBox(fraFiles), "Drive1");
    Dir1 = named(new DirListBox(fraFiles), "Dir1");
    File = named(new FileListBox(fraFiles, QStringLiteral("*.asc")), "File");
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* files = new QVBoxLayout(fraFiles);
    files->addWidget(Drive1);
    files->addWidget(Dir1);
    files->addWidget(File);

    // Step lists.
    auto* fraSteps = named(new QGroupBox(QStringLiteral("Sequence Steps"), this), "fraSteps");
    auto* stepsLayout = new QGridLayout(fraSteps);
    // Slot 0 is never shown. It supplies the parent and the grid layout for the lists that
    // cmdAdd_Click creates, which all share this layout cell.
    lstTSFF[0] = new QListWidget(fraSteps);
    lstTSFF[0]->setObjectName(QStringLiteral("lstTSFF(0)"));
    lstTSFF[0]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstTSFF[0]->hide();
    stepsLayout->addWidget(lstTSFF[0], 0, 0, 1, 4);
    lstInts = named(new QListWidget(this), "lstInts");
    lstInts->hide();
    // Holds the paths of the frame bitmaps during a write: writeFrames fills it, the AVI job reads
    // it and deleteFrames works through it.
    lstDIBList = named(new QListWidget(this), "lstDIBList");
    lstDIBList->hide();
    txtAddPos = named(new QLineEdit(QStringLiteral("1"), fraSteps), "txtAddPos");
    SpMove = named(new SpinButton(fraSteps), "SpMove");
    cmdAddSelected = named(new QPushButton(QStringLiteral("Add Selected"), fraSteps), "cmdAddSelected");
    cmdReadDir = named(new QPushButton(QStringLiteral("Read Directory"), fraSteps), "cmdReadDir");
    cmdFlip = named(new QPushButton(QStringLiteral("Flip"), fraSteps), "cmdFlip");
    cmdReset = named(new QPushButton(QStringLiteral("Reset"), fraSteps), "cmdReset");
    // A layout gives hidden widgets no room, so without a minimum height this row would collapse
    // until a sequence is added.
    stepsLayout->setRowMinimumHeight(0, 220);
    stepsLayout->addWidget(new QLabel(QStringLiteral("Position:"), fraSteps), 1, 0);
    stepsLayout->addWidget(txtAddPos, 1, 1);
    stepsLayout->addWidget(new QLabel(QStringLiteral("Move:"), fraSteps), 1, 2);
    stepsLayout->addWidget(SpMove, 1, 3);
    stepsLayout->addWidget(cmdAddSelected, 2, 0, 1, 2);
    stepsLayout->addWidget(cmdReadDir, 2, 2, 1, 2);
    stepsLayout->addWidget(cmdFlip, 3, 0, 1, 2);
    stepsLayout->addWidget(cmdReset, 3, 2, 1, 2);

    auto* fraPalette = named(new QGroupBox(QStringLiteral("Palette"), this), "fraPalette");
    txtPal = named(new QLineEdit(QStringLiteral("Default"), fraPalette), "txtPal");
    cmdChngP = named(new QPushButton(QStringLiteral("..."), fraPalette), "cmdChngP");
    cmdChngP->setFixedWidth(32);
    PicPP = named(new PaletteStrip(fraPalette), "PicPP");
    PicPP->setMinimumHeight(20);
    auto* paletteLayout = new QGridLayout(fraPalette);
    paletteLayout->addWidget(txtPal, 0, 0);
    paletteLayout->addWidget(cmdChngP, 0, 1);
    paletteLayout->addWidget(PicPP, 1, 0, 1, 2);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    lblProg = named(new QLabel(this), "lblProg");
    cmdWriteAVI = named(new QPushButton(QStringLiteral("Write AVI"), this), "cmdWriteAVI");
    cmdWriteAVI->setDefault(true);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");

    auto* left = new QVBoxLayout;
    left->addWidget(fraSequences);
    left->addWidget(fraSettings);
    left->addWidget(fraMatrix);
    left->addWidget(note);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraSteps, 1);
    right->addWidget(fraPalette);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(fraFiles, 1);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prog, 1);
    bottom->addWidget(lblProg, 1);
    bottom->addWidget(cmdWriteAVI);
    bottom->addWidget(cmdExit);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    // These three boxes are checked when they lose the focus, which eventFilter notices; the
    // matrix cells got the same filter above for their key presses.
    for (QLineEdit* box : {txtNF, txtFPS, txtFW}) box->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, handlerSlot("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(cmdRemove, &QPushButton::clicked, this, handlerSlot("cmdRemove_Click", [this] { cmdRemove_Click(); }));
    connect(lstF, &QListWidget::itemClicked, this, handlerSlot("lstF_Click", [this] { lstF_Click(); }));
    // Connected only now that all four cells exist, because txtPFC_Change reads every cell. Each
    // connection captures its own cell index.
    for (int c = 0; c < 4; ++c)
        connect(txtPFC[static_cast<std::size_t>(c)], &QLineEdit::textChanged, this,
                handlerSlot("txtPFC_Change", [this, c] { txtPFC_Change(c); }));
    connect(Drive1, &DriveListBox::Change, this, handlerSlot("Drive1_Change", [this] { Drive1_Change(); }));
    connect(Dir1, &DirListBox::Change, this, handlerSlot("Dir1_Change", [this] { Dir1_Change(); }));
    connect(File, &FileListBox::DblClick, this, handlerSlot("File_DblClick", [this] { File_DblClick(); }));
    connect(cmdAddSelected, &QPushButton::clicked, this,
            handlerSlot("cmdAddSelected_Click", [this] { cmdAddSelected_Click(); }));
    connect(cmdReadDir, &QPushButton::clicked, this, handlerSlot("cmdReadDir_Click", [this] { cmdReadDir_Click(); }));
    connect(cmdFlip, &QPushButton::clicked, this, handlerSlot("cmdFlip_Click", [this] { cmdFlip_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(SpMove, &SpinButton::SpinUp, this, handlerSlot("SpMove_SpinUp", [this] { SpMove_SpinUp(); }));
    connect(SpMove, &SpinButton::SpinDown, this, handlerSlot("SpMove_SpinDown", [this] { SpMove_SpinDown(); }));
    connect(txtAddPos, &QLineEdit::textChanged, this, handlerSlot("txtAddPos_Change", [this] { txtAddPos_Change(); }));
    connect(txtPal, &QLineEdit::textChanged, this, handlerSlot("txtPal_Change", [this] { txtPal_Change(); }));
    connect(cmdChngP, &QPushButton::clicked, this, handlerSlot("cmdChngP_Click", [this] { cmdChngP_Click(); }));
    connect(picBC, &ColorBox::Click, this, handlerSlot("picBC_Click", [this] { picBC_Click(); }));
    connect(picNDC, &ColorBox::Click, this, handlerSlot("picNDC_Click", [this] { picNDC_Click(); }));
    connect(cmdWriteAVI, &QPushButton::clicked, this, handlerSlot("cmdWriteAVI_Click", [this] { cmdWriteAVI_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    Drive1->setDriveOf(QDir::currentPath());
    Dir1->setPath(QDir::currentPath());
    File->setPath(Dir1->path());
    // The palette box's change handling runs once: the default palette's preview, recorded for slot 1.
    txtPal_Change();
    adjustSize();
    centreOnScreen(*this);
}

// The rows of lstF are the one record of how many sequences exist; slots 1 to this count are in
// use in steps_ and lstTSFF.
int frmAVI::sequenceCount() const { return lstF->count(); }

QStringList frmAVI::stepEntries(int s) const {
    // A copy of one sequence's entries, empty for a number outside 1 to 4.
    QStringList out;
    if (s < 1 || s > 4) return out;
    for (const std::string& entry : steps_[static_cast<std::size_t>(s)]) out << qs(entry);
    return out;
}

// --- Sequences ------------------------------------------------------------------------------------------

void frmAVI::cmdAdd_Click() {
    // Adds a sequence at the end, up to four. Its list starts empty and is filled with step
    // numbers by PadSequences at the end, so it stays empty until a number of frames has been
    // entered.
    const int n = sequenceCount();
    if (n < 4) {
        const int s = n + 1;
        lstF->addItem(labelText(s));
        auto* list = new QListWidget(lstTSFF[0]->parentWidget());
        list->setObjectName(QStringLiteral("lstTSFF(%1)").arg(s));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->hide();
        list->installEventFilter(this);
        // Every sequence list goes into the same grid cell as the placeholder; lstF_Click then
        // shows one of them and hides the rest.
        if (auto* grid = qobject_cast<QGridLayout*>(lstTSFF[0]->parentWidget()->layout()))
            grid->addWidget(list, 0, 0, 1, 4);
        connect(list, &QListWidget::itemClicked, this, handlerSlot("lstTSFF_Click", [this] { lstTSFF_Click(); }));
        connect(list, &QListWidget::itemDoubleClicked, this,
                handlerSlot("lstTSFF_DblClick", [this] { lstTSFF_DblClick(); }));
        lstTSFF[static_cast<std::size_t>(s)] = list;
        steps_[static_cast<std::size_t>(s)].clear();
        lstF->setCurrentRow(s - 1);
        // Called directly, as setCurrentRow raises no itemClicked. It has to come before the
        // palette is set, because it makes the new sequence current and txtPal_Change stores into
        // the current slot.
        lstF_Click();
        // The new sequence gets the default palette.
        if (txtPal->text() == QStringLiteral("Default")) txtPal_Change();
        else txtPal->setText(QStringLiteral("Default"));
    }
    cmdAdd->setEnabled(sequenceCount() < 4);
    PadSequences();
}

// Switches to the sequence chosen in lstF: its step list becomes the visible one and its palette
// path goes into the palette box. Slots without a list are null and skipped.
void frmAVI::lstF_Click() {
    const int row = lstF->currentRow();
    if (row < 0) return;
    CurrentSequence = row + 1;
    for (int s = 1; s <= 4; ++s)
        if (QListWidget* list = lstTSFF[static_cast<std::size_t>(s)]) list->setVisible(s == CurrentSequence);
    const QString path = SequencePalettePaths[static_cast<std::size_t>(CurrentSequence)];
    // Setting the text runs txtPal_Change, which loads the palette into the slot of
    // CurrentSequence. That is why CurrentSequence is changed first; otherwise the path would be
    // recorded for the sequence just left.
    if (txtPal->text() != path) txtPal->setText(path);
}

void frmAVI::cmdRemove_Click() {
    const int row = lstF->currentRow();
    // A list can have a current row that is not selected, so both are required before anything is
    // removed.
    if (row < 0 || !lstF->item(row)->isSelected()) return;
    const int s = row + 1;
    const int n = sequenceCount();
    // Closes the gap so that the numbers stay 1 to n. Removing 2 of 4 copies the steps of 3 into 2
    // and of 4 into 3, and then drops slot 4 with its widget.
    for (int t = s; t < n; ++t) steps_[static_cast<std::size_t>(t)] = steps_[static_cast<std::size_t>(t + 1)];
    steps_[static_cast<std::size_t>(n)].clear();
    delete lstTSFF[static_cast<std::size_t>(n)];
    // The null pointer matters: lstF_Click, showSteps and ClearListSelection use it to recognise a
    // slot without a list.
    lstTSFF[static_cast<std::size_t>(n)] = nullptr;
    // takeItem hands the item over to the caller, so it has to be deleted here. The last row goes,
    // whichever sequence was removed, because the rows are only numbers.
    delete lstF->takeItem(n - 1);
    for (int t = s; t < n; ++t) showSteps(t);
    if (sequenceCount() == 0) {
        // With 0 as current sequence the step handlers return early instead of reaching for a list
        // that is gone.
        CurrentSequence = 0;
        MapSpecs = {0, 0};
    } else {
        // Selects the sequence that moved into the freed place, or the first one if the last was
        // removed: removing 2 of 3 selects 2, removing 3 of 3 selects 1.
        lstF->setCurrentRow(s <= sequenceCount() ? s - 1 : 0);
        lstF_Click();
    }
    // The removed sequence may have held the last maps, in which case maps of another size may be
    // added again.
    ReleaseMapSpecs();
    cmdAdd->setEnabled(sequenceCount() < 4);
}

void frmAVI::PadSequences() {
    // Brings every sequence to the length of labels_. Going from 3 to 5 steps appends "4" and "5",
    // which count as empty steps; going from 5 to 3 drops the last two entries along with maps
    // placed there. Without labels the lists keep their length.
    const std::size_t steps = labels_.size();
    for (int s = 1; s <= sequenceCount(); ++s) {
        std::vector<std::string>& list = steps_[static_cast<std::size_t>(s)];
        for (std::size_t k = list.size() + 1; k <= steps; ++k) list.push_back(labels_[k - 1]);
        while (steps > 0 && steps < list.size()) list.pop_back();
        showSteps(s);
    }
}

// --- Validation ---------------------------------------------------------------------------------------

bool frmAVI::refuse(QLineEdit& box, const char* message) {
    // The message box and setFocus both move the focus. While validating_ is set, eventFilter
    // ignores the resulting focus-out events, which would otherwise start another check and
    // another message. The result is false so that a check can return it directly.
    validating_ = true;
    platform().messageBox(QString::fromLatin1(message));
    box.setFocus();
    validating_ = false;
    return false;
}

// Checks the number of frames together with the frame rate, then rebuilds the step numbers and
// fits all sequences to them. An entry refused by either check returns before labels_ is touched,
// so the step lists stay as they were.
bool frmAVI::txtNF_LostFocus() {
    if (!isNumber(ss(txtNF->text()))) return refuse(*txtNF, "Not a valid number of frames!");
    const double fps = val(*txtFPS);
    if (fps < 1 || fps > 30) return refuse(*txtNF, "Please specify a number of frames/second between 1 and 30");
    const double frames = val(*txtNF);
    labels_.clear();
    lstInts->clear();
    // A fraction is cut off, 3.7 giving the steps 1 to 3, and 0 gives none. The limit of 99999 is
    // the largest whole number the five characters of the box can hold, and writeFrames applies it
    // too.
    for (long long k = 1; k <= frames && k <= 99999; ++k) {
        labels_.push_back(std::to_string(k));
        lstInts->addItem(labelText(static_cast<int>(k)));
    }
    PadSequences();
    return true;
}

// Accepts rates from 1 to 30, both included. The focus handling in eventFilter does not use the
// result, so a refused text stays in the box and the focus returns to it.
bool frmAVI::txtFPS_LostFocus() {
    if (!isNumber(ss(txtFPS->text()))) return refuse(*txtFPS, "Not a valid number of frames per second!");
    const double fps = val(*txtFPS);
    if (fps < 1 || fps > 30) return refuse(*txtFPS, "Please specify a number of frames/second between 1 and 30");
    return true;
}

// Accepts widths from 0 to 20, the same range to which the gap is limited when the layout is made
// for writing.
bool frmAVI::txtFW_LostFocus() {
    if (!isNumber(ss(txtFW->text()))) return refuse(*txtFW, "Not a valid frame width");
    const double width = val(*txtFW);
    if (width < 0 || width > 20) return refuse(*txtFW, "Please specify a frame witdth between 0 and 20");
    return true;
}

// --- Matrix cells -----------------------------------------------------------------------------------------

int frmAVI::NextFreeCellNumber() const {
    // Finds the smallest number no cell shows. Cells 3, 2, 3, 4 give 1; cells 1, 1, 3, 4 give 2,
    // as the first cell raises m to 2 and the new scan finds no 2. Each restart raises m and four
    // cells can match at most four numbers, so the scan ends; with 1 to 4 all in use the result is
    // 5.
    int m = 1;
    for (int c = 0; c < 4; ++c)
        if (txtPFC[static_cast<std::size_t>(c)]->text() == labelText(m)) {
            ++m;
            c = -1;  // scan again from cell 0
        }
    return m;
}

void frmAVI::txtPFC_Change(int index) {
    const QString value = txtPFC[static_cast<std::size_t>(index)]->text();
    // An empty cell is in the middle of being edited and leaves the others alone.
    if (value.size() != 1 || value[0] < QLatin1Char('1') || value[0] > QLatin1Char('4')) return;
    // Keeps the numbers distinct by giving the cell that already had the value the free number.
    // With 1, 2, 3, 4 and a 3 entered in the first cell, 1 is free and goes to the third, so the
    // two swap. setText runs this handler again for that cell, which finds no duplicate and ends.
    // The free number is at most 4 here, because a duplicate leaves no more than three different
    // digits in use.
    for (int c = 0; c < 4; ++c)
        if (c != index && txtPFC[static_cast<std::size_t>(c)]->text() == value)
            txtPFC[static_cast<std::size_t>(c)]->setText(labelText(NextFreeCellNumber()));
}

// --- Palettes and colours ---------------------------------------------------------------------------------

void frmAVI::txtPal_Change() {
    const QString path = qs(resolvePalettePath(ss(txtPal->text()), ss(defaultPalettePath())));
    // Before the first sequence exists the path is recorded for slot 1, the slot that the first
    // added sequence will use.
    const std::size_t slot = static_cast<std::size_t>(CurrentSequence >= 1 ? CurrentSequence : 1);
    if (CheckPaletteFile(ss(path)) == "GOOD") {
        LoadSequencePalette(path);
        SequencePalettePaths[slot] = path;
    } else {
        PicPP->clearStrip();
        // An empty path marks the sequence as having no usable palette, and cmdWriteAVI_Click
        // refuses to write as long as one is empty.
        SequencePalettePaths[slot].clear();
    }
}

void frmAVI::LoadSequencePalette(const QString& path) {
    // Works on a copy of the sequence's colours and stores it only after the read has succeeded,
    // so a file that fails halfway leaves the stored palette unchanged. With no sequence the
    // colours are only shown in the strip.
    Palette colours{};
    if (CurrentSequence >= 1) colours = SequencePalettes[static_cast<std::size_t>(CurrentSequence)];
    try {
        readPaletteEntries(ss(path), colours);
    } catch (const FileReadError&) {
        PicPP->clearStrip();
        return;
    }
    if (CurrentSequence >= 1) SequencePalettes[static_cast<std::size_t>(CurrentSequence)] = colours;
    PicPP->setColors(colours);
}

void frmAVI::cmdChngP_Click() {
    // Putting the choice into the box is enough, as its change handler loads the palette. A
    // cancelled dialog gives no value and changes nothing.
    const std::optional<QString> chosen = SelectPaletteFile(defaultPalettePath());
    if (chosen) txtPal->setText(*chosen);
}

void frmAVI::picBC_Click() {
    // The colour is kept only in the box and read by writeFrames when a write starts; cancelling
    // keeps the old one.
    if (const std::optional<int> c = platform().chooseColor(picBC->color(), QStringLiteral("Backcolor")))
        picBC->setColor(*c);
}

void frmAVI::picNDC_Click() {
    if (const std::optional<int> c = platform().chooseColor(picNDC->color(), QStringLiteral("NODATA Color")))
        picNDC->setColor(*c);
}

// --- Map size ------------------------------------------------------------------------------------------------

bool frmAVI::FitsMapSpecs(const QString& path, bool showMessage) {
    // Tells whether a map may be used with those already chosen. Asking can also set the size:
    // while none is set, the first readable grid defines it. With showMessage false a refused file
    // is passed over silently, which reading a whole folder needs.
    GridHeader header;
    try {
        header = checkGrid(ss(path));
    } catch (const FileReadError& e) {
        // Never taken as a map; named with what is wrong.
        if (showMessage) platform().messageBox(QString::fromStdString(e.what()));
        return false;
    }
    const auto fail = [&] {
        if (showMessage) platform().messageBox(path + QStringLiteral(" Does Not Fit the Current Map Specifications!"));
        return false;
    };
    // Zero rows mean that no size is set. After a first map of 300 x 200 cells, one of 300 x 201
    // is refused until ReleaseMapSpecs clears the size.
    if (MapSpecs[1] == 0) {
        MapSpecs = {header.ncols, header.nrows};
        return true;
    }
    if (header.ncols != MapSpecs[0] || header.nrows != MapSpecs[1]) return fail();
    return true;
}

void frmAVI::ReleaseMapSpecs() {
    // Forgets the map size once no sequence contains a map; a single map in any of them keeps it.
    // Operations that take maps out call this afterwards, so that the next map may have another
    // size.
    for (int s = 1; s <= sequenceCount(); ++s) {
        const std::vector<std::string>& list = steps_[static_cast<std::size_t>(s)];
        for (std::size_t i = 0; i < list.size(); ++i)
            if (isMapEntry(list, i)) return;
    }
    MapSpecs = {0, 0};
}

// --- Folder browser ---------------------------------------------------------------------------------------

void frmAVI::Drive1_Change() { DriveFallback(*Drive1, *Dir1, workingDirectory()); }

void frmAVI::Dir1_Change() { File->setPath(Dir1->path()); }

QString frmAVI::pathInFolder(int fileRow) const {
    std::string path = ss(Dir1->path() + QStringLiteral("/") + File->item(fileRow)->text());
    FixPath(path);
    return qs(path);
}

// --- Step lists -------------------------------------------------------------------------------------------

bool frmAVI::hasStepList() const {
    // The step handlers ask this first. It makes sure that currentSteps() refers to an existing
    // sequence and that there is at least one step to work on.
    return CurrentSequence >= 1 && CurrentSequence <= sequenceCount() &&
           !steps_[static_cast<std::size_t>(CurrentSequence)].empty();
}

// Does not check CurrentSequence itself: with 0 it would return the spare slot, so callers make
// sure that a sequence is current.
std::vector<std::string>& frmAVI::currentSteps() { return steps_[static_cast<std::size_t>(CurrentSequence)]; }

void frmAVI::showSteps(int s) {
    QListWidget* list = lstTSFF[static_cast<std::size_t>(s)];
    if (!list) return;
    const std::vector<std::string>& entries = steps_[static_cast<std::size_t>(s)];
    // The widget is only catching up with steps_, so its signals are held back until the method
    // returns.
    const QSignalBlocker quiet(list);
    // Rebuilding loses the selection and the scroll position, so it is done only when the length
    // has changed. Otherwise just the rows whose text differs are rewritten, which also keeps long
    // lists quick.
    if (list->count() != static_cast<int>(entries.size())) {
        list->clear();
        QStringList items;
        for (const std::string& e : entries) items << qs(e);
        list->addItems(items);
    } else {
        for (int i = 0; i < list->count(); ++i) {
            const QString text = qs(entries[static_cast<std::size_t>(i)]);
            if (list->item(i)->text() != text) list->item(i)->setText(text);
        }
    }
}

std::vector<bool> frmAVI::stepSelection() const {
    // One flag per row of the current list; empty when there is no sequence, where no list exists
    // to ask.
    if (CurrentSequence < 1) return {};
    return rowSelection(*lstTSFF[static_cast<std::size_t>(CurrentSequence)]);
}

void frmAVI::setStepSelection(const std::vector<bool>& selected) {
    // Needs a current sequence, as the list is used without a check. moveSelected, which calls it,
    // has tested hasStepList by then.
    QListWidget* list = lstTSFF[static_cast<std::size_t>(CurrentSequence)];
    const QSignalBlocker quiet(list);
    setRowSelection(*list, selected);
}

void frmAVI::ClearListSelection(int s) {
    if (QListWidget* list = lstTSFF[static_cast<std::size_t>(s)]) {
        const QSignalBlocker quiet(list);
        list->clearSelection();
    }
}

// The step number in the position box, counted from 1. It is not limited to the list, so callers
// compare it with the number of steps before using it as an index.
int frmAVI::position() const { return static_cast<int>(roundToInteger(val(*txtAddPos))); }

void frmAVI::echoPosition() {
    const int k = echoedPosition(stepSelection());
    // Setting the text runs txtAddPos_Change at once, and that clears the list's selection and
    // selects a single step. The flag makes it return first, so a selection of several rows
    // survives a click.
    PositionEcho = true;
    txtAddPos->setText(labelText(k));
    PositionEcho = false;  // also when the box already showed k and raised no change
}

void frmAVI::lstTSFF_Click() {
    if (CurrentSequence < 1) return;
    echoPosition();
}

void frmAVI::txtAddPos_Change() {
    if (PositionEcho) {
        PositionEcho = false;
        return;
    }
    if (!hasStepList()) return;
    const int n = static_cast<int>(currentSteps().size());
    // A position typed by the user replaces the selection: the old one is cleared, the text is
    // limited to the n steps, and the step it names is selected and scrolled into view. If the
    // text gives no index, nothing stays selected.
    ClearListSelection(CurrentSequence);
    const QString text = qs(clampedPositionText(ss(txtAddPos->text()), n)).trimmed();
    // Written back quietly, since an ordinary setText would run this handler again for its own
    // correction.
    if (text != txtAddPos->text()) setQuietly(*txtAddPos, text);
    if (const std::optional<int> index = positionIndex(ss(text), n)) {
        QListWidget* list = lstTSFF[static_cast<std::size_t>(CurrentSequence)];
        const QSignalBlocker quiet(list);
        selectAndShow(*list, *index);
    }
}

void frmAVI::cmdAddSelected_Click() {
    if (!hasStepList()) return;
    QListWidget* list = lstTSFF[static_cast<std::size_t>(CurrentSequence)];
    const long long n = static_cast<long long>(currentSteps().size());
    const long long p = position();
    // k counts the maps placed and last is the step number of the latest one. From position 3, two
    // maps fill steps 3 and 4, leaving k = 2 and last = 3 - 1 + 2 = 4, and the box moves on to 5.
    long long k = 0, last = -1;
    for (int i = 0; i < File->count(); ++i) {
        if (!File->item(i)->isSelected()) continue;
        const QString path = pathInFolder(i);
        // A refused file does not raise k, so the next map takes its place and no gap appears.
        if (!FitsMapSpecs(path, true)) continue;
        // The maps no longer fit into the list. Those already placed stay, and they are shown
        // before the message appears.
        if (p + k > n) {
            showSteps(CurrentSequence);
            SetListHScroll(*list);
            platform().messageBox(QString::fromLatin1(kSelectedMapsExceedMessage));
            return;
        }
        // position() sets no lower bound, so the index is checked before the entry is written.
        if (p + k >= 1) currentSteps()[static_cast<std::size_t>(p + k - 1)] = ss(path);
        ++k;
        last = p - 1 + k;
    }
    showSteps(CurrentSequence);
    // The position moves to the step after the last filled one, if there is one, ready for the
    // next selection. This goes through txtAddPos_Change, which also selects that step.
    if (last + 1 <= n) txtAddPos->setText(QString::number(last + 1));
    SetListHScroll(*list);
}

void frmAVI::cmdReadDir_Click() {
    if (!hasStepList()) return;
    QListWidget* list = lstTSFF[static_cast<std::size_t>(CurrentSequence)];
    std::vector<std::string> paths;
    // Takes every file in the folder, selected or not. The paths are collected before the work
    // starts, which gives the total for the progress bar and makes the fill independent of the
    // file list.
    for (int i = 0; i < File->count(); ++i) paths.push_back(ss(pathInFolder(i)));
    const int count = static_cast<int>(paths.size());
    int tried = 0;
    list->hide();
    StepFill fill;
    const LongWork::Outcome read = longWork().run(
        {.name = "cmdReadDir_Click", .window = this, .atEnd = [list](LongWork::Outcome o) {
             // After a completed read the list is shown further down, once it has been rewritten.
             // Any other outcome has to show it here, because the method returns right after the
             // run.
             if (o != LongWork::Outcome::Done) list->show();
         }},
        [&] {
            fill = fillSteps(currentSteps(), position(), paths, [&](const std::string& path) {
                const bool fits = FitsMapSpecs(qs(path), false);
                // Progress and yield come only with every tenth file tested: with 40 files, the
                // tenth sets the bar to 25. count cannot be 0 here, as a file is being tested.
                if (++tried % 10 == 0) {
                    prog->setValue(100 * tried / count);
                    longWork().yield();
                }
                return fits;
            });
        });
    if (read != LongWork::Outcome::Done) return;
    showSteps(CurrentSequence);
    list->show();
    SetListHScroll(*list);
    if (fill.exceeded) {
        platform().messageBox(QString::fromLatin1(kDirectoryMapsExceedMessage));
        return;
    }
    prog->setValue(100);
}

void frmAVI::File_DblClick() {
    if (!hasStepList()) return;
    const int row = File->currentRow();
    if (row < 0) return;
    const QString path = pathInFolder(row);
    if (!FitsMapSpecs(path, true)) return;
    const long long p = position();
    // Unlike adding several files, an unsuitable position is passed over without a message and the
    // list stays as it was.
    if (p < 1 || p > static_cast<long long>(currentSteps().size())) return;
    currentSteps()[static_cast<std::size_t>(p - 1)] = ss(path);
    showSteps(CurrentSequence);
    SetListHScroll(*lstTSFF[static_cast<std::size_t>(CurrentSequence)]);
}

void frmAVI::lstTSFF_DblClick() {
    if (!hasStepList()) return;
    const std::vector<bool> selected = stepSelection();
    // Looks for the first selected row. With several rows selected that is the one whose map is
    // replaced, and e stays at the size when none is selected.
    std::size_t e = selected.size();
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            e = i;
            break;
        }
    if (e >= selected.size()) return;
    Module1& m = module1();
    FileDialogRequest request;
    // Names the entry as it stands, so the title shows the step number for an empty step and the
    // path for one that has a map.
    request.title = QStringLiteral("Step File for ") + qs(currentSteps()[e]);
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    request.fileName = m.SharedDialogFileName.empty() ? workingDirectory() + QStringLiteral("*.asc")
                                                     : qs(m.SharedDialogFileName);
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    // Remembered before the map is checked, so the next dialog starts from this file even if its
    // size does not fit. The name is kept in module1(), outside this window.
    m.SharedDialogFileName = ss(*chosen);
    if (!FitsMapSpecs(*chosen, true)) return;
    currentSteps()[e] = ss(*chosen);
    showSteps(CurrentSequence);
    SetListHScroll(*lstTSFF[static_cast<std::size_t>(CurrentSequence)]);
}

void frmAVI::lstTSFF_KeyDown(int keyCode) {
    if ((keyCode == kKeyDelete || keyCode == kKeyBackspace) && hasStepList()) {
        // Clearing puts the step numbers back instead of removing rows, as every sequence has to
        // keep one entry per frame.
        clearSteps(currentSteps(), stepNumbers(currentSteps().size()), stepSelection());
        showSteps(CurrentSequence);
        SetListHScroll(*lstTSFF[static_cast<std::size_t>(CurrentSequence)]);
    }
    // The cleared steps may have been the last maps, so the size is looked at again.
    ReleaseMapSpecs();
}

void frmAVI::cmdReset_Click() {
    if (CurrentSequence >= 1 && CurrentSequence <= sequenceCount()) {
        std::vector<std::string>& list = currentSteps();
        // Every step of the current sequence gets its number back. The length stays the same and
        // the other sequences are untouched.
        list = stepNumbers(list.size());
        showSteps(CurrentSequence);
    }
    ReleaseMapSpecs();
}

void frmAVI::cmdFlip_Click() {
    if (!hasStepList()) return;
    // The numbers are passed along because an empty step is recognised by its place: a "1" simply
    // carried to step 5 would be taken for a map.
    flipSteps(currentSteps(), stepNumbers(currentSteps().size()));
    showSteps(CurrentSequence);
}

void frmAVI::moveSelected(bool earlier) {
    if (!hasStepList()) return;
    // A copy that goes into the move and is then put back on the list, so the selection can follow
    // the moved steps and the button can be pressed repeatedly.
    std::vector<bool> selected = stepSelection();
    const std::vector<std::string> labels = stepNumbers(currentSteps().size());
    if (earlier) moveStepsEarlier(currentSteps(), labels, selected);
    else moveStepsLater(currentSteps(), labels, selected);
    showSteps(CurrentSequence);
    // Has to come before echoPosition, which reads the selection from the list to find the
    // position to show.
    setStepSelection(selected);
    echoPosition();
}

void frmAVI::SpMove_SpinUp() { moveSelected(true); }

void frmAVI::SpMove_SpinDown() { moveSelected(false); }

// --- Writing ------------------------------------------------------------------------------------------------

void frmAVI::cmdWriteAVI_Click() {
    // Checks everything that would stop a write, in turn and with one message each, before asking
    // for an output file. Nothing is drawn or written until all checks have passed and a file is
    // chosen.
    const int n = sequenceCount();
    const double frames = val(*txtNF);
    if (n == 0 || frames < 1) {
        platform().messageBox(QStringLiteral("You Have No Frames!"));
        return;
    }
    if (val(*txtFPS) == 0) {
        platform().messageBox(QStringLiteral("You Must Specify a Valid Number of Frames/Second!"));
        return;
    }
    for (int s = 1; s <= n; ++s)
        if (SequencePalettePaths[static_cast<std::size_t>(s)].isEmpty()) {
            platform().messageBox(QStringLiteral("You have not chosen a valid palette for frame %1").arg(s));
            return;
        }
    DisplayMatrix cells{};
    for (int c = 0; c < 4; ++c)
        cells[static_cast<std::size_t>(c)] = static_cast<int>(leadingNumber(ss(txtPFC[static_cast<std::size_t>(c)]->text())));
    // The result is the number of a sequence no matrix cell shows, or 0 if each has one, so a
    // nonzero value is also the number for the message.
    if (const int s = firstSequenceWithoutCell(cells, n)) {
        platform().messageBox(
            QStringLiteral("You Have Not Specified the Picture/Frame Correspondence for Frame %1").arg(s));
        return;
    }
    // The size is set by the first accepted map and cleared with the last, so zeros mean that
    // there is nothing to draw.
    if (MapSpecs[0] <= 0 || MapSpecs[1] <= 0) {
        platform().messageBox(QString::fromLatin1(kNoMapsToWriteMessage));
        return;
    }
    // The gap is limited here as well, because a text refused on leaving the box can still be in
    // it: 25 becomes 20, and 2.7 is cut to 2.
    const double gap = val(*txtFW);
    const MapSeriesLayout layout =
        mapSeriesLayout(MapSpecs[0], MapSpecs[1], gap < 0 ? 0 : gap > 20 ? 20 : static_cast<int>(gap), cells, n);
    if (!aviWriter().canWrite(layout.width, layout.height)) {
        const int side = aviWriter().largestSquareFrame();
        platform().messageBox(QStringLiteral("Frames of %1 x %2 pixels are too large for a video (at most about "
                                             "%3 x %3 pixels)!")
                                  .arg(layout.width)
                                  .arg(layout.height)
                                  .arg(side));
        return;
    }
    // Tested before the frame is created, so a size that does not fit in memory ends with a
    // message instead of a failed allocation.
    if (mapSeriesFrameBytes(layout.pixels()) > availableMemoryBytes()) {
        platform().messageBox(QStringLiteral("There is not enough memory to draw frames of %1 x %2 pixels!")
                                  .arg(layout.width)
                                  .arg(layout.height));
        return;
    }

    const std::optional<QString> output = askAviOutputFile();
    if (!output) return;

    // The drawing and writing run as long work, within which writeFrames yields regularly.
    longWork().run({.name = "cmdWriteAVI_Click", .window = this}, [&] { writeFrames(*output); });
}

// Works in two stages: every frame is drawn and saved as a bitmap in the scratch folder, then the
// AVI writer joins them. The boxes are read again in the same way as in cmdWriteAVI_Click, so the
// layout is the one checked there.
void frmAVI::writeFrames(const QString& output) {
    const Platform& ui = platform();
    const int n = sequenceCount();
    const auto frames = static_cast<int>(std::min(val(*txtNF), 99999.0));
    DisplayMatrix cells{};
    for (int c = 0; c < 4; ++c)
        cells[static_cast<std::size_t>(c)] = static_cast<int>(leadingNumber(ss(txtPFC[static_cast<std::size_t>(c)]->text())));
    const double gap = val(*txtFW);
    MapSeriesFrame frame(mapSeriesLayout(MapSpecs[0], MapSpecs[1], gap < 0 ? 0 : gap > 20 ? 20 : static_cast<int>(gap),
                                         cells, n),
                         MapSpecs[0], MapSpecs[1], pixelFromPacked(static_cast<PackedColor>(picBC->color())));
    const Pixel nodata = pixelFromPacked(static_cast<PackedColor>(picNDC->color()));
    // Five entries so that the sequence number is the index; entry 0 stays unused. The palettes
    // are converted once here instead of for every frame.
    std::array<std::array<Pixel, 256>, 5> palettes{};
    for (int s = 1; s <= n; ++s)
        palettes[static_cast<std::size_t>(s)] = pixelPalette(SequencePalettes[static_cast<std::size_t>(s)], 0).entries;
    // Paths left from an earlier write would otherwise become frames of this video.
    lstDIBList->clear();

    try {
        const QString prefix = ui.programFolder().scratchFolder() + QStringLiteral("Avi999Tmp_");
        const auto yield = [] { longWork().yield(); };
        for (int f = 1; f <= frames; ++f) {
            lblProg->setText(QStringLiteral("Drawing Frame %1/%2").arg(f).arg(frames));
            // The same frame object serves for all frames, so the previous picture has to be
            // cleared before the maps are drawn.
            frame.clear();
            std::vector<MapSeriesFrame::Map> maps;
            for (int s = 1; s <= n; ++s) {
                const std::vector<std::string>& list = steps_[static_cast<std::size_t>(s)];
                // Frame f shows entry f - 1 of every sequence. An empty step adds no map, so a
                // sequence may have gaps while the others go on.
                const auto at = static_cast<std::size_t>(f - 1);
                if (isMapEntry(list, at)) maps.push_back({list[at], s, palettes[static_cast<std::size_t>(s)]});
            }
            frame.drawMaps(maps, nodata, yield);
            for (int s = 1; s <= n; ++s) {
                // Counts sequences over all frames. With 2 sequences and 10 frames, sequence 1 of
                // frame 3 gives 100 * (1 + 2 * 2) / 20 = 25.
                prog->setValue(static_cast<int>(roundToInteger(100.0 * (s + n * (f - 1)) / (n * frames))));
                longWork().yield();
            }
            const QString path = prefix + QString::number(f) + QStringLiteral(".bmp");
            frame.writeBitmap(ss(path));
            // Listed only once the bitmap is written, and in frame order, which is the order of
            // the frames in the video.
            lstDIBList->addItem(path);
        }
    } catch (const UserError& e) {
        ui.messageBox(qs(e.what()));
        // A failed frame ends the whole write: the bitmaps listed so far are deleted and no video
        // is made from an incomplete series.
        deleteFrames();
        return;
    }

    prog->setValue(0);
    lblProg->setText(QStringLiteral("Writing AVI File"));
    if (lstDIBList->count() > 0) {
        AviJob job;
        job.path = output;
        for (int i = 0; i < lstDIBList->count(); ++i) job.frames << lstDIBList->item(i)->text();
        // first and last are positions in job.frames, counted from 0 and both included, so the
        // whole list is used.
        job.first = 0;
        job.last = lstDIBList->count() - 1;
        job.rate = val(*txtFPS);
        job.owner = this;
        job.progress = [this](int percent) { prog->setValue(percent); };
        aviWriter().write(job);
    }
    // Follows directly on the write, so the writer must be done with the bitmaps when it returns.
    deleteFrames();
    ui.messageBox(QStringLiteral("Finished"));
}

void frmAVI::deleteFrames() {
    // Used after a finished write and after a failed one. The paths come from lstDIBList, so only
    // the bitmaps of this run are concerned.
    lblProg->setText(QStringLiteral("Deleting Temporary Files"));
    deleteFrameFiles(*lstDIBList, *prog);
    lblProg->clear();
    longWork().yield();
}

// Hides the window without destroying it, so the sequences, steps and settings are still there
// when it is shown again.
void frmAVI::cmdExit_Click() { hide(); }

// --- Events -------------------------------------------------------------------------------------------------

bool frmAVI::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so a cell never receives a letter or a digit outside 1
        // to 4. The editing keys have to be let through by name, as they carry no such digit.
        for (QLineEdit* cell : txtPFC)
            if (watched == cell) {
                // A cell takes the digits 1 to 4 and Backspace; everything else typed is discarded.
                const QString text = key->text();
                const bool digit = text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('4');
                const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                                     key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab ||
                                     key->key() == Qt::Key_Backtab;
                return !digit && !editing;
            }
        // Only the list of the current sequence is served. There is no return in this branch, so
        // the list still receives the key and arrow keys keep working.
        if (CurrentSequence >= 1 && watched == lstTSFF[static_cast<std::size_t>(CurrentSequence)]) {
            if (key->key() == Qt::Key_Delete) lstTSFF_KeyDown(kKeyDelete);
            else if (key->key() == Qt::Key_Backspace) lstTSFF_KeyDown(kKeyBackspace);
            else ReleaseMapSpecs();
        }
    } else if (event->type() == QEvent::FocusOut && !validating_ && isVisible()) {
        // Leaving for another window or a menu is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The check runs only when the focus goes elsewhere within the window. Otherwise switching
        // to another program with a half-typed number would bring up a message.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The checks cannot hold the event back; it is passed on below either way, and refuse
            // returns the focus to the box.
            if (watched == txtNF) runHandler("txtNF_LostFocus", [this] { txtNF_LostFocus(); });
            else if (watched == txtFPS) runHandler("txtFPS_LostFocus", [this] { txtFPS_LostFocus(); });
            else if (watched == txtFW) runHandler("txtFW_LostFocus", [this] { txtFW_LostFocus(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAVI::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not press its default button on Enter as a QDialog does, so the key is
    // offered to the Write AVI button here first.
    if (!rastertools::pressDefaultButton(*event, *cmdWriteAVI)) QWidget::keyPressEvent(event);
}

void frmAVI::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace vorda
