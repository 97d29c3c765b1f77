/*
 * Combines two lists of grids pair by pair with one arithmetic operation and writes a new grid for
 * each pair. Row k on the left meets row k on the right, so the spinners exist to line up
 * partners, and a FileListEditor per list handles adding and removing. cmdProcess_Click first
 * evens out the lists if the user agrees, then copies the lists and settings, checks every grid
 * and only then starts the long-work run. That order matters: the run yields to the event loop, so
 * it works from the copies and not from the controls.
 */
#include "app/rastertools/frmMapAlgebra.h"

#include "app/builder/BuilderWidgets.h"
#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "app/shell/modLBScrl.h"
#include "core/rastertools/MapAlgebra.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorda {


namespace {

// Puts the index in brackets behind the name: "optOP" with 2 gives "optOP(2)".
QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* namedAt(W* widget, const char* name, int index) {
    widget->setObjectName(indexed(name, index));
    return widget;
}

// Position i stands for the AlgebraOperation of value i, because cmdProcess_Click casts the button
// index to the enum. The two escapes are the multiplication and division signs, which the
// constructor decodes as UTF-8.
const char* const kOperationCaptions[] = {"+", "-", "\u00D7", "\u00F7", "^"};

}  // namespace

// CustomizeWindowHint drops the default title bar buttons, so only the ones listed appear. There
// is no maximize button, which suits the fixed size set at the end of the layout.
frmMapAlgebra::frmMapAlgebra(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmMapAlgebra"));
    setWindowTitle(QStringLiteral("Map Algebra"));

    fraInput = named(new QGroupBox(QStringLiteral("Input"), this), "fraInput");
    auto* input = new QGridLayout(fraInput);
    auto* operations = new QVBoxLayout;
    QFont big(QStringLiteral("Times New Roman"));
    big.setStyleHint(QFont::Serif);
    big.setBold(true);
    big.setPointSize(16);
    for (int i = 0; i < 5; ++i) {
        auto* option = namedAt(new QRadioButton(QString::fromUtf8(kOperationCaptions[i]), fraInput), "optOP", i);
        option->setFont(big);
        operations->addWidget(option);
        optOP[static_cast<std::size_t>(i)] = option;
    }
    // The five buttons share fraInput as parent and so exclude each other; checking one here means
    // that an operation is always chosen.
    optOP[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lstFiles[k] = namedAt(new QListWidget(fraInput), "lstFiles", i);
        // Lets several maps be removed at once or moved together by the spinner.
        lstFiles[k]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstFiles[k]->setMinimumSize(220, 200);
        cmdAdd[k] = namedAt(new QPushButton(QStringLiteral("Add"), fraInput), "cmdAdd", i);
        cmdRemoveSelected[k] = namedAt(new QPushButton(QStringLiteral("Remove Selected"), fraInput), "cmdRemoveSelected", i);
        cmdClear[k] = namedAt(new QPushButton(QStringLiteral("Clear"), fraInput), "cmdClear", i);
        spSHP[k] = namedAt(new SpinButton(fraInput), "spSHP", i);
        spSHP[k]->setFixedSize(20, 48);
        // The left list's spinner stands left of it, the right list's right of it.
        const int listColumn = i == 0 ? 1 : 3;
        input->addWidget(spSHP[k], 0, i == 0 ? 0 : 4, Qt::AlignVCenter);
        input->addWidget(lstFiles[k], 0, listColumn);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdAdd[k]);
        buttons->addWidget(cmdRemoveSelected[k]);
        buttons->addWidget(cmdClear[k]);
        input->addLayout(buttons, 1, listColumn);

        FileListEditorOptions options;
        options.filter = QStringLiteral("ASCII Raster (.asc)|*.asc");
        // The same grid may stand in a list more than once, as it does when cmdProcess_Click
        // repeats a single right-hand map.
        options.duplicates = DuplicateRule::Keep;
        // The editor is given the list with its Add and Remove buttons; Clear and the spinner are
        // connected here instead.
        files_[k] = new FileListEditor(*lstFiles[k], *cmdAdd[k], *cmdRemoveSelected[k], std::move(options), this);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(cmdClear[k], &QPushButton::clicked, this,
                handlerSlot("cmdClear_Click", [this, i] { cmdClear_Click(i); }));
        connect(spSHP[k], &SpinButton::SpinUp, this, handlerSlot("spSHP_SpinUp", [this, i] { spSHP_SpinUp(i); }));
        connect(spSHP[k], &SpinButton::SpinDown, this, handlerSlot("spSHP_SpinDown", [this, i] { spSHP_SpinDown(i); }));
    }
    // Column 2 lies between the lists in columns 1 and 3, so the window reads as left map,
    // operation, right map.
    input->addLayout(operations, 0, 2, Qt::AlignCenter);

    fraOutput = named(new QGroupBox(QStringLiteral("Output Folder"), this), "fraOutput");
    Drive = named(new DriveListBox(fraOutput), "Drive");
    Dir = named(new DirListBox(fraOutput), "Dir");
    Dir->setPath(QDir::currentPath());
    Drive->setDriveOf(Dir->path());
    cmdCreateFold = named(new QPushButton(QStringLiteral("Create Folder"), fraOutput), "cmdCreateFold");
    auto* output = new QVBoxLayout(fraOutput);
    output->addWidget(Drive);
    output->addWidget(Dir);
    output->addWidget(cmdCreateFold);

    fraNames = named(new QGroupBox(QStringLiteral("Filename Options"), this), "fraNames");
    Label1 = named(new QLabel(QStringLiteral("Root File Name:"), fraNames), "Label1");
    auto* names = new QGridLayout(fraNames);
    names->addWidget(Label1, 0, 0, 1, 2);
    const char* rootCaptions[] = {"First Input", "Second Input"};
    const char* appendCaptions[] = {"Append Prefix", "Append Suffix"};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        optRFN[k] = namedAt(new QRadioButton(QString::fromLatin1(rootCaptions[i]), fraNames), "optRFN", i);
        names->addWidget(optRFN[k], 1, i);
        ckAppend[k] = namedAt(new QCheckBox(QString::fromLatin1(appendCaptions[i]), fraNames), "ckAppend", i);
        txtAppend[k] = namedAt(new QLineEdit(fraNames), "txtAppend", i);
        txtAppend[k]->setMaxLength(15);
        names->addWidget(ckAppend[k], 2 + i, 0);
        names->addWidget(txtAppend[k], 2 + i, 1);
    }
    optRFN[0]->setChecked(true);

    auto* actions = new QGroupBox(this);
    cmdProcess = named(new QPushButton(QStringLiteral("Process Files"), actions), "cmdProcess");
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), actions), "cmdExit");
    auto* actionLayout = new QVBoxLayout(actions);
    actionLayout->addWidget(cmdProcess);
    actionLayout->addWidget(cmdExit);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);

    auto* right = new QVBoxLayout;
    right->addWidget(fraOutput);
    right->addWidget(fraNames);
    right->addWidget(actions);
    auto* grid = new QGridLayout(this);
    grid->addWidget(fraInput, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(prog, 1, 0, 1, 2);
    // Ties the window to the size its layout asks for; the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only now, so that setting the start drive above does not run Drive_Change.
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(cmdProcess, &QPushButton::clicked, this, handlerSlot("cmdProcess_Click", [this] { cmdProcess_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    // The size must be final before the window is centred.
    adjustSize();
    centreOnScreen(*this);
}

// Calls the editor directly, without a click on the button. An index other than 0 or 1 makes at()
// throw, as in the other indexed handlers.
void frmMapAlgebra::cmdAdd_Click(int index) { files_.at(static_cast<std::size_t>(index))->cmdAdd_Click(); }

void frmMapAlgebra::cmdRemoveSelected_Click(int index) {
    files_.at(static_cast<std::size_t>(index))->cmdRemove_Click();
}

void frmMapAlgebra::cmdClear_Click(int index) {
    QListWidget& list = *lstFiles.at(static_cast<std::size_t>(index));
    if (platform().messageBox(QStringLiteral("Are you sure you want to clear the file list?"), MessageButtons::YesNo,
                              MessageIcon::None, QStringLiteral("Clear Files?")) != Answer::Yes)
        return;
    list.clear();
    // Follows a change of the rows, here as in cmdProcess_Click.
    SetListHScroll(list);
}

namespace {

// Exchanges the texts and selection of rows a and b, where a is selected and b is not.
void swapRows(QListWidget& list, int a, int b) {
    // Only the text and the selection change places; the items themselves stay in their rows.
    QListWidgetItem* from = list.item(a);
    QListWidgetItem* to = list.item(b);
    const QString text = from->text();
    from->setText(to->text());
    to->setText(text);
    // The selection travels with the text, so a repeated spin keeps moving the same map.
    to->setSelected(true);
    from->setSelected(false);
}

}  // namespace

// The pass runs from the top because each row that moves up frees the place for the next. With A,
// B, C, D and B and C selected, i = 1 gives B, A, C, D and i = 2 gives B, C, A, D. A selected
// block already at the top stays put, since the row above each of its members is selected too.
void frmMapAlgebra::spSHP_SpinUp(int index) {
    QListWidget& list = *lstFiles.at(static_cast<std::size_t>(index));
    for (int i = 1; i < list.count(); ++i)
        if (list.item(i)->isSelected() && !list.item(i - 1)->isSelected()) swapRows(list, i, i - 1);
}

// Mirrors spSHP_SpinUp and so has to run from the bottom. With A, B, C, D and B and C selected, i
// = 3 gives A, B, D, C and i = 2 gives A, D, B, C.
void frmMapAlgebra::spSHP_SpinDown(int index) {
    QListWidget& list = *lstFiles.at(static_cast<std::size_t>(index));
    for (int i = list.count() - 1; i >= 1; --i)
        if (list.item(i - 1)->isSelected() && !list.item(i)->isSelected()) swapRows(list, i - 1, i);
}

void frmMapAlgebra::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

void frmMapAlgebra::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

// Settles all questions and refusals before the run begins. Inside the run, a pair whose output
// path is taken throws and ends the loop; outputs of earlier pairs are not removed here.
void frmMapAlgebra::cmdProcess_Click() {
    QListWidget& left = *lstFiles[0];
    QListWidget& right = *lstFiles[1];
    if (right.count() == 1 && left.count() > 1 &&
        platform().messageBox(QStringLiteral("Operate on each left side map with the single map on the right?"),
                              MessageButtons::YesNo, MessageIcon::None, QStringLiteral("Map Algebra")) == Answer::Yes) {
        // With four maps on the left, three copies are added and stay visible in the right list.
        // Any answer but Yes leaves the list alone, and the count test below then refuses it.
        const QString single = right.item(0)->text();
        while (right.count() < left.count()) right.addItem(single);
        SetListHScroll(right);
    }
    if (left.count() != right.count()) {
        platform().messageBox(QStringLiteral("You must have the same number of files on each side of the operation!"));
        return;
    }

    // A text counts only while its box is ticked; otherwise it is passed on as blank.
    const std::string prefix = ckAppend[0]->isChecked() ? ss(txtAppend[0]->text()) : std::string();
    const std::string suffix = ckAppend[1]->isChecked() ? ss(txtAppend[1]->text()) : std::string();
    // The lists as they stand now: the run yields, and the lists' buttons are off only meanwhile.
    const QStringList lefts = listedFiles(left);
    const QStringList rights = listedFiles(right);
    // Refers to one of the two copies, so the names follow the same row order as the pairs.
    const QStringList& roots = optRFN[0]->isChecked() ? lefts : rights;
    auto op = AlgebraOperation::Add;
    for (std::size_t i = 0; i < optOP.size(); ++i)
        if (optOP[i]->isChecked()) {
            // The button index is the enum value: the third button, index 2, becomes the operation
            // with value 2.
            op = static_cast<AlgebraOperation>(i);
            break;
        }
    // Read once, so that all outputs of a run go to one folder even if the choice changes
    // meanwhile.
    const std::string folder = ss(Dir->path());
    const int pairs = static_cast<int>(lefts.size());
    // Every listed grid passes the grid rule before the first output is written.
    for (const QStringList* side : {&lefts, &rights})
        for (const QString& grid : *side) {
            // One unreadable grid stops the whole request with a message. Only a FileReadError is
            // handled here; other exceptions leave the handler.
            try {
                checkGrid(ss(grid));
            } catch (const FileReadError& e) {
                platform().messageBox(qs(e.what()));
                return;
            }
        }

    const LongWork::Outcome ended = longWork().run({.name = "cmdProcess_Click", .window = this}, [&] {
        // k counts from 1, the form in which the progress calculation receives it; at is the
        // matching list position.
        for (int k = 1; k <= pairs; ++k) {
            const auto at = static_cast<qsizetype>(k - 1);
            const QString output = qs(algebraOutputPath(folder, prefix, ss(roots[at]), suffix));
            const FileSystem& files = platform().fileSystem();
            // Tested right before each pair, so it also catches a name made earlier in this run:
            // two rows with the same root map lead to the same path, and the second one stops. A
            // folder of that name is refused as well.
            if (files.fileExists(output) || files.folderExists(output))
                throw UserError(ss(QStringLiteral("You Cannot Overwrite Existing Files such as ") + output +
                                   QStringLiteral("!")));
            const auto afterRow = [this, k, pairs](int row, int nrows) {
                // Updating the bar and yielding at every tenth row keeps the window responsive
                // without paying that cost for each row.
                if (row % 10 != 0) return;
                prog->setValue(algebraProgress(row, nrows, k, pairs));
                longWork().yield();
            };
            writeAlgebraPair(ss(lefts[at]), ss(rights[at]), ss(output), op, afterRow);
        }
    });
    // Stays silent for any other outcome, so "Finished" is not shown for a run that broke off.
    if (ended == LongWork::Outcome::Done) platform().messageBox(QStringLiteral("Finished"));
}

// Uses close() so that closeEvent runs for this button too.
void frmMapAlgebra::cmdExit_Click() { close(); }

void frmMapAlgebra::keyPressEvent(QKeyEvent* event) {
    // A false result means that the helper did not take the key, and the base class then gets it.
    if (!rastertools::pressDefaultButton(*event, *cmdProcess)) QWidget::keyPressEvent(event);
}

void frmMapAlgebra::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

}  // namespace vorda
