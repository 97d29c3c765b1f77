/*
 * Lets the user name data files, filter files, coordinate columns, a radius and an output file,
 * and hands them as one request to runProximityFilter. The constructor builds two groups of the
 * same layout and gives each a FileListEditor, whose callbacks refill the column boxes of that
 * group. The save dialog sets FilterOutputPath and outputChosen_ together, and cmdGo_Click refuses
 * to run before that has happened. Go checks the controls one after another, copies them into the
 * request and runs it as long work, with the percentages coming back to the progress bar.
 */
#include "app/pointdata/frmFilter.h"

#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/QtText.h"
#include "core/pointdata/ProximityFilter.h"
#include "core/shell/FileNames.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "platform/FileDialogRequest.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace vorda {

namespace {

// Returns the widget with its own type, so making, naming and placing a control fit into one
// assignment. Positions are twips from the corner of the parent.
template <class W>
W* at(W* widget, const char* name, int left, int top, int width, int height) {
    return plain(named(widget, name, twipsRect(left, top, width, height)));
}

// The parent frame owns the label, so no pointer is kept. Height is fixed at 255 twips.
void caption(QWidget* parent, const QString& text, int left, int top, int width) {
    plain(new QLabel(text, parent))->setGeometry(twipsRect(left, top, width, 255));
}

// A file list with its Add and Remove buttons and its X and Y column boxes, in a bold frame.
void fileGroup(QWidget* frame, QListWidget*& list, const char* listName, QPushButton*& add, const char* addName,
               QPushButton*& remove, const char* removeName, std::array<QComboBox*, 2>& columns,
               const char* columnsName) {
    // The controls go back through the reference parameters, so this one layout fills the members
    // of either group.
    list = at(new QListWidget(frame), listName, 120, 300, 3375, 1815);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    add = at(new QPushButton(QStringLiteral("Add"), frame), addName, 120, 2220, 1095, 375);
    remove = at(new QPushButton(QStringLiteral("Remove"), frame), removeName, 1320, 2220, 1095, 375);
    // The two rows lie 420 twips apart: the boxes start at 2730 and 3150, their labels 60 twips
    // lower at 2790 and 3210.
    for (int i = 0; i < 2; ++i) {
        caption(frame, i == 0 ? QStringLiteral("X Field:") : QStringLiteral("Y Field:"), 120, 2790 + i * 420, 855);
        auto* box = plain(new QComboBox(frame));
        // Gives names such as "CList(0)" and "CListF(1)", so the boxes of the two groups can be
        // told apart.
        box->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(columnsName)).arg(i));
        // A column name can be typed as well as picked, so cmdGo_Click looks at the text of the
        // box and not at a selected item.
        box->setEditable(true);
        box->setGeometry(twipsRect(1020, 2730 + i * 420, 2475, 315));
        columns[static_cast<std::size_t>(i)] = box;
    }
}

}  // namespace

// The window flags are listed one by one to leave out the maximize button, which fits the fixed
// size set below.
frmFilter::frmFilter(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Automatic Sort and Interpolate Vector Data"));
    setFixedSize(twipsRect(0, 0, 7560, 5475).size());

    fraData = named(boldFrame(QStringLiteral("Input Data Files:"), this), "fraData", twipsRect(120, 60, 3615, 3675));
    fileGroup(fraData, lstFiles, "lstFiles", cmdAdd, "cmdAdd", cmdRemove, "cmdRemove", CList, "CList");
    fraFilter = named(boldFrame(QStringLiteral("Filter"), this), "fraFilter", twipsRect(3840, 60, 3615, 3675));
    fileGroup(fraFilter, lstFilters, "lstFilters", cmdAddF, "cmdAddF", cmdRemoveF, "cmdRemoveF", CListF, "CListF");

    fraOptions = named(boldFrame(QStringLiteral("Options"), this), "fraOptions", twipsRect(120, 3780, 7335, 1095));
    caption(fraOptions, QStringLiteral("Output File:"), 120, 330, 1095);
    txtOutput = at(new QLineEdit(fraOptions), "txtOutput", 1260, 270, 2655, 315);
    // Shows just the file title and changes through the dialog alone; the path that is really
    // written to is FilterOutputPath.
    txtOutput->setReadOnly(true);
    cmdChngOut = at(new QPushButton(QStringLiteral("..."), fraOptions), "cmdChngOut", 3960, 270, 435, 315);
    caption(fraOptions, QStringLiteral("Radius Allowance:"), 4560, 330, 1455);
    txtRadius = at(new QLineEdit(fraOptions), "txtRadius", 6060, 270, 735, 315);
    txtRadius->setMaxLength(11);
    // Sends the events of the box through eventFilter, which is how the form learns that the focus
    // has left it.
    txtRadius->installEventFilter(this);
    caption(fraOptions, QStringLiteral("(m)"), 6840, 330, 375);

    cmdGo = named(new QPushButton(QStringLiteral("Go"), this), "cmdGo", twipsRect(120, 4980, 1215, 375));
    bold(cmdGo);
    cmdGo->setDefault(true);
    Command1 = named(new QPushButton(QStringLiteral("Exit"), this), "Command1", twipsRect(1440, 4980, 1215, 375));
    prog = named(new QProgressBar(this), "prog", twipsRect(2760, 5040, 4695, 255));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    // A pattern for the save dialog to start from, not a file to write. outputChosen_ stays false
    // beside it, so cmdGo_Click does not run with it.
    FilterOutputPath = workingDirectory() + QStringLiteral("*.csv");

    // Makes the list editor of either group. The fill function is captured by copy, because the
    // callbacks are called long after this lambda has returned.
    const auto editor = [this](QListWidget& list, QPushButton& add, QPushButton& remove, const char* title,
                               std::function<void()> fill) {
        FileListEditorOptions options;
        options.title = QString::fromLatin1(title);
        options.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
        options.duplicates = DuplicateRule::Keep;
        // Only an add into an empty list fills the column boxes; adding further files leaves the
        // columns already chosen alone.
        options.afterAdd = [fill](const FileListAdd& added) {
            if (added.wasEmpty) fill();
        };
        // A removal refills the boxes each time, as the remaining files may have other columns.
        options.afterRemove = [fill](const FileListRemove&) { fill(); };
        return new FileListEditor(list, add, remove, std::move(options), this);
    };
    dataFiles_ = editor(*lstFiles, *cmdAdd, *cmdRemove, "Add Data File(s)", [this] { FillDataColumnCombos(); });
    filterFiles_ = editor(*lstFilters, *cmdAddF, *cmdRemoveF, "Add Data Filter(s)", [this] { FillFilterColumnCombos(); });

    connect(cmdChngOut, &QPushButton::clicked, this, handlerSlot("cmdChngOut_Click", [this] { cmdChngOut_Click(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(Command1, &QPushButton::clicked, this, handlerSlot("Command1_Click", [this] { Command1_Click(); }));
    centreOnScreen(*this);
}

// The constructor hands these buttons to the editors instead of connecting them, so these four
// methods just give code the same actions.
void frmFilter::cmdAdd_Click() { dataFiles_->cmdAdd_Click(); }
void frmFilter::cmdRemove_Click() { dataFiles_->cmdRemove_Click(); }
void frmFilter::cmdAddF_Click() { filterFiles_->cmdAdd_Click(); }
void frmFilter::cmdRemoveF_Click() { filterFiles_->cmdRemove_Click(); }

void frmFilter::FillDataColumnCombos() { loadFieldNames(listedFiles(*lstFiles), {CList[0], CList[1]}); }

void frmFilter::FillFilterColumnCombos() { loadFieldNames(listedFiles(*lstFilters), {CListF[0], CListF[1]}); }

void frmFilter::cmdChngOut_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select Output File");
    // Starts from the last choice, so opening the dialog again offers the same file.
    request.fileName = FilterOutputPath;
    request.defaultExtension = QStringLiteral("csv");
    request.filter = QStringLiteral("Comma Separated File (.csv)|*.csv");
    const std::optional<QString> chosen = platform().saveFile(request);
    // Cancelling keeps the earlier path and leaves outputChosen_ as it was.
    if (!chosen) return;
    FilterOutputPath = *chosen;
    outputChosen_ = true;
    txtOutput->setText(qs(FileTitle(ss(*chosen))));
}

// Runs from eventFilter when the focus leaves the box. The flag spans both the message and the
// return of the focus, and is cleared last.
void frmFilter::txtRadius_LostFocus() {
    if (isNumber(ss(txtRadius->text()))) return;
    checkingRadius_ = true;  // the message takes the focus: that is no second leaving of the box
    platform().messageBox(QString::fromLatin1(kFilterBadRadiusMessage));
    txtRadius->setFocus();
    checkingRadius_ = false;
}

bool frmFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtRadius && event->type() == QEvent::FocusOut && !checkingRadius_)
        runHandler("txtRadius_LostFocus", [this] { txtRadius_LostFocus(); });
    // The event is passed on in each case, so the box still does its own work on losing the focus.
    return QWidget::eventFilter(watched, event);
}

// The first check that fails shows its message and ends the run before any file is read.
void frmFilter::cmdGo_Click() {
    const auto refuse = [](const char* message) { platform().messageBox(QString::fromLatin1(message)); };
    if (lstFiles->count() == 0) return refuse(kFilterNoDataMessage);
    if (lstFilters->count() == 0) return refuse(kFilterNoFiltersMessage);
    for (const QComboBox* box : {CList[0], CList[1], CListF[0], CListF[1]})
        if (box->currentText().isEmpty()) return refuse(kFilterNoColumnsMessage);
    if (txtRadius->text().isEmpty()) return refuse(kFilterNoRadiusMessage);
    // Checked again here because Enter can press Go while the focus is still in the box, before
    // txtRadius_LostFocus has run.
    if (!isNumber(ss(txtRadius->text()))) return refuse(kFilterBadRadiusMessage);
    if (!outputChosen_) return refuse(kFilterNoOutputMessage);

    // Everything is copied out of the controls first; the run itself works from this request and
    // reads no control.
    ProximityFilterRequest request;
    for (const QString& file : listedFiles(*lstFiles)) request.dataFiles.push_back(ss(file));
    for (const QString& file : listedFiles(*lstFilters)) request.filterFiles.push_back(ss(file));
    request.dataX = ss(CList[0]->currentText());
    request.dataY = ss(CList[1]->currentText());
    request.filterX = ss(CListF[0]->currentText());
    request.filterY = ss(CListF[1]->currentText());
    request.radius = leadingNumber(ss(txtRadius->text()));
    request.output = ss(FilterOutputPath);
    // The work runs inside run(), so the references captured here stay valid, and each progress
    // report yields to the event loop.
    const LongWork::Outcome ended = longWork().run({.name = "cmdGo_Click", .window = this}, [&] {
        runProximityFilter(request, [this](int percent) {
            prog->setValue(percent);
            longWork().yield();
        });
    });
    // Only a run that came to its end fills the bar. One that ended otherwise after reporting 40
    // leaves it at 40.
    if (ended == LongWork::Outcome::Done) prog->setValue(100);
}

void frmFilter::Command1_Click() { close(); }

// Exit calls close(), so the button and the title bar both come through here and the owner is
// shown again either way.
void frmFilter::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

// Qt gives the default button its Enter key only in a QDialog. This is a plain QWidget, so it
// passes the key to Go itself, and other keys go on to the base class.
void frmFilter::keyPressEvent(QKeyEvent* event) {
    if (!rastertools::pressDefaultButton(*event, *cmdGo)) QWidget::keyPressEvent(event);
}

}  // namespace vorda
