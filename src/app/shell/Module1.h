#pragma once
// The program's shared state: the open model and its layers, the time-step model, the window
// registries and the colour tables. One object, reached through module1(); windows read and write it
// in the hand-over order (a builder or wizard fills, a generator or viewer reads).
#include "app/shell/ModelWindow.h"
#include "app/timestep/TimeStepFunctionState.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/shell/Array2D.h"
#include "core/shell/Calendar.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"
#include "core/shell/ModelLayerCheck.h"
#include "core/shell/Settings.h"
#include "core/timestep/FactorBehaviour.h"
#include "core/vector/PreviewBounds.h"
#include "core/weighting/WeightingState.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorda {

class frmMain;
class frmBuild;
class frmBuildC;
class DataLayerAviWindow;
class frmLstSelect;
class frmMetric;
class frmPEdit;
class frmWeight;
class GeneratorWindow;

// The shared procedures of the time-step model that its wizard provides (it plugs them in when it
// is built). The main window saves and loads through them; the time-step exit calls
// UnloadTimeStepWindows for the wizard's own part of closing the model.
struct TimeStepProcedures {
    // Writes the time-step information file of the open model, covering the wizard steps up to stage.
    // Throws UserError with the text to show when the file cannot be written.
    std::function<void(const std::string& path, int stage)> SaveTimeStepModel;
    // Reads a time-step information file and rebuilds the wizard up to the stored step; reports its
    // own errors.
    std::function<void(const std::string& path)> LoadTimeStepModel;
    // Resets the time-step functions, unloads the wizard steps and the time-step viewers, empties the
    // time-step arrays and deletes their scratch files. Runs with ProgrammaticUnload set.
    std::function<void()> UnloadTimeStepWindows;
};

struct Module1 {
    // --- The open model ---------------------------------------------------------------------------
    // The open model window; nullptr while no model is open (the main window stands in for it).
    // A model is running exactly when this is set.
    ModelWindow* CurrentModelForm = nullptr;
    bool modelRunning() const { return CurrentModelForm != nullptr; }

    // The header of the grid that set the model's; empty while none is set.
    GridHeader ReferenceHeader{};
    // The header of factor 1, taken when a run starts.
    GridHeader ModelGridHeader{};
    // Per factor (index from 1): the folder of its grid, ending with "/"; the full path is the folder
    // followed by the file name shown in the factor row.
    std::vector<std::string> FactorFolders;
    // Factor rows of the open non-linear or time-step model.
    int FactorCount = 0;
    // Per factor: the linear weight (-32767 to 32767).
    std::vector<int> FactorWeights;
    // Per factor: the header-line count of its grid, counted when a run starts.
    std::vector<int> FactorHeaderLines;
    // (column, row): 1 where a cell may carry a score. Sized to the model grid by the map generators,
    // the time-step viewers and the evaluation window; emptied by the time-step exit.
    vorda::ConstraintMask ConstraintMask;
    // (column, row): the accumulated weighted sum of a single-MCE run.
    Grid<float> CompositeGrid;
    // The open model's file (".mif", ".cmf" or ".tsi"); empty means Save acts as Save As. Cleared
    // whenever a model closes or a new one starts, so a new model is never saved over another's file.
    std::string CurrentModelFile;
    // True only while the main window's Save calls the open builder's cmdSave_Click.
    bool SaveFromMainMenu = false;
    // The map last written by a map generator.
    std::string GeneratedMapPath;
    // Name, without folder, of the reference grid chosen in the read-all dialog.
    std::string ReadAllFileName;

    // --- Weighting functions of the non-linear model (written by the weighting editor) -------------
    WeightingState Weighting;

    // --- The time-step model ---------------------------------------------------------------------
    // Written step by step as the wizard goes (step 1 the calendar, step 2 the factors, step 3 their
    // change over time, step 4 their time-step functions, step 5 the output), read by the run and the
    // time-step information file, emptied by the time-step exit (unloadTimeStepWindows). The windows of
    // the model are in TimeStepWindows.
    bool TimeStepModelOpen = false;
    // The open time-step model is non-linear (frmTS2C, frmTSFC) rather than linear.
    bool TimeStepNonLinear = false;
    // The furthest wizard step reached, 0 to 6 (6 = the viewing utility); 0 when no model is open.
    int TimeStepStage = 1;
    // Step 1: the number of steps (at most 30000 from the calendar, one more when the end fitting adds
    // one) and per step (index from 1; index 0 stays empty) its date label.
    int TimeStepCount = 0;
    std::vector<std::string> TimeStepDates;
    // Step 1: the calendar's count differs from the one the time-step functions were made for
    // (StepFunctions.MadeForCount) and step 4 has been reached; step 4 resets the functions and clears it.
    bool StepCountChanged = false;
    // Step 4: the time-step functions and the weights per step and factor.
    TimeStepFunctionState StepFunctions;
    // The wizard steps and viewing utilities of the open model.
    TimeStepWizard TimeStepWindows;
    // Set while the program itself unloads the wizard windows.
    bool ProgrammaticUnload = false;
    // Skips the save question of the time-step exit once.
    bool SkipTimeStepSavePrompt = false;
    // Step 3: per factor its method of change (FactorChangeMethods), step lists (lstTSFF), product
    // table and row (ProductSources) and multipliers (ProductMultipliers).
    FactorBehaviour Behaviour;
    // Per step (index from 1), (column, row): the computed score, then the written value 0 to 255.
    std::vector<Grid<float>> TimeStepResults;
    // Prefix of scratch file paths, and whether the program created the scratch folder.
    std::string TempFilePrefix;
    bool TempFolderCreated = false;
    // One 0 to 255 stretch over all steps (true) or one per step (false).
    bool GroupFrameScale = false;
    // Where the map last loaded in the evaluation window lies; all 0 until a map is loaded.
    GridGeometry AnalysisMapGeometry{};
    // Provided by the time-step wizard.
    TimeStepProcedures TimeStep;

    // --- Global settings ----------------------------------------------------------------------------
    // The settings in force: read from "Settings.inf" by the settings window when the main window
    // starts, and changed by its OK.
    GlobalSettings Settings;

    // --- Windows ----------------------------------------------------------------------------------
    // The main window, set while it exists.
    frmMain* MainForm = nullptr;
    // View group k = (ViewerWindows[k], DataToolboxes[k], ListSelectors[k]); k is the viewer's tag.
    // The arrays only grow; an element whose window was destroyed reads nullptr.
    std::vector<QPointer<QWidget>> ViewerWindows;
    std::vector<QPointer<QWidget>> DataToolboxes;
    std::vector<QPointer<QWidget>> ListSelectors;
    // The windows of which at most one exists, made on first use. Each is nullptr until then and again
    // once the window is destroyed; resetModule1() deletes those still alive.
    QPointer<frmBuild> LinearBuilder;
    QPointer<frmBuildC> NonLinearBuilder;
    QPointer<GeneratorWindow> Generator;  // frmDraw or frmDrawC, while it belongs to the open builder
    QPointer<frmWeight> WeightEditor;
    QPointer<frmPEdit> PaletteEditor;
    QPointer<frmMetric> MetricWindow;
    QPointer<frmLstSelect> SharedListSelector;
    // The weight-fitting window while it is open (at most one).
    QPointer<QWidget> OptimizeWindow;
    // The data-layer video window that the toolboxes' "Export AVI" hands their playback to (one for the
    // program, made on first use); empty until the video window plugs itself in, and "Export AVI" stays
    // disabled until then.
    std::function<DataLayerAviWindow*()> DataLayerAvi;
    // That window while it exists (frmDLAVI).
    QPointer<QWidget> DataLayerAviForm;

    // The clock of the generators' information files; empty means the local date and time.
    std::function<DateTime()> GeneratorClock;

    // --- The shared file dialog ---------------------------------------------------------------------
    // The last file chosen in a dialog that shares the main window's file name; the next such dialog
    // starts from it.
    std::string SharedDialogFileName;
    // The filter last chosen in it (from 1), kept in the same way.
    int SharedDialogFilter = 1;

    // --- Vector analysis ----------------------------------------------------------------------------
    // The extent of the vector analysis preview and the zone text of its last web background; they keep
    // their values when the window closes, until they are next set.
    GlobBounds VectorGlobBounds;
    std::string VectorWebZone;

    // --- Colour tables ----------------------------------------------------------------------------
    // Row colours of the non-linear model windows: row i uses entry (i - 1) mod 10.
    std::array<std::int32_t, 11> FactorColors{};
};

// The one shared state object of the running program.
Module1& module1();

// Puts a fresh shared state in force (start-up and tests).
void resetModule1();

// The row colours of the non-linear model windows, set at start-up.
std::array<std::int32_t, 11> defaultFactorColors();

}  // namespace vorda
