/*
 * Lets the user choose a folder of grid files and passes them, sorted into factors and
 * constraints, to a procedure given by the opener. A change of drive moves the folder list, and a
 * change of folder refills the file list. Done takes the names from that list, has
 * classifyDirectory sort them while the progress bar runs, stores the selection and calls the
 * procedure with it. The results stay in the dialog object for the opener to read afterwards.
 */
#include "app/builder/frmRA.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/builder/ModalOver.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "app/shell/ControlHelpers.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// QDir matches name filters without regard to case, so names ending in .ASC are listed too.
const QString GridPattern = QStringLiteral("*.asc");

}  // namespace

// Wraps the target in a procedure and delegates to the other constructor. A null target becomes an
// empty procedure, which cmdGo_Click tests for. The pointer is captured as it is, so the target
// has to live as long as the dialog may call it.
frmRA::frmRA(ReadAllTarget* target, const QString& workingDirectory, ReadAllStart start, QWidget* owner)
    : frmRA(target ? ReadAllProcedure(
                         [target, start](const ReadAllSelection& s) { return runReadAll(s, *target, start); })
                   : ReadAllProcedure(),
            workingDirectory, owner) {}

frmRA::frmRA(ReadAllProcedure readAll, const QString& workingDirectory, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      readAll_(std::move(readAll)) {
    setObjectName(QStringLiteral("frmRA"));
    setWindowTitle(QStringLiteral("Read all From Directory"));

    Drive = named(new DriveListBox(this), "Drive");
    Dir = named(new DirListBox(this), "Dir");
    lblreference = named(new QLabel(QStringLiteral("Reference File:"), this), "lblreference");
    File = named(new QListWidget(this), "File");
    File->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdGo = named(new QPushButton(QStringLiteral("&Done"), this), "cmdGo");
    cmdGo->setDefault(true);
    ckSmart = named(new QCheckBox(QStringLiteral("Filter Data"), this), "ckSmart");
    ckSmart->setChecked(true);
    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    lstF = named(new QListWidget(this), "lstF");
    lstF->hide();
    LSTC = named(new QListWidget(this), "LSTC");
    LSTC->hide();

    auto* folders = new QVBoxLayout;
    folders->addWidget(Drive);
    folders->addWidget(Dir, 1);
    auto* files = new QVBoxLayout;
    files->addWidget(lblreference);
    files->addWidget(File, 1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(folders, 0, 0);
    layout->addLayout(files, 0, 1);
    layout->addWidget(ckSmart, 1, 0);
    layout->addWidget(cmdGo, 1, 1, Qt::AlignRight);
    layout->addWidget(prog, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    setFixedSize(twipsToPixels(6300), twipsToPixels(4200));

    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(Dir, &DirListBox::Change, this, handlerSlot("Dir_Change", [this] { Dir_Change(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));

    // Runs after the controls and connections exist, since it sets the folder and fills the file
    // list.
    Form_Load(workingDirectory);
}

void frmRA::showModalOver(QWidget* owner) { vorda::showModalOver(*this, owner); }

void frmRA::Form_Load(const QString& workingDirectory) {
    // A working directory that cannot be entered leaves the dialog in the program's folder.
    if (!Dir->setPath(workingDirectory)) Dir->setPath(platform().programFolder().path());
    // Taken from the folder list, not from the argument, so the drive also matches when the
    // fallback folder was used.
    Drive->setDriveOf(Dir->path());
    // Called directly so that the file list is filled whether or not setting the path raised a
    // change.
    Dir_Change();
}

QStringList frmRA::listedFiles() const {
    return QDir(Dir->path()).entryList({GridPattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void frmRA::Dir_Change() {
    File->clear();
    File->addItems(listedFiles());
}

// Moves the folder list to the newly picked drive. If that fails, the user is told and both lists
// go to the drive of the program's folder.
void frmRA::Drive_Change() {
    const QString drive = Drive->drive();
    if (Dir->setPath(drive)) return;
    platform().messageBox(QStringLiteral("Drive ") + drive + QStringLiteral(" is not available"));
    // Back to the drive of the program's folder, once: a drive that cannot be read there either ends
    // the change instead of asking again and again.
    Drive->setDriveOf(platform().programFolder().path());
    Dir->setPath(Drive->drive());
}

// Without a procedure this only closes the dialog, and selection_ and result_ keep their initial
// state.
void frmRA::cmdGo_Click() {
    if (readAll_) {
        // Cleared first, so that a sort that does not finish leaves no reference name from an
        // earlier run.
        module1().ReadAllFileName.clear();
        std::vector<std::string> names;
        // Names come from the list as shown, not from a new look at the folder, so the selected
        // row is also the position of the reference in names.
        for (int i = 0; i < File->count(); ++i) names.push_back(File->item(i)->text().toStdString());
        const QList<QListWidgetItem*> chosen = File->selectedItems();
        // A row of -1 stands for no reference file chosen.
        const int selected = chosen.isEmpty() ? -1 : File->row(chosen.front());
        // The sorting yields to show its progress: no second "Done" or other folder starts meanwhile.
        const LongWork::Outcome sorted = longWork().run({.name = "cmdGo_Click", .window = this}, [&] {
            selection_ = classifyDirectory(Dir->path().toStdString(), std::move(names), selected, ckSmart->isChecked(),
                                           classifyGrid, [this](int percent) {
                                               prog->setValue(percent);
                                               // Lets pending events through so that the bar is
                                               // repainted during the sort.
                                               longWork().yield();
                                           });
        });
        // An unfinished sort leaves the dialog open and hands nothing to the model window.
        if (sorted != LongWork::Outcome::Done) return;
        module1().ReadAllFileName = selection_.referenceName;
        // Both hidden lists are emptied before filling, so a repeated Done does not add to the
        // earlier entries.
        lstF->clear();
        for (const std::string& name : selection_.factorNames) lstF->addItem(QString::fromStdString(name));
        LSTC->clear();
        for (const std::string& path : selection_.constraintPaths) LSTC->addItem(QString::fromStdString(path));
    }
    // The dialog is out of sight while the procedure adds the grids, and is closed only after its
    // result has been stored.
    hide();
    if (readAll_) result_ = readAll_(selection_);
    close();
}

// Enter is handled here because Qt presses default buttons only in a QDialog. With the focus in
// the folder list, the key goes to the base class and does not start the sort.
void frmRA::keyPressEvent(QKeyEvent* event) {
    // Done is the default button; in the folder list Enter opens the folder instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != Dir) {
        cmdGo->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorda
