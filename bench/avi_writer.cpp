// The AVI writer over 365 frames of 1000 x 1000 24-bit bitmaps, uncompressed and MJPEG (quality 75), as
// "Write AVI" runs it (the platform's writer with FFmpeg's libraries, the compressor chosen beforehand),
// with the resident memory before the export starts (MB_before);
// bench/compare-ffmpeg-avi times Debian's ffmpeg command on the same files in the same run. And a time-step
// run's playback: each step's bitmap shown through the viewing window's cache (six decoded steps, two read
// ahead while playing, the shown one put on screen as a pixmap), reported as ms per step.
// The frames are made once in $VORDA_BENCH_DIR/avi-frames (001.bmp ... 365.bmp; kept when the variable is
// set, else in a scratch folder).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "BenchSupport.h"
#include "core/shell/BitmapFile.h"
#include "platform/AviWriter.h"
#include "platform/Dialogs.h"
#include "platform/FfmpegAviEncoder.h"
#include "platform/Platform.h"

using namespace vorda;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 1000;
constexpr int kFrames = 365;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_avi_writer";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

std::string frameName(int k) {
    std::string digits = std::to_string(k);
    return std::string(3 - digits.size(), '0') + digits + ".bmp";
}

// Smooth maps drifting from frame to frame through a grey-to-green palette, with a constrained border.
const std::string& framesFolder() {
    static const bench::BenchFolder folder("vorda_bench_avi");
    static const std::string dir = [] {
        const std::string d = folder.path("avi-frames");
        fs::create_directories(d);
        if (!fs::exists(d + "/complete")) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
            for (int k = 1; k <= kFrames; ++k) {
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x) {
                        const bool border = x < 20 || y < 20 || x >= kSide - 20 || y >= kSide - 20;
                        const double s = 127.5 + 127.5 * std::sin(0.013 * x + 0.02 * k) * std::cos(0.011 * y - 0.015 * k);
                        const auto v = static_cast<std::uint32_t>(std::clamp(s, 0.0, 255.0));
                        pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                            border ? 0xFF0000u : (v / 2) << 16 | v << 8 | (255 - v) / 3;
                    }
                writeBitmap(d + "/" + frameName(k), kSide, kSide, pixels);
            }
            FILE* done = std::fopen((d + "/complete").c_str(), "w");
            if (done) std::fclose(done);
        }
        return d;
    }();
    return dir;
}

QStringList framePaths() {
    QStringList paths;
    for (int k = 1; k <= kFrames; ++k) paths.push_back(QString::fromStdString(framesFolder() + "/" + frameName(k)));
    return paths;
}

class FixedChoice final : public AviCompressorChooser {
public:
    explicit FixedChoice(AviCompression c) : choice_(std::move(c)) {}
    std::optional<AviCompression> choose(const std::vector<AviCompressor>&, QWidget*) override { return choice_; }

private:
    AviCompression choice_;
};

// The writer's messages are kept, not shown: a modal box would wait for ever with no one to close it.
class KeptMessages final : public Dialogs {
public:
    std::string messages;
    Answer messageBox(const MessageRequest& request) override {
        messages += (messages.empty() ? "" : " / ") + request.text.toStdString();
        return Answer::OK;
    }
    std::optional<QString> inputBox(const InputRequest&) override { return std::nullopt; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<int> chooseColor(int, const QString&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, const QString&) override { return std::nullopt; }
};

}  // namespace

// Argument: 0 uncompressed, 1 MJPEG at quality 75 (quantiser 9).
static void BM_AviWrite(benchmark::State& state) {
    application();
    const QStringList frames = framePaths();
    const QString path = QString::fromStdString(framesFolder() + (state.range(0) == 0 ? "/vorda_raw.avi" : "/vorda_mjpeg.avi"));
    FfmpegAviEncoder encoder;
    FixedChoice chooser(AviCompression{state.range(0) == 0 ? "" : "mjpeg", 75});
    AviWriter writer(encoder, chooser);
    AviJob job;
    job.path = path;
    job.frames = frames;
    job.first = 0;
    job.last = kFrames - 1;
    job.rate = 10;
    KeptMessages dialogs;
    Platform& real = platform();
    Platform services(dialogs, real.eventLoop(), real.fileSystem(), real.programFolder());
    const ScopedPlatform scope(services);
    double seconds = 0;
    // Program, libraries and the application object.
    state.counters["MB_before"] = bench::processMegabytes("VmRSS");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (writer.write(job) != AviOutcome::Written) {
            state.SkipWithError(("the video was not written: " + dialogs.messages).c_str());
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::error_code ec;
    const auto bytes = fs::file_size(path.toStdString(), ec);
    state.counters["MB"] = ec ? 0.0 : static_cast<double>(bytes) / (1 << 20);
    state.counters["ms_per_frame"] = 1000.0 * seconds / static_cast<double>(state.iterations()) / kFrames;
}
BENCHMARK(BM_AviWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Playing through the steps: the shown step comes from the cache, the step two ahead is read into it, and
// the shown image is put on screen, as StepViewingWindow's pscrl_Change does while the clock runs.
static void BM_StepPlayback(benchmark::State& state) {
    application();
    const QStringList frames = framePaths();
    constexpr std::size_t kCachedSteps = 6;
    constexpr int kReadAhead = 2;
    std::map<int, QImage> cache;
    std::vector<int> order;
    auto stepImage = [&](int step) -> QImage {
        if (auto it = cache.find(step); it != cache.end()) {
            order.erase(std::remove(order.begin(), order.end(), step), order.end());
            order.push_back(step);
            return it->second;
        }
        QImage image;
        if (!image.load(frames[step - 1])) return {};
        cache[step] = image;
        order.push_back(step);
        while (order.size() > kCachedSteps) {
            cache.erase(order.front());
            order.erase(order.begin());
        }
        return image;
    };
    QLabel mapdisp;
    double seconds = 0;
    for (auto _ : state) {
        cache.clear();
        order.clear();
        const auto start = std::chrono::steady_clock::now();
        for (int k = 1; k <= kFrames; ++k) {
            const QImage image = stepImage(k);
            if (image.isNull()) state.SkipWithError("a step bitmap cannot be read");
            mapdisp.setPixmap(QPixmap::fromImage(image));
            for (int ahead = 1; ahead <= kReadAhead && k + ahead <= kFrames; ++ahead) stepImage(k + ahead);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_step"] = 1000.0 * seconds / static_cast<double>(state.iterations()) / kFrames;
}
BENCHMARK(BM_StepPlayback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
