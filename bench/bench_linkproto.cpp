// Sending Slime.8XP to the simulated calculators: with our link engine
// (the file read, its variable taken out, the engine driven on the
// simulated clock) against the calculator link library's own send of the
// same file to the same simulated calculator on its dummy cable (the
// yardstick), in one run. The simulator answers at once. The library
// sleeps 50 ms after each variable it sends over USB, a pause the engine
// asks of its caller instead and the simulated clock skips; the USB ratio
// is therefore also given with those 50 ms taken off the library's time.
// The SilverLink send has no such pause on either side.

#include <benchmark/benchmark.h>

#include <palvorn/link/Protocols.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "MeanReporter.h"
#include "SimCable.h"
#include "SimDriver.h"
#include "TiLink.h"

namespace {

namespace fs = std::filesystem;
using Model = calclink::SimulatedCalculator::Model;

constexpr double kGoalRatio = 1.2;
constexpr double kLibraryPauseMs = 50;

struct Target {
    calclink::Protocol protocol;
    Model model;
    CalcModel libraryModel;
    const char* name;
};
constexpr Target kTargets[] = {
    {calclink::Protocol::Usb84Plus, Model::TI84PlusUsb, CALC_TI84P_USB, "TI-84 Plus"},
    {calclink::Protocol::SilverLink, Model::TI83PlusSilverLink, CALC_TI83P, "TI-83 Plus"},
};

fs::path g_slimeFile;

// Slime.8XP built by the build script from the golden Slime.asm, in a
// fresh folder as the program builds it; empty when it cannot be built.
fs::path buildSlime()
{
    const fs::path dir = fs::temp_directory_path() / ("palvorn-bench-link-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const char* tool : {"asm.sh", "palvorn-8xp"})
        fs::copy_file(fs::path(PALVORN_PROGRAM_DIR) / tool, dir / tool, fs::copy_options::overwrite_existing, ec);
    fs::copy_file(fs::path(PALVORN_SOURCE_DIR) / "tests/core/data/Slime.asm", dir / "Slime.asm",
                  fs::copy_options::overwrite_existing, ec);
    const std::string command = "cd '" + dir.string() + "' && /bin/sh asm.sh Slime";
    if (std::system(command.c_str()) != 0 || !fs::is_regular_file(dir / "Slime.8XP"))
        return {};
    return dir / "Slime.8XP";
}

void LinkEngine(benchmark::State& state)
{
    const Target& t = kTargets[state.range(0)];
    for (auto _ : state) {
        std::ifstream in(g_slimeFile, std::ios::binary);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        const calclink::ProgramRead read = calclink::readProgramFile(file, g_slimeFile.string());
        calclink::SimulatedCalculator calc(t.model);
        const auto engine = calclink::makeEngine(t.protocol, {t.name, 1500});
        const Driven d = drive(*engine, calc, *read.variable);
        if (d.outcome.failure != calclink::Failure::None || !calc.received().ended)
            state.SkipWithError("the engine's send failed");
        benchmark::DoNotOptimize(calc.received().data.data());
    }
}
BENCHMARK(LinkEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LinkLibrary(benchmark::State& state)
{
    const Target& t = kTargets[state.range(0)];
    for (auto _ : state) {
        calclink::SimulatedCalculator calc(t.model);
        SimCable cable(calc);
        const calclink::Outcome outcome =
            calclink::sendProgram(g_slimeFile, {}, {}, cable.factory(t.libraryModel, t.name));
        if (outcome.failure != calclink::Failure::None || !calc.received().ended)
            state.SkipWithError("the library's send failed");
        benchmark::DoNotOptimize(calc.received().data.data());
    }
}
BENCHMARK(LinkLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    g_slimeFile = buildSlime();
    if (g_slimeFile.empty()) {
        std::cerr << "Slime.8XP could not be built\n";
        return 1;
    }
    MeanReporter reporter;
    const bool ran = runBenchmarks(argc, argv, reporter);
    fs::remove_all(g_slimeFile.parent_path());
    if (!ran)
        return 1;
    for (int i = 0; i < 2; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ours = reporter.mean("LinkEngine" + arg);
        const double library = reporter.mean("LinkLibrary" + arg);
        if (ours <= 0 || library <= 0)
            continue;
        const bool usb = kTargets[i].model != Model::TI83PlusSilverLink;
        const double fair = usb ? library - kLibraryPauseMs : library;
        const double ratio = ours / fair;
        std::cout << "Slime.8XP to the simulated " << kTargets[i].name << (usb ? " (USB)" : " (SilverLink)")
                  << ": engine " << ours << " ms, library " << library << " ms";
        if (usb)
            std::cout << " (" << fair << " ms without its 50 ms pause)";
        std::cout << ", ratio " << ratio << " (goal at most " << kGoalRatio << ": "
                  << (ratio <= kGoalRatio ? "met" : "NOT MET") << ")\n";
    }
    return 0;
}
