#pragma once
// The time-step viewing utility ("Time Step Viewing Utility"), one window per model kind: frmTSF for
// linear and frmTSFC for non-linear time-step models. Loading the window is the time-step run: every
// step map is computed and written (with the run's information file) by the core's runTimeStepModel,
// while step 5 stays in sight, disabled, with its progress bar following the run. When the run has ended
// the window is laid out around the map of step 1 and step 5 is hidden. A run that fails tells the user,
// offers to delete the step files written so far, always deletes its scratch files, and leaves the
// window unloaded with step 5 shown and enabled again.
//
// The window reaches the model through the open model window (CurrentModelForm: frmTS2 or frmTS2C, by
// the members of ModelWindow), step 3's state in Module1 (Behaviour), step 4's functions
// (StepFunctions) and step 5 (frmTS4::outputSettings and its prog).
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/timestep/TimeStepWizard.h"
#include "core/shell/PaletteFile.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;

namespace vorda {

class ColorScale;
struct TimeStepOutputSettings;
struct TimeStepRunRequest;

inline constexpr char kOutOfSpaceTitle[] = "Out of Space";
inline constexpr char kOutOfDiskSpaceMessage[] = "Out of Disk Space!";
inline constexpr char kOutOfDiskSpaceDeleteQuestion[] = "Out of Disk Space! Delete Created Files?";
inline constexpr char kRunErrorTitle[] = "Error!";
inline constexpr char kDeleteCreatedFilesQuestion[] = "Delete Created Files?";

class StepViewingWindow : public QWidget, public TimeStepViewer {
    Q_OBJECT
public:
    // The load: the run (nothing while ProgrammaticUnload is set), then the layout. False when the run
    // failed: the failure has been handled and the window is to be dropped unshown.
    bool Form_Load();
    // The close box and "E&xit": the time-step exit unless ProgrammaticUnload is set; false when
    // cancelled (the window stays).
    bool Form_Unload();

    void cmdReturn_Click();
    void cmdExit_Click();

    // --- TimeStepViewer ---------------------------------------------------------------------------
    QStringList LTF() const override;
    void setProg(int percent) override;

    // --- State of the run ---------------------------------------------------------------------------
    std::string FrameNumberMask;
    std::string OutputBase;
    bool BitmapOutput = false;
    bool RasterOutput = false;
    bool InfoOutput = false;
    std::int32_t StepConstraintColor = 0;
    std::optional<float> ScoreMin, ScoreMax;
    std::optional<float> WeightMin, WeightMax;
    Palette PaletteTable{};
    double XllCorner = 0;
    double YllCorner = 0;
    int ShownStep = 1;
    // The share of the run done, 0 to 100, as step 5's progress bar shows it rounded.
    double ProgValue = 0;

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* frFileInfo = nullptr;
    QLabel* lblColN = nullptr;
    QLabel* lblRowN = nullptr;
    QLabel* lblCSize = nullptr;
    QLabel* lblPal = nullptr;
    QGroupBox* Frame3 = nullptr;
    // Weight-bar rows from 1 (index 0 unused).
    std::vector<QLabel*> lblFW;
    std::vector<QFrame*> FWDisp;
    QScrollBar* scrlFWT = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtSF = nullptr;
    QLineEdit* txtEF = nullptr;
    QProgressBar* prog = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* mapdisp = nullptr;  // the shown step's map
    QLabel* lblcur = nullptr;
    QSlider* pscrl = nullptr;
    ColorScale* PSclP = nullptr;
    std::array<QLabel*, 2> lblL{};
    QListWidget* RasterList = nullptr;
    QListWidget* lstDIBList = nullptr;
    QListWidget* LTFList = nullptr;  // objectName "LTF"

protected:
    StepViewingWindow(bool nonLinear, QWidget* owner);
    void closeEvent(QCloseEvent* event) override;

private:
    struct Failure {
        std::string text;
        bool diskFull = false;
    };
    TimeStepRunRequest buildRequest(const TimeStepOutputSettings& settings);
    void addWeightRows(int n);
    void run();
    void advance(double units, double total);
    void handleFailure(const Failure& failure);
    void layOut();

    bool nonLinear_;
    std::vector<float> initialWeights_;  // per factor from 1: the effective weight at step 1
};

}  // namespace vorda
