// A preview redraw of a CSV overlay of 1,000,000 points on a 640 x 480 picture: the circles drawn one by
// one in one painter (as before the cover), drawn as a cover on all cores (a first redraw, or one after
// a move or resize), and a kept cover painted again (a change of colour or of the overlays' order).
// bench/compare-overlay-redraw prints the times against the target.
#include "app/vector/OverlayPicture.h"
#include "platform/PackedColor.h"

#include "BenchSupport.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vorda;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kPoints = 1000000;
constexpr double kRadius = 2;
constexpr int kColor = 0x0000FF;

const std::vector<PixelPoint>& centres() {
    static const std::vector<PixelPoint> points = [] {
        std::vector<PixelPoint> out;
        std::uint64_t state = 57;
        for (int k = 0; k < kPoints; ++k) {
            const auto x = static_cast<float>(bench::nextRandom(state) % (kWidth * 100)) / 100;
            const auto y = static_cast<float>(bench::nextRandom(state) % (kHeight * 100)) / 100;
            out.push_back({x, y});
        }
        return out;
    }();
    return points;
}

OverlayPicture picture() {
    OverlayPicture p(kWidth, kHeight);
    p.FillStyle = 0;
    p.FillColor = kColor;
    p.ForeColor = kColor;
    p.DrawWidth = 1;
    return p;
}

void BM_CsvOverlayOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        OverlayPicture p = picture();
        QPainter painter(&p.image());
        painter.setPen(QPen(colorFromPacked(kColor), 1));
        painter.setBrush(QBrush(colorFromPacked(kColor)));
        for (const PixelPoint& c : centres()) painter.drawEllipse(QPointF(c.x, c.y), kRadius, kRadius);
    }
}
BENCHMARK(BM_CsvOverlayOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CsvOverlayDrawn(benchmark::State& state) {
    for (auto _ : state) {
        OverlayPicture p = picture();
        p.drawCircles(centres(), kRadius);
        benchmark::DoNotOptimize(p.image().constBits());
    }
}
BENCHMARK(BM_CsvOverlayDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CsvOverlayRepainted(benchmark::State& state) {
    const OverlayCover cover = picture().circleCover(centres(), kRadius);
    for (auto _ : state) {
        OverlayPicture p = picture();
        p.paint(cover, 0x00FF00);
        benchmark::DoNotOptimize(p.image().constBits());
    }
}
BENCHMARK(BM_CsvOverlayRepainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
