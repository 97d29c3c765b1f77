/*
 * Lets the user choose, for each factor of a time-step model, how it changes from step to step:
 * not at all, through one grid file per step, or through a row of a CSV table. Picking a factor
 * sets CurrentFactor and ends in optMethod_Click(), which records the method and shows the
 * controls that go with it. The choices live in module1().Behaviour; the handlers edit that store
 * and then redraw the widgets from it. Form_Load() has to start the store before a factor can be
 * shown. Since the program also changes the widgets itself, flags and signal blockers keep those
 * changes from being taken for the user's.
 */
#include "app/timestep/frmTSClass.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <span>

#include "app/builder/BuilderWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ListSelection.h"
#include "app/shell/LayerChecks.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/shell/frmMain.h"
#include "app/shell/modLBScrl.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/timestep/StepTableCsv.h"
#include "platform/FileDialogRequest.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// A step's entry is the full path of its grid, or its date while none is chosen. Shown is the date
// always, with the grid's file name beside it, so the user sees which date gets which file; the full
// path is the entry's tip.
class StepEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Gives access to the protected option set-up below, the same one that painting uses, so the
    // text returned is the text the list draws.
    QString shown(const QModelIndex& index) const {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.text;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const std::vector<std::string>& dates = module1().TimeStepDates;
        const std::size_t step = static_cast<std::size_t>(index.row()) + 1;
        // Entry 0 of TimeStepDates belongs to no row, so row 0 reads dates[1]. A row beyond the
        // calendar keeps its raw text instead of reading past the end.
        if (step >= dates.size()) return;
        const QString date = QString::fromStdString(dates[step]);
        if (option->text == date) return;
        // For the date "2001" and the entry "/maps/rain.asc" this gives "2001   rain.asc". Without
        // a "/" lastIndexOf() returns -1, the cut starts at 0 and the whole entry is shown.
        option->text = date + QStringLiteral("   ") + option->text.mid(option->text.lastIndexOf(QLatin1Char('/')) + 1);
    }
};


QRect twips(int left, int top, int width, int height) { return twipsRect(left, top, width, height); }

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place, bool bold = false) {
    auto* b = plain(named(new QPushButton(caption, parent), name, place));
    if (bold) vorda::bold(b);
    return b;
}

void label(QWidget* parent, const QString& caption, const QRect& place) {
    plain(new QLabel(caption, parent))->setGeometry(place);
}

// The calendar's labels, label k at index k - 1.
StepLabels calendarLabels() {
    const std::vector<std::string>& dates = module1().TimeStepDates;
    // subspan(1) is not defined for an empty range, so a calendar without dates gets an empty set
    // of labels of its own.
    return dates.empty() ? StepLabels{} : StepLabels(dates).subspan(1);
}

FactorBehaviour& behaviour() { return module1().Behaviour; }

// These codes are not Qt's key values. eventFilter() translates Qt::Key_Delete and
// Qt::Key_Backspace into them before it calls lstTSFF_KeyDown().
constexpr int kKeyDelete = 46;
constexpr int kKeyBackspace = 8;

}  // namespace

frmTSClass::frmTSClass(QWidget* owner) : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmTSClass"));
    setWindowTitle(QStringLiteral("Define Non-Static Factors' Behavior - Step 3/5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowSize(5145, 2700);

    lstFactorsList = named(new QListWidget(this), "lstFactors", twips(60, 120, 2655, 1230));

    frmMethod = named(boldFrame(QStringLiteral("Method of Change"), this), "frmMethod", twips(2820, 0, 2175, 1335));
    const std::array<QString, 4> captions{QStringLiteral("Static"), QStringLiteral("Existing Files"),
                                          QStringLiteral("Functional Changes to the Original "),
                                          QStringLiteral("A Product Database")};
    const std::array<QRect, 4> places{twips(120, 240, 2040, 255), twips(120, 600, 2040, 255),
                                      twips(1320, 840, 735, 255), twips(120, 960, 2040, 255)};
    for (int i = 0; i < 4; ++i) {
        optMethod[static_cast<std::size_t>(i)] = plain(new QRadioButton(captions[static_cast<std::size_t>(i)], frmMethod));
        QRadioButton* option = optMethod[static_cast<std::size_t>(i)];
        option->setObjectName(QStringLiteral("optMethod%1").arg(i));
        option->setGeometry(places[static_cast<std::size_t>(i)]);
        // A change of method toggles two buttons, the one going off and the one coming on. Acting
        // on the second alone gives one optMethod_Click() per choice.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optMethod_Click(i);
        });
    }
    // Method 2 cannot be picked but keeps its place in the array, so that a button's index equals
    // the stored method number: the table method is 3, not 2.
    optMethod[2]->setVisible(false);
    optMethod[2]->setEnabled(false);
    {
        // The toggled connection already exists here, while the panels that optMethod_Click()
        // hides are created further down. Unblocked, this check would run the handler too early.
        const QSignalBlocker quiet(optMethod[0]);
        optMethod[0]->setChecked(true);
    }

    Frame1 = named(new QGroupBox(this), "Frame1", twips(60, 1440, 4935, 735));
    cmdBack = button(Frame1, "cmdBack", QStringLiteral("< Back"), twips(120, 240, 1095, 375), true);
    cmdHelp = button(Frame1, "cmdHelp", QStringLiteral("Help"), twips(1320, 240, 1095, 375));
    cmdExit = button(Frame1, "cmdExit", QStringLiteral("E&xit"), twips(2520, 240, 1095, 375));
    cmdNext = button(Frame1, "cmdNext", QStringLiteral("Next >"), twips(3720, 240, 1095, 375), true);
    cmdNext->setDefault(true);
    cmdNext->setAutoDefault(true);

    frEF = named(boldFrame(QStringLiteral("Input Options:"), this), "frEF", twips(5100, 0, 2295, 2175));
    label(frEF, QStringLiteral("CSV:"), twips(120, 300, 615, 255));
    txtCSV = plain(named(new QLineEdit(frEF), "txtCSV", twips(120, 540, 1695, 285)));
    // The user cannot type a path, but setText() still raises textChanged, so each new path goes
    // through txtCSV_Change().
    txtCSV->setReadOnly(true);
    cmdLoadCSV = button(frEF, "cmdLoadCSV", QStringLiteral("..."), twips(1860, 540, 315, 285));
    label(frEF, QStringLiteral("Row:"), twips(120, 960, 615, 255));
    RoW = plain(named(new PickOnlyComboBox(frEF), "RoW", twips(120, 1200, 2055, 315)));
    frEF->hide();

    lstTSFF = named(new QListWidget(this), "lstTSFF", twips(5100, 120, 3015, 3180));
    lstTSFF->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A view does not take ownership of its delegate; making the list its parent is what frees it.
    // stepEntryShown() relies on the delegate being of this type.
    lstTSFF->setItemDelegate(new StepEntryDelegate(lstTSFF));
    lstTSFF->hide();

    FrTSList = named(new QGroupBox(this), "FrTSList", twips(5100, 3300, 3015, 1335));
    cmdAddSelected = button(FrTSList, "cmdAddSelected", QStringLiteral("Add Selected"), twips(120, 180, 1335, 315));
    cmdReadDir = button(FrTSList, "cmdReadDir", QStringLiteral("Read Directory"), twips(1560, 180, 1335, 315));
    label(FrTSList, QStringLiteral("Move:"), twips(120, 600, 495, 255));
    SpMove = named(new SpinButton(FrTSList), "SpMove", twips(660, 540, 255, 375));
    cmdReset = button(FrTSList, "cmdReset", QStringLiteral("Reset"), twips(1020, 570, 855, 315));
    cmdFlip = button(FrTSList, "cmdFlip", QStringLiteral("Flip"), twips(1980, 570, 915, 315));
    label(FrTSList, QStringLiteral("Position:"), twips(120, 990, 735, 255));
    txtAddPos = plain(named(new QLineEdit(QStringLiteral("1"), FrTSList), "txtAddPos", twips(900, 960, 615, 285)));
    cmdAlg = button(FrTSList, "cmdAlg", QStringLiteral("Use Algorithm"), twips(1560, 960, 1335, 315));
    cmdAlg->hide();
    FrTSList->hide();

    frTSDir = named(new QGroupBox(this), "frTSDir", twips(60, 2220, 4935, 2415));
    Drive = plain(named(new DriveListBox(frTSDir), "Drive", twips(120, 240, 2415, 315)));
    Dir = plain(named(new DirListBox(frTSDir), "Dir", twips(120, 600, 2415, 1665)));
    File = plain(named(new FileListBox(frTSDir, QStringLiteral("*.asc")), "File", twips(2640, 240, 2175, 2040)));
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frTSDir->hide();

    connect(lstFactorsList, &QListWidget::currentRowChanged, this,
            handlerSlot("lstFactors_Click", [this] { lstFactors_Click(); }));
    connect(cmdBack, &QPushButton::clicked, this, handlerSlot("cmdBack_Click", [this] { cmdBack_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(cmdNext, &QPushButton::clicked, this, handlerSlot("cmdNext_Click", [this] { cmdNext_Click(); }));
    connect(cmdLoadCSV, &QPushButton::clicked, this, handlerSlot("cmdLoadCSV_Click", [this] { cmdLoadCSV_Click(); }));
    connect(txtCSV, &QLineEdit::textChanged, this, handlerSlot("txtCSV_Change", [this] { txtCSV_Change(); }));
    connect(RoW, &PickOnlyComboBox::Click, this, handlerSlot("RoW_Click", [this] { RoW_Click(); }));
    // Qt emits itemSelectionChanged for changes made by the program too. programSelecting_ is set
    // around those, so that only the user's own selection is echoed into the position box.
    connect(lstTSFF, &QListWidget::itemSelectionChanged, this, [this] {
        if (!programSelecting_) lstTSFF_Click();
    });
    connect(lstTSFF, &QListWidget::itemDoubleClicked, this,
            handlerSlot("lstTSFF_DblClick", [this] { lstTSFF_DblClick(); }));
    connect(cmdAddSelected, &QPushButton::clicked, this,
            handlerSlot("cmdAddSelected_Click", [this] { cmdAddSelected_Click(); }));
    connect(cmdReadDir, &QPushButton::clicked, this, handlerSlot("cmdReadDir_Click", [this] { cmdReadDir_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(cmdFlip, &QPushButton::clicked, this, handlerSlot("cmdFlip_Click", [this] { cmdFlip_Click(); }));
    connect(SpMove, &SpinButton::SpinUp, this, handlerSlot("SpMove_SpinUp", [this] { SpMove_SpinUp(); }));
    connect(SpMove, &SpinButton::SpinDown, this, handlerSlot("SpMove_SpinDown", [this] { SpMove_SpinDown(); }));
    connect(txtAddPos, &QLineEdit::textChanged, this, handlerSlot("txtAddPos_Change", [this] { txtAddPos_Change(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(Dir, &DirListBox::Change, this, handlerSlot("Dir_Change", [this] { Dir_Change(); }));
    connect(File, &FileListBox::DblClick, this, handlerSlot("File_DblClick", [this] { File_DblClick(); }));
    lstTSFF->installEventFilter(this);
    txtAddPos->installEventFilter(this);

    centreOnScreen(*this);
}

// --- Load, unload and the hand-over ----------------------------------------------------------------------

void frmTSClass::Form_Load() {
    Module1& m = module1();
    if (m.ProgrammaticUnload) return;
    // The stage is only ever raised here, so loading this step does not set back a wizard that has
    // already got further.
    if (m.TimeStepStage < 3) m.TimeStepStage = 3;
    m.Behaviour.start(m.FactorCount, calendarLabels());
    const QString folder = workingDirectory();
    m.SharedDialogFileName = ss(folder) + "*.asc";
    CurrentFactor = 1;
    // CurrentFactor is set first, so this also records method 0 for factor 1 if there is one. The
    // call brings panels and window size into the state of a static factor.
    optMethod_Click(0);
    Drive->setDriveOf(folder);
    // When setPath() returns false, Dir_Change() is called by hand, so that the file list receives
    // its folder in that case as well.
    if (!Dir->setPath(folder)) Dir_Change();
}

bool frmTSClass::Form_Unload() { return timeStepWindowMayClose(); }

void frmTSClass::closeEvent(QCloseEvent* event) { event->setAccepted(Form_Unload()); }

void frmTSClass::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Looked up at each showing and not once in the constructor, so the button follows whether
    // step 4's window is plugged in at that moment.
    cmdNext->setEnabled(module1().TimeStepWindows.isPlugged(WizardWindow::frmTS3));
}

void frmTSClass::setFactorList(const QStringList& names) {
    {
        const QSignalBlocker quiet(lstFactorsList);
        lstFactorsList->clear();
        lstFactorsList->addItems(names);
        if (lstFactorsList->count() > 0) lstFactorsList->setCurrentRow(0);
    }
    // The rows may have changed since factor 1 was last shown: it is shown afresh.
    CurrentFactor = 0;
    lstFactors_Click();
    // With an empty list lstFactors_Click() returns early and leaves 0 behind. Factor 1 is then
    // restored as the current one, and hasShownFactor() still answers false as long as the store
    // has no factors.
    if (CurrentFactor == 0) CurrentFactor = 1;
}

QStringList frmTSClass::lstFactors() const {
    QStringList names;
    for (int i = 0; i < lstFactorsList->count(); ++i) names << lstFactorsList->item(i)->text();
    return names;
}

// The store is rearranged first and the window redrawn from it afterwards. The window stays at the
// same factor number, so it may now show another factor's settings; if that number no longer
// exists, nothing is redrawn.
void frmTSClass::keepFactors(const std::vector<int>& sources) {
    behaviour().keepFactors(sources);
    showCurrentFactorAfresh();
}

// lstFactors_Click() ignores the factor that is already current. Setting CurrentFactor to 0 gets
// past that test, and the blocked row change makes sure the handler runs once, from the direct
// call.
void frmTSClass::showCurrentFactorAfresh() {
    if (!hasShownFactor()) return;
    const int k = CurrentFactor;
    CurrentFactor = 0;
    {
        const QSignalBlocker quiet(lstFactorsList);
        lstFactorsList->setCurrentRow(k - 1);
    }
    lstFactors_Click();
    // If the list has no row k - 1, the handler returned without choosing a factor, and the old
    // number is put back.
    if (CurrentFactor == 0) CurrentFactor = k;
}

// --- Public members ---------------------------------------------------------------------------------------

void frmTSClass::cmdNext_Click() {
    std::vector<std::string> names;
    for (const QString& name : lstFactors()) names.push_back(ss(name));
    // The check runs while the window is still visible, so a problem leaves the user here with all
    // entries in place.
    if (const std::optional<std::string> problem = behaviour().nextStepProblem(names, calendarLabels())) {
        platform().messageBox(qs(*problem));
        return;
    }
    hide();
    // If step 4 cannot be shown, this window comes back; it is already hidden, and the wizard
    // would otherwise be left without a window.
    if (!module1().TimeStepWindows.show(WizardWindow::frmTS3)) module1().TimeStepWindows.show(WizardWindow::frmTSClass);
}

// Reached from a radio button's signal and by direct calls. It first records the method for the
// current factor, then brings the button into line, hides every panel and shows the ones the
// method needs. With no factor shown nothing is recorded, but the window still takes the method's
// size.
void frmTSClass::optMethod_Click(int index) {
    FactorBehaviour& b = behaviour();
    const bool known = hasShownFactor();
    if (known) b.FactorChangeMethods[static_cast<std::size_t>(CurrentFactor)] = static_cast<std::uint8_t>(index);
    if (index >= 0 && index < 4 && !optMethod[static_cast<std::size_t>(index)]->isChecked()) {
        // In a direct call the button may not be checked yet. Without the blocker, checking it
        // would raise toggled and run this method a second time inside itself.
        const QSignalBlocker quiet(optMethod[static_cast<std::size_t>(index)]);
        optMethod[static_cast<std::size_t>(index)]->setChecked(true);
    }
    frEF->hide();
    FrTSList->hide();
    frTSDir->hide();
    lstTSFF->hide();
    switch (index) {
        case 0:
            setWindowSize(5145, 2700);
            break;
        case 1:
            if (known) {
                b.stepList(CurrentFactor);
                showStepList();
                lstTSFF->show();
                FrTSList->show();
                frTSDir->show();
            }
            setWindowSize(8265, 5175);
            break;
        case 3:
            if (known) {
                // A copy, because txtCSV_Change(), run just below, writes into this same entry of
                // the store.
                const std::array<std::string, 3> source = b.ProductSources[static_cast<std::size_t>(CurrentFactor)];
                // setText() with an unchanged text raises no signal. When two factors use the same
                // table, the handler therefore has to be called directly to load the row keys.
                if (txtCSV->text() != qs(source[1]))
                    txtCSV->setText(qs(source[1]));
                else
                    txtCSV_Change();
                // This has to follow the loading of the table, because LoadRowNames() empties the
                // box's text. Only then is the stored row checked against the file and the
                // calendar.
                RoW->setText(qs(source[2]));
                rereadStoredRow();
            }
            frEF->show();
            setWindowSize(7545, 2700);
            break;
        // Method 2 has no panel: everything stays hidden and the window keeps its size.
        default:
            break;
    }
}

QString frmTSClass::WriteInfo(int factor) const { return qs(behaviour().WriteInfo(factor, module1().TimeStepCount)); }

void frmTSClass::updateMe() {
    Module1& m = module1();
    // The remembered row is dropped only when fitToCalendar() returns true, but the factor is
    // shown afresh in either case. For a table factor that also reads its stored row again.
    if (behaviour().fitToCalendar(m.FactorCount, calendarLabels())) {
        RoW->setText(QString());
        RowValues.clear();
    }
    showCurrentFactorAfresh();
}

// --- Factors and methods ----------------------------------------------------------------------------------

void frmTSClass::lstFactors_Click() {
    const int k = lstFactorsList->currentRow() + 1;
    // Row -1, meaning no current row, gives k = 0 and is left out here, as is a second click on
    // the factor already shown.
    if (k < 1 || k == CurrentFactor) return;
    HideFactorPanels();
    // This must come before the button is touched: optMethod_Click() stores the method under
    // CurrentFactor, and with the old number the new factor's method would overwrite that of the
    // factor just left.
    CurrentFactor = k;
    int method = static_cast<int>(behaviour().method(k));
    // A stored number without a button, such as 7, is treated as static, and optMethod_Click()
    // then writes that 0 back to the store.
    if (method < 0 || method > 3) method = 0;
    QRadioButton* option = optMethod[static_cast<std::size_t>(method)];
    // A button that is already checked emits nothing when checked again. Going from one static
    // factor to another static one would then leave the panels as they were, hence the direct
    // call.
    if (option->isChecked())
        optMethod_Click(method);
    else
        option->setChecked(true);
}

void frmTSClass::HideFactorPanels() {
    lstTSFF->hide();
    frTSDir->hide();
    frEF->hide();
    FrTSList->hide();
}

void frmTSClass::setWindowSize(int widthTwips, int heightTwips) {
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

// --- Navigation ---------------------------------------------------------------------------------------

void frmTSClass::cmdBack_Click() {
    Module1& m = module1();
    // The window is hidden, not closed: closing would go through Form_Unload() and its exit check.
    // The way back leads to the current model's own window if there is one, else to the wizard's
    // step 2.
    hide();
    if (m.CurrentModelForm && m.CurrentModelForm->window())
        showModeless(*m.CurrentModelForm->window());
    else
        m.TimeStepWindows.show(TimeStepWizard::step2Window());
}

void frmTSClass::cmdExit_Click() {
    if (!module1().ProgrammaticUnload) ExitTimeStepModel();
}

void frmTSClass::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

void frmTSClass::Dir_Change() { File->setPath(Dir->path()); }

// --- Step lists ---------------------------------------------------------------------------------------

bool frmTSClass::hasShownFactor() const { return CurrentFactor >= 1 && CurrentFactor <= behaviour().factorCount(); }

// Hands out the stored list itself, so edits take effect in the store at once; callers follow them
// with showStepList() to bring the widget into line. CurrentFactor must be a valid factor number.
std::vector<std::string>& frmTSClass::currentList() { return behaviour().stepList(CurrentFactor); }

void frmTSClass::showStepList() {
    if (!hasShownFactor()) return;
    const StepList& list = behaviour().listOf(CurrentFactor);
    programSelecting_ = true;
    // The items are rebuilt only when their number differs. Otherwise the texts are changed in
    // place, which keeps the user's selection and scroll position through an edit.
    if (lstTSFF->count() != static_cast<int>(list.size())) {
        lstTSFF->clear();
        QStringList items;
        items.reserve(static_cast<int>(list.size()));
        for (const std::string& entry : list) items.push_back(qs(entry));
        lstTSFF->addItems(items);
    } else {
        for (int i = 0; i < lstTSFF->count(); ++i) {
            const QString text = qs(list[static_cast<std::size_t>(i)]);
            if (lstTSFF->item(i)->text() != text) lstTSFF->item(i)->setText(text);
        }
    }
    for (int i = 0; i < lstTSFF->count(); ++i) lstTSFF->item(i)->setToolTip(lstTSFF->item(i)->text());
    programSelecting_ = false;
}

QString frmTSClass::stepEntryShown(int row) const {
    return static_cast<const StepEntryDelegate*>(lstTSFF->itemDelegate())->shown(lstTSFF->model()->index(row, 0));
}

std::vector<bool> frmTSClass::stepSelection() const { return rowSelection(*lstTSFF); }

// The flag keeps lstTSFF_Click() from answering the program's own selection by rewriting the
// position box. selectStep() does the same for a single row.
void frmTSClass::setStepSelection(const std::vector<bool>& selected) {
    programSelecting_ = true;
    setRowSelection(*lstTSFF, selected);
    programSelecting_ = false;
}

void frmTSClass::selectStep(int index) {
    programSelecting_ = true;
    selectAndShow(*lstTSFF, index);
    programSelecting_ = false;
}

void frmTSClass::ClearStepSelection() {
    SuppressPositionChange = true;
    setStepSelection({});
    SuppressPositionChange = false;
}

bool frmTSClass::acceptGrid(const std::string& path, bool withMessages) const {
    return CheckModelRaster(qs(path), withMessages ? LayerCheckKind::Any : LayerCheckKind::AnySilent, 0) ==
           LayerCheckResult::Accepted;
}

// Shared by "Add Selected" and "Read Directory". Files the user picked are checked with messages,
// a whole directory silently, so that unsuitable files in it do not each raise a message box.
void frmTSClass::fillFromFiles(bool selectedOnly) {
    if (!hasShownFactor()) return;
    const std::vector<std::string> paths = fixedFilePaths(*File, selectedOnly);
    const auto position = static_cast<int>(roundToInteger(leadingNumber(ss(txtAddPos->text()))));
    const StepFill fill =
        fillSteps(currentList(), position, paths, [&](const std::string& p) { return acceptGrid(p, selectedOnly); });
    // The list is redrawn before the message about too many files, so the user sees behind it what
    // has been filled in.
    showStepList();
    SetListHScroll(*lstTSFF);
    if (fill.exceeded) {
        platform().messageBox(QString::fromLatin1(selectedOnly ? kSelectedFilesExceedMessage : kDirectoryFilesExceedMessage));
        return;
    }
    // This change is deliberately not suppressed: txtAddPos_Change() then selects the step that
    // the next files will go to.
    if (selectedOnly && fill.nextPosition) txtAddPos->setText(QString::number(*fill.nextPosition));
}

void frmTSClass::cmdAddSelected_Click() { fillFromFiles(true); }

void frmTSClass::cmdReadDir_Click() { fillFromFiles(false); }

void frmTSClass::File_DblClick() {
    if (!hasShownFactor()) return;
    const int row = File->currentRow();
    if (row < 0) return;
    std::string path = ss(File->filePath(row));
    FixPath(path);
    if (!acceptGrid(path, true)) return;
    StepList& list = currentList();
    const long long p = roundToInteger(leadingNumber(ss(txtAddPos->text())));
    // Positions count from 1, so position 3 replaces list[2]. A position outside the list is
    // passed over without a message, and unlike "Add Selected" a double click does not move the
    // position on.
    if (p < 1 || p > static_cast<long long>(list.size())) return;
    list[static_cast<std::size_t>(p - 1)] = path;
    showStepList();
    SetListHScroll(*lstTSFF);
}

void frmTSClass::lstTSFF_DblClick() {
    Module1& m = module1();
    const std::vector<bool> selected = stepSelection();
    int k = 0;
    // With several rows selected, the first of them receives the file, whichever was
    // double-clicked.
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            k = static_cast<int>(i) + 1;
            break;
        }
    if (k == 0) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Time Step File for ") + qs(stepLabel(calendarLabels(), static_cast<std::size_t>(k)));
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    request.fileName = qs(m.SharedDialogFileName);
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    // Remembered before the grid is checked, so the next dialog starts from this file even if it
    // is refused.
    m.SharedDialogFileName = ss(*chosen);
    if (!acceptGrid(ss(*chosen), true)) return;
    StepList& list = currentList();
    if (static_cast<std::size_t>(k) > list.size()) return;
    list[static_cast<std::size_t>(k - 1)] = ss(*chosen);
    showStepList();
    SetListHScroll(*lstTSFF);
}

void frmTSClass::lstTSFF_Click() {
    const int k = echoedPosition(stepSelection());
    const QString text = QString::number(k);
    // Only a text that changes raises the change the flag is meant to swallow.
    if (txtAddPos->text() == text) return;
    // Unsuppressed, txtAddPos_Change() would clear the selection the user has just made and select
    // a single step in its place.
    SuppressPositionChange = true;
    txtAddPos->setText(text);
    SuppressPositionChange = false;
}

void frmTSClass::lstTSFF_KeyDown(int keyCode) {
    if (keyCode != kKeyDelete && keyCode != kKeyBackspace) return;
    if (!hasShownFactor()) return;
    clearSteps(currentList(), calendarLabels(), stepSelection());
    showStepList();
    SetListHScroll(*lstTSFF);
}

void frmTSClass::cmdReset_Click() {
    if (!hasShownFactor()) return;
    currentList() = dateLabelList(calendarLabels());
    showStepList();
    // After the reset the selection is rebuilt from the position box, so that the two agree again.
    // If the box names no step of the list, nothing is selected.
    setStepSelection({});
    SuppressPositionChange = true;
    if (const std::optional<int> index = positionIndex(ss(txtAddPos->text()), lstTSFF->count())) selectStep(*index);
    SuppressPositionChange = false;
    SetListHScroll(*lstTSFF);
}

void frmTSClass::cmdFlip_Click() {
    if (!hasShownFactor()) return;
    flipSteps(currentList(), calendarLabels());
    showStepList();
}

void frmTSClass::SpMove_SpinUp() { moveSelectedSteps(moveStepsEarlier); }

void frmTSClass::SpMove_SpinDown() { moveSelectedSteps(moveStepsLater); }

// The move function receives the selection by reference and can change it along with the list, so
// that the moved steps stay selected. The selection is applied after showStepList(), since
// rebuilding the items would lose it.
void frmTSClass::moveSelectedSteps(void (*move)(StepList&, StepLabels, StepSelection&)) {
    if (!hasShownFactor()) return;
    std::vector<bool> selected = stepSelection();
    move(currentList(), calendarLabels(), selected);
    showStepList();
    setStepSelection(selected);
}

void frmTSClass::txtAddPos_Change() {
    // A suppressed change uses up the flag, so one setting swallows one change.
    if (SuppressPositionChange) {
        SuppressPositionChange = false;
        return;
    }
    const QString typed = txtAddPos->text();
    ClearStepSelection();
    const int n = lstTSFF->count();
    const QString text = qs(clampedPositionText(ss(typed), n));
    // When the clamped text differs from the typed one, the box is corrected and the flag swallows
    // that nested change. When it does not, no change occurs, and the reset below is needed or the
    // user's next keystroke would be ignored.
    SuppressPositionChange = true;
    if (text != typed) txtAddPos->setText(text);
    SuppressPositionChange = false;
    if (const std::optional<int> index = positionIndex(ss(text), n)) selectStep(*index);
}

// The message box and the return of the focus can raise further focus events. While
// validatingPosition_ is set those count as valid, otherwise the same message could be raised
// again from within itself.
bool frmTSClass::txtAddPos_LostFocus() {
    if (validatingPosition_) return true;
    const int steps = module1().TimeStepCount;
    if (isValidAddPosition(ss(txtAddPos->text()), steps)) return true;
    validatingPosition_ = true;
    platform().messageBox(qs(invalidAddPositionMessage(steps)));
    txtAddPos->setFocus();
    validatingPosition_ = false;
    return false;
}

// The filter only watches: each event goes on to its usual handling, and the result of
// txtAddPos_LostFocus() is not used to hold anything back.
bool frmTSClass::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstTSFF && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) lstTSFF_KeyDown(kKeyDelete);
        if (key == Qt::Key_Backspace) lstTSFF_KeyDown(kKeyBackspace);
    } else if (watched == txtAddPos && event->type() == QEvent::FocusOut) {
        // Leaving for another window or a menu is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Nothing is checked once the window is no longer visible, for example after "< Back" has
        // hidden it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            txtAddPos_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// --- Product tables ---------------------------------------------------------------------------------------

void frmTSClass::cmdLoadCSV_Click() {
    Module1& m = module1();
    FileDialogRequest request;
    request.title = QStringLiteral("Load CSV");
    request.filter = QStringLiteral("CSV Files|*.csv;*.txt");
    request.fileName = txtCSV->text().isEmpty() ? workingDirectory() + QStringLiteral("*.csv") : txtCSV->text();
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    m.SharedDialogFileName = ss(*chosen);
    // The change of text does the rest: txtCSV_Change() loads the row keys and stores the path for
    // the current factor.
    txtCSV->setText(*chosen);
}

void frmTSClass::txtCSV_Change() {
    const QString path = txtCSV->text();
    if (!path.isEmpty()) {
        LoadRowNames(path);
    } else {
        // No table: no rows to choose from, whatever table was shown before.
        RoW->setEditText(QString());
        RoW->setItemsKeepingText({});
    }
    // In ProductSources, element 1 is the table's path and element 2 the key of the chosen row.
    // The path is stored even when LoadRowNames() could not read the file.
    if (hasShownFactor()) behaviour().ProductSources[static_cast<std::size_t>(CurrentFactor)][1] = ss(path);
}

// Leaves the box with the table's keys and no row chosen, so a caller that wants a row shown must
// set its text afterwards. If reading fails, keys already collected are dropped and the list is
// left empty.
void frmTSClass::LoadRowNames(const QString& path) {
    RoW->setEditText(QString());
    QStringList keys;
    try {
        for (const std::string& key : stepTableRowKeys(ss(path))) keys.push_back(qs(key));
    } catch (const FileReadError&) {
        RoW->setItemsKeepingText({});
        platform().messageBox(QString::fromLatin1(kBadDataFileMessage));
        return;
    }
    RoW->setItemsKeepingText(keys);
}

void frmTSClass::rereadStoredRow() {
    FactorBehaviour& b = behaviour();
    std::array<std::string, 3>& source = b.ProductSources[static_cast<std::size_t>(CurrentFactor)];
    if (source[1].empty() || source[2].empty()) return;
    const std::optional<std::vector<float>> values = readStepRowValues(source[1], source[2]);
    // The table may have changed on disk and the calendar in the wizard, so the row must have
    // exactly one value per step. With 12 steps a row of 10 values is refused here; only
    // RoW_Click() offers to resample.
    if (values && static_cast<int>(values->size()) == module1().TimeStepCount) {
        b.storeProductRow(CurrentFactor, source[2], *values);
        return;
    }
    // The stored row no longer fits the calendar: "Next >" asks for a row again.
    source[2].clear();
    RoW->setText(QString());
}

// Reads the picked row and stores it for the current factor. Each way out on a failure or a "No"
// comes before storeProductRow(), so the factor keeps the row it had and only the box is emptied.
void frmTSClass::RoW_Click() {
    if (SuppressRowClick) {
        SuppressRowClick = false;
        // Nothing is read: the box shows the row the factor keeps, not the one just picked.
        if (hasShownFactor()) RoW->setText(qs(behaviour().ProductSources[static_cast<std::size_t>(CurrentFactor)][2]));
        return;
    }
    if (!hasShownFactor()) return;
    FactorBehaviour& b = behaviour();
    const std::string path = ss(txtCSV->text());
    const std::string key = ss(RoW->text());
    const int steps = module1().TimeStepCount;
    const std::optional<std::vector<float>> read = readStepRowValues(path, key);
    if (!read || read->empty()) {
        platform().messageBox(QString::fromLatin1(kBadDataFileMessage));
        RoW->setText(QString());
        return;
    }
    RowValues = *read;
    std::string chosenKey = key;
    const int n = static_cast<int>(RowValues.size());
    // With 12 steps and a row of 10 values the user is asked first; after "Yes" the 10 values are
    // resampled to 12 and kept under a new key.
    if (n != steps) {
        if (platform().messageBox(qs(stepRowCountQuestion(key, path, n, steps)), MessageButtons::YesNo,
                                  MessageIcon::None, QString::fromLatin1(kNotEnoughDataTitle)) != Answer::Yes) {
            RoW->setText(QString());
            return;
        }
        platform().messageBox(qs(expandedRowNotice(key)));
        std::vector<float> resampled = resampleStepRow(RowValues, steps);
        chosenKey = expandedRowKey(key);
        try {
            // The new line is added to the table, leaving the original row as it was, and this
            // happens before the key is stored: rereadStoredRow() later looks the key up in the
            // file and would drop one that is not there.
            appendStepTableLine(path, stepTableLineText(chosenKey, resampled));
        } catch (const FileReadError& e) {
            platform().messageBox(qs(e.what()));
            RoW->setText(QString());
            return;
        } catch (const FileWriteError& e) {
            platform().messageBox(qs(e.what()));
            RoW->setText(QString());
            return;
        }
        RowValues = std::move(resampled);
        // Reloading brings the new key into the box's list but empties its text, so the key is set
        // again afterwards.
        LoadRowNames(qs(path));
        RoW->setText(qs(chosenKey));
        SuppressRowClick = true;
    }
    b.storeProductRow(CurrentFactor, chosenKey, RowValues);
}

}  // namespace vorda
