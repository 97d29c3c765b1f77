#pragma once
// The program's shared state: the open model and its layers, the time-step model, the window
// registries and the colour tables. One object, reached through module1(); windows read and write it
// in the hand-over order (a builder or wizard fills, a generator or viewer reads).
#include "app/shell/ModelWindow.h"
#include "app/weighting/WeightingState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace vorda {

struct Module1 {
    // --- The open model ---------------------------------------------------------------------------
    // The open model window; nullptr while no model is open (the main window stands in for it).
    ModelWindow* CurrentModelForm = nullptr;
    bool modelRunning() const { return CurrentModelForm != nullptr; }

    // The five header values (ncols, nrows, xllcorner, yllcorner, cellsize) as text, index 1 to 5; an
    // empty element 1 means no reference is set yet.
    std::array<std::string, 6> ReferenceHeader{};
    std::array<std::string, 6> ModelGridHeader{};
    // Per factor (index from 1): the folder of its grid, ending with "/".
    std::vector<std::string> FactorFolders;
    int FactorCount = 0;
    std::vector<int> FactorWeights;
    std::vector<int> FactorHeaderLines;
    std::string CurrentModelFile;
    bool SaveFromMainMenu = false;
    std::string GeneratedMapPath;
    std::string ReadAllFileName;

    // --- Weighting functions of the non-linear model (written by the weighting editor) -------------
    WeightingState Weighting;

    // --- The time-step model ----------------------------------------------------------------------
    bool TimeStepModelOpen = false;
    bool TimeStepNonLinear = false;
    int TimeStepStage = 1;
    int TimeStepCount = 0;
    std::vector<std::string> TimeStepDates;
    bool StepCountChanged = false;
    bool ProgrammaticUnload = false;
    bool SkipTimeStepSavePrompt = false;

    // --- Window registries: view group k = (ViewerWindows[k], DataToolboxes[k], ListSelectors[k]) ---
    std::vector<QWidget*> ViewerWindows;
    std::vector<QWidget*> DataToolboxes;
    std::vector<QWidget*> ListSelectors;

    // --- Colour tables ----------------------------------------------------------------------------
    // Row colours of the non-linear model windows: row i uses entry (i - 1) mod 10.
    std::array<std::int32_t, 11> FactorColors{};
};

// The one shared state object of the running program.
Module1& module1();

// Puts a fresh shared state in force (start-up and tests).
void resetModule1();

}  // namespace vorda
