#pragma once
// The engines behind makeEngine, each in its own file.

#include <memory>

#include <palvorn/link/Engine.h>

namespace calclink {

// The USB protocol; `ce` for the TI-84 Plus CE's buffer limit and empty transfers.
std::unique_ptr<Engine> makeDusbEngine(bool ce, EngineSettings settings);
// The link-port protocol; `resetCable` first resets the SilverLink.
std::unique_ptr<Engine> makeDbusEngine(bool resetCable, EngineSettings settings);

}  // namespace calclink
