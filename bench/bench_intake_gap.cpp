// Taking a 4096 x 4096 PNG through Browse in the real wizard while a timer
// ticks every 5 ms: the longest gap between ticks is how long the window
// stopped answering. Yardsticks in the same run: the same timer with no
// intake (what the loop's own jitter is), and the same intake waited for on
// the GUI thread, as a window that reads in place would. Goals: no gap over
// 100 ms, and the intake's peak memory (VmHWM growth, measured first in this
// fresh process) under 150 MB.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "BenchPictures.h"
#include "MeanReporter.h"
#include "PictureIntake.h"
#include <palvorn/platform/Platform.h>
#include "WizardWindow.h"

namespace {

constexpr double kGapGoalMs = 100;
constexpr double kPeakGoalMegabytes = 150;
constexpr int kTickMs = 5;

const benchpictures::ScratchFolder* g_folder = nullptr;
std::string g_png;
double g_peakGrowth = -1;

// The process's peak resident memory so far, in MB (VmHWM).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Runs the event loop with the ticking timer around work, until done()
// holds and the window has drawn; gives the longest gap between ticks, in ms.
template <class Work, class Done>
double longestGap(Work work, Done done, QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    QApplication::processEvents();
    last = clock.nsecsElapsed();
    work();
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (window)
        window->repaint();
    // A few ticks after the end, so that a gap at the end is seen.
    const qint64 settle = clock.nsecsElapsed() + qint64(4 * kTickMs) * 1000000;
    while (clock.nsecsElapsed() < settle)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(longest) / 1e6;
}

void TakePng(benchmark::State& state, bool waitOnGuiThread)
{
    const QString path = QString::fromStdString(g_png);
    platform::setOpenFileDialog([&](QWidget*, const platform::OpenFileRequest&) { return path; });
    platform::setWarningBox([&](QWidget*, const QString&, const QString& text, platform::Buttons) {
        state.SkipWithError(text.toStdString().c_str());
    });
    PictureIntake::setWaitForEachIntake(waitOnGuiThread);
    double longest = 0;
    for (auto _ : state) {
        auto wizard = std::make_unique<WizardWindow>();
        wizard->show();
        QApplication::processEvents();
        auto* browse = wizard->findChild<QPushButton*>(QStringLiteral("Browse"));
        auto* intake = wizard->findChild<PictureIntake*>();
        const double before = peakMegabytes();
        const double gap = longestGap([&] { browse->click(); }, [&] { return !intake->busy(); }, wizard.get());
        if (g_peakGrowth < 0)
            g_peakGrowth = peakMegabytes() - before;
        longest = std::max(longest, gap);
        if (wizard->model().spriteSize(0) == 0)
            state.SkipWithError("the picture did not come in");
        wizard.reset();
        QApplication::processEvents();
    }
    state.counters["longest_gap_ms"] = longest;
    PictureIntake::setWaitForEachIntake(false);
    platform::setOpenFileDialog({});
    platform::setWarningBox({});
}

// The yardstick: the same timer over an idle loop about as long.
void IdleLoop(benchmark::State& state)
{
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        longest = std::max(longest, longestGap([] {}, [&] { return clock.elapsed() > 1000; }, nullptr));
    }
    state.counters["longest_gap_ms"] = longest;
}

// The intake in a fresh process first, so that its peak is its own.
BENCHMARK_CAPTURE(TakePng, OnWorker, false)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TakePng, OnGuiThread, true)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IdleLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

class GapReporter : public MeanReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        MeanReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (auto found = run.counters.find("longest_gap_ms"); found != run.counters.end())
                gaps_[run.run_name.function_name] = found->second.value;
    }
    double gap(const std::string& name) const
    {
        const auto found = gaps_.find(name);
        return found == gaps_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> gaps_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchpictures::ScratchFolder folder;
    g_folder = &folder;
    // A side of 4096 unless the smoke test asks for less (PALVORN_BENCH_SIDE).
    const int side = qEnvironmentVariableIntValue("PALVORN_BENCH_SIDE") > 0
                         ? qEnvironmentVariableIntValue("PALVORN_BENCH_SIDE")
                         : 4096;
    g_png = benchpictures::convertedBitmap(folder.path(), side, "png");
    if (g_png.empty()) {
        std::cerr << "ImageMagick could not make the PNG\n";
        return 1;
    }
    GapReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    const double worker = reporter.gap("TakePng/OnWorker");
    const double gui = reporter.gap("TakePng/OnGuiThread");
    const double idle = reporter.gap("IdleLoop");
    std::cout << side << " x " << side << " PNG through Browse: longest event-loop gap " << worker
              << " ms (goal at most " << kGapGoalMs << ": " << (worker >= 0 && worker <= kGapGoalMs ? "met" : "NOT MET")
              << "); idle loop " << idle << " ms; read on the GUI thread " << gui << " ms\n";
    if (g_peakGrowth >= 0)
        std::cout << "peak memory growth of the first intake: " << g_peakGrowth << " MB (goal under "
                  << kPeakGoalMegabytes << " MB: " << (g_peakGrowth < kPeakGoalMegabytes ? "met" : "NOT MET")
                  << "); the picture as 32-bit pixels is " << double(side) * side * 4 / (1 << 20) << " MB\n";
    return 0;
}
