#pragma once
// Drives a link engine against the simulated calculator on a simulated
// clock, as a platform would drive it against a USB device: what the engine
// wrote, how long the send took and what it reported. No Qt, no sleeping.

#include <cstdint>
#include <vector>

#include <palvorn/link/Engine.h>
#include <palvorn/link/Simulator.h>

struct Driven {
    calclink::Outcome outcome;
    std::vector<std::vector<std::uint8_t>> writes;  // each bulk transfer out, in order
    std::uint64_t elapsedMs = 0;                    // simulated time the send took
    std::vector<calclink::Progress> progress;       // after each step
    bool hung = false;                              // it asked for more steps than any send needs
};

// Sends `variable` with `engine` to `calc`. cancelAtWrite >= 0 cancels
// before that write (0: the first).
inline Driven drive(calclink::Engine& engine, calclink::SimulatedCalculator& calc, const calclink::Variable& variable,
                    int cancelAtWrite = -1)
{
    using Kind = calclink::Request::Kind;
    constexpr int kMaxSteps = 1'000'000;
    Driven d;
    engine.start(variable);
    for (int steps = 0; !engine.done(); ++steps) {
        if (steps == kMaxSteps) {
            d.hung = true;
            engine.cancel();
            break;
        }
        const calclink::Request& r = engine.next();
        switch (r.kind) {
        case Kind::Write:
            if (static_cast<int>(d.writes.size()) == cancelAtWrite) {
                engine.cancel();
                break;
            }
            d.writes.push_back(r.bytes);
            calc.write(r.bytes);
            engine.completed();
            break;
        case Kind::Read:
            if (calc.hasOutput()) {
                const std::vector<std::uint8_t> got = calc.read(r.maxBytes);
                engine.received(got, 0);
            } else {
                d.elapsedMs += r.ms;
                engine.timedOut();
            }
            break;
        case Kind::Wait:
            d.elapsedMs += r.ms;
            engine.completed();
            break;
        case Kind::ResetCable:
            calc.resetCable();
            engine.completed();
            break;
        case Kind::Finished:
            break;
        }
        d.progress.push_back(engine.progress());
    }
    d.outcome = engine.outcome();
    return d;
}
