#pragma once
// The time-step run: one suitability map per time step of a finished time-step model, each written as
// an ASCII grid (five header lines, no no-data line) and a 24-bit bitmap of one pixel per cell, then the
// run's information file.
//
// The score of a cell the constraint mask keeps is, at step k, the sum over the factors in order of
//     linear:      m x tsw x w x s,   s = v ("High Values Good") or 255 - v ("Low Values Good")
//     non-linear:  m x tsw x g,       g = the weight table at v (interpolated), 0 outside 0 to 255
// (m the product multiplier of step k or 1, tsw the factor's time-step weight at k, w its weight, v its
// value; a no-data value adds nothing), summed in double and stored as a 32-bit float. Only a grid with a
// sixth header line has a no-data value. A masked cell scores 0 and never moves the bounds. The scores
// are stretched to 0 to 255 over the bounds of all steps ("Group") or of each step ("Individual"),
// rounded half to even to the decimal places and written in their shortest form; an empty stretch
// (every kept cell equal) writes them as 0.
//
// The run streams: a grid that is the same at every step (a static, functional or product factor) is
// read once and its per-cell value kept; an "Existing Files" grid is read at its step. In "Group"
// scaling the scores of every step are kept in a scratch file of the run (a 32-bit float per cell and
// step, removed at the end and on failure) between the pass that computes them and the pass that
// writes them: reading them back costs far less than parsing the step grids again, and the maps are
// bit for bit those of computing each step twice. Work inside a step is spread over threads; the
// results never depend on their number.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/AsciiGrid.h"
#include "core/shell/PaletteFile.h"
#include "core/timestep/FactorBehaviour.h"
#include "core/timestep/RunInfoFile.h"

namespace vorda {

struct TimeStepRunFactor {
    ChangeMethod method = ChangeMethod::Static;
    std::string path;                    // the factor's own grid (every method but "Existing Files")
    std::vector<std::string> stepPaths;  // "Existing Files": the grid of step k at k - 1
    std::vector<float> multipliers;      // "A Product Database": the multiplier of step k at k - 1
    std::vector<float> stepWeights;      // the time-step weight of step k at k - 1
    int weight = 0;                      // linear models
    bool highValuesGood = true;          // linear models
    std::vector<double> weightTable;     // non-linear models: the weight of each value 0 to 255
};

struct TimeStepRunRequest {
    bool nonLinear = false;
    // The model grid's header: factor 1's.
    GridHeader modelGridHeader{};
    int stepCount = 0;
    std::vector<TimeStepRunFactor> factors;
    std::vector<std::string> constraints;  // full paths

    std::string outputFolder;
    std::string prefix;          // made one safe file-name component
    bool rasterOutput = false;   // step grids into the output folder, else into the scratch folder
    bool bitmapOutput = false;   // step bitmaps likewise
    bool groupScale = true;      // one stretch for all steps
    Palette palette{};
    PackedColor constraintColor = 0;
    int decimals = 2;
    std::string scratchFolder;   // the program's scratch folder
    std::optional<RunInfo> info;  // written when given, after the last step
    unsigned threads = 0;        // 0: all cores
};

// The number mask of step numbers: "0" per digit of the step count (9 -> "0", 12 -> "00").
// A step's name is its number padded with leading zeros to the mask's length.
std::string stepNumberText(int step, int stepCount);

// Where step k's grid or bitmap goes ("asc" or "bmp").
std::string stepFilePath(const TimeStepRunRequest& request, int step, bool toOutput, std::string_view extension);

// The weight a factor carries at step k (from 1), as the weight bars show it: m x w x tsw as a 32-bit
// float (non-linear models: m x tsw).
float effectiveWeight(const TimeStepRunFactor& factor, int step, bool nonLinear);

struct TimeStepFile {
    enum class Kind { Grid, Bitmap } kind = Kind::Grid;
    int step = 0;
    std::string path;
    bool scratch = false;  // written into the scratch folder
};

// What the run reports while it goes. Each call may throw; the run then ends with that exception.
struct TimeStepRunSink {
    std::function<void()> maskBuilt;
    std::function<void(int step)> stepComputed;
    // A step file in place under its name (never one that is not complete).
    std::function<void(const TimeStepFile&)> fileWritten;
    std::function<void(int step)> stepWritten;
    // Called often inside a long step: the run is still at work (a window shows that it lives).
    std::function<void()> working;
};

struct TimeStepRunResult {
    std::optional<float> weightMin, weightMax;  // over every factor and step
    std::optional<float> scoreMin, scoreMax;    // the last stretch ("Individual": none)
    std::string infoPath;                       // empty when none was written
};

// The memory a run takes at most, in bytes, so that a model too large is refused before anything is
// written.
std::uint64_t timeStepRunMemory(const TimeStepRunRequest& request);

// Runs the model. Throws UserError with the text to show: FileWriteError when a file cannot be written
// (diskFull() tells a full disk apart), FileReadError naming the file and the step when a grid cannot be
// read whole (a missing, short or malformed grid, a value that is no number in a linear model).
// A file that failed is not left behind, and neither is the scratch file of the scores. A run that
// would write a step map or its information file over a grid of the model throws UserError before
// anything is written; so does a step whose sums are no finite numbers, before that step is written.
TimeStepRunResult runTimeStepModel(const TimeStepRunRequest& request, const TimeStepRunSink& sink = {});

}  // namespace vorda
