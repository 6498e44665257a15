// Auto on a 2000 x 2000 picture as the command line's create --fit does it
// (the subject's box fitted, then converted), against today's
// Floyd-Steinberg fitted the same way, the yardstick, in the same run. The
// goal, printed at the end: a median under 60 ms a pose.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include <palvorn/core/Auto.h>
#include "MeanReporter.h"

namespace {

constexpr int kSide = 2000;
constexpr double kGoalMs = 60;

// A photo-like picture: a shaded round subject with a dark eye and a thin
// dark line, on a textured background with a soft gradient.
const palvorn::GreyPicture& photo()
{
    static const palvorn::GreyPicture picture = [] {
        palvorn::GreyPicture::Levels levels(std::size_t(kSide) * kSide);
        std::uint32_t seed = 7;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const double dx = x - 1000.0, dy = y - 1100.0;
                double level = 0.55 + 0.15 * (x + y) / (2.0 * kSide) + double(int(seed >> 24) - 128) / 900.0;
                if (dx * dx / 600.0 / 600.0 + dy * dy / 450.0 / 450.0 < 1) {
                    level = 0.3 + 0.4 * (x - 400) / 1200.0;
                    if (std::hypot(x - 1250.0, y - 950.0) < 60 || std::abs(y - 1300) < 4)
                        level = 0.05;
                }
                levels[std::size_t(y) * kSide + std::size_t(x)] =
                    std::uint16_t(std::clamp(level, 0.0, 1.0) * palvorn::GreyPicture::kWhite);
            }
        return palvorn::GreyPicture(kSide, kSide, std::move(levels));
    }();
    return picture;
}

void FittedPose(benchmark::State& state)
{
    palvorn::Conversion conversion{palvorn::ConvertMode(state.range(0))};
    const palvorn::GreyPicture& picture = photo();
    for (auto _ : state) {
        conversion.scale = palvorn::fitScaleFor(picture, conversion).value_or(palvorn::kMinScale);
        const palvorn::Converted converted = palvorn::convert(picture, conversion);
        benchmark::DoNotOptimize(converted.sprite.row(0));
    }
    state.SetLabel(std::string(palvorn::convertModeName(conversion.mode)));
}

BENCHMARK(FittedPose)
    ->Arg(int(palvorn::ConvertMode::FloydSteinberg))
    ->Arg(int(palvorn::ConvertMode::Auto))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    });

}  // namespace

int main(int argc, char** argv)
{
    MeanReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double yardstick = reporter.mean("FittedPose/" + std::to_string(int(palvorn::ConvertMode::FloydSteinberg)));
    const double time = reporter.mean("FittedPose/" + std::to_string(int(palvorn::ConvertMode::Auto)));
    if (time > 0 && yardstick > 0)
        std::cout << kSide << " x " << kSide << " fitted pose: Auto " << time << " ms (mean; medians above), "
                  << "Floyd-Steinberg " << yardstick << " ms, ratio " << time / yardstick << " (goal under " << kGoalMs
                  << " ms: " << (time < kGoalMs ? "met" : "NOT MET") << ")\n";
    return 0;
}
