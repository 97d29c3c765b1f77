#pragma once
// The time-step viewing utility ("Time Step Viewing Utility"), one window per model kind: frmTSF for
// linear and frmTSFC for non-linear time-step models. Loading the window is the time-step run: every
// step map is computed and written (with the run's information file) by the core's runTimeStepModel,
// while step 5 stays in sight, disabled, with its progress bar following the run. When the run has ended
// the window is laid out around the map of step 1 and step 5 is hidden. A run that fails tells the user,
// offers to delete the step files written so far, always deletes its scratch files, and leaves the
// window unloaded with step 5 shown and enabled again.
//
// Viewing: the slider and the playback buttons show one step at a time (its bitmap is read when shown,
// through a small cache, the next ones read ahead while playing), with its date and the factors' weight
// bars; the pointer over the map reads out map coordinates and, with "Load Map Data (slower)", the
// cell value; a rectangle dragged over the map fills the zoom window; "Write AVI" hands the steps'
// bitmaps to the AVI writer. "< Back" deletes the run's scratch files, keeping what was asked for.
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

#include <QImage>
#include <map>

#include "app/timestep/TimeStepWizard.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"
#include "core/shell/PaletteFile.h"
#include "core/timestep/StepViewing.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;

namespace vorda {

class ScaleBar;
struct TimeStepOutputSettings;
struct TimeStepRunRequest;

inline constexpr char kOutOfSpaceTitle[] = "Out of Space";
inline constexpr char kOutOfDiskSpaceMessage[] = "Out of Disk Space!";
inline constexpr char kOutOfDiskSpaceDeleteQuestion[] = "Out of Disk Space! Delete Created Files?";
inline constexpr char kRunErrorTitle[] = "Error!";
inline constexpr char kDeleteCreatedFilesQuestion[] = "Delete Created Files?";
inline constexpr char kFramesPerSecondMessage[] = "You must enter a valid number of frames/second!";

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

    // --- Playback -----------------------------------------------------------------------------------
    // Change and Scroll of the slider: the step display.
    void pscrl_Change();
    // Play (0), Pause (2), Stop (4); the odd ones are the greyed pictures.
    void MVC_Click(int index);
    // One tick of the playback clock.
    void Timer_Timer();
    void scrlFWT_Change();
    void txtSF_Change();
    void txtEF_Change();
    void txtfps_Change();

    // --- Read-out and zoom: x and y in twips from the step image's top-left corner; button 1 left,
    // 2 right, 0 none --------------------------------------------------------------------------------
    void mapdisp_MouseDown(int button, double x, double y);
    void mapdisp_MouseMove(int button, double x, double y);
    void mapdisp_MouseUp(int button, double x, double y);
    void ckActive_Click();
    void ckLoadData_Click();
    void picZoom_Paint();
    double PointerToMapX(double x) const;
    double PointerToMapY(double y) const;
    // Fills StepGrid from the step's grid; a grid that cannot be read leaves the value read-out empty
    // until a readable step is shown.
    void LoadStepRaster(int step);
    void DrawZoom();
    // True while a zoom rectangle is drawn.
    bool zoomShown() const;

    // --- AVI ----------------------------------------------------------------------------------------
    void cmdExpAVI_Click();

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
    // "0": the next Play starts at step 1; "1": it resumes at the slider.
    QString PlayResume = QStringLiteral("0");
    int ZoomStep = 0;
    float PressX = 0;
    float PressY = 0;
    // The zoom rectangle's signed size in twips (LB(0)'s and LB(3)'s extent).
    ZoomDrag ZoomRect;
    // The shown step's cells while "Load Map Data (slower)" is checked.
    std::optional<Grid<double>> StepGrid;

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
    QLineEdit* txtfps = nullptr;
    std::array<QPushButton*, 6> MVC{};
    QPushButton* cmdExpAVI = nullptr;
    QProgressBar* prog = nullptr;
    QTimer* Timer = nullptr;
    QGroupBox* FrZoom = nullptr;
    QLabel* picZoom = nullptr;
    QCheckBox* ckActive = nullptr;
    QCheckBox* ckLoadData = nullptr;
    QLabel* lblXL = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblYL = nullptr;
    QLabel* lblY = nullptr;
    QLabel* lblValueL = nullptr;
    QLabel* lblvalue = nullptr;
    // The zoom rectangle's sides.
    std::array<QFrame*, 4> LB{};
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* mapdisp = nullptr;  // the shown step's map
    QLabel* lblcur = nullptr;
    QSlider* pscrl = nullptr;
    ScaleBar* PSclP = nullptr;
    std::array<QLabel*, 2> lblL{};
    QListWidget* RasterList = nullptr;
    QListWidget* lstDIBList = nullptr;
    QListWidget* LTFList = nullptr;  // objectName "LTF"

    // The bitmap of a step (from 1), through the cache; a null image when it cannot be read.
    QImage stepImage(int step);

protected:
    StepViewingWindow(bool nonLinear, QWidget* owner);
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void buildViewingControls();
    void showStepImage(int step);
    void setBarWidth(std::size_t factor, int step);
    void endPlayback();
    void placeZoomLines(bool shown);
    GridGeometry geometry() const;  // the run's grid as ModelGridHeader gives it
    bool framesPerSecondOk();

    bool nonLinear_;
    // Per factor from 1, the effective weight at every step from 1 (index step - 1).
    std::vector<std::vector<float>> stepWeights_;
    // The step image's box in twips, as the layout fitted it to the grid.
    int imageLeft_ = 0, imageTop_ = 0, imageWidth_ = 1, imageHeight_ = 1;
    std::map<int, QImage> imageCache_;
    std::vector<int> cacheOrder_;  // most recently used last
    QImage zoomSource_;            // the last bitmap the zoom was drawn from
    ConstraintMask stepMask_;
    bool stepGridReadable_ = false;
};

}  // namespace vorda
