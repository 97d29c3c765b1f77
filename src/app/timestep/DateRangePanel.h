#pragma once
// The start and end date input panel: year boxes, month, day, hour, minute and second lists for the
// start and the end, the increment and its unit. The time-step wizard's first step carries it, and so
// do the windows that build date series (evaluation series, series interpolation, map times, vector
// and association tools), each choosing its differences through DateRangePanelOptions.
//
// The panel creates its controls inside a parent (a frame of the window) at the places the wizard's
// calendar gives them; a window that wants them elsewhere moves them. The controls carry their names
// as objectName; the windows read their texts.
//
//     panel = new DateRangePanel(Frame1, DateRangePanelOptions{.allUnits = true});
//     DateIntervalRequest r = panel->request(true);
#include <QObject>
#include <array>
#include <optional>

#include "core/timestep/DateIntervals.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace vorda {

class PickOnlyComboBox;

inline constexpr char kBadStartingYearMessage[] = "Bad Starting Year!";
inline constexpr char kBadEndingYearMessage[] = "Bad Ending Year!";
inline constexpr char kIncrementNotNumberMessage[] = "The increment must be an number!";
// A panel whose texts were restored from a file may name no date or unit.
inline constexpr char kStartNotDateMessage[] = "The start is not a valid date!";
inline constexpr char kEndNotDateMessage[] = "The end is not a valid date!";
inline constexpr char kNoUnitMessage[] = "The unit of the increment must be Year, Month, Day, Hour, Minute or Second!";

struct DateRangePanelOptions {
    bool allUnits = false;          // the unit list holds "Year" to "Second" from the start
    bool timeBoxesEnabled = false;  // the hour, minute and second lists are always enabled
    bool typedUnit = false;         // the unit box accepts typing
    bool checkIncrement = true;     // leaving the increment box checks and rounds it
    bool startRowOnly = false;      // no end row (its controls are not created)
};

class DateRangePanel : public QObject {
    Q_OBJECT
public:
    DateRangePanel(QWidget* parent, DateRangePanelOptions options = {});

    // --- Handlers ---------------------------------------------------------------------------------
    // Month chosen or year box left: that row's day list is rebuilt for the month and year.
    void MS_Click() { rebuildDays(Row::Start); }
    void YS_LostFocus() { rebuildDays(Row::Start); }
    void MEe_Click() { rebuildDays(Row::End); }
    void YE_LostFocus() { rebuildDays(Row::End); }
    // A text that is not a number gives "The increment must be an number!" and "1"; a fraction is
    // rounded to a whole number, halves to even; a whole number stays as typed.
    void txtTSI_LostFocus();
    // Extended on: the time lists are enabled and "Hour", "Minute", "Second" appended to the units.
    // Off: the time lists are disabled and the three units removed, the unit shown staying in force.
    void setExtended(bool on);

    // --- What the windows read --------------------------------------------------------------------
    PanelDateTexts startTexts() const;
    PanelDateTexts endTexts() const;
    // The calendar request of the panel's texts. nullopt and refusal set when the start or the end
    // forms no date or the unit text names no unit (fallbackUnit is used for an unknown unit text when
    // given, as a window keeps the unit of its previous build).
    struct Reading {
        std::optional<DateIntervalRequest> request;
        std::string refusal;
    };
    Reading request(bool withTime, std::optional<DateUnit> fallbackUnit = std::nullopt) const;

    const DateRangePanelOptions& options() const { return options_; }

    // Lays the panel out for a frame of this width (pixels) instead of the calendar's wider one: the
    // columns keep their order and rows and are as wide as their captions and values need, spread
    // evenly over the frame. Returns the right edge of the increment row, after which a window may
    // place controls of its own.
    int fitTo(int width);

    // --- Controls ---------------------------------------------------------------------------------
    QLineEdit* YS = nullptr;
    PickOnlyComboBox* MS = nullptr;
    PickOnlyComboBox* DS = nullptr;
    PickOnlyComboBox* hs = nullptr;
    PickOnlyComboBox* ns = nullptr;
    PickOnlyComboBox* ss = nullptr;
    QLineEdit* YE = nullptr;
    PickOnlyComboBox* MEe = nullptr;
    PickOnlyComboBox* DE = nullptr;
    PickOnlyComboBox* he = nullptr;
    PickOnlyComboBox* ne = nullptr;
    PickOnlyComboBox* se = nullptr;
    QLineEdit* txtTSI = nullptr;
    PickOnlyComboBox* UnitTSI = nullptr;
    QLabel* lblStart = nullptr;
    QLabel* lblEnd = nullptr;
    QLabel* lblIncrement = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Row { Start, End };
    void rebuildDays(Row row);
    // One attempt: false when the row's year and month form no date.
    bool fillDays(Row row, const QString& remembered);
    void createRow(QWidget* parent, Row row);

    // The column headings above each row: Year, Month, Day, Hour, Minute, Second.
    std::array<QLabel*, 6> startHeadings_{};
    std::array<QLabel*, 6> endHeadings_{};

    DateRangePanelOptions options_;
};

}  // namespace vorda
