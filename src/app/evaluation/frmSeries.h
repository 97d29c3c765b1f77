#pragma once
// "Series Analysis": the options of a series evaluation. The events are split by the analysis field
// into categories, its distinct values ("Unique") or consecutive date intervals ("Date Interval"), and
// the evaluation window evaluates every category as one step. The window collects the field, the type,
// the date panel, the output options and, with "Use Unique Files for Each Step", one raster per step
// (the step list). "Begin" checks the settings, hides the window and hands over to the evaluation
// window's GetN, which lists the categories and runs the series; the run reads its remaining options
// from this window while it is hidden.
//
// One instance belongs to the evaluation window: "Exit" and "Begin" hide it, so its settings and step
// list survive; its close box destroys it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

// kNoCategorizationMessage: the series interpolation asks for the categorization type in the same words.
#include "core/pointdata/SeriesRun.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class DateRangePanel;
class DirListBox;
class DriveListBox;
class FileListBox;
class PickOnlyComboBox;
class SpinButton;
class frmAnalyze1;

inline constexpr char kNothingToDoMessage[] = "You Have Chosen not to Display or Export Anything!";
inline constexpr char kIntervalTooCoarseMessage[] = "Your interval must be smaller than your lowest ignored field!";
inline constexpr char kStepFilesNotCurrentMessage[] =
    "The number of intervals for files is not current! Please reset them to correct the problem!";
inline constexpr char kStepsWithoutFilesMessage[] = "Some of your steps do not have associated files!";
inline constexpr char kSeriesSelectedExceedMessage[] = "Filling in the selected files has exceeded the number of steps!";
inline constexpr char kSeriesDirectoryExceedMessage[] =
    "Filling in the directory's files has exceeded the number of steps!";
inline constexpr char kDoesNotFitMessage[] = " Does Not Fit the Current Map Specifications!";

class frmSeries : public QWidget {
    Q_OBJECT
public:
    explicit frmSeries(frmAnalyze1* evaluation);
    ~frmSeries() override;

    // --- Handlers ------------------------------------------------------------------------------------
    void cmdGo_Click();
    void cmdExit_Click();
    void ckIF_Click();
    void ckUF_Click();
    void Drive_Change();
    void cmdCreateFold_Click();
    // The step list.
    void cmdReset_Click();
    void cmdAddSelected_Click();
    void cmdReadDir_Click();
    void File_DblClick();
    void lstTSFF_DblClick();
    void lstTSFF_Click();
    void lstTSFF_KeyDown(int keyCode);
    void cmdFlip_Click();
    void SpMove_SpinUp();
    void SpMove_SpinDown();
    void txtAddPos_Change();
    void Drive1_Change();
    void Dir1_Change();

    // --- What GetN and the run read ------------------------------------------------------------------
    // The item data of the chosen type (0 "Unique", 1 "Date Interval"); -1 while none is chosen.
    int categorizationType() const;
    // The lowest ignored field (0 "Year" .. 4 "Minute") while "Lowest Ignored Field:" is checked; -1
    // otherwise or when none is chosen.
    int lowestIgnoredField() const;
    // The output folder, ending with "/".
    std::string outputFolder() const;
    // The raster of step k (from 1): line k of the step list.
    std::string stepFile(int k) const;
    DateRangePanel& datePanel() const { return *panel_; }

    // The file's first five header values equal the evaluation map's (ncols, nrows, xllcorner, yllcorner,
    // cellsize); with showMessage a misfit is named. A file that cannot be read or holds fewer than five
    // lines does not fit.
    bool FitsAnalysisMap(const QString& path, bool showMessage) const;

    // --- Controls ------------------------------------------------------------------------------------
    QGroupBox* frInput;
    QComboBox* AField;
    QComboBox* CType;
    QGroupBox* frDates;
    PickOnlyComboBox* lstIF;
    QCheckBox* ckIF;
    QGroupBox* frUF;  // "Unique File Specification"
    QListWidget* lstTSFF;
    QListWidget* List1;
    QLineEdit* txtAddPos;
    QPushButton* cmdAddSelected;
    QPushButton* cmdReadDir;
    QPushButton* cmdReset;
    QPushButton* cmdFlip;
    SpinButton* SpMove;
    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File;
    QGroupBox* frOutput;
    QCheckBox* ckDispGr;
    QCheckBox* ckAutoExp;
    QCheckBox* ckExportE;
    QCheckBox* ckUF;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QProgressBar* prog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<bool> stepSelection() const;
    void setStepSelection(const std::vector<bool>& selected);
    void selectStep(int index);
    void ClearStepSelection();
    // The step list's lines as texts, and back into the list box.
    std::vector<std::string> stepLines() const;
    void showStepLines(const std::vector<std::string>& lines);
    void fillFromFiles(bool selectedOnly);
    void moveSelectedSteps(bool earlier);
    // The position box's step (from 1), or 0 when it names none.
    int position() const;

    QPointer<frmAnalyze1> evaluation_;
    DateRangePanel* panel_;
    // The label of every step at the last Reset.
    std::vector<std::string> StepLabels;
    bool SkipPositionChange = false;
};

}  // namespace vorda
