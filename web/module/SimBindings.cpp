// The simulated calculator for the page's tests only (calcsim.js, never in
// the site): a fake WebUSB device in the test page hands it the page's
// transfers.
//
// const c = new sim.Calculator(model, switches);   model "TI84PlusUsb",
//     "TI84PlusCEUsb" or "TI83PlusSilverLink"; switches as SimulatorSwitches
//     names them ({outOfMemory, busy, silentAfterWrites, ...}), left out: off
// c.write(Uint8Array)  c.hasOutput()  c.read(maxBytes) -> Uint8Array  c.resetCable()
// c.received() -> {name, type, size, data: Uint8Array, ended}
// c.fault() -> "" or what it found wrong    c.resets()

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <palvorn/link/Simulator.h>

#include <stdexcept>
#include <string>
#include <vector>

using emscripten::val;

namespace {

using calclink::SimulatedCalculator;

val bytesOut(const std::vector<std::uint8_t>& bytes)
{
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

class Calculator {
public:
    Calculator(const std::string& model, const val& s) : calc_(modelNamed(model), switches(s)) {}

    void write(const val& bytes) { calc_.write(emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes)); }
    bool hasOutput() const { return calc_.hasOutput(); }
    val read(unsigned maxBytes) { return bytesOut(calc_.read(maxBytes)); }
    void resetCable() { calc_.resetCable(); }
    std::string fault() const { return calc_.fault(); }
    int resets() const { return calc_.resets(); }

    val received() const
    {
        const SimulatedCalculator::Received& r = calc_.received();
        val out = val::object();
        out.set("name", r.name);
        out.set("type", r.type);
        out.set("size", r.size);
        out.set("data", bytesOut(r.data));
        out.set("ended", r.ended);
        return out;
    }

private:
    static SimulatedCalculator::Model modelNamed(const std::string& model)
    {
        if (model == "TI84PlusUsb")
            return SimulatedCalculator::Model::TI84PlusUsb;
        if (model == "TI84PlusCEUsb")
            return SimulatedCalculator::Model::TI84PlusCEUsb;
        if (model == "TI83PlusSilverLink")
            return SimulatedCalculator::Model::TI83PlusSilverLink;
        throw std::invalid_argument("no such model: " + model);
    }

    static calclink::SimulatorSwitches switches(const val& s)
    {
        calclink::SimulatorSwitches w;
        const auto has = [&s](const char* key) { return s[key].as<bool>(); };
        if (s.isUndefined() || s.isNull())
            return w;
        if (has("outOfMemory"))
            w.outOfMemory = true;
        if (has("busy"))
            w.busy = true;
        if (has("skipsName"))
            w.skipsName = true;
        if (!s["silentAfterWrites"].isUndefined())
            w.silentAfterWrites = s["silentAfterWrites"].as<int>();
        if (!s["bufferRequestMidTransfer"].isUndefined())
            w.bufferRequestMidTransfer = s["bufferRequestMidTransfer"].as<unsigned>();
        if (!s["delayMs"].isUndefined())
            w.delayMs = s["delayMs"].as<unsigned>();
        return w;
    }

    SimulatedCalculator calc_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(palvorn_calcsim)
{
    using namespace emscripten;
    class_<Calculator>("Calculator")
        .constructor<const std::string&, const val&>()
        .function("write", &Calculator::write)
        .function("hasOutput", &Calculator::hasOutput)
        .function("read", &Calculator::read)
        .function("resetCable", &Calculator::resetCable)
        .function("fault", &Calculator::fault)
        .function("resets", &Calculator::resets)
        .function("received", &Calculator::received);
}
