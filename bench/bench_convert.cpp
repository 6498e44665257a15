// Converting a kept 256 x 256 picture again, in every mode, as dragging the
// threshold slider does: each against a plain copy of the same levels, the
// yardstick, measured in the same run. The goal, printed at the end, is
// under 8 ms a conversion, so that the slider stays smooth.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <palvorn/core/Convert.h>
#include "MeanReporter.h"

namespace {

constexpr int kSide = 256;
constexpr double kGoalMs = 8;

// A photo-like picture: a diagonal gradient with a soft round shape and a
// few percent of noise, the same in every run.
const palvorn::GreyPicture& photo()
{
    static const palvorn::GreyPicture picture = [] {
        std::vector<std::uint16_t> levels;
        levels.reserve(std::size_t(kSide) * kSide);
        std::uint32_t seed = 1;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int dx = x - kSide / 2, dy = y - kSide / 3;
                const int shape = dx * dx + dy * dy < 60 * 60 ? -6000 : 0;
                const int noise = int(seed >> 20) % 1500 - 750;
                const int level = (x + y) * palvorn::GreyPicture::kWhite / (2 * kSide) + shape + noise;
                levels.push_back(std::uint16_t(std::clamp<int>(level, 0, palvorn::GreyPicture::kWhite)));
            }
        return palvorn::GreyPicture(kSide, kSide, std::move(levels));
    }();
    return picture;
}

void Convert(benchmark::State& state)
{
    const palvorn::Conversion conversion{palvorn::ConvertMode(state.range(0)), 40};
    const palvorn::GreyPicture& picture = photo();
    for (auto _ : state) {
        const palvorn::Converted converted = palvorn::convert(picture, conversion);
        benchmark::DoNotOptimize(converted.sprite.row(0));
    }
    state.SetLabel(std::string(palvorn::convertModeName(conversion.mode)));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The yardstick: the same levels copied into a new buffer.
void PlainCopy(benchmark::State& state)
{
    const palvorn::GreyPicture& picture = photo();
    for (auto _ : state) {
        std::vector<std::uint16_t> copy(std::size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            std::copy_n(picture.row(y), kSide, copy.data() + std::size_t(y) * kSide);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

BENCHMARK(Convert)->DenseRange(0, palvorn::kConvertModes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    MeanReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    const double copy = reporter.mean("PlainCopy/");
    for (int m = 0; m < palvorn::kConvertModes; ++m) {
        const double time = reporter.mean("Convert/" + std::to_string(m));
        if (time <= 0 || copy <= 0)
            continue;
        std::cout << kSide << " x " << kSide << " " << palvorn::convertModeName(palvorn::ConvertMode(m)) << ": " << time
                  << " ms, plain copy " << copy << " ms, ratio " << time / copy << " (goal under " << kGoalMs
                  << " ms: " << (time < kGoalMs ? "met" : "NOT MET") << ")\n";
    }
    return 0;
}
