// The time-step information file of the largest model: 100 factors changing by their step grids over
// 30000 steps, paths of about 40 characters, a line of about 120 MB. Writing it, and reading it back
// from disk. The peak memory of the process while reading is reported against the file's size: the
// model written first is freed and the high-water mark reset before the reads (Linux's clear_refs), so
// the figure is the reader's own (bench/compare-python-tsi compares the read with python splitting the
// same file).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "core/timestep/TimeStepInfoFile.h"

using namespace vorda;

namespace {

constexpr int kFactors = 100;
constexpr int kSteps = 30000;

TimeStepInfo largestModel() {
    TimeStepInfo info;
    info.stage = 5;
    info.calendar = {"1950", "January", "1", "0", "0", "0", "2032", "February", "19", "0", "0", "0", "1", "Day", "0"};
    info.step2.kind = ModelKind::NonLinear;
    info.step2.rootFolder = "/data/factors";
    info.step2.constraintFolder = "/data/factors";
    const std::string graph =
        "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";
    for (int f = 1; f <= kFactors; ++f) {
        ModelFactor factor;
        factor.folder = "/data/factors/";
        factor.fileName = "factor" + std::to_string(f) + ".asc";
        factor.color = 255;
        factor.graph = graph;
        info.step2.factors.push_back(factor);
        TimeStepInfoBehaviour b;
        b.method = 1;
        b.steps.reserve(kSteps);
        for (int k = 1; k <= kSteps; ++k) {
            std::string p = "/data/steps/f" + std::to_string(f) + "/step" + std::to_string(k);
            p.resize(36, '_');
            b.steps.push_back(p + ".asc");
        }
        info.behaviour.push_back(std::move(b));
        info.stepFunctions.push_back("* 2* 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* "
                                     "1.5* 10* 0* 1* 1* 6* 1* 1*");
    }
    info.output.folder = "/data/out";
    return info;
}

// The process's peak resident memory in MB, and its reset to the present use.
double peakMegabytes() { return bench::processMegabytes("VmHWM"); }
void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

// Writing the file through the one writer (temporary file, then renamed).
static void BM_WriteTimeStepInfo(benchmark::State& state) {
    bench::BenchFolder folder("vorda_bench_tsi");
    const std::string path = folder.path("largest.tsi");
    const TimeStepInfo info = largestModel();
    for (auto _ : state) writeTimeStepInfoFile(path, info);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["file_MB"] = megabytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes * 1024 * 1024));
}
BENCHMARK(BM_WriteTimeStepInfo)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading it back from disk in blocks; the process's peak memory against the file's size.
static void BM_ReadTimeStepInfo(benchmark::State& state) {
    bench::BenchFolder folder("vorda_bench_tsi");
    const std::string path = folder.path("largest.tsi");
    {
        const TimeStepInfo info = largestModel();
        writeTimeStepInfoFile(path, info);
    }
    resetPeak();
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    for (auto _ : state) {
        TimeStepInfo read = readTimeStepInfoFile(path);
        benchmark::DoNotOptimize(read.behaviour.data());
    }
    state.counters["file_MB"] = megabytes;
    state.counters["peak_per_file"] = peakMegabytes() / megabytes;
}
BENCHMARK(BM_ReadTimeStepInfo)->Unit(benchmark::kMillisecond)->Iterations(3);
