/*
 * Scales or trims a list of raster grids, each to its own output path. The row number ties four
 * lists together: lstFactors holds the input paths, lstOutput the paths that a reset returns to,
 * and two list widgets show the rows, with the text in lstOutputD being where a run writes. Adding
 * a grid appends to lstFactors and leaves Update() to bring the other three level, while removal
 * takes a row out of all four. A run fixes its rows with actedRows(), refuses outputs that
 * collide, then works grid by grid and gathers failures for one closing message.
 */
#include "app/rastertools/ToolWindow.h"
#include "app/rastertools/frmDataPrep.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/builder/ModalOver.h"
#include "app/rastertools/frmDataTrim.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/modLBScrl.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/QtText.h"
#include "core/rastertools/GridTrim.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    return bold(new QLabel(text, parent));
}

// A grid that a run could not read or write, and why.
struct FailedGrid {
    std::string path;
    std::string reason;
};

// Each entry starts with a line break, so the result can be added straight to the sentence that
// introduces it. An empty list gives an empty text.
QString failureList(const std::vector<FailedGrid>& failed) {
    QString text;
    for (const FailedGrid& f : failed) text += u'\n' + qs(f.path) + QStringLiteral(": ") + qs(f.reason);
    return text;
}

// Refuses a run whose rows would write over one another's input or output; true when it may go on.
bool outputsAreApart(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                     const QString& done) {
    // Positions here count the rows of the run, not the rows of the list: inputs[k] and outputs[k]
    // belong to the same grid, whatever its place on screen.
    if (const auto shared = findSharedOutput(outputs)) {
        platform().messageBox(QStringLiteral("The output file ") + qs(outputs[shared->second]) +
                              QStringLiteral(" is given to more than one row, so one result would replace another. "
                                             "Choose another output file; nothing was written."));
        return false;
    }
    // Writing row i into row j's input would make row j work on another grid's result.
    if (const auto clash = findOutputOverLaterInput(inputs, outputs)) {
        // first is a position in outputs and second a position in inputs. If the first grid writes
        // b.asc and the second reads b.asc, the second would work on the first one's result. A
        // grid that writes over its own input is a different case, which ConfirmOutputs() asks
        // about.
        platform().messageBox(QStringLiteral("The output file ") + qs(outputs[clash->first]) +
                              QStringLiteral(" is the input grid ") + qs(inputs[clash->second]) +
                              QStringLiteral(" of a later row, which would be replaced before it is ") + done +
                              QStringLiteral(". Choose another output file; nothing was written."));
        return false;
    }
    return true;
}

}  // namespace

frmDataPrep::frmDataPrep(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmDataPrep"));
    setWindowTitle(QStringLiteral("Data Preparation"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    auto* listFrame = new QGroupBox(this);
    lstFactorsD = named(new QListWidget(listFrame), QStringLiteral("lstFactorsD"));
    lstOutputD = named(new QListWidget(listFrame), QStringLiteral("lstOutputD"));
    // Several rows can be selected at once, and the filter lets Delete and Backspace in either
    // list remove them.
    for (QListWidget* list : {lstFactorsD, lstOutputD}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->installEventFilter(this);
    }
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), this), QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), this), QStringLiteral("cmdRemove"));
    cdmDirRead = named(new QPushButton(QStringLiteral("Read Directory"), this), QStringLiteral("cdmDirRead"));

    auto* nameFrame = new QGroupBox(this);
    cmdChngOut = named(new QPushButton(QStringLiteral("Change Output"), nameFrame), QStringLiteral("cmdChngOut"));
    cmdResetOut = named(new QPushButton(QStringLiteral("Reset Output"), nameFrame), QStringLiteral("cmdResetOut"));
    cmdPrefix = named(new QPushButton(QStringLiteral("Add Prefix"), nameFrame), QStringLiteral("cmdPrefix"));
    cmdSuffix = named(new QPushButton(QStringLiteral("Add Suffix"), nameFrame), QStringLiteral("cmdSuffix"));
    // Radio buttons with the same parent exclude each other, so both are direct children of the
    // window.
    ckAll = named(new QRadioButton(QStringLiteral("All"), this), QStringLiteral("ckAll"));
    ckSelected = named(new QRadioButton(QStringLiteral("Selected"), this), QStringLiteral("ckSelected"));
    ckAll->setChecked(true);

    auto* folderFrame = new QGroupBox(this);
    Drive = named(new DriveListBox(folderFrame), QStringLiteral("Drive"));
    Dir = named(new DirListBox(folderFrame), QStringLiteral("Dir"));
    cmdSetasOut = named(new QPushButton(QStringLiteral("Set as Output Directory"), folderFrame), QStringLiteral("cmdSetasOut"));
    cmdCreateFold = named(new QPushButton(QStringLiteral("*"), folderFrame), QStringLiteral("cmdCreateFold"));
    cmdCreateFold->setFixedWidth(twipsToPixels(375));
    // This list stays hidden and is in no layout. It holds the .asc names of the folder in Dir,
    // from which cdmDirRead_Click() takes its rows.
    File = named(new QListWidget(this), QStringLiteral("File"));
    File->hide();
    Prog = named(new QProgressBar(this), QStringLiteral("Prog"));
    Prog->setRange(0, 100);
    cmdScale = named(new QPushButton(QStringLiteral("Scale"), this), QStringLiteral("cmdScale"));
    cmdTrim = named(new QPushButton(QStringLiteral("Trim"), this), QStringLiteral("cmdTrim"));
    for (QPushButton* b : {cmdScale, cmdTrim}) bold(b);
    cmdClear = named(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"));
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("cmdExit"));

    auto* lists = new QGridLayout(listFrame);
    lists->addWidget(boldLabel(QStringLiteral("Input:"), listFrame), 0, 0);
    lists->addWidget(boldLabel(QStringLiteral("Output:"), listFrame), 0, 1);
    lists->addWidget(lstFactorsD, 1, 0);
    lists->addWidget(lstOutputD, 1, 1);
    auto* names = new QGridLayout(nameFrame);
    names->addWidget(cmdChngOut, 0, 0);
    names->addWidget(cmdResetOut, 0, 1);
    names->addWidget(cmdPrefix, 1, 0);
    names->addWidget(cmdSuffix, 1, 1);
    auto* performOn = new QHBoxLayout;
    performOn->addWidget(new QLabel(QStringLiteral("Perform on:"), this));
    performOn->addWidget(ckAll);
    performOn->addWidget(ckSelected);
    performOn->addStretch(1);
    auto* addRemove = new QHBoxLayout;
    addRemove->addWidget(cmdAdd);
    addRemove->addWidget(cmdRemove);
    auto* left = new QVBoxLayout;
    left->addWidget(listFrame, 1);
    left->addLayout(addRemove);
    left->addWidget(cdmDirRead);
    left->addWidget(nameFrame);
    left->addLayout(performOn);

    auto* folders = new QGridLayout(folderFrame);
    folders->addWidget(Drive, 0, 0, 1, 2);
    folders->addWidget(Dir, 1, 0, 1, 2);
    folders->addWidget(cmdSetasOut, 2, 0);
    folders->addWidget(cmdCreateFold, 2, 1);
    auto* runs = new QGridLayout;
    runs->addWidget(cmdScale, 0, 0);
    runs->addWidget(cmdTrim, 0, 1);
    runs->addWidget(cmdClear, 1, 0);
    runs->addWidget(cmdExit, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(folderFrame, 1);
    right->addWidget(Prog);
    right->addLayout(runs);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    setFixedSize(twipsToPixels(7590), twipsToPixels(5235));

    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(Dir, &DirListBox::Change, this, handlerSlot("Dir_Change", [this] { Dir_Change(); }));
    // The two selection slots copy each list's selection to the other, so a row is selected in
    // both or in neither. removeSelectedRows() relies on that when it looks at lstFactorsD alone.
    connect(lstFactorsD, &QListWidget::itemSelectionChanged, this,
            handlerSlot("lstFactorsD_Click", [this] { lstFactorsD_Click(); }));
    connect(lstOutputD, &QListWidget::itemSelectionChanged, this,
            handlerSlot("lstOutputD_Click", [this] { lstOutputD_Click(); }));
    connect(cdmDirRead, &QPushButton::clicked, this, handlerSlot("cdmDirRead_Click", [this] { cdmDirRead_Click(); }));
    connect(cmdAdd, &QPushButton::clicked, this, handlerSlot("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(cmdRemove, &QPushButton::clicked, this, handlerSlot("cmdRemove_Click", [this] { cmdRemove_Click(); }));
    connect(cmdClear, &QPushButton::clicked, this, handlerSlot("cmdClear_Click", [this] { cmdClear_Click(); }));
    connect(cmdChngOut, &QPushButton::clicked, this, handlerSlot("cmdChngOut_Click", [this] { cmdChngOut_Click(); }));
    connect(cmdPrefix, &QPushButton::clicked, this, handlerSlot("cmdPrefix_Click", [this] { cmdPrefix_Click(); }));
    connect(cmdSuffix, &QPushButton::clicked, this, handlerSlot("cmdSuffix_Click", [this] { cmdSuffix_Click(); }));
    connect(cmdSetasOut, &QPushButton::clicked, this,
            handlerSlot("cmdSetasOut_Click", [this] { cmdSetasOut_Click(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(cmdResetOut, &QPushButton::clicked, this,
            handlerSlot("cmdResetOut_Click", [this] { cmdResetOut_Click(); }));
    connect(cmdScale, &QPushButton::clicked, this, handlerSlot("cmdScale_Click", [this] { cmdScale_Click(); }));
    connect(cmdTrim, &QPushButton::clicked, this, handlerSlot("cmdTrim_Click", [this] { cmdTrim_Click(); }));

    // Comes last because it needs the pickers, the hidden file list and the progress bar, and
    // because changes the pickers report are handled from here on.
    Form_Load();
}

frmDataPrep::~frmDataPrep() = default;

// --- Opening and closing ------------------------------------------------------------------------------

void frmDataPrep::Form_Load() {
    // An unreachable working directory leaves the pickers where they start.
    Dir->setPath(workingDirectory());
    // The drive is taken from the folder Dir ended in rather than from the working directory, so
    // the two pickers agree even when the path could not be set.
    Drive->setDriveOf(Dir->path());
    // Called outright, so File is filled even if setting the path reported no change.
    Dir_Change();
    Prog->setValue(100);
}

void frmDataPrep::cmdExit_Click() { close(); }

// Nothing is cleared here, so the listed grids and their outputs are still there if the same
// window is shown again.
void frmDataPrep::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

void frmDataPrep::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

void frmDataPrep::Dir_Change() {
    // QDir matches the pattern without regard to case, so A.ASC is found as well, but .grd files
    // are not. The sorting by name becomes the row order when the folder is read in.
    File->clear();
    File->addItems(QDir(Dir->path()).entryList({QStringLiteral("*.asc")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// --- The lists ----------------------------------------------------------------------------------------

void frmDataPrep::Update() {
    while (lstOutput.size() < lstFactors.size()) lstOutput.push_back(lstFactors[lstOutput.size()]);
    // By now each new input without an output has its own path as the default. A path listed twice
    // loses its later entry, in both vectors so that they stay aligned. With a, b on show and b, c
    // just added, i = 3 finds no match for c, i = 2 matches the first b and is erased, and a, b, c
    // remains. Paths are compared letter by letter, so two spellings of one file both stay.
    for (std::size_t i = lstFactors.size(); i-- > 1;) {
        for (std::size_t j = i; j-- > 0;) {
            if (lstFactors[i] == lstFactors[j]) {
                lstFactors.erase(lstFactors.begin() + static_cast<std::ptrdiff_t>(i));
                lstOutput.erase(lstOutput.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // Shows just the rows past those already on screen. This works because earlier calls left the
    // shown rows without duplicates, so the erasing above can touch new rows only and the shown
    // ones keep their numbers.
    for (auto i = static_cast<std::size_t>(lstFactorsD->count()); i < lstFactors.size(); ++i) {
        // The input column shows the file title alone, so code that needs the full path has to
        // take it from lstFactors. The output column shows the whole path.
        lstFactorsD->addItem(qs(FileTitle(lstFactors[i], true)));
        lstOutputD->addItem(qs(lstOutput[i]));
    }
    SetListHScroll(*lstFactorsD);
    SetListHScroll(*lstOutputD);
}

// The folder is listed again first, so files that appeared since it was chosen, such as the
// results of a run, are included. Grids already in the list are pushed too and dropped again by
// Update().
void frmDataPrep::cdmDirRead_Click() {
    Dir_Change();
    for (int i = 0; i < File->count(); ++i) lstFactors.push_back(joinFolder(ss(Dir->path()), ss(File->item(i)->text())));
    Update();
}

void frmDataPrep::cmdAdd_Click() {
    FileDialogRequest dialog;
    const QString folder = qs(folderWithSlash(ss(Dir->path())));
    dialog.title = QStringLiteral("Load a Factor");
    dialog.defaultExtension = QStringLiteral("asc");
    dialog.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    dialog.fileName = folder + QStringLiteral("*.asc;*.grd");
    if (const auto chosen = platform().openFile(dialog)) {
        // A name typed into the dialog need not exist. Returning here leaves the lists untouched.
        if (!platform().fileSystem().fileExists(*chosen)) {
            platform().messageBox(QStringLiteral("File Doesn't Exist"), MessageButtons::OK, MessageIcon::None,
                                  QStringLiteral("Load Model Information"));
            return;
        }
        // Just the input is stored; Update() gives it an output and a row on screen, or drops it
        // if the path is listed already.
        lstFactors.push_back(ss(*chosen));
    }
    Update();
}

// Goes from the last row to the first, so a removal does not shift the rows still to be checked.
// With rows 1 and 3 selected, 3 goes first and row 1 is still row 1.
void frmDataPrep::removeSelectedRows() {
    for (int row = lstFactorsD->count() - 1; row >= 0; --row) {
        if (!lstFactorsD->item(row)->isSelected()) continue;
        const auto k = static_cast<std::ptrdiff_t>(row);
        lstFactors.erase(lstFactors.begin() + k);
        lstOutput.erase(lstOutput.begin() + k);
        // Taking an item out can change the selection and start mirrorSelection() while one list
        // is a row shorter than the other. Rows would then be paired wrongly and the selection
        // this loop still reads would change.
        const QSignalBlocker a(lstFactorsD), b(lstOutputD);
        // takeItem() hands the item over to the caller, so it has to be deleted here.
        delete lstFactorsD->takeItem(row);
        delete lstOutputD->takeItem(row);
    }
}

void frmDataPrep::cmdRemove_Click() {
    removeSelectedRows();
    Update();
}

// Does the work of the Remove button for the keyboard. Update() is not needed, since removal
// leaves no row waiting to be shown; the scroll widths are refreshed directly.
void frmDataPrep::lstFactorsD_KeyDown(int key) {
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return;
    removeSelectedRows();
    SetListHScroll(*lstFactorsD);
    SetListHScroll(*lstOutputD);
}

// The selections mirror each other, so a key pressed in the output list removes the same rows.
void frmDataPrep::lstOutputD_KeyDown(int key) { lstFactorsD_KeyDown(key); }

bool frmDataPrep::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == lstFactorsD || watched == lstOutputD)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            if (watched == lstFactorsD) {
                lstFactorsD_KeyDown(key);
            } else {
                lstOutputD_KeyDown(key);
            }
            // True ends the event here, so the list widget does not act on the key as well. Other
            // keys go on to the base class and keep their normal use.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// All four lists are emptied together, because a row left in one of them would shift the pairing
// of grids added later.
void frmDataPrep::cmdClear_Click() {
    lstFactors.clear();
    lstOutput.clear();
    lstFactorsD->clear();
    lstOutputD->clear();
}

// Changing the target's selection makes it signal in turn, and its slot calls this function the
// other way round. The flag turns that call away; without it the half-copied target would be
// written back over the source.
void frmDataPrep::mirrorSelection(const QListWidget& from, QListWidget& to) {
    if (SyncingSelection) return;
    SyncingSelection = true;
    // Bounded by both counts, since the lists can differ in length for a moment, for instance
    // while one of them has been cleared and the other has not.
    for (int row = 0; row < from.count() && row < to.count(); ++row)
        to.item(row)->setSelected(from.item(row)->isSelected());
    SyncingSelection = false;
}

void frmDataPrep::lstFactorsD_Click() { mirrorSelection(*lstFactorsD, *lstOutputD); }
void frmDataPrep::lstOutputD_Click() { mirrorSelection(*lstOutputD, *lstFactorsD); }

// Gives row numbers in rising order. With All checked the selection does not matter; with Selected
// and nothing selected the result is empty, and callers that need rows have to test for that.
std::vector<int> frmDataPrep::actedRows(const QListWidget& list) const {
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (ckAll->isChecked() || list.item(row)->isSelected()) rows.push_back(row);
    return rows;
}

// --- Output names -------------------------------------------------------------------------------------

void frmDataPrep::setOutput(int row, const QString& path) { lstOutputD->item(row)->setText(path); }

template <class Edit>
void frmDataPrep::editOutputs(const Edit& edit) {
    // Works on the text now shown, so edits build on one another: adding the prefix p_ twice to
    // a.asc gives p_p_a.asc. One reset undoes them all.
    for (int row : actedRows(*lstOutputD)) setOutput(row, qs(edit(ss(lstOutputD->item(row)->text()))));
    SetListHScroll(*lstOutputD);
}

// Asks for one file per row, in order. Cancelling in either dialog ends the whole round, not just
// the current row; rows already answered keep their new path.
void frmDataPrep::cmdChngOut_Click() {
    for (int row : actedRows(*lstOutputD)) {
        for (;;) {
            FileDialogRequest dialog;
            dialog.title = QStringLiteral("New Output File for ") + lstFactorsD->item(row)->text();
            dialog.fileName = lstOutputD->item(row)->text();
            dialog.defaultExtension = QStringLiteral("asc");
            dialog.filter = QStringLiteral("Ascii Raster (.asc)|*.asc");
            const auto chosen = platform().saveFile(dialog);
            if (!chosen) {
                SetListHScroll(*lstOutputD);
                return;
            }
            if (platform().fileSystem().fileExists(*chosen)) {
                const Answer answer = platform().messageBox(QStringLiteral("Overwrite Existing File?"),
                                                            MessageButtons::YesNoCancel, MessageIcon::None,
                                                            QStringLiteral("Set Output File"));
                // No goes back to the file dialog for the same row, so the user can pick another
                // name.
                if (answer == Answer::No) continue;
                // Whatever is neither Yes nor No counts as cancelling.
                if (answer != Answer::Yes) {
                    SetListHScroll(*lstOutputD);
                    return;
                }
            }
            setOutput(row, *chosen);
            // A path chosen here also becomes the one that Reset Output returns to, unlike a
            // prefix, a suffix or a new folder.
            lstOutput[static_cast<std::size_t>(row)] = ss(*chosen);
            break;
        }
    }
    SetListHScroll(*lstOutputD);
}

void frmDataPrep::cmdPrefix_Click() {
    const auto prefix = platform().inputBox(QStringLiteral("Prefix to Add:"), QStringLiteral("Add Prefix"));
    if (!prefix || prefix->isEmpty()) return;
    // Typed text stays within the file name: it cannot move the output to another folder.
    const std::string text = safeFileNameComponent(ss(*prefix));
    editOutputs([&](const std::string& path) { return insertBeforeFileName(path, text); });
}

void frmDataPrep::cmdSuffix_Click() {
    const auto suffix = platform().inputBox(QStringLiteral("Suffix to Add:"), QStringLiteral("Add Suffix"));
    if (!suffix || suffix->isEmpty()) return;
    const std::string text = safeFileNameComponent(ss(*suffix));
    editOutputs([&](const std::string& path) { return insertBeforeExtension(path, text); });
}

void frmDataPrep::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

// Swaps the folder and keeps the file name of the current output, not of the input, so prefixes
// and suffixes survive. With D:/out chosen, C:/in/p_a.asc becomes D:/out/p_a.asc.
void frmDataPrep::cmdSetasOut_Click() {
    const std::string folder = ss(Dir->path());
    editOutputs([&](const std::string& path) { return joinFolder(folder, FileTitle(path, true)); });
}

// Returns to the path in lstOutput, which is the input itself unless Change Output set another.
// After a reset a run may therefore be set to write over its own source.
void frmDataPrep::cmdResetOut_Click() {
    for (int row : actedRows(*lstOutputD)) setOutput(row, qs(lstOutput[static_cast<std::size_t>(row)]));
    SetListHScroll(*lstOutputD);
}

// Looks at each row of the run once and asks a single question that covers them all. True means
// that the run may go on, either because no output exists yet or because the user answered Yes.
bool frmDataPrep::ConfirmOutputs() {
    bool modifies = false;
    bool overwrites = false;
    for (int row : actedRows(*lstFactorsD)) {
        const std::string& input = lstFactors[static_cast<std::size_t>(row)];
        const QString output = lstOutputD->item(row)->text();
        // The input exists too, so this test has to come first: a row that writes over its own
        // source is then reported as modifying an original and not as overwriting another file.
        if (sameFile(input, ss(output))) {
            modifies = true;
        } else if (platform().fileSystem().fileExists(output)) {
            overwrites = true;
        }
    }
    if (!modifies && !overwrites) return true;
    const QString question =
        modifies && overwrites
            ? QStringLiteral(
                  "This will modify one or more original files and overwrite other existing files! Continue anyway?")
        : modifies ? QStringLiteral("This will modify one or more original files! Continue anyway?")
                   : QStringLiteral("This will overwrite existing files! Continue anyway?");
    return platform().messageBox(question, MessageButtons::YesNo, MessageIcon::None, QString()) == Answer::Yes;
}

// --- Runs ---------------------------------------------------------------------------------------------

void frmDataPrep::setProgress(double value) {
    // progress_ is set as well as the bar, so the steps that follow count on from this value. It
    // is empty outside a scaling run, when just the bar moves.
    if (progress_) progress_->set(value);
    Prog->setValue(static_cast<int>(std::lround(value)));
}

// Scales one grid and reports its rows to progress_. A range makes grids share one minimum and
// maximum; without one the grid is scaled on its own.
void frmDataPrep::ScaleF(const std::string& ifilen, const std::string& ofilen, std::optional<GridValueRange> range) {
    int rows = 0;
    // The qualifier picks the free function; a bare ScaleF would find this member instead. The row
    // count is known inside the callback alone, so it is carried out through rows for afterGrid()
    // below.
    vorda::ScaleF(ifilen, ofilen, range, module1().Settings.DecimalPlaces, [&](int row, int nrows) {
        rows = nrows;
        if (!progress_) return;
        progress_->afterRow(row, nrows);
        // The bar is redrawn and the window gets its turn at every 50th row, while progress_
        // counts each one.
        if (row % 50 == 0) {
            setProgress(progress_->value());
            longWork().yield();
        }
    });
    if (progress_) {
        progress_->afterGrid(rows);
        setProgress(progress_->value());
    }
}

void frmDataPrep::cmdScale_Click() {
    const std::vector<int> rows = actedRows(*lstFactorsD);
    ScaleCount = static_cast<int>(rows.size());
    if (ScaleCount == 0) {
        platform().messageBox(QStringLiteral("No Files to Scale"));
        return;
    }
    ScaleWeight = 1;
    if (!ConfirmOutputs()) return;

    // Paths are copied before the run starts, so the checks and the work use the same names
    // whatever the lists show later.
    std::vector<std::string> inputs, outputs;
    for (int row : rows) {
        inputs.push_back(lstFactors[static_cast<std::size_t>(row)]);
        outputs.push_back(ss(lstOutputD->item(row)->text()));
    }
    if (!outputsAreApart(inputs, outputs, QStringLiteral("scaled"))) return;

    bool setRange = false;
    if (ScaleCount > 1) {
        const Answer answer = platform().messageBox(
            QStringLiteral("Would you like to scale the factors between the minimum and maximum values of the set "
                           "rather than the individual files?"),
            MessageButtons::YesNoCancel, MessageIcon::None, QStringLiteral("Scale to Full Data Set?"));
        if (answer == Answer::Cancel) return;
        setRange = answer == Answer::Yes;
        // The weight differs from 1 when a pass over the value ranges comes before the scaling, so
        // that progress_ can allow for it.
        if (setRange) ScaleWeight = 1.25f;
    }

    // The run holds the lists: a close of the window waits for its end.
    progress_.emplace(ScaleCount, ScaleWeight);
    setProgress(0);
    // Both this and inputs are indexed by k, the position within the run. With list rows 2 and 5
    // acted on, k is 0 and 1.
    std::vector<bool> failedRow(rows.size(), false);
    std::vector<FailedGrid> failed;
    auto fail = [&](std::size_t k, std::string reason) {
        failedRow[k] = true;
        failed.push_back({inputs[k], std::move(reason)});
    };
    // A grid that fails is noted and the loop goes on to the next one. Three kinds of exception
    // are handled; others leave the run.
    auto runStep = [&](std::size_t k, const auto& step) {
        try {
            step();
        } catch (const FileReadError& e) {
            fail(k, e.what());
        } catch (const FileWriteError& e) {
            fail(k, e.what());
        } catch (const UserError& e) {
            fail(k, e.what());
        }
    };

    const LongWork::Outcome outcome = longWork().run(
        {.name = "cmdScale_Click", .window = this, .atEnd = [this](LongWork::Outcome) { progress_.reset(); }}, [&] {
            std::optional<GridValueRange> range;
            if (setRange) {
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    runStep(k, [&] {
                        const GridValueRange r = GetMinMax(inputs[k]);
                        // The first grid that can be read sets the starting range and later ones
                        // widen it: 2 to 10 followed by -1 to 5 gives -1 to 10. GetMinMax() throws
                        // before this point, so a bad grid leaves the range alone. If all fail,
                        // range stays empty, but then the loop below skips every row.
                        if (!range) range = r;
                        range->Min = std::min(range->Min, r.Min);
                        range->Max = std::max(range->Max, r.Max);
                    });
                    // Counted for failed grids too, so the bar keeps step with the number of
                    // grids.
                    progress_->afterRangeGrid();
                    setProgress(progress_->value());
                    longWork().yield();
                }
            }
            setProgress(20);

            for (std::size_t k = 0; k < rows.size(); ++k) {
                // A grid that failed in the range pass is not part of the shared range and is
                // already in the list of failures.
                if (failedRow[k]) continue;
                const QString folder = qs(folderOf(outputs[k]));
                // Scaling does not create a missing folder: the row is reported at once, listed as
                // failed, and the rest go on.
                if (!platform().fileSystem().folderExists(folder)) {
                    platform().messageBox(qs(outputs[k]) + QStringLiteral(" is not a valid output file!"));
                    fail(k, "its output folder does not exist");
                    continue;
                }
                // range is empty when each file is to be scaled by its own values.
                runStep(k, [&] { ScaleF(inputs[k], outputs[k], range); });
                longWork().yield();
            }
            setProgress(100);
        });
    // The closing message is for a run that reached its end; on other outcomes the method leaves
    // without it.
    if (outcome != LongWork::Outcome::Done) return;
    if (failed.empty()) {
        platform().messageBox(QStringLiteral("Finished Scaling Files"));
    } else {
        platform().messageBox(QStringLiteral("Finished Scaling Files, but these grids were not scaled:") +
                              failureList(failed));
    }
}

void frmDataPrep::cmdTrim_Click() {
    const std::vector<int> rows = actedRows(*lstFactorsD);
    if (rows.size() < 2) {
        platform().messageBox(QStringLiteral("You must enter at least 2 factors to trim data"), MessageButtons::OK,
                              MessageIcon::None, QStringLiteral("Too few factors"));
        return;
    }
    // "Single Factor" offers the grids the trim processes, so the chosen one is always among them.
    QStringList names;
    for (int row : rows) names << lstFactorsD->item(row)->text();
    // The names are in the order of rows, so the dialog's chosen index can be used in Trimm() as a
    // position among the same rows. Trimm() reads it through trimDialog_.
    trimDialog_ = new frmDataTrim(*this, names);
    showModalOver(*trimDialog_, this);
    // The pointer is tested again, since the dialog may be gone after the modal call.
    // deleteLater() waits for the event loop, so a handler of the dialog that is still running can
    // finish.
    if (trimDialog_) trimDialog_->deleteLater();
}

void frmDataPrep::Trimm() {
    if (lstFactors.size() < 2) {
        platform().messageBox(QStringLiteral("You have only entered one factor!"));
        return;
    }
    // The rows are worked out afresh and counted again, because this method does not get them from
    // cmdTrim_Click() and may be called without it.
    const std::vector<int> rows = actedRows(*lstFactorsD);
    if (rows.size() < 2) {
        platform().messageBox(QStringLiteral("You must select at least two factors to trim!"));
        return;
    }
    std::vector<std::string> inputs, outputs;
    for (int row : rows) {
        inputs.push_back(lstFactors[static_cast<std::size_t>(row)]);
        outputs.push_back(ss(lstOutputD->item(row)->text()));
    }
    if (!outputsAreApart(inputs, outputs, QStringLiteral("trimmed"))) return;
    // Without a dialog the trim uses the intersection, with the first grid as the chosen one.
    const TrimMode mode = trimDialog_ ? trimDialog_->mode() : TrimMode::Intersection;
    const std::size_t chosen = trimDialog_ ? static_cast<std::size_t>(trimDialog_->chosenFactor()) : 0;

    // bounds and paths follow the order of rows, which writeTrimmed() relies on when it pairs them
    // again. All bounds are read before anything is written, so a UserError from a grid or from
    // commonExtent() ends the trim with the files untouched, and outputs that replace their own
    // input cannot disturb the extent.
    std::vector<TrimBounds> bounds;
    std::vector<std::string> paths;
    TrimExtent extent;
    try {
        for (int row : rows) {
            paths.push_back(lstFactors[static_cast<std::size_t>(row)]);
            bounds.push_back(readTrimBounds(paths.back()));
        }
        extent = commonExtent(bounds, paths, mode, chosen);
    } catch (const UserError& e) {
        platform().messageBox(QString::fromUtf8(e.what()));
        return;
    }
    writeTrimmed(rows, extent, bounds);
}

void frmDataPrep::writeTrimmed(const std::vector<int>& rows, const TrimExtent& extent,
                               const std::vector<TrimBounds>& bounds) {
    // The run holds the lists: a close of the window waits for its end.
    std::vector<FailedGrid> failed;
    const auto count = static_cast<int>(rows.size());
    const LongWork::Outcome outcome = longWork().run({.name = "writeTrimmed", .window = this}, [&] {
        for (int j = 0; j < count; ++j) {
            // j counts the grids of this run and indexes rows and bounds; k is the row in the full
            // list and indexes lstFactors. With rows 2 and 5, j = 1 goes with k = 5.
            const auto k = static_cast<std::size_t>(rows[static_cast<std::size_t>(j)]);
            const std::string& input = lstFactors[k];
            const std::string output = ss(lstOutputD->item(rows[static_cast<std::size_t>(j)])->text());
            try {
                const QString folder = qs(folderOf(output));
                // A missing output folder is created here. This happens inside the try block, so a
                // folder that cannot be made costs this grid alone.
                if (!platform().fileSystem().folderExists(folder)) platform().fileSystem().createFolder(folder);
                // The qualifier is needed because this member has the same name and would hide the
                // free function.
                vorda::writeTrimmed(input, output, bounds[static_cast<std::size_t>(j)], extent);
            } catch (const FileSystemError& e) {
                failed.push_back({input, e.what()});
            } catch (const FileReadError& e) {
                failed.push_back({input, e.what()});
            } catch (const FileWriteError& e) {
                failed.push_back({input, e.what()});
            }
            // Counts the grid just handled, failed or not, so three grids show 33, 66 and 100.
            Prog->setValue(100 * (j + 1) / count);
            longWork().yield();
        }
    });
    if (outcome != LongWork::Outcome::Done) return;
    if (failed.empty()) {
        platform().messageBox(QStringLiteral("Done Trimming Data"));
    } else {
        platform().messageBox(QStringLiteral("These grids were not trimmed:") + failureList(failed));
    }
}

}  // namespace vorda
