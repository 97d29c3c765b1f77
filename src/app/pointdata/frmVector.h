#pragma once
// "Automatic Sort and Interpolate Vector Data": sets up a series run over a set of point files. The
// records are sorted into categories (the distinct values of a field, or date intervals from the date
// panel), their easting and northing come from two fields or from an association file by the data
// file's name, and "Begin" writes one grid per category into the output folder
// (core/pointdata/SeriesRun.h), with "steps.inf" when the grids are numbered.
//
// The main window opens it ("Tools", "Interpolate Vector Data", "Series") through
// plugSeriesInterpolationInto; it exists at most once, starts from its initial values at each opening,
// and closing it brings the main window forward. Closing it while a run works stops the run: the grids
// written so far stay.
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/pointdata/SeriesRun.h"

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
class DirListBox;
class DriveListBox;
class FileListEditor;
class PickOnlyComboBox;
class frmMain;

class frmVector : public QWidget {
    Q_OBJECT
public:
    explicit frmVector(QWidget* owner = nullptr);
    ~frmVector() override;

    // Lists the categories in lbox: cattype 0 the distinct values of the field af over the listed files
    // (progress on prog), 1 the date intervals of the panel (sets IntervalUnitCode); any other value only
    // empties the list. A panel the interval builder refuses shows its message and leaves the list empty.
    void GetN(int cattype, const QString& af, std::vector<std::string>& lbox, QProgressBar* prog, bool go = true);

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void ckIF_Click();
    void ckUC_Click();
    void CType_Click();
    void optENS_Click(int Index);
    void cmdLoadAF_Click();
    void cmdLoadC_Click();
    void cmdLoadMapInfo_Click();
    void cmdCreateFold_Click();
    void Drive_Change();
    void cmdGo_Click();
    void cmdExit_Click();

    // Empties the five field boxes and fills their lists from the first line of the first listed file.
    void FillFieldLists();
    // The run's settings as the controls hold them.
    SeriesRunSettings settings() const;

    // --- Controls -------------------------------------------------------------------------------------
    QGroupBox* frFiles;
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QGroupBox* frValue;
    QRadioButton* optFieldValues;
    QRadioButton* Option3;  // "Count Hits"
    std::array<PickOnlyComboBox*, 3> CList{};  // X, Y, value
    QGroupBox* frENS;
    std::array<QRadioButton*, 2> optENS{};
    QLineEdit* txtAF;
    QPushButton* cmdLoadAF;
    std::array<PickOnlyComboBox*, 3> lstAF{};  // file name, X, Y of the association file
    QGroupBox* frFilter;
    PickOnlyComboBox* AField;
    QCheckBox* ckDT;
    PickOnlyComboBox* AField2;
    PickOnlyComboBox* CType;
    QGroupBox* frCat;
    DateRangePanel* panel;
    QCheckBox* ckIF;
    PickOnlyComboBox* lstIF;
    QGroupBox* frMethod;
    std::array<QRadioButton*, 5> optInterpolate{};  // 1 and 4 are not offered
    QLineEdit* txtExp;
    QLineEdit* txtIDWMD;
    QCheckBox* ckScale;  // out of sight: it keeps its initial state
    QGroupBox* frOutput;
    QCheckBox* ckExportE;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QGroupBox* frMapInfo;
    std::array<QLineEdit*, 5> txtMapInfo{};
    QCheckBox* ckUC;
    QLineEdit* txtC;
    QPushButton* cmdLoadC;
    QLineEdit* txtNDV;
    QPushButton* cmdLoadMapInfo;
    std::array<QRadioButton*, 2> optName{};  // descriptive, numeric
    QGroupBox* frRun;
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QProgressBar* prog;
    QLabel* lblProg;

    // The categories of the last run (category k at k - 1) and the unit of its date intervals.
    std::vector<std::string> lstInts;
    std::string IntervalUnitCode;
    // How many points the last run sorted into each category.
    std::vector<std::size_t> lastRunPoints;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Every control but the close box is disabled while a run works.

    std::unique_ptr<FileListEditor> files_;
};

// Registers the window with the main window's "Series" interpolation entries.
void plugSeriesInterpolationInto(frmMain& main);

}  // namespace vorda
