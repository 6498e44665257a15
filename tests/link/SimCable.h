#pragma once
// The simulated calculator at the other end of the cable library's dummy
// cable: the link library's real send code writes to it and reads its
// answers through the cable's event hook, and every write it makes is kept,
// so that the library's packets can be compared with the engines'. No Qt.

#include <cstdint>
#include <vector>

#include <palvorn/link/Simulator.h>

#include "CableFactory.h"

struct SimCable {
    explicit SimCable(calclink::SimulatedCalculator& calc) : calc(calc) {}

    calclink::SimulatedCalculator& calc;
    std::vector<std::vector<std::uint8_t>> writes;  // each write the library made, in order

    // A factory handing out a dummy cable wired to the simulated calculator,
    // to speak to the library's calcModel named `calculator`.
    calclink::CableFactory factory(int calcModel, const std::string& calculator);

    // The hook's work, public for the hook function.
    int onEvent(int type, int retval, std::uint8_t* bytes, std::uint32_t len);
};
