#pragma once
// The point monitor's two modal dialogs. Each is made at its first opening and kept, hidden by Done,
// while the monitor lives; Done hands its settings to the monitor, and after every closing the monitor
// copies its own settings back into the dialog (frmPointMonitor::cmdCSV_Click, cmdMapTimes_Click).
//   frmLoadCSVs ("Specify CSV's"): the point CSVs and the names of their X, Y, date and time columns.
//   frmMapTimes ("Map Date/Time Specifications"): the first map's date and time and the step between
//   maps, handed over as "13:5:9 March 7, 2005", an amount and a unit code ("yyyy" ... "s").
#include <QWidget>
#include <array>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorda {

class DateRangePanel;
class FileListEditor;
class PickOnlyComboBox;
class frmPointMonitor;

inline constexpr char kNotAllFieldsMessage[] = "Not all necessary fields have been specified!";

class frmLoadCSVs : public QWidget {
    Q_OBJECT
public:
    explicit frmLoadCSVs(frmPointMonitor& monitor);

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdDone_Click();
    // The column lists from the first line of the first CSV; the four names are cleared.
    void FillColumnCombos();

    QListWidget* lstCSV;
    std::array<PickOnlyComboBox*, 4> CList{};
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdDone;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmPointMonitor& monitor_;
    FileListEditor* files_ = nullptr;
};

// "Year" ... "Second" and the unit codes "yyyy", "m", "d", "h", "n", "s"; an unknown text gives none.
QString mapTimeUnitCode(const QString& unitName);
QString mapTimeUnitName(const QString& code);

class frmMapTimes : public QWidget {
    Q_OBJECT
public:
    explicit frmMapTimes(frmPointMonitor& monitor);

    // The day list of the start row is rebuilt (for the month chosen and the year typed).
    void MS_Click();
    void YS_LostFocus();
    // Hands the map times to the monitor. A year the run could not read back is refused with
    // "Bad Starting Year!" and the dialog stays open.
    void cmdDone_Click();
    // Shows the monitor's settings: its first map time (a text that is no date leaves the fields as
    // they are), the amount and the unit.
    void showSettings(const QString& date, const QString& amount, const QString& unitCode);

    DateRangePanel* panel;
    QLineEdit* YS;
    PickOnlyComboBox* MS;
    PickOnlyComboBox* DS;
    PickOnlyComboBox* hs;
    PickOnlyComboBox* ns;
    PickOnlyComboBox* ss;
    QLineEdit* txtTSI;
    PickOnlyComboBox* UnitTSI;
    QPushButton* cmdDone;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmPointMonitor& monitor_;
};

}  // namespace vorda
