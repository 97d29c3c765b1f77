/*
 * Lets the user set up a series evaluation, checks the choices on Begin, and keeps the list that
 * pairs each step with a raster. Reset has GetN fill that list with category labels and copies
 * them into StepLabels; files then replace labels row by row, so a row still showing its label has
 * no file yet. Filling, clearing, flipping and moving work on a copy of the rows as texts, which
 * showStepLines writes back. The position box and the list selection follow each other, and signal
 * blockers and SkipPositionChange keep one update from setting off the other. Reset has to come
 * first, because filling and reordering do nothing on an empty list.
 */
#include "app/evaluation/frmSeries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <array>
#include <cmath>
#include <optional>

#include "app/builder/BuilderWidgets.h"
#include "app/evaluation/frmAnalyze1.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ListSelection.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/shell/modLBScrl.h"
#include "app/timestep/DateRangePanel.h"
#include "core/pointdata/Categories.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/timestep/StepLists.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Key codes that eventFilter passes to lstTSFF_KeyDown in place of the Qt::Key values, which are
// different numbers.
constexpr int kKeyDelete = 46;
constexpr int kKeyBackspace = 8;

// Sizes and positions throughout the constructor are in twips, relative to the parent widget;
// twipsRect turns them into pixels.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

QLabel* caption(const QString& text, QWidget* parent, int left, int top, int width) {
    auto* l = plain(new QLabel(text, parent));
    place(l, left, top, width, 255);
    return l;
}

// The position of a unit name among "Year" 0 .. "Second" 5; 0 for any other text.
int unitPosition(const QString& unit) {
    // The order runs from the coarsest unit to the finest, so a larger position means a smaller
    // unit. cmdGo_Click depends on this when it compares a position with the index chosen in
    // lstIF.
    static const char* const names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int i = 0; i < 6; ++i)
        if (unit == QLatin1String(names[i])) return i;
    // Unknown text counts as "Year", the coarsest unit, so with an ignored field chosen
    // cmdGo_Click refuses the interval.
    return 0;
}

}  // namespace

// Creates the controls first, then sets the starting folders, and connects the handlers last, so
// nothing done while building runs a handler. The evaluation window is the Qt parent and destroys
// this window with itself; Qt::Dialog still makes it a window of its own.
frmSeries::frmSeries(frmAnalyze1* evaluation) : QWidget(evaluation, Qt::Dialog), evaluation_(evaluation) {
    setObjectName(QStringLiteral("frmSeries"));
    setWindowTitle(QStringLiteral("Series Analysis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(13200), twipsToPixels(7560));

    frInput = named(boldFrame(QStringLiteral("Input Options"), this), "frInput");
    place(frInput, 120, 60, 5160, 1215);
    caption(QStringLiteral("Analysis Field:"), frInput, 120, 300, 1560);
    AField = plain(named(new QComboBox(frInput), "AField"));
    AField->setEditable(true);
    place(AField, 1800, 240, 3240, 315);
    caption(QStringLiteral("Categorization Type:"), frInput, 120, 720, 1680);
    CType = plain(named(new QComboBox(frInput), "CType"));
    // The number stored with each entry is the type that categorizationType returns and GetN
    // receives, so the texts or their order can change without changing the type.
    CType->addItem(QStringLiteral("Unique"), 0);
    CType->addItem(QStringLiteral("Date Interval"), 1);
    // Starts with no type chosen, so Begin is refused until the user picks one.
    CType->setCurrentIndex(-1);
    place(CType, 1800, 660, 3240, 315);

    frDates = named(boldFrame(QStringLiteral("Date Interval Specification"), this), "frDates");
    place(frDates, 120, 1335, 7560, 2535);
    panel_ = new DateRangePanel(frDates, DateRangePanelOptions{.allUnits = true, .timeBoxesEnabled = true,
                                                                  .checkIncrement = false});
    panel_->DE->setText(QStringLiteral("10"));
    panel_->lblIncrement->setText(QStringLiteral("Increment:"));
    ckIF = plain(named(new QCheckBox(QStringLiteral("Lowest Ignored Field:"), frDates), "ckIF"));
    place(ckIF, 120, 2040, 2055, 255);
    lstIF = plain(named(new PickOnlyComboBox(frDates), "lstIF"));
    // The entries have to stay in the order of the names in unitPosition, because cmdGo_Click
    // compares the two positions directly. "Second" is left out: no interval unit is finer, so
    // ignoring it could never pass that comparison.
    lstIF->addItems({QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day"), QStringLiteral("Hour"),
                     QStringLiteral("Minute")});
    lstIF->setCurrentIndex(-1);
    lstIF->setEnabled(false);
    place(lstIF, 2280, 1980, 1335, 315);

    frUF = named(boldFrame(QStringLiteral("Unique File Specification"), this), "frUF");
    place(frUF, 7800, 60, 5280, 6855);
    lstTSFF = plain(named(new QListWidget(frUF), "lstTSFF"));
    lstTSFF->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstTSFF, 120, 240, 5040, 2400);
    // Hidden scratch list. cmdGo_Click has GetN fill it with the current categories, to compare
    // them with the step list without touching the files already assigned there.
    List1 = plain(named(new QListWidget(frUF), "List1"));
    place(List1, 120, 240, 5040, 2400);
    List1->hide();
    caption(QStringLiteral("Position:"), frUF, 120, 2760, 780);
    txtAddPos = plain(named(new QLineEdit(QStringLiteral("1"), frUF), "txtAddPos"));
    place(txtAddPos, 960, 2700, 735, 315);
    caption(QStringLiteral("Move:"), frUF, 1800, 2760, 600);
    SpMove = named(new SpinButton(frUF), "SpMove");
    place(SpMove, 2400, 2700, 255, 495);
    cmdFlip = plain(named(new QPushButton(QStringLiteral("Flip"), frUF), "cmdFlip"));
    place(cmdFlip, 2760, 2700, 1140, 375);
    cmdReset = plain(named(new QPushButton(QStringLiteral("Reset"), frUF), "cmdReset"));
    place(cmdReset, 4020, 2700, 1140, 375);
    Drive1 = plain(named(new DriveListBox(frUF), "Drive1"));
    place(Drive1, 120, 3300, 2415, 315);
    Dir1 = plain(named(new DirListBox(frUF), "Dir1"));
    place(Dir1, 120, 3660, 2415, 2520);
    File = plain(named(new FileListBox(frUF, QStringLiteral("*.asc")), "File"));
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(File, 2640, 3300, 2520, 2880);
    cmdAddSelected = plain(named(new QPushButton(QStringLiteral("Add Selected"), frUF), "cmdAddSelected"));
    place(cmdAddSelected, 120, 6300, 2415, 375);
    cmdReadDir = plain(named(new QPushButton(QStringLiteral("Read Directory"), frUF), "cmdReadDir"));
    place(cmdReadDir, 2640, 6300, 2520, 375);
    // Disabling the group box disables every control inside it; ckUF_Click switches them together.
    frUF->setEnabled(false);

    frOutput = named(boldFrame(QStringLiteral("Output Options"), this), "frOutput");
    place(frOutput, 120, 3930, 7560, 2985);
    ckDispGr = plain(named(new QCheckBox(QStringLiteral("Display Output Graphs"), frOutput), "ckDispGr"));
    place(ckDispGr, 120, 300, 2895, 255);
    ckAutoExp = plain(named(new QCheckBox(QStringLiteral("Auto-Export Results"), frOutput), "ckAutoExp"));
    place(ckAutoExp, 120, 660, 2895, 255);
    ckExportE = plain(named(new QCheckBox(QStringLiteral("Export Empty Sets"), frOutput), "ckExportE"));
    place(ckExportE, 120, 1020, 2895, 255);
    ckUF = plain(named(new QCheckBox(QStringLiteral("Use Unique Files for Each Step"), frOutput), "ckUF"));
    place(ckUF, 120, 1380, 2895, 255);
    caption(QStringLiteral("Output Folder:"), frOutput, 3240, 240, 1800);
    Drive = plain(named(new DriveListBox(frOutput), "Drive"));
    place(Drive, 3240, 540, 4200, 315);
    Dir = plain(named(new DirListBox(frOutput), "Dir"));
    place(Dir, 3240, 900, 4200, 1560);
    cmdCreateFold = plain(named(new QPushButton(QStringLiteral("Create Folder"), frOutput), "cmdCreateFold"));
    place(cmdCreateFold, 3240, 2520, 1500, 375);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    place(prog, 120, 7020, 7560, 315);
    cmdGo = named(new QPushButton(QStringLiteral("Begin"), this), "cmdGo");
    cmdGo->setDefault(true);
    place(cmdGo, 9600, 7020, 1620, 375);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    place(cmdExit, 11400, 7020, 1620, 375);

    // Both drive and folder pickers start in the working directory. The Change handlers are not
    // connected yet, so the file list needs its path set here as well; later Dir1_Change does
    // that.
    const QString here = QDir::currentPath();
    Drive->setDriveOf(here);
    Dir->setPath(here);
    Drive1->setDriveOf(here);
    Dir1->setPath(here);
    File->setPath(here);

    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    // clicked is emitted for the user's clicks but not for setChecked, so code that ticks ckIF or
    // ckUF has to call the handler itself to enable lstIF or frUF.
    connect(ckIF, &QCheckBox::clicked, this, handlerSlot("ckIF_Click", [this] { ckIF_Click(); }));
    connect(ckUF, &QCheckBox::clicked, this, handlerSlot("ckUF_Click", [this] { ckUF_Click(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(cmdAddSelected, &QPushButton::clicked, this,
            handlerSlot("cmdAddSelected_Click", [this] { cmdAddSelected_Click(); }));
    connect(cmdReadDir, &QPushButton::clicked, this, handlerSlot("cmdReadDir_Click", [this] { cmdReadDir_Click(); }));
    connect(File, &FileListBox::DblClick, this, handlerSlot("File_DblClick", [this] { File_DblClick(); }));
    connect(lstTSFF, &QListWidget::itemDoubleClicked, this,
            handlerSlot("lstTSFF_DblClick", [this] { lstTSFF_DblClick(); }));
    // Emitted for selection changes made by code as well as by the user, which is why the methods
    // that select or clear rows block the list's signals first.
    connect(lstTSFF, &QListWidget::itemSelectionChanged, this,
            handlerSlot("lstTSFF_Click", [this] { lstTSFF_Click(); }));
    connect(cmdFlip, &QPushButton::clicked, this, handlerSlot("cmdFlip_Click", [this] { cmdFlip_Click(); }));
    connect(SpMove, &SpinButton::SpinUp, this, handlerSlot("SpMove_SpinUp", [this] { SpMove_SpinUp(); }));
    connect(SpMove, &SpinButton::SpinDown, this, handlerSlot("SpMove_SpinDown", [this] { SpMove_SpinDown(); }));
    // textChanged also fires on setText, so a write to the box from code runs the handler too,
    // unless SkipPositionChange is set.
    connect(txtAddPos, &QLineEdit::textChanged, this,
            handlerSlot("txtAddPos_Change", [this] { txtAddPos_Change(); }));
    connect(Drive1, &DriveListBox::Change, this, handlerSlot("Drive1_Change", [this] { Drive1_Change(); }));
    connect(Dir1, &DirListBox::Change, this, handlerSlot("Dir1_Change", [this] { Dir1_Change(); }));
    // Delete and Backspace have no signal of their own on a list widget, so eventFilter picks them
    // out of its key presses.
    lstTSFF->installEventFilter(this);
}

frmSeries::~frmSeries() = default;

// The explicit -1 is needed: with no entry chosen the item data is empty and toInt would give 0,
// which means "Unique".
int frmSeries::categorizationType() const {
    return CType->currentIndex() < 0 ? -1 : CType->currentData().toInt();
}

// Unticking ckIF disables lstIF but leaves its entry chosen, so the tick has to be tested too.
int frmSeries::lowestIgnoredField() const { return ckIF->isChecked() ? lstIF->currentIndex() : -1; }

std::string frmSeries::outputFolder() const { return folderWithSlash(ss(Dir->path())); }

// item gives null for a row outside the list, so a k below 1 or beyond the last step yields an
// empty string.
std::string frmSeries::stepFile(int k) const {
    const QListWidgetItem* line = lstTSFF->item(k - 1);
    return line ? ss(line->text()) : std::string();
}

// --- Begin and the options --------------------------------------------------------------------------

void frmSeries::cmdGo_Click() {
    // The checks go from cheap to costly, and the first one that fails shows its message and
    // leaves the window open with the settings as they are.
    const int type = categorizationType();
    if (type < 0) {
        platform().messageBox(QString::fromLatin1(kNoCategorizationMessage));
        return;
    }
    // Without graphs or export the run would have no output.
    if (!ckDispGr->isChecked() && !ckAutoExp->isChecked()) {
        platform().messageBox(QString::fromLatin1(kNothingToDoMessage));
        return;
    }
    // Positions grow towards finer units, so the interval unit must have a larger position than
    // the ignored field. Ignoring "Month" (1) with an interval in "Day" (2) passes, since 1 >= 2
    // is false; ignoring "Hour" (3) with "Day" (2) is refused. "Year" (0) as the interval unit is
    // refused with any ignored field.
    if (type != 0 && ckIF->isChecked() && lstIF->currentIndex() >= 0 &&
        lstIF->currentIndex() >= unitPosition(panel_->UnitTSI->text())) {
        platform().messageBox(QString::fromLatin1(kIntervalTooCoarseMessage));
        return;
    }
    // Intervals that cannot be built (the same dates, an increment of 0, an end before the start, too
    // many bounds) are refused here, while the window is still open to correct them.
    if (type == 1) {
        IntervalCategoryRequest request;
        request.start = panel_->startTexts();
        request.end = panel_->endTexts();
        request.unitName = ss(panel_->UnitTSI->text());
        request.increment = ss(panel_->txtTSI->text());
        request.foldLevel = lowestIgnoredField();
        // Called just for the error it may throw; the categories themselves are dropped. A
        // UserError becomes a message here, while any other exception passes on to the caller.
        try {
            (void)dateIntervalCategories(request);
        } catch (const UserError& e) {
            platform().messageBox(qs(e.what()));
            return;
        }
    }
    // Has GetN list the categories as the settings stand now, since the field, type or dates may
    // have changed after the last Reset.
    if (ckUF->isChecked() && evaluation_) {
        List1->clear();
        evaluation_->GetN(type, AField->currentText(), *List1, *prog, false);
        QString problem;
        // The counts are compared first, so that in the loop below every row k exists in both
        // lists.
        if (List1->count() != lstTSFF->count()) {
            problem = QString::fromLatin1(kStepFilesNotCurrentMessage);
        } else {
            // A row equal to its category's label has not been given a file. With three steps
            // where row 2 still shows its label, the loop stops there and the run is refused.
            for (int k = 0; k < List1->count(); ++k)
                if (lstTSFF->item(k)->text() == List1->item(k)->text()) {
                    problem = QString::fromLatin1(kStepsWithoutFilesMessage);
                    break;
                }
        }
        // Emptied whether or not a problem was found, so no old categories stay behind in the
        // scratch list.
        List1->clear();
        if (!problem.isEmpty()) {
            platform().messageBox(problem);
            return;
        }
    }
    // Past this point the settings are accepted. The last argument of GetN is true here, unlike
    // the listing calls, and the list and progress bar are the evaluation window's own. If that
    // window is gone, evaluation_ is null and Begin just hides this one.
    hide();
    if (evaluation_) evaluation_->GetN(type, AField->currentText(), *evaluation_->lstInts, *evaluation_->prog, true);
}

// Hides rather than closes: WA_DeleteOnClose would make close() destroy the window together with
// its settings and step list.
void frmSeries::cmdExit_Click() { hide(); }

void frmSeries::ckIF_Click() { lstIF->setEnabled(ckIF->isChecked()); }

void frmSeries::ckUF_Click() {
    frUF->setEnabled(ckUF->isChecked());
    // The first tick fills the empty list with the current categories. A list that already has
    // rows is kept, so unticking and ticking again does not lose the assigned files.
    if (ckUF->isChecked() && lstTSFF->count() == 0) cmdReset_Click();
}

void frmSeries::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

void frmSeries::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

bool frmSeries::FitsAnalysisMap(const QString& path, bool showMessage) const {
    // A grid that fails the grid rule fits no map; one that passes is compared by its header as written.
    const std::optional<GridGeometry> grid = readGridGeometry(ss(path));
    // An unreadable grid gives no geometry and counts as a misfit. The map's geometry is read at
    // each call, so the answer follows the map in use at that moment.
    const bool fits = grid && grid->fitsWholeSizeOf(module1().AnalysisMapGeometry);
    if (!fits && showMessage) platform().messageBox(path + QString::fromLatin1(kDoesNotFitMessage));
    return fits;
}

// --- The step list ----------------------------------------------------------------------------------

std::vector<std::string> frmSeries::stepLines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(lstTSFF->count()));
    for (int i = 0; i < lstTSFF->count(); ++i) lines.push_back(ss(lstTSFF->item(i)->text()));
    return lines;
}

// Changes the texts of existing rows and never adds or removes one: surplus lines are ignored, and
// rows without a line keep their text. As the items themselves stay, so does the selection.
void frmSeries::showStepLines(const std::vector<std::string>& lines) {
    const QSignalBlocker quiet(lstTSFF);
    for (int i = 0; i < lstTSFF->count() && static_cast<std::size_t>(i) < lines.size(); ++i) {
        const QString text = qs(lines[static_cast<std::size_t>(i)]);
        if (lstTSFF->item(i)->text() != text) lstTSFF->item(i)->setText(text);
    }
}

std::vector<bool> frmSeries::stepSelection() const { return rowSelection(*lstTSFF); }

void frmSeries::setStepSelection(const std::vector<bool>& selected) {
    {
        // Without the blocker lstTSFF_Click could run on a half-restored selection; it is called
        // once below instead, when the selection is complete.
        const QSignalBlocker quiet(lstTSFF);
        setRowSelection(*lstTSFF, selected);
    }
    // The position box follows the first selected line, as after any change of the selection.
    lstTSFF_Click();
}

void frmSeries::selectStep(int index) {
    // Blocked because txtAddPos_Change calls this: otherwise selecting the row would run
    // lstTSFF_Click and write to the box the user is typing in.
    const QSignalBlocker quiet(lstTSFF);
    selectAndShow(*lstTSFF, index);
}

void frmSeries::ClearStepSelection() {
    // Unblocked, clearing would run lstTSFF_Click, which writes the number of steps plus one when
    // nothing is selected. With 12 steps, typing "5" would then put "13" in the box.
    const QSignalBlocker quiet(lstTSFF);
    lstTSFF->clearSelection();
}

int frmSeries::position() const {
    const std::string text = ss(txtAddPos->text());
    // Text that is no number, such as "abc", names no step. Below, "2.5" and "-3" also give 0,
    // while "4" gives 4.
    if (!isNumber(text)) return 0;
    const double v = leadingNumber(text);
    // A position that is not a whole number places nothing; one past the list is left to the fill,
    // which reports it as exceeded.
    if (v != std::floor(v) || v < 1) return 0;
    // The limit is applied before the cast, because converting a double outside the range of int
    // is undefined behaviour. Very large entries therefore all come out as kMaxCategoryBounds + 1.
    return v > kMaxCategoryBounds + 1 ? static_cast<int>(kMaxCategoryBounds) + 1 : static_cast<int>(v);
}

void frmSeries::cmdReset_Click() {
    cmdReset->setEnabled(false);
    lstTSFF->hide();
    StepLabels.clear();
    if (evaluation_) {
        // Keeps lstTSFF_Click from running while GetN changes the rows, so the position box keeps
        // its text.
        const QSignalBlocker quiet(lstTSFF);
        evaluation_->GetN(categorizationType(), AField->currentText(), *lstTSFF, *prog, false);
    }
    // Has to be taken now, while the rows still show labels. Clearing, flipping and moving receive
    // StepLabels along with the rows, and match them up by position.
    StepLabels = stepLines();
    cmdReset->setEnabled(true);
    lstTSFF->show();
}

// Shared by both buttons. With selectedOnly it takes the files selected in the file list, names
// each misfit in a message and moves the position box on; otherwise it takes the directory's
// files, passes over misfits silently and leaves the box alone.
void frmSeries::fillFromFiles(bool selectedOnly) {
    if (lstTSFF->count() == 0) return;
    const std::vector<std::string> paths = fixedFilePaths(*File, selectedOnly);
    const int p = position();
    std::vector<std::string> lines = stepLines();
    const StepFill fill =
        fillSteps(lines, p, paths, [&](const std::string& path) { return FitsAnalysisMap(qs(path), selectedOnly); });
    // Shown before the test for too many files, so the steps that were filled stay filled even
    // when the message appears.
    showStepLines(lines);
    SetListHScroll(*lstTSFF);
    if (fill.exceeded) {
        platform().messageBox(QString::fromLatin1(selectedOnly ? kSeriesSelectedExceedMessage : kSeriesDirectoryExceedMessage));
        return;
    }
    // SkipPositionChange is deliberately not set here: txtAddPos_Change runs as if the number had
    // been typed and moves the selection along, so the next "Add Selected" continues where this
    // one ended.
    if (selectedOnly && fill.nextPosition) txtAddPos->setText(QString::number(*fill.nextPosition));
}

void frmSeries::cmdAddSelected_Click() { fillFromFiles(true); }

void frmSeries::cmdReadDir_Click() { fillFromFiles(false); }

void frmSeries::File_DblClick() {
    if (lstTSFF->count() == 0) return;
    int row = -1;
    // Takes the first selected file, or the current row when none is selected.
    for (int i = 0; i < File->count() && row < 0; ++i)
        if (File->item(i)->isSelected()) row = i;
    if (row < 0) row = File->currentRow();
    if (row < 0) return;
    std::string path = ss(File->filePath(row));
    FixPath(path);
    const int p = position();
    // Without a valid position there is no row to fill, so this returns before the grid is read
    // and no misfit message appears. With 12 steps, 0 and 13 are both turned away.
    if (p == 0 || p > lstTSFF->count()) return;
    if (!FitsAnalysisMap(qs(path), true)) return;
    lstTSFF->item(p - 1)->setText(qs(path));
    SetListHScroll(*lstTSFF);
}

void frmSeries::lstTSFF_DblClick() {
    // Works on the first selected row, which is also the one the position box shows.
    const std::vector<bool> selected = stepSelection();
    int s = -1;
    for (std::size_t i = 0; i < selected.size() && s < 0; ++i)
        if (selected[i]) s = static_cast<int>(i);
    if (s < 0) return;
    FileDialogRequest request;
    // The title shows the row's present text: the category label, or the file path if one has been
    // assigned.
    request.title = QStringLiteral("Step File for ") + lstTSFF->item(s)->text();
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    if (!FitsAnalysisMap(*chosen, true)) return;
    lstTSFF->item(s)->setText(*chosen);
    SetListHScroll(*lstTSFF);
}

void frmSeries::lstTSFF_Click() {
    const std::vector<bool> selected = stepSelection();
    // Starts one past the last step, the value kept when nothing is selected. With 12 steps,
    // selecting rows 4 and 7 gives 4, and selecting none gives 13.
    int k = static_cast<int>(selected.size()) + 1;
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            k = static_cast<int>(i) + 1;
            break;
        }
    const QString text = QString::number(k);
    if (txtAddPos->text() == text) return;
    // Makes txtAddPos_Change ignore this write. Otherwise it would clear the selection and select
    // one row, so a selection of rows 4 and 7 would shrink to row 4 and could not be moved as a
    // group.
    SkipPositionChange = true;
    txtAddPos->setText(text);
    // The handler normally resets the flag itself, but with an empty list it returns before doing
    // so. Left set, the flag would swallow the user's next entry.
    SkipPositionChange = false;
}

void frmSeries::lstTSFF_KeyDown(int keyCode) {
    if (keyCode != kKeyDelete && keyCode != kKeyBackspace) return;
    if (lstTSFF->count() == 0) return;
    std::vector<std::string> lines = stepLines();
    // Works on the texts of the selected steps, not on the rows: the list keeps one row per step,
    // whichever key was pressed.
    clearSteps(lines, StepLabels, stepSelection());
    showStepLines(lines);
    SetListHScroll(*lstTSFF);
}

void frmSeries::cmdFlip_Click() {
    if (lstTSFF->count() == 0) return;
    std::vector<std::string> lines = stepLines();
    flipSteps(lines, StepLabels);
    showStepLines(lines);
}

void frmSeries::moveSelectedSteps(bool earlier) {
    if (lstTSFF->count() == 0) return;
    std::vector<std::string> lines = stepLines();
    std::vector<bool> selected = stepSelection();
    if (earlier)
        moveStepsEarlier(lines, StepLabels, selected);
    else
        moveStepsLater(lines, StepLabels, selected);
    showStepLines(lines);
    // Puts the selection back after the rows have changed, and updates the position box with it,
    // so repeated clicks on the spin button can go on moving the same steps.
    setStepSelection(selected);
}

void frmSeries::SpMove_SpinUp() { moveSelectedSteps(true); }

void frmSeries::SpMove_SpinDown() { moveSelectedSteps(false); }

void frmSeries::txtAddPos_Change() {
    if (lstTSFF->count() == 0) return;
    // A write made by lstTSFF_Click or by this method itself: the selection already agrees with
    // the box, or is about to be set, so nothing more is done.
    if (SkipPositionChange) {
        SkipPositionChange = false;
        return;
    }
    const QString typed = txtAddPos->text();
    ClearStepSelection();
    // "0" stays in the box with no step selected, and position() then returns 0, so files are not
    // placed anywhere.
    if (typed == QLatin1String("0")) return;
    const int n = lstTSFF->count();
    const QString text = qs(clampedPositionText(ss(typed), n)).trimmed();
    if (text != typed) {
        // setText calls this method again before it returns; the flag makes that inner call stop
        // at once, and the outer one goes on to select the step.
        SkipPositionChange = true;
        txtAddPos->setText(text);
        SkipPositionChange = false;
    }
    // Text that gives no index leaves the selection cleared.
    if (const std::optional<int> index = positionIndex(ss(text), n)) selectStep(*index);
}

void frmSeries::Drive1_Change() { DriveFallback(*Drive1, *Dir1, workingDirectory()); }

void frmSeries::Dir1_Change() { File->setPath(Dir1->path()); }

bool frmSeries::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstTSFF && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is handled here and still passed on: the base class returns false, so the list
        // widget receives the press as well.
        if (key == Qt::Key_Delete) runHandler("lstTSFF_KeyDown", [this] { lstTSFF_KeyDown(kKeyDelete); });
        if (key == Qt::Key_Backspace) runHandler("lstTSFF_KeyDown", [this] { lstTSFF_KeyDown(kKeyBackspace); });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorda
