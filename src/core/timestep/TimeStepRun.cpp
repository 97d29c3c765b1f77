/*
 * Computes a weighted-sum map for each time step from the factor grids, masks it with the
 * constraints, stretches the scores and writes a text grid and a bitmap per step. The entry point
 * checks the request and the output paths before a Run object does any work. Run builds the mask,
 * reads the unchanging factors once, and then re-reads the changing ones into the same buffers at
 * each step. Computing a step fills the shared score buffer and widens the shared stretch, and
 * writing a step uses both, so the two must alternate on the same buffer. With a group scale, all
 * steps are computed first and their scores parked in a scratch file, because the common stretch
 * is known only after the last step.
 */
#include "core/timestep/TimeStepRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorExports.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/GridGeometry.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/UserError.h"
#include "core/viewer/MapImage.h"

namespace vorda {

namespace {

constexpr std::size_t kWeightTableSize = 256;
constexpr char kScoresFileName[] = "step-scores.bin";

// The size of the model's grid (the run needs no more of its geometry).
GridGeometry modelGeometry(const GridHeader& header) {
    const std::optional<int> ncols = wholeGridDimension(header.number(0));
    const std::optional<int> nrows = wholeGridDimension(header.number(1));
    if (!ncols || !nrows)
        throw FileReadError("The model grid's header gives " + std::string(header.value(0)) + " columns and " +
                            std::string(header.value(1)) +
                            " rows; both must be whole numbers from 1 to " + std::to_string(kMaxGridDimension) + ".");
    return {.ncols = *ncols, .nrows = *nrows};
}

// Throws invalid_argument rather than a UserError, since these are mistakes of the caller.
// computeStep indexes the step weights and multipliers without a check of its own and relies on
// the sizes tested here. A missing step grid is not looked for here; readStepFactors reports it
// when its step comes.
void checkRequest(const TimeStepRunRequest& r) {
    if (r.stepCount < 1) throw std::invalid_argument("a run has at least one time step");
    // Converted only after the test above, as a negative count would turn into a huge unsigned
    // size.
    const auto steps = static_cast<std::size_t>(r.stepCount);
    for (const TimeStepRunFactor& f : r.factors) {
        if (f.stepWeights.size() < steps) throw std::invalid_argument("a time-step weight per step and factor");
        if (f.method == ChangeMethod::ProductDatabase && f.multipliers.size() < steps)
            throw std::invalid_argument("a multiplier per step of a product factor");
        if (r.nonLinear && f.weightTable.size() != kWeightTableSize)
            throw std::invalid_argument("a weight table holds 256 entries");
    }
}

bool varies(const TimeStepRunFactor& f) { return f.method == ChangeMethod::ExistingFiles; }

// No file the run writes may replace a grid of the model: a step grid of a later step would be read
// back as a map, and the user's grid would be lost. Only inputs whose name the run writes are looked at.
void checkOutputsSpareInputs(const TimeStepRunRequest& r) {
    std::unordered_map<std::string, std::vector<std::string>> written;  // file name -> paths
    // Keyed by bare file name, so that an input whose name matches nothing is passed over without
    // touching the disk. Full paths are kept because one name may stand for files in different
    // folders.
    const auto add = [&written](const std::string& path) {
        written[std::filesystem::path(path).filename().string()].push_back(path);
    };
    for (int k = 1; k <= r.stepCount; ++k) {
        // Files kept out of the output folder go to the scratch folder and are checked as well,
        // since an input could lie there too.
        add(stepFilePath(r, k, r.rasterOutput, "asc"));
        add(stepFilePath(r, k, r.bitmapOutput, "bmp"));
    }
    if (r.info) add(runInfoPath(r.outputFolder, r.prefix));
    const auto check = [&written](const std::string& input) {
        if (input.empty()) return;
        const auto found = written.find(std::filesystem::path(input).filename().string());
        if (found == written.end()) return;
        for (const std::string& output : found->second) {
            std::error_code ec;
            // The error-code form returns false when the output does not exist yet, so a new file
            // is no conflict. Comparing the files themselves also catches two different spellings
            // of one path.
            if (std::filesystem::equivalent(input, output, ec))
                throw UserError("The run would write over \"" + input +
                                "\", a grid of the model. Choose another output folder or prefix.");
        }
    };
    // Both the single path and the step list are checked, whatever the factor's method.
    for (const TimeStepRunFactor& f : r.factors) {
        check(f.path);
        for (const std::string& p : f.stepPaths) check(p);
    }
    for (const std::string& c : r.constraints) check(c);
}

// Per cell what a factor's value adds before the step's coefficient: s (linear) or g (non-linear);
// 0 for a value that adds nothing.
struct FactorTerms {
    // Row after row in the order of the mask's cells, so one cell index serves the mask, the terms
    // and the scores.
    std::vector<double> values;
    bool contributes = false;  // non-linear: some value lies in 0 to 255 and is not the no-data value
};

void readTerms(const TimeStepRunFactor& f, const std::string& path, const ConstraintMask& mask, bool nonLinear,
               FactorTerms& terms) {
    GridReadOptions options;
    options.strictNumbers = !nonLinear;  // a linear value that is no number cannot enter a sum
    AsciiGridReader reader = openFactorGrid(path, mask, options);
    const auto ncols = static_cast<std::size_t>(mask.ncols());
    // A changing factor comes here at every step with the same buffer, so after the first step
    // this allocates nothing new.
    terms.values.resize(ncols * static_cast<std::size_t>(mask.nrows()));
    for (int r = 1; r <= mask.nrows(); ++r)
        reader.readRow(std::span<double>(terms.values.data() + static_cast<std::size_t>(r - 1) * ncols, ncols));
    const std::optional<double> nodata = reader.header().nodata;
    // Stays false for a linear model, where computeStep does not ask for it.
    terms.contributes = false;
    if (!nonLinear) {
        for (double& v : terms.values) {
            // The no-data test must come before the reversal: a no-data value of -9999 would
            // otherwise become kFactorValueMax + 9999 and swamp the sum.
            if (nodata && v == *nodata)
                v = 0;
            else if (!f.highValuesGood)
                v = kFactorValueMax - v;
        }
        return;
    }
    for (double& v : terms.values) {
        if (classifyFactorValue(v, nodata) == FactorValueKind::Valid) {
            v = WeightAt(f.weightTable, v);
            terms.contributes = true;
        } else {
            v = 0;
        }
    }
}

// A failure's text with the step it came at in front, as the run's own messages name their step first.
std::string withStep(const std::string& text, int step) { return "Time step " + std::to_string(step) + ": " + text; }

// Row ranges for the threads: contiguous blocks, so each thread writes its own part.
struct RowBlocks {
    int nrows = 0;
    int count = 1;
    // The product is formed in 64 bits so that rows times block number cannot overflow. With 10
    // rows in 4 blocks the first rows are 1, 3, 6 and 8, giving the blocks 1-2, 3-5, 6-7 and 8-10.
    // Asking for block 4 gives 11, which is what makes last() right for the final block.
    int first(std::size_t b) const { return static_cast<int>(static_cast<long long>(nrows) * static_cast<long long>(b) / count) + 1; }
    int last(std::size_t b) const { return first(b + 1) - 1; }
};

// Both bounds are empty until the first value and are then set together, so testing one of them
// tells whether there is a range. Merging an empty range changes nothing.
struct Bounds {
    std::optional<float> min, max;
    void widen(float v) {
        if (!min || v < *min) min = v;
        if (!max || v > *max) max = v;
    }
    void widen(const Bounds& other) {
        if (other.min) widen(*other.min);
        if (other.max) widen(*other.max);
    }
    void clear() { min.reset(), max.reset(); }
};

// Removes the run's scratch file of scores however the run ends.
struct ScratchFile {
    std::string path;
    ~ScratchFile() {
        if (path.empty()) return;
        // A destructor must not throw while another failure is on its way out, so an error in
        // removing the file is dropped.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

class Run {
public:
    // Request and sink are held by reference and must outlive the object. There are four blocks
    // per thread but never more than rows, so no block is empty: 8 threads and 20 rows give 20
    // blocks, not 32.
    Run(const TimeStepRunRequest& request, const TimeStepRunSink& sink)
        : r_(request), sink_(sink), geometry_(modelGeometry(request.modelGridHeader)), loan_(request.threads),
          blocks_{geometry_.nrows, static_cast<int>(std::min<unsigned>(pool_.threads() * 4, static_cast<unsigned>(geometry_.nrows)))} {}

    TimeStepRunResult run() {
        // The mask comes first because the factor grids take their size from it when they are
        // read.
        mask_.assign(geometry_.ncols, geometry_.nrows, 0);
        BuildConstraintMask(mask_, r_.constraints);
        call(sink_.maskBuilt);
        pixels_ = pixelPalette(r_.palette, r_.constraintColor);
        header_ = suitabilityMapHeaderLines(r_.modelGridHeader);
        readStaticFactors();
        scores_.resize(geometry_.cells());
        if (r_.groupScale)
            runGroup();
        else
            runIndividual();
        // Written after the last step, so a run that fails on the way leaves no new information
        // file.
        if (r_.info) {
            result_.infoPath = runInfoPath(r_.outputFolder, r_.prefix);
            writeFileAtomically(result_.infoPath, runInfoText(*r_.info));
        }
        result_.weightMin = weights_.min;
        result_.weightMax = weights_.max;
        // Filled only by a group run: an individual run clears the stretch after each step, so
        // these stay empty there.
        result_.scoreMin = stretch_.min;
        result_.scoreMax = stretch_.max;
        return result_;
    }

private:
    // A callback the caller left unset is skipped. Callbacks are made outside the parallel loops,
    // so they run on the thread that started the run.
    template <typename... Args, typename F>
    static void call(const F& f, Args&&... args) {
        if (f) f(std::forward<Args>(args)...);
    }
    void working() const { call(sink_.working); }

    void readStaticFactors() {
        // One slot per factor in factor order; those of the changing factors stay empty until
        // readStepFactors fills them.
        terms_.resize(r_.factors.size());
        for (std::size_t i = 0; i < r_.factors.size(); ++i) {
            const TimeStepRunFactor& f = r_.factors[i];
            if (varies(f)) continue;
            readTerms(f, f.path, mask_, r_.nonLinear, terms_[i]);
            working();
        }
    }

    // The "Existing Files" grids of step k, read side by side; the first failure in factor order is
    // the one reported.
    void readStepFactors(int k) {
        std::vector<std::size_t> stepFactors;
        for (std::size_t i = 0; i < r_.factors.size(); ++i)
            if (varies(r_.factors[i])) stepFactors.push_back(i);
        if (stepFactors.empty()) return;
        // Each task has its own failure slot and its own terms slot, so the threads share nothing
        // they write.
        std::vector<std::exception_ptr> failures(stepFactors.size());
        pool_.parallelFor(stepFactors.size(), [&](std::size_t j) {
            const std::size_t i = stepFactors[j];
            const TimeStepRunFactor& f = r_.factors[i];
            try {
                const auto at = static_cast<std::size_t>(k - 1);
                // The step list may be shorter than the run or have gaps; both come out as a
                // missing grid.
                if (at >= f.stepPaths.size() || f.stepPaths[at].empty()) {
                    failures[j] = std::make_exception_ptr(FileReadError(
                        "Factor " + std::to_string(i + 1) + " has no grid for time step " + std::to_string(k) + "."));
                    return;
                }
                readTerms(f, f.stepPaths[at], mask_, r_.nonLinear, terms_[i]);
            } catch (const FileReadError& e) {
                // Only read failures get the step in front; other exceptions are passed on as they
                // are, with their own type.
                failures[j] = std::make_exception_ptr(FileReadError(withStep(e.what(), k)));
            } catch (...) {
                failures[j] = std::current_exception();
            }
        });
        // Looked at after all tasks are done and in factor order, so the same fault is reported
        // however the threads were timed.
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        working();
    }

    // Step k's scores into scores_; the bounds of the stretch and of the weights widened.
    void computeStep(int k) {
        readStepFactors(k);
        const std::size_t n = r_.factors.size();
        std::vector<double> coefficient(n);
        for (std::size_t i = 0; i < n; ++i) {
            const TimeStepRunFactor& f = r_.factors[i];
            const auto at = static_cast<std::size_t>(k - 1);
            // A multiplier of 1.5, a step weight of 0.5 and a factor weight of 10 give a linear
            // coefficient of 7.5, so a term of 100 adds 750. A non-linear model leaves out the
            // factor weight and gets 0.75.
            const double m = f.method == ChangeMethod::ProductDatabase ? static_cast<double>(f.multipliers[at]) : 1.0;
            const double tsw = f.stepWeights[at];
            coefficient[i] = r_.nonLinear ? m * tsw : m * tsw * static_cast<double>(f.weight);
            // A non-linear factor without a single valid value adds 0 everywhere, so its weight is
            // kept out of the reported range.
            if (!r_.nonLinear || terms_[i].contributes) weights_.widen(effectiveWeight(f, k, r_.nonLinear));
        }
        const auto ncols = static_cast<std::size_t>(geometry_.ncols);
        std::vector<Bounds> blockBounds(static_cast<std::size_t>(blocks_.count));
        // Per block: a kept cell's sum is no finite number (an infinite multiplier or weight, or one
        // times a weight of 0), which no map can show.
        std::vector<char> beyond(blockBounds.size(), 0);
        // Blocks cover separate cells, and each writes only its own entry of the bounds and of the
        // flags. The flags are char because the packed bits of a vector of bool could not be
        // written from several threads at once.
        pool_.parallelFor(blockBounds.size(), [&](std::size_t b) {
            Bounds bounds;
            const std::size_t from = static_cast<std::size_t>(blocks_.first(b) - 1) * ncols;
            const std::size_t to = static_cast<std::size_t>(blocks_.last(b)) * ncols;
            const std::uint8_t* keep = mask_.cells().data();
            for (std::size_t cell = from; cell < to; ++cell) {
                // A masked cell is left out of the bounds, or its 0 would pull the minimum down:
                // kept scores from 120 to 900 must stretch from 120.
                if (!keep[cell]) {
                    scores_[cell] = 0;
                    continue;
                }
                double sum = 0;
                for (std::size_t i = 0; i < n; ++i) sum += coefficient[i] * terms_[i].values[cell];
                // Narrowed before the test for finiteness and before the bounds, since a sum can
                // fit a double and not a float. The bounds then match the stored scores exactly,
                // also when these come back from the scratch file.
                const auto score = static_cast<float>(sum);
                scores_[cell] = score;
                if (!std::isfinite(score)) beyond[b] = 1;
                bounds.widen(score);
            }
            blockBounds[b] = bounds;
        });
        if (std::find(beyond.begin(), beyond.end(), 1) != beyond.end())
            throw UserError("The scores of time step " + std::to_string(k) +
                            " cannot be scaled: the weighted sums are too large.");
        // Reached only when every kept score is finite, so no infinity or NaN gets into the
        // stretch. With all cells masked the stretch gains nothing.
        for (const Bounds& b : blockBounds) stretch_.widen(b);
        working();
    }

    // Step k from scores_ with the current stretch: its grid, then its bitmap.
    void writeStep(int k) {
        CompositeRange range;
        // No bounds means that no cell was kept; the range is then marked empty instead of reading
        // unset values.
        range.empty = !stretch_.min;
        if (stretch_.min) {
            range.min = *stretch_.min;
            range.max = *stretch_.max;
        }
        const ScaleRange scale = scaleRange(range);
        // Two finite bounds can still lie too far apart, such as -3e38 and 3e38 in float, whose
        // difference is infinite.
        if (!std::isfinite(scale.max - scale.min))
            throw UserError("The scores of time step " + std::to_string(k) +
                                 " cannot be scaled: the weighted sums are too large.");
        const auto ncols = static_cast<std::size_t>(geometry_.ncols);
        values_.resize(geometry_.cells());
        image_.resize(geometry_.cells());
        // The blocks' text keeps its room from step to step: the next step's text is about as long.
        text_.resize(static_cast<std::size_t>(blocks_.count));
        // Each block formats its rows into its own text. The texts are joined in block order
        // afterwards, which puts the rows in order whichever thread ends first.
        pool_.parallelFor(text_.size(), [&](std::size_t b) {
            text_[b].clear();
            const std::uint8_t* keep = mask_.cells().data();
            for (int row = blocks_.first(b); row <= blocks_.last(b); ++row) {
                const std::size_t from = static_cast<std::size_t>(row - 1) * ncols;
                for (std::size_t cell = from; cell < from + ncols; ++cell) {
                    if (!keep[cell]) {
                        values_[cell] = 0;
                        image_[cell] = pixels_.constraint;
                        continue;
                    }
                    // The pixel is chosen from the rounded value, so bitmap and grid agree. Halves
                    // go to the even neighbour: with no decimals 126.5 becomes 126 and 127.5
                    // becomes 128.
                    const auto x = static_cast<float>(roundHalfEven(scaledValue(scores_[cell], scale), r_.decimals));
                    values_[cell] = x;
                    image_[cell] = pixels_.entries[static_cast<std::size_t>(clampedByteEntry(x))];
                }
                AsciiGridWriter::appendRow(text_[b], std::span<const float>(values_.data() + from, ncols), ShortestCells{});
            }
        });
        working();

        const std::string gridPath = stepFilePath(r_, k, r_.rasterOutput, "asc");
        {
            AsciiGridWriter writer(gridPath, header_);
            for (const std::string& block : text_) writer.writeLines(block);
            writer.commit();
        }
        // Told only after the commit and once the writer is gone, so the listener can open the
        // file. The last value is true for a file in the scratch folder.
        call(sink_.fileWritten, TimeStepFile{TimeStepFile::Kind::Grid, k, gridPath, !r_.rasterOutput});
        working();
        const std::string bitmapPath = stepFilePath(r_, k, r_.bitmapOutput, "bmp");
        writeBitmap(bitmapPath, geometry_.ncols, geometry_.nrows, image_);
        call(sink_.fileWritten, TimeStepFile{TimeStepFile::Kind::Bitmap, k, bitmapPath, !r_.bitmapOutput});
        call(sink_.stepWritten, k);
    }

    void runIndividual() {
        for (int k = 1; k <= r_.stepCount; ++k) {
            computeStep(k);
            call(sink_.stepComputed, k);
            writeStep(k);
            // Each step has a stretch of its own, so the next must start empty. The weight bounds
            // are not cleared and cover the whole run.
            stretch_.clear();
        }
    }

    void runGroup() {
        // Declared before the read handle and therefore destroyed after it, so the file is closed
        // when it is removed; Windows may refuse to delete an open file.
        ScratchFile scratch;
        const std::string path = joinFolder(r_.scratchFolder, kScoresFileName);
        // One step takes 4 bytes per cell: a grid of 1000 by 1000 needs 4,000,000 bytes, and 20
        // steps need 80,000,000 on disk instead of in memory.
        const auto bytes = geometry_.cells() * sizeof(float);
        {
            FileWriter out(path);
            for (int k = 1; k <= r_.stepCount; ++k) {
                computeStep(k);
                // Raw floats without a header, step after step. The reading loop below depends on
                // the same order and size.
                out.write(std::string_view(reinterpret_cast<const char*>(scores_.data()), bytes));
                call(sink_.stepComputed, k);
            }
            // Set just before the commit: if an earlier step fails, the guard has no path and
            // removes nothing, while a failure in the commit itself is still covered.
            scratch.path = path;
            out.commit();
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!in) throw FileReadError("The scratch file \"" + path + "\" of the run cannot be read.");
        for (int k = 1; k <= r_.stepCount; ++k) {
            // Overwrites the buffer with step k's scores, as writeStep expects. A short read is an
            // error, since the rest of the buffer would still hold another step.
            if (std::fread(scores_.data(), 1, bytes, in.get()) != bytes)
                throw FileReadError(withStep("The scratch file \"" + path + "\" of the run cannot be read.", k));
            writeStep(k);
        }
    }

    const TimeStepRunRequest& r_;
    const TimeStepRunSink& sink_;
    GridGeometry geometry_;
    LentPool loan_;
    // Members are initialised in the order of declaration, so this must stay after the loan it
    // refers to and before the blocks, whose count is taken from the pool.
    WorkerPool& pool_ = *loan_;
    RowBlocks blocks_;
    ConstraintMask mask_;
    PixelPalette pixels_;
    std::vector<std::string> header_;
    std::vector<FactorTerms> terms_;
    std::vector<float> scores_;
    std::vector<float> values_;
    std::vector<std::uint32_t> image_;
    std::vector<std::string> text_;
    // Covers one step in an individual run and all steps in a group run.
    Bounds stretch_;
    Bounds weights_;
    TimeStepRunResult result_;
};

}  // namespace

std::string stepNumberText(int step, int stepCount) {
    std::string digits = std::to_string(step);
    const std::size_t width = ZeroPattern(stepCount).size();
    // Pads to the length of the pattern for the step count: with a pattern of three characters
    // step 7 becomes 007. A longer number is left whole.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Both the check against the inputs and the writing take their paths from here, so the names
// checked are the names written. The prefix is used only in the output folder; scratch files have
// the bare step number.
std::string stepFilePath(const TimeStepRunRequest& request, int step, bool toOutput, std::string_view extension) {
    const std::string name = stepNumberText(step, request.stepCount) + "." + std::string(extension);
    if (!toOutput) return joinFolder(request.scratchFolder, name);
    return joinFolder(request.outputFolder, safeFileNameComponent(request.prefix) + name);
}

// Steps count from 1. Unlike computeStep, this looks values up with a range check and throws
// out_of_range for a step beyond the lists.
float effectiveWeight(const TimeStepRunFactor& factor, int step, bool nonLinear) {
    const auto at = static_cast<std::size_t>(step - 1);
    const float m = factor.method == ChangeMethod::ProductDatabase ? factor.multipliers.at(at) : 1.0F;
    const float tsw = factor.stepWeights.at(at);
    return nonLinear ? m * tsw : m * static_cast<float>(factor.weight) * tsw;
}

std::uint64_t timeStepRunMemory(const TimeStepRunRequest& request) {
    const GridGeometry g = modelGeometry(request.modelGridHeader);
    // Per cell: each factor's terms (8), the mask (1), scores, written values and pixels (4 each),
    // the grid's text (about 8) and the bitmap's bytes twice over (6); and room for the buffers.
    const std::uint64_t perCell = 8 * request.factors.size() + 1 + 12 + 8 + 6;
    // Five factors need 67 bytes per cell, so a million cells come to 67,000,000 bytes plus 16
    // MiB. The number of steps plays no part, as a group run keeps its scores on disk.
    return perCell * g.cells() + (std::uint64_t{16} << 20);
}

TimeStepRunResult runTimeStepModel(const TimeStepRunRequest& request, const TimeStepRunSink& sink) {
    // The request is checked first because the path check loops over its steps. Both come before
    // Run, so a refused request has written nothing.
    checkRequest(request);
    checkOutputsSpareInputs(request);
    Run run(request, sink);
    return run.run();
}

}  // namespace vorda
