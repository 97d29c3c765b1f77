/*
 * Runs the window that turns one raster map and one CSV step table into a series of grids, one per
 * time step. The constructor wires the controls to the handlers; the load handlers fill the two
 * read-only path boxes, and loading a CSV also refills the row list. cmdWrite_Click does the real
 * work in a fixed order: it checks the inputs, reads the table into a StepCellRule, asks
 * BuildOutputNames for one path per step and passes map, rule and paths to writeTimeStepMaps. The
 * table has to be read before the naming, because the rule supplies the number of steps.
 */
#include "app/rastertools/ToolWindow.h"
#include "app/rastertools/frmGenTSMaps.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/QtText.h"
#include "core/rastertools/TimeStepMaps.h"
#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Heads the box for a UserError from reading the table, naming the outputs or writing the maps.
const QString kWriteErrorTitle = QStringLiteral("Error Writing Files!");
// Shared by the two input boxes and the two "not valid" messages of the Date suffix.
const QString kDateTitle = QStringLiteral("Give Date Suffixes");

}  // namespace

// Every control gets this window or one of its group boxes as parent, so Qt deletes them with the
// window. The start folder is set before the signals are connected, which keeps Drive_Change from
// running during construction.
frmGenTSMaps::frmGenTSMaps(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmGenTSMaps"));
    setWindowTitle(QStringLiteral("Create Time Step Factor Files"));

    auto* inputs = named(new QGroupBox(QStringLiteral("Input Options:"), this), QStringLiteral("Frame1"));
    txtFactor = named(new QLineEdit(inputs), QStringLiteral("txtFactor"));
    // The user cannot type here: a path arrives from the file dialog after cmdLoadFactor_Click has
    // seen that the file exists.
    txtFactor->setReadOnly(true);
    cmdLoadFactor = named(new QPushButton(QStringLiteral("..."), inputs), QStringLiteral("cmdLoadFactor"));
    txtCSV = named(new QLineEdit(inputs), QStringLiteral("txtCSV"));
    txtCSV->setReadOnly(true);
    cmdLoadCSV = named(new QPushButton(QStringLiteral("..."), inputs), QStringLiteral("cmdLoadCSV"));
    ckClassData = named(new QCheckBox(QStringLiteral("Class Data"), inputs), QStringLiteral("ckClassData"));
    lblRow = named(new QLabel(QStringLiteral("Row:"), inputs), QStringLiteral("lblRow"));
    RoW = named(new QComboBox(inputs), QStringLiteral("RoW"));
    // A row key can be typed as well as picked, so cmdWrite_Click reads the current text and not
    // the index.
    RoW->setEditable(true);
    auto* in = new QGridLayout(inputs);
    in->addWidget(new QLabel(QStringLiteral("Map:"), inputs), 0, 0);
    in->addWidget(txtFactor, 0, 1);
    in->addWidget(cmdLoadFactor, 0, 2);
    in->addWidget(new QLabel(QStringLiteral("CSV:"), inputs), 1, 0);
    in->addWidget(txtCSV, 1, 1);
    in->addWidget(cmdLoadCSV, 1, 2);
    in->addWidget(ckClassData, 2, 0, 1, 3);
    in->addWidget(lblRow, 3, 0);
    in->addWidget(RoW, 3, 1, 1, 2);

    // Radio buttons with the same parent exclude each other, so prefix and suffix need a group box
    // each to hold separate choices.
    auto* prefix = named(new QGroupBox(QStringLiteral("Prefix Options:"), this), QStringLiteral("Frame2"));
    auto* prefixLayout = new QVBoxLayout(prefix);
    const char* prefixCaptions[] = {"Include Factor Name in Output", "Don't Include"};
    for (int i = 0; i < 2; ++i) {
        OptIncludeFname[static_cast<std::size_t>(i)] = named(new QRadioButton(QString::fromLatin1(prefixCaptions[i]), prefix),
                                                             QStringLiteral("OptIncludeFname_%1").arg(i));
        prefixLayout->addWidget(OptIncludeFname[static_cast<std::size_t>(i)]);
    }
    OptIncludeFname[0]->setChecked(true);
    auto* suffix = named(new QGroupBox(QStringLiteral("Suffix Options"), this), QStringLiteral("Frame4"));
    auto* suffixLayout = new QVBoxLayout(suffix);
    // The position of a caption is its meaning: BuildOutputNames tests index 1, 2 and 3 by number,
    // so the order here and the tests there must change together.
    const char* suffixCaptions[] = {"Step Number Fixed Length", "Step Number Variable Length", "Date", "Column Header"};
    for (int i = 0; i < 4; ++i) {
        optSuffix[static_cast<std::size_t>(i)] = named(new QRadioButton(QString::fromLatin1(suffixCaptions[i]), suffix),
                                                       QStringLiteral("optSuffix_%1").arg(i));
        suffixLayout->addWidget(optSuffix[static_cast<std::size_t>(i)]);
    }
    optSuffix[0]->setChecked(true);

    auto* folder = named(new QGroupBox(QStringLiteral("Output Folder:"), this), QStringLiteral("Frame3"));
    Drive = named(new DriveListBox(folder), QStringLiteral("Drive"));
    Dir = named(new DirListBox(folder), QStringLiteral("Dir"));
    cmdCreateFold = named(new QPushButton(QStringLiteral("Create Folder"), folder), QStringLiteral("cmdCreateFold"));
    auto* folderLayout = new QVBoxLayout(folder);
    folderLayout->addWidget(Drive);
    folderLayout->addWidget(Dir, 1);
    folderLayout->addWidget(cmdCreateFold);

    prog = named(new QProgressBar(this), QStringLiteral("prog"));
    prog->setRange(0, 100);
    prog->setValue(0);
    auto* buttons = named(new QGroupBox(this), QStringLiteral("Frame5"));
    cmdWrite = named(new QPushButton(QStringLiteral("Write Files"), buttons), QStringLiteral("cmdWrite"));
    cmdExit = named(new QPushButton(QStringLiteral("E&xit"), buttons), QStringLiteral("cmdExit"));
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->addWidget(cmdWrite);
    buttonLayout->addWidget(cmdExit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(inputs, 0, 0, 1, 2);
    layout->addWidget(prefix, 1, 0);
    layout->addWidget(suffix, 2, 0);
    layout->addWidget(folder, 1, 1, 2, 1);
    layout->addWidget(prog, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    resize(twipsToPixels(7000), twipsToPixels(6600));

    Dir->setPath(QDir::currentPath());
    // Derived from the folder just set, so that both lists start on the same drive.
    Drive->setDriveOf(Dir->path());

    connect(cmdLoadFactor, &QPushButton::clicked, this,
            handlerSlot("cmdLoadFactor_Click", [this] { cmdLoadFactor_Click(); }));
    connect(cmdLoadCSV, &QPushButton::clicked, this, handlerSlot("cmdLoadCSV_Click", [this] { cmdLoadCSV_Click(); }));
    // clicked is not emitted by setChecked, so code that sets the box has to call the handler
    // itself to bring RoW in line.
    connect(ckClassData, &QCheckBox::clicked, this, handlerSlot("ckClassData_Click", [this] { ckClassData_Click(); }));
    connect(cmdWrite, &QPushButton::clicked, this, handlerSlot("cmdWrite_Click", [this] { cmdWrite_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
}

// A disabled window has a run under way.
void frmGenTSMaps::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

// Goes through close(), so that closeEvent runs just as it does for the title bar's close box.
void frmGenTSMaps::cmdExit_Click() { close(); }

void frmGenTSMaps::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

void frmGenTSMaps::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

// The dialog starts at the file chosen before, or at a pattern in the working directory when there
// is none. A cancelled dialog or a path that does not exist leaves the earlier choice in place.
void frmGenTSMaps::cmdLoadFactor_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Load Factor");
    dialog.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    // The pattern is joined on without a separator, so this counts on workingDirectory() ending in
    // one.
    dialog.fileName = txtFactor->text().isEmpty() ? workingDirectory() + QStringLiteral("*.asc") : txtFactor->text();
    const auto chosen = platform().openFile(dialog);
    if (chosen && platform().fileSystem().fileExists(*chosen)) txtFactor->setText(*chosen);
}

void frmGenTSMaps::cmdLoadCSV_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Load CSV");
    dialog.filter = QStringLiteral("CSV Files|*.csv;*.txt");
    dialog.fileName = txtCSV->text().isEmpty() ? workingDirectory() + QStringLiteral("*.csv") : txtCSV->text();
    const auto chosen = platform().openFile(dialog);
    if (!chosen || !platform().fileSystem().fileExists(*chosen)) return;
    txtCSV->setText(*chosen);
    // The keys in RoW belong to one table, so they are replaced as soon as another is chosen.
    ListTableRows(*chosen);
}

void frmGenTSMaps::ListTableRows(const QString& path) {
    RoW->clear();
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    for (const std::string& key : vorda::ListTableRows(ss(path))) RoW->addItem(qs(key));
    // Offers the first key; a table without keys leaves the box blank, and cmdWrite_Click then
    // refuses to run in row mode.
    RoW->setEditText(RoW->count() > 0 ? RoW->itemText(0) : QString());
}

// Class mode works with all the listed keys, so picking one has no meaning. The items stay in the
// disabled box because cmdWrite_Click still reads them from there.
void frmGenTSMaps::ckClassData_Click() { RoW->setEnabled(!ckClassData->isChecked()); }

// Translates the option buttons into an OutputNameRequest and leaves the forming of the names to
// the core function. Only the Date suffix asks the user for more: each of its loops repeats until
// the answer can be parsed, and a cancelled or empty answer returns an empty list.
std::vector<std::string> frmGenTSMaps::BuildOutputNames(std::size_t steps) {
    OutputNameRequest r;
    r.folder = ss(Dir->path());
    r.mapPath = ss(txtFactor->text());
    r.includeMapName = OptIncludeFname[0]->isChecked();
    r.steps = steps;
    // Index 0 has no branch of its own: the request then keeps its default suffix kind.
    if (optSuffix[1]->isChecked()) r.suffix = StepSuffix::VariableLength;
    if (optSuffix[3]->isChecked()) {
        r.suffix = StepSuffix::ColumnHeader;
        // Opens the CSV separately from the table read in cmdWrite_Click, which has already made
        // sure that a path is given.
        r.columnHeaders = ReadColumnHeaders(ss(txtCSV->text()));
    }
    if (optSuffix[2]->isChecked()) {
        r.suffix = StepSuffix::Date;
        const Platform& ui = platform();
        const QDate today = QDate::currentDate();
        // The result is dereferenced without a test because today's year, month and day always
        // form a valid date.
        const QString todayText = qs(formatShortDate(*DateTime::fromParts(today.year(), today.month(), today.day())));
        for (;;) {
            const auto start = ui.inputBox(QStringLiteral("Starting Date"), kDateTitle, todayText);
            if (!start || start->isEmpty()) return {};
            if (const auto date = parseDateTime(ss(*start))) {
                // The request carries the start both as typed and as a parsed value.
                r.startText = ss(*start);
                r.start = *date;
                break;
            }
            // OK asks again with today's date as the default; any other answer gives up the
            // naming.
            if (ui.messageBox(QStringLiteral("Not a valid date! Please Choose Another"), MessageButtons::OKCancel,
                              MessageIcon::None, kDateTitle) != Answer::OK)
                return {};
        }
        for (;;) {
            const auto unit = ui.inputBox(QStringLiteral("Increment? (Year, Month, Week, Day, Hour, Minute, Second)"),
                                          kDateTitle, QStringLiteral("Day"));
            if (!unit || unit->isEmpty()) return {};
            if (const auto increment = parseStepIncrement(ss(*unit))) {
                r.increment = *increment;
                break;
            }
            if (ui.messageBox(QStringLiteral("Not a valid increment!"), MessageButtons::OKCancel, MessageIcon::None,
                              kDateTitle) != Answer::OK)
                return {};
        }
    }
    // Qualified for the same reason as in ListTableRows: the bare name would call this method
    // again.
    return vorda::BuildOutputNames(r);
}

// Refuses missing inputs one at a time, then works in two guarded stages: reading and naming
// first, writing second. No map is written until the table has been read and a path list is there.
void frmGenTSMaps::cmdWrite_Click() {
    const Platform& ui = platform();
    if (txtFactor->text().isEmpty()) {
        ui.messageBox(QStringLiteral("No Map Specified!"));
        return;
    }
    if (txtCSV->text().isEmpty()) {
        ui.messageBox(QStringLiteral("No CSV Defined!"));
        return;
    }
    const bool classMode = ckClassData->isChecked();
    // Tests the text, so a typed key that is in no list passes here and first meets the table in
    // ReadStepTable.
    if (!classMode && RoW->currentText().isEmpty()) {
        ui.messageBox(QStringLiteral("No Row Selected!"));
        return;
    }
    // Both paths are copied before the run, so a change in the text boxes while it yields cannot
    // reach it.
    const std::string map = ss(txtFactor->text());
    const std::string table = ss(txtCSV->text());
    bool written = false;
    // Runs an action and tells whether it got to its end. A UserError is shown and becomes false;
    // any other exception passes through to the caller.
    auto showing = [&](const auto& action) {
        try {
            action();
            return true;
        } catch (const UserError& e) {
            ui.messageBox(QString::fromUtf8(e.what()), MessageButtons::OK, MessageIcon::None, kWriteErrorTitle);
            return false;
        }
    };
    // Optional only because it is assigned inside the lambda below; once that stage has succeeded
    // it holds a rule.
    std::optional<StepCellRule> rule;
    std::vector<std::string> outputs;
    if (!showing([&] {
            std::vector<std::string> keys;
            // The same key list goes to the table reader and to the rule, so both see the classes
            // in one order.
            for (int i = 0; i < RoW->count(); ++i) keys.push_back(ss(RoW->itemText(i)));
            rule = classMode ? StepCellRule::classes(keys, ReadStepTable(table, keys))
                             : StepCellRule::rows(ReadStepTable(table, ss(RoW->currentText())));
            outputs = BuildOutputNames(rule->steps());
        }))
        return;
    // Cancelling the date questions ends here without a message, since the user already knows.
    if (outputs.empty() || outputs.front().empty()) return;
    // The maps are written under the long-work service: a close of this window waits for the last one.
    longWork().run({.name = "cmdWrite_Click", .window = this}, [&] {
        // The error is caught inside the run, and the flag carries the outcome out; it stays false
        // unless every map was written.
        written = showing([&] {
            writeTimeStepMaps(map, *rule, outputs, [&](long long done, long long total) {
                // Multiplying before dividing keeps the integer percentage: 3 of 8 gives 300 / 8 =
                // 37, where 3 / 8 first would give 0.
                prog->setValue(static_cast<int>(100 * done / total));
                longWork().yield();
            });
        });
    });
    if (!written) return;
    ui.messageBox(QStringLiteral("Finished Generating Time Step Maps!"));
}

}  // namespace vorda
