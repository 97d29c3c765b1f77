#pragma once
// "Association Analysis": location files of tracked individuals (one CSV point file each), their X, Y,
// Date and Time columns, a calendar range and interval, a spatial and a temporal threshold. Go puts
// every individual onto the calendar, measures every pair and forms association groups, then writes
// the chosen outputs (a groups text file and three CSV matrices), each through a save dialog.
//
// The main window opens it modeless (Tools and the "Vector Tools" drop-down); closing it shows the main
// window.
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DateRangePanel;
class FileListEditor;
class PickOnlyComboBox;

inline constexpr char kNothingToExportMessage[] = "You Have Chosen not to Export Anything!";
inline constexpr char kNoFilesLoadedMessage[] = "No Files Loaded!";
inline constexpr char kInputFieldsMessage[] = "Not all input fields specified!";
inline constexpr char kAssociationDoneMessage[] = "Association Files Successfully Created!";
inline constexpr char kAssociationIdleStatus[] = "Press Go to Begin Analysis";

class frmAssociation : public QWidget {
    Q_OBJECT
public:
    explicit frmAssociation(QWidget* owner = nullptr);
    ~frmAssociation() override;

    // --- Handlers -----------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdGo_Click();
    void cmdExit_Click();
    void optIndSort_Click(int index);
    void MS_Click();
    void MEe_Click();
    void YS_LostFocus();
    void YE_LostFocus();
    void txtTSI_LostFocus();

    // Empties the column boxes and fills them with the column names of the first listed file.
    void LoadFieldNames();

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* Frame1;  // "Location Files"
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QGroupBox* Frame2;  // "Input Specifications"
    std::array<QComboBox*, 5> CList{};  // X, Y, Date, Time, and the column of the hidden "Column Value" mode
    std::array<QRadioButton*, 2> optIndSort{};
    QGroupBox* frCat;  // "Date Interval Specification"
    DateRangePanel* panel;
    QLineEdit* YS;
    PickOnlyComboBox* MS;
    PickOnlyComboBox* DS;
    PickOnlyComboBox* hs;
    PickOnlyComboBox* ns;
    PickOnlyComboBox* ss;
    QLineEdit* YE;
    PickOnlyComboBox* MEe;
    PickOnlyComboBox* DE;
    PickOnlyComboBox* he;
    PickOnlyComboBox* ne;
    PickOnlyComboBox* se;
    QLineEdit* txtTSI;
    PickOnlyComboBox* UnitTSI;
    QGroupBox* Frame3;  // "Analysis"
    QLineEdit* txtSpatial;
    std::array<QRadioButton*, 2> optGL{};  // "<", ">"
    QLineEdit* txtTemporal;
    QLineEdit* txtMaxInterp;
    QCheckBox* ckNDO;
    QGroupBox* Frame4;  // "Output Options"
    QCheckBox* ckExportHerds;
    QCheckBox* ckOPAM;
    QCheckBox* ckOBAM;
    QCheckBox* ckECC;
    QCheckBox* ckNEWCSV;
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QProgressBar* prog;
    QLabel* lblProg;
    QLabel* Label24;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void status(const char* text);
    void progress(double percent);
    // The run after the checks of the window's own fields; a refusal or failure throws UserError.
    void run();

    std::unique_ptr<FileListEditor> files_;
};

}  // namespace vorda
