#pragma once
// Step 1 of the time-step wizard ("Time Step Information - Step 1/5"): the calendar of the model, a
// start and an end date (with the time of day when "Extended" is ticked), the increment and its unit.
// SetSaD builds the steps (TimeStepCount, TimeStepDates); "Next >" goes on to step 2.
//
// Its load opens the time-step model: it becomes the open model window (CurrentModelForm) until
// step 2 takes over. Closing it runs the time-step exit, which may refuse.
#include <QWidget>
#include <optional>

#include "app/shell/ModelWindow.h"
#include "core/shell/Calendar.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vorda {

class DateRangePanel;

class frmTS1 : public QWidget, public ModelWindow {
    Q_OBJECT
public:
    explicit frmTS1(QWidget* owner = nullptr);

    // The window's load: it becomes the open model, the main window's Save, Save As and Close are
    // enabled, TimeStepModelOpen is set and TimeStepStage raised from 0 to 1.
    void Form_Load();
    // The window's close: with ProgrammaticUnload set it closes; otherwise the time-step exit runs and
    // false (the window stays) when that was cancelled.
    bool Form_Unload();

    // Builds the calendar from the controls. A refusal shows its message, sets CalendarRejected and
    // leaves the calendar (TimeStepCount, TimeStepDates, StepCountChanged) as it was.
    void SetSaD();
    // Set by a refused SetSaD, cleared by Next alone.
    bool CalendarRejected = false;

    // --- Handlers ---------------------------------------------------------------------------------
    void cmdOK_Click();
    void cmdExit_Click();
    void Check1_Click();

    // --- ModelWindow --------------------------------------------------------------------------------
    QWidget* window() override { return this; }
    bool unloadModel() override;

    // --- Controls ---------------------------------------------------------------------------------
    QGroupBox* Frame1 = nullptr;
    DateRangePanel* panel = nullptr;  // YS, MS, DS, hs, ns, ss, YE, MEe, DE, he, ne, se, txtTSI, UnitTSI
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refuse(const std::string& message);

    // The unit of the last build, kept for a unit text that names none.
    std::optional<DateUnit> unit_;
};

}  // namespace vorda
