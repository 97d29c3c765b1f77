/*
 * Collects the point monitor's settings in two tool windows and writes them into the monitor's own
 * widgets. In each, Done runs its checks first and hands over nothing until they have passed; a
 * failed check shows a message and leaves the window open with its entries. Done then hides the
 * window instead of destroying it, so the same object serves the next opening. The map time window
 * borrows its fields from a DateRangePanel, and a unit table translates between shown names and
 * stored codes.
 */
#include "app/pointdata/PointMonitorDialogs.h"

#include "app/pointdata/frmPointMonitor.h"
#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/timestep/DateRangePanel.h"
#include "core/pointdata/CsvReattribution.h"
#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"
#include "core/timestep/DateIntervals.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vorda {

namespace {

constexpr Qt::WindowFlags kToolWindow =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The windows are plain QWidgets, not QDialogs, so Qt does not send Enter to the default button by
// itself; their keyPressEvent overrides pass keys to pressDefaultButton for that.
QPushButton* boldButton(QPushButton* button) {
    bold(button)->setDefault(true);
    return button;
}

struct UnitPair {
    const char* name;
    const char* code;
};
// Searched in both directions with exact, case-sensitive matches, so names and codes must each
// stay unique. Minute is "n" because "m" is taken by Month.
constexpr UnitPair kUnits[] = {{"Year", "yyyy"}, {"Month", "m"}, {"Day", "d"},
                               {"Hour", "h"},    {"Minute", "n"}, {"Second", "s"}};

}  // namespace

// --- frmLoadCSVs ---------------------------------------------------------------------------------------

frmLoadCSVs::frmLoadCSVs(frmPointMonitor& monitor) : QWidget(&monitor, kToolWindow), monitor_(monitor) {
    setObjectName(QStringLiteral("frmLoadCSVs"));
    setWindowTitle(QStringLiteral("Specify CSV's"));
    setFixedSize(twipsRect(0, 0, 3900, 5595).size());

    lstCSV = named(new QListWidget(this), "lstCSV", twipsRect(120, 120, 3615, 2535));
    lstCSV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), this), "cmdAdd", twipsRect(120, 2760, 1095, 375));
    cmdRemove = named(new QPushButton(QStringLiteral("Remove Selected"), this), "cmdRemove",
                      twipsRect(1320, 2760, 1575, 375));
    const char* const captions[] = {"X Field:", "Y Field:", "Date:", "Time:"};
    // The index fixes the role of a box: 0 is X, 1 is Y, 2 the date and 3 the time. cmdDone_Click
    // copies by the same index into the monitor's CList. Rows lie 420 twips apart, so their tops
    // are 3360, 3780, 4200 and 4620.
    for (int i = 0; i < 4; ++i) {
        const int top = 3360 + i * 420;
        auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setGeometry(twipsRect(120, top + 30, 1095, 255));
        auto* box = new PickOnlyComboBox(this);
        box->setObjectName(QStringLiteral("CList(%1)").arg(i));
        box->setGeometry(twipsRect(1320, top, 2415, 315));
        box->setTypingAllowed(true);
        CList[static_cast<std::size_t>(i)] = box;
    }
    cmdDone = boldButton(named(new QPushButton(QStringLiteral("Done"), this), "cmdDone", twipsRect(1320, 5040, 1215, 375)));

    FileListEditorOptions options;
    options.title = QStringLiteral("Add Data File(s)");
    options.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
    options.duplicates = DuplicateRule::SkipBlankOrListed;
    // The column names come from the first CSV, so they are loaded when the list gets its first
    // files. Later additions leave the chosen names alone, which a refill would clear.
    options.afterAdd = [this](const FileListAdd& add) {
        if (add.wasEmpty) FillColumnCombos();
    };
    // A removal may have taken the first CSV, so the column names are loaded again each time.
    options.afterRemove = [this](const FileListRemove&) { FillColumnCombos(); };
    files_ = new FileListEditor(*lstCSV, *cmdAdd, *cmdRemove, std::move(options), this);
    connect(cmdDone, &QPushButton::clicked, this, handlerSlot("cmdDone_Click", [this] { cmdDone_Click(); }));
}

void frmLoadCSVs::cmdAdd_Click() { files_->cmdAdd_Click(); }

void frmLoadCSVs::cmdRemove_Click() { files_->cmdRemove_Click(); }

void frmLoadCSVs::FillColumnCombos() {
    loadFieldNames(listedFiles(*lstCSV), {CList[0], CList[1], CList[2], CList[3]});
}

void frmLoadCSVs::cmdDone_Click() {
    // X and Y are required; the date and time columns may stay blank and are then handed over
    // blank.
    if (CList[0]->text().isEmpty() || CList[1]->text().isEmpty()) {
        platform().messageBox(QString::fromLatin1(kNotAllFieldsMessage));
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) monitor_.CList[i]->setText(CList[i]->text());
    // Cleared first, so the monitor's list is replaced by this one and not extended by it.
    monitor_.lstCSV->clear();
    monitor_.lstCSV->addItems(listedFiles(*lstCSV));
    hide();
}

void frmLoadCSVs::keyPressEvent(QKeyEvent* event) {
    if (!rastertools::pressDefaultButton(*event, *cmdDone)) QWidget::keyPressEvent(event);
}

// --- frmMapTimes ---------------------------------------------------------------------------------------

QString mapTimeUnitCode(const QString& unitName) {
    for (const UnitPair& unit : kUnits)
        if (unitName == QLatin1String(unit.name)) return QString::fromLatin1(unit.code);
    return {};
}

QString mapTimeUnitName(const QString& code) {
    for (const UnitPair& unit : kUnits)
        if (code == QLatin1String(unit.code)) return QString::fromLatin1(unit.name);
    return {};
}

frmMapTimes::frmMapTimes(frmPointMonitor& monitor) : QWidget(&monitor, kToolWindow), monitor_(monitor) {
    setObjectName(QStringLiteral("frmMapTimes"));
    setWindowTitle(QStringLiteral("Map Date/Time Specifications"));
    setFixedSize(twipsRect(0, 0, 7350, 1830).size());
    auto* frame = named(boldFrame(QString(), this), "Frame1", twipsRect(60, 0, 7215, 1755));
    panel = new DateRangePanel(frame, DateRangePanelOptions{.allUnits = true,
                                                            .timeBoxesEnabled = true,
                                                            .typedUnit = false,
                                                            .checkIncrement = false,
                                                            .startRowOnly = true});
    // These members point at the panel's own widgets. Inside this class the name ss is therefore a
    // combo box, and the text conversion function has to be written vorda::ss.
    YS = panel->YS, MS = panel->MS, DS = panel->DS, hs = panel->hs, ns = panel->ns, ss = panel->ss;
    txtTSI = panel->txtTSI, UnitTSI = panel->UnitTSI;
    // Must run before Done is created: Done is also a child of the frame and would otherwise lose
    // its bold font here.
    for (QWidget* w : frame->findChildren<QWidget*>()) plain(w);
    ss->setTypingAllowed(true);
    panel->lblIncrement->setText(QStringLiteral("Increment:"));
    panel->lblIncrement->setGeometry(twipsRect(720, 1140, 975, 255));
    txtTSI->setGeometry(twipsRect(1800, 1080, 735, 285));
    UnitTSI->setGeometry(twipsRect(2640, 1080, 1335, 315));
    cmdDone = boldButton(named(new QPushButton(QStringLiteral("Done"), frame), "cmdDone", twipsRect(5760, 1080, 1215, 375)));
    connect(cmdDone, &QPushButton::clicked, this, handlerSlot("cmdDone_Click", [this] { cmdDone_Click(); }));
}

void frmMapTimes::MS_Click() { panel->MS_Click(); }

void frmMapTimes::YS_LostFocus() { panel->YS_LostFocus(); }

void frmMapTimes::cmdDone_Click() {
    // The run reads the text back as a date: only a year of four digits that forms one is handed over.
    PanelDateTexts start = panel->startTexts();
    const std::optional<int> year = readYearText(start.year);
    if (!year) {
        platform().messageBox(QString::fromLatin1(kBadStartingYearMessage));
        return;
    }
    // The year as read replaces the typed text, so the date check and the text handed over below
    // use the same year.
    start.year = std::to_string(*year);
    if (!panelDate(start, true)) {
        platform().messageBox(QString::fromLatin1(kStartNotDateMessage));
        return;
    }
    const QString code = mapTimeUnitCode(UnitTSI->text());
    const std::string text = panelDateText(start, true);
    try {
        // Called for the error it may throw, the result being dropped. A step that raises
        // UserError is thus reported while the dialog is still open and the monitor unchanged.
        buildMapTimes(text, vorda::ss(txtTSI->text()), vorda::ss(code), 2);
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
        return;
    }
    monitor_.txtDate->setText(qs(text));
    monitor_.txtIntNum->setText(txtTSI->text());
    // The monitor keeps the code, not the name shown: "Hour" is stored as "h", and showSettings
    // turns it back.
    monitor_.txtIntType->setText(code);
    hide();
}

void frmMapTimes::showSettings(const QString& date, const QString& amount, const QString& unitCode) {
    if (const std::optional<DateTime> t = parseDateTime(vorda::ss(date))) {
        YS->setText(QString::number(t->year()));
        MS->setText(qs(std::string(monthName(t->month()))));
        // The day list depends on year and month, so it is rebuilt after both are set and before
        // the day is. For 29 February 2004 the year has to be in place for the list to reach 29.
        panel->MS_Click();
        DS->setText(QString::number(t->day()));
        hs->setText(QString::number(t->hour()));
        ns->setText(QString::number(t->minute()));
        ss->setText(QString::number(t->second()));
    }
    // Set whether or not the date could be read. An unknown unit code leaves the unit blank, as
    // mapTimeUnitName returns an empty text for it.
    txtTSI->setText(amount);
    UnitTSI->setText(mapTimeUnitName(unitCode));
}

void frmMapTimes::keyPressEvent(QKeyEvent* event) {
    if (!rastertools::pressDefaultButton(*event, *cmdDone)) QWidget::keyPressEvent(event);
}

}  // namespace vorda
