#pragma once
// "Single Map Vector Interpolation": makes one ESRI ASCII grid from the points of a set of point files.
// The user lists the files, names the X, Y and value columns, filters the records with data constraint
// rows, describes the grid by hand, from an existing grid or from a constraint grid, chooses a method and
// an output file, and presses "Generate Map": the points are loaded (core/pointdata/PointLoading.h) and
// gridded (core/pointdata/Gridding.h).
//
// The main window opens it ("Tools", "Interpolate Vector Data", "Single") through plugInterpolationInto;
// it exists at most once and closing it brings the main window forward.
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DataConstraintRows;
class FileListEditor;
class PickOnlyComboBox;
class frmMain;

// "Generate Map" with an output that would replace a listed data file or the constraint grid.
inline constexpr char kOutputIsAnInputMessage[] =
    "The output file cannot be one of the data files or the constraint! Please choose another output file.";

class frmInterpolate : public QWidget {
    Q_OBJECT
public:
    explicit frmInterpolate(QWidget* owner = nullptr);
    ~frmInterpolate() override;

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void ckUC_Click();
    void cmdLoadC_Click();
    void cmdLoadMapInfo_Click();
    void txtMapInfo_Change(int Index);
    void cmdSpecOut_Click();
    void cmdGenerate_Click();
    void cmdExit_Click();

    // Empties the three column boxes and fills their lists from the first line of the first listed file.
    void FillFieldLists();
    // Gives the value box and every filter row's column box the list of the X box, keeping their texts.
    void RefillColumnCombos();
    // Reads the listed files into lstX, lstY and lstV (only the records that pass the data constraints).
    // False when it did not run: no files, or no X or Y column (its message was shown).
    bool LoadPointRecords();

    // --- Controls -------------------------------------------------------------------------------------
    QGroupBox* frFiles;
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    std::array<PickOnlyComboBox*, 3> CList{};  // X, Y, value
    QRadioButton* optValueField;
    QRadioButton* Option2;  // "Count Hits"
    QGroupBox* frConstraintC;
    DataConstraintRows* constraintRows;  // the rows of frConstraintC with scrlC, cmdAddC, cmdRemoveC
    QGroupBox* frMapInfo;
    std::array<QLineEdit*, 5> txtMapInfo{};
    QLineEdit* txtOutFile;
    QPushButton* cmdSpecOut;
    QGroupBox* frMapConstraint;
    QCheckBox* ckUC;
    QLineEdit* txtC;
    QPushButton* cmdLoadC;
    QLineEdit* txtNDV;
    QGroupBox* frMethod;
    std::array<QRadioButton*, 5> optInterpolate{};  // 1 and 4 are reserved: never visible
    QLineEdit* txtExp;
    QLineEdit* txtIDWMD;
    QCheckBox* ckScale;
    QPushButton* cmdGenerate;
    QPushButton* cmdLoadMapInfo;
    QPushButton* cmdExit;
    QProgressBar* prog;

    // The loaded points of the last run: X and Y in the shortest decimal form, the value as recorded.
    std::vector<std::string> lstX, lstY, lstV;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    std::unique_ptr<FileListEditor> files_;
};

// Registers the window with the main window's "Single" interpolation entries.
void plugInterpolationInto(frmMain& main);

}  // namespace vorda
