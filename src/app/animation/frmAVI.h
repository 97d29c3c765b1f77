#pragma once
// "Generate .AVI Files": up to four sequences of scaled maps (one grid per step, each sequence with its
// own palette) drawn side by side into the cells of a 2 x 2 display matrix, one video frame per step.
// The frames are composed by core/animation/MapSeriesFrames, saved as bitmaps in this run's scratch
// folder, handed to the AVI writer and deleted.
//
// The main window opens it modeless (Tools, "Write AVI"):
//     main.setOpener(MainWindowTool::WriteAvi, singleToolWindow<frmAVI>(main));
// "Exit" hides it with its sequences and settings; closing it destroys it.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "core/shell/PaletteFile.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class ColorBox;
class DirListBox;
class DriveListBox;
class FileListBox;
class PaletteStrip;
class SpinButton;

inline constexpr char kSelectedMapsExceedMessage[] = "Filling in the selected files has exceeded the number of steps!";
inline constexpr char kDirectoryMapsExceedMessage[] = "Filling in the directory's files has exceeded the number of steps!";
inline constexpr char kNoMapsToWriteMessage[] = "No sequence holds a map: there is nothing to write!";

class frmAVI : public QWidget {
    Q_OBJECT
public:
    explicit frmAVI(QWidget* owner = nullptr);

    // --- Handlers -----------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void lstF_Click();
    // Validation on leaving the boxes: false (after the message, with the focus put back) when refused.
    bool txtNF_LostFocus();
    bool txtFPS_LostFocus();
    bool txtFW_LostFocus();
    void txtPFC_Change(int index);
    void Drive1_Change();
    void Dir1_Change();
    void File_DblClick();
    void cmdAddSelected_Click();
    void cmdReadDir_Click();
    void lstTSFF_Click();
    void lstTSFF_DblClick();
    void lstTSFF_KeyDown(int keyCode);  // 46 Delete, 8 Backspace
    void cmdReset_Click();
    void cmdFlip_Click();
    void SpMove_SpinUp();
    void SpMove_SpinDown();
    void txtAddPos_Change();
    void txtPal_Change();
    void cmdChngP_Click();
    void picBC_Click();
    void picNDC_Click();
    void cmdWriteAVI_Click();
    void cmdExit_Click();

    // --- Controls -----------------------------------------------------------------------------------
    QListWidget* lstF;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QLineEdit* txtNF;
    QLineEdit* txtFPS;
    QLineEdit* txtFW;
    ColorBox* picBC;
    ColorBox* picNDC;
    std::array<QLineEdit*, 4> txtPFC{};
    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File;
    // 0 is the hidden template; 1 to 4 the step lists of the sequences that exist.
    std::array<QListWidget*, 5> lstTSFF{};
    QListWidget* lstInts;
    QLineEdit* txtAddPos;
    SpinButton* SpMove;
    QPushButton* cmdAddSelected;
    QPushButton* cmdReadDir;
    QPushButton* cmdFlip;
    QPushButton* cmdReset;
    QLineEdit* txtPal;
    QPushButton* cmdChngP;
    PaletteStrip* PicPP;
    QProgressBar* prog;
    QLabel* lblProg;
    QPushButton* cmdWriteAVI;
    QPushButton* cmdExit;
    QListWidget* lstDIBList;

    // --- State --------------------------------------------------------------------------------------
    int CurrentSequence = 0;
    std::array<int, 2> MapSpecs{0, 0};  // ncols, nrows; (0, 0) = free
    std::array<QString, 5> SequencePalettePaths;  // 1 to 4; "" = no valid palette
    std::array<Palette, 5> SequencePalettes{};
    bool PositionEcho = false;

    int sequenceCount() const;
    // The entries of sequence s's step list (1 to 4).
    QStringList stepEntries(int s) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FitsMapSpecs(const QString& path, bool showMessage);
    void ReleaseMapSpecs();
    void PadSequences();
    void LoadSequencePalette(const QString& path);
    int NextFreeCellNumber() const;
    void ClearListSelection(int s);

    bool hasStepList() const;
    std::vector<std::string>& currentSteps();
    void showSteps(int s);
    std::vector<bool> stepSelection() const;
    void setStepSelection(const std::vector<bool>& selected);
    void echoPosition();
    int position() const;
    void moveSelected(bool earlier);
    QString pathInFolder(int fileRow) const;
    bool refuse(QLineEdit& box, const char* message);
    void writeFrames(const QString& output);
    void deleteFrames();

    std::array<std::vector<std::string>, 5> steps_;  // the step lists' entries, 1 to 4
    std::vector<std::string> labels_;                // the step labels "1", "2", ...
    bool validating_ = false;
};

}  // namespace vorda
