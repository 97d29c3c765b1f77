/*
 * Turns the dates, increment and unit entered on the first wizard page into the model's list of
 * time steps. "Next >" runs SetSaD, which has the panel read its controls, passes the request to
 * buildDateIntervals and writes the result to the shared Module1 once both have succeeded. A
 * failure at either stage goes through refuse, whose CalendarRejected flag tells cmdOK_Click to
 * stay on the page. The Exit button, unloadModel and the title bar end in closeEvent, where
 * timeStepWindowMayClose has the last word.
 */
#include "app/timestep/frmTS1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <iterator>

#include "app/shell/ControlHelpers.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/timestep/DateRangePanel.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/timestep/DateIntervals.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

constexpr int kClientHeight = 2700;
// Client widths; the outer widths are 60 twips more (4305 and 7020).
constexpr int kClientWidth = 4245;
constexpr int kExtendedClientWidth = 6960;
constexpr int kFrameWidth = 4095;
// With its left margin of 60 the frame ends at 6880 and leaves 80 of the 6960 client twips; the
// normal pair ends at 60 + 4095 = 4155 and leaves 90 of 4245. Change a frame width together with
// its client width.
constexpr int kExtendedFrameWidth = 6820;

QGroupBox* frame(QWidget* parent, const char* name, const QRect& twips) {
    return named(new QGroupBox(parent), name, twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left) {
    return named(new QPushButton(caption, parent), name, twipsRect(left, 240, 735, 255));
}

}  // namespace

frmTS1::frmTS1(QWidget* owner) : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmTS1"));
    setWindowTitle(QStringLiteral("Time Step Information - Step 1/5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));

    Frame1 = frame(this, "Frame1", QRect(60, 0, kFrameWidth, 2055));
    panel = new DateRangePanel(Frame1);

    Frame3 = frame(this, "Frame3", QRect(60, 2040, 1335, 615));
    Check1 = new QCheckBox(QStringLiteral("Extended"), Frame3);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(120, 240, 1095, 255));
    connect(Check1, &QCheckBox::toggled, this, handlerSlot("Check1_Click", [this] { Check1_Click(); }));

    Frame2 = frame(this, "Frame2", QRect(1500, 2040, 2655, 615));
    cmdExit = button(Frame2, "cmdExit", QStringLiteral("E&xit"), 120);
    cmdOK = button(Frame2, "cmdOK", QStringLiteral("Next >"), 960);
    cmdHelp = button(Frame2, "cmdHelp", QStringLiteral("&Help"), 1800);
    bold(cmdOK);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    centreOnScreen(*this);
}

void frmTS1::Form_Load() {
    Module1& m = module1();
    modelWindowOpened(*this);
    m.TimeStepModelOpen = true;
    // Raised from 0 only, so loading this page again while the wizard stands at a later step does
    // not lose that progress.
    if (m.TimeStepStage == 0) m.TimeStepStage = 1;
    CalendarRejected = false;
}

bool frmTS1::Form_Unload() { return timeStepWindowMayClose(); }

void frmTS1::closeEvent(QCloseEvent* event) { event->setAccepted(Form_Unload()); }

// QWidget::close returns false when closeEvent does not accept the event, so a refused time-step
// exit reaches the caller as false.
bool frmTS1::unloadModel() { return close(); }

void frmTS1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    cmdOK->setEnabled(module1().TimeStepWindows.isPlugged(TimeStepWizard::step2Window()));
}

// --- Calendar -------------------------------------------------------------------------------------------

void frmTS1::refuse(const std::string& message) {
    platform().messageBox(QString::fromStdString(message));
    // A successful SetSaD leaves the flag alone; cmdOK_Click and Form_Load are the places that
    // reset it.
    CalendarRejected = true;
}

void frmTS1::SetSaD() {
    Module1& m = module1();
    const bool extended = Check1->isChecked();
    const DateRangePanel::Reading reading = panel->request(extended, unit_);
    if (!reading.request) {
        refuse(reading.refusal);
        return;
    }
    // Kept before the intervals are built, so a request that could be read updates the unit even
    // when buildDateIntervals then refuses it.
    unit_ = reading.request->unit;
    DateIntervals steps;
    try {
        steps = buildDateIntervals(*reading.request);
    } catch (const DateIntervalRefused& e) {
        refuse(e.what());
        return;
    }
    m.TimeStepCount = static_cast<int>(steps.labels.size());
    // Slot 0 holds an empty string so that the steps count from 1: three labels give TimeStepCount
    // 3, a vector of size 4 and the first date in TimeStepDates[1].
    m.TimeStepDates.assign(1, std::string());
    m.TimeStepDates.insert(m.TimeStepDates.end(), std::make_move_iterator(steps.labels.begin()),
                           std::make_move_iterator(steps.labels.end()));
    // Compared with the count the time-step functions were made for, not with the previous calendar:
    // a second Next with an unchanged new count must not hide the change from step 4.
    m.StepCountChanged = m.TimeStepStage > 3 && m.TimeStepCount != m.StepFunctions.MadeForCount;
}

// --- Handlers ---------------------------------------------------------------------------------------

void frmTS1::cmdOK_Click() {
    SetSaD();
    // The flag is used up here, so the next click starts afresh with the corrected controls.
    if (CalendarRejected) {
        CalendarRejected = false;
        return;
    }
    hide();
    // A step 2 that could not be shown leaves the user on step 1 rather than without a window.
    if (!module1().TimeStepWindows.show(TimeStepWizard::step2Window())) show();
}

void frmTS1::cmdExit_Click() { close(); }

void frmTS1::Check1_Click() {
    const bool on = Check1->isChecked();
    panel->setExtended(on);
    Frame1->resize(twipsToPixels(on ? kExtendedFrameWidth : kFrameWidth), Frame1->height());
    // The window has a fixed size, so its limits must move with the layout; a plain resize would
    // be held at the old width.
    setFixedSize(twipsToPixels(on ? kExtendedClientWidth : kClientWidth), twipsToPixels(kClientHeight));
}

}  // namespace vorda
