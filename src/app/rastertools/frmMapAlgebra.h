#pragma once
// "Map Algebra": the k-th grid of the left list is combined cell by cell with the k-th grid of the right
// list by the chosen operation (core/rastertools/MapAlgebra.h); each pair gives a new grid in the output
// folder, named after one of its inputs with an optional prefix and suffix. Existing files are never
// replaced: the run stops at the first output that exists.
//
// The main window opens it modeless (Tools and the "Raster Tools" drop-down):
//     main.setOpener(MainWindowTool::MapAlgebra, singleToolWindow<frmMapAlgebra>(main));
// Closing it destroys it and shows the main window.
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;
class FileListEditor;
class SpinButton;

class frmMapAlgebra : public QWidget {
    Q_OBJECT
public:
    explicit frmMapAlgebra(QWidget* owner = nullptr);

    // --- Handlers (Index 0 the left list, 1 the right list) ------------------------------------------
    void cmdAdd_Click(int index);
    void cmdRemoveSelected_Click(int index);
    void cmdClear_Click(int index);
    // Every selected map moves one place up (down); a selected block moves as a whole.
    void spSHP_SpinUp(int index);
    void spSHP_SpinDown(int index);
    void cmdCreateFold_Click();
    void Drive_Change();
    // The run; a pair that cannot be combined is named in a message and ends it, its output unwritten.
    // The lists' buttons and Process are disabled and the window stays open while it yields.
    void cmdProcess_Click();
    void cmdExit_Click();

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* fraInput;
    std::array<QListWidget*, 2> lstFiles{};
    std::array<QPushButton*, 2> cmdAdd{};
    std::array<QPushButton*, 2> cmdRemoveSelected{};
    std::array<QPushButton*, 2> cmdClear{};
    std::array<SpinButton*, 2> spSHP{};
    std::array<QRadioButton*, 5> optOP{};
    QGroupBox* fraOutput;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QGroupBox* fraNames;
    QLabel* Label1;
    std::array<QRadioButton*, 2> optRFN{};
    std::array<QCheckBox*, 2> ckAppend{};
    std::array<QLineEdit*, 2> txtAppend{};
    QPushButton* cmdProcess;
    QPushButton* cmdExit;
    QProgressBar* prog;

protected:
    // Enter presses the default button.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:

    std::array<FileListEditor*, 2> files_{};
};

}  // namespace vorda
