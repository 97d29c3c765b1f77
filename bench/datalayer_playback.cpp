// One playback tick of the data layer toolbox over a viewer of four maps, drawn offscreen: the step's
// records looked up, the markers placed and brought to the front, and the four maps repainted. The trail
// is "Complete" and has grown to 9,600 to 10,000 markers per file and map (10 files), so a tick that drew
// the whole trail again would draw about 100,000 markers per map; the aim is under 100 ms, the default
// interval.
#include "app/pointdata/frmDataTB.h"
#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/frmView.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include "BenchSupport.h"

#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <deque>
#include <fstream>
#include <string>

using namespace vorda;

namespace {

constexpr int kFiles = 10;
constexpr int kRecords = 10000;
constexpr int kFilledSteps = 9600;
constexpr int kTicks = 400;
constexpr int kSide = 120;  // cells of each map, 30 m

// Answers the viewer's file dialogs from a list and every question with No (an unscaled map).
class BenchDialogs final : public Dialogs {
public:
    std::deque<QString> files;
    Answer messageBox(const MessageRequest&) override { return Answer::No; }
    std::optional<QString> inputBox(const InputRequest&) override { return std::nullopt; }
    std::optional<QString> openFile(const FileDialogRequest&) override {
        if (files.empty()) return std::nullopt;
        QString f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<int> chooseColor(int, const QString&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, const QString&) override { return std::nullopt; }
};

void writeFiles(const bench::BenchFolder& folder, std::vector<std::string>& tracks, std::string& map,
                std::string& palette) {
    map = folder.path("playback_map.asc");
    {
        std::ofstream out(map, std::ios::binary);
        for (const std::string& line : bench::benchHeaderLines(kSide)) out << line << "\r\n";
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) out << ' ' << (r + c) % 256;
            out << "\r\n";
        }
    }
    palette = folder.path("playback.ptf");
    {
        std::ofstream out(palette, std::ios::binary);
        for (int i = 0; i < 256; ++i) out << i * 65793 << "\r\n";
    }
    // Each file a random walk over the map, one record a second from 10:00:00 (9999 s: 10,000 steps).
    for (int f = 1; f <= kFiles; ++f) {
        const std::string path = folder.path("playback_track" + std::to_string(f) + ".csv");
        tracks.push_back(path);
        std::ofstream out(path, std::ios::binary);
        out << "Id,Easting,Northing,Date,Time\r\n";
        std::uint64_t state = static_cast<std::uint64_t>(f);
        double x = 500000 + 30.0 * kSide / 2, y = 4100000 + 30.0 * kSide / 2;
        for (int r = 0; r < kRecords; ++r) {
            x += static_cast<double>(bench::nextRandom(state) % 61) - 30;
            y += static_cast<double>(bench::nextRandom(state) % 61) - 30;
            const int s = 10 * 3600 + r;
            out << r << ',' << x << ',' << y << ",6/12/2004," << s / 3600 << ':' << (s / 60 % 60 < 10 ? "0" : "")
                << s / 60 % 60 << ':' << (s % 60 < 10 ? "0" : "") << s % 60 << "\r\n";
        }
    }
}

void BM_PlaybackTickOfALongTrail(benchmark::State& state) {
    bench::BenchFolder folder("vorda_bench_playback");
    std::vector<std::string> tracks;
    std::string map, palette;
    writeFiles(folder, tracks, map, palette);

    BenchDialogs dialogs;
    Platform& real = platform();
    Platform services(dialogs, real.eventLoop(), real.fileSystem(), real.programFolder());
    const ScopedPlatform scope(services);
    resetModule1();
    module1().Settings.DefaultPalettePath = palette;

    auto viewer = std::make_unique<frmView>();
    dialogs.files.push_back(QString::fromStdString(map));
    viewer->mOpen_Click();
    for (int m = 2; m <= 4; ++m) {
        dialogs.files.push_back(QString::fromStdString(map));
        viewer->mInsert_Click();
    }
    viewer->show();
    auto* toolbox = new frmDataTB(viewer.get());
    module1().ViewerWindows = {viewer.get()};
    module1().DataToolboxes = {toolbox};
    toolbox->setMI(0);
    for (const std::string& t : tracks) toolbox->lstFiles->addItem(QString::fromStdString(t));
    toolbox->LoadColumnNames();
    toolbox->cmdLoadData_Click();
    if (viewer->NumPictures() != 4 || toolbox->scrlStep->maximum() != kRecords) {
        state.SkipWithError("the maps or the track files did not load");
        return;
    }
    toolbox->optTrail[2]->setChecked(true);
    toolbox->MVC_Click(0);
    toolbox->Timer->stop();  // ticks come from the loop below
    for (int s = 2; s <= kFilledSteps; ++s) toolbox->Timer_Tick();
    for (int m = 1; m <= 4; ++m) viewer->picMap(m)->repaint();

    for (auto _ : state) {
        toolbox->Timer_Tick();
        for (int m = 1; m <= 4; ++m) viewer->picMap(m)->repaint();
    }
    state.counters["markers_per_map"] = static_cast<double>(viewer->Markers().size()) / 4;
    toolbox->MVC_Click(4);
    delete toolbox;
    viewer.reset();
    resetModule1();
}
BENCHMARK(BM_PlaybackTickOfALongTrail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kTicks);

}  // namespace
