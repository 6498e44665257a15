/*
 * Connects the dummy cable to a SimulatedCalculator through the cable library's event hook, so the
 * link library's real send code talks to the simulator. Each successful write is kept and passed
 * on, and reads are filled from the simulator's output.
 */
#include "SimCable.h"

#include "TiLink.h"

#include <algorithm>

namespace {

// Forwards the C hook to the SimCable stored as the handle's user pointer.
int hook(CableHandle*, uint32_t, const CableEventData* event, void* user)
{
    return static_cast<SimCable*>(user)->onEvent(event->type, event->retval, event->data.data.data,
                                                 event->data.data.len);
}

}  // namespace

calclink::CableFactory SimCable::factory(int calcModel, const std::string& calculator)
{
    // Captures `this`, so the SimCable must outlive the cables it hands out; the options are
    // ignored.
    return [this, calcModel, calculator](const calclink::Options&) {
        CableHandle* handle = ticables_handle_new(CABLE_NUL, PORT_0);
        ticables_cable_set_event_hook(handle, hook);
        ticables_cable_set_event_user_pointer(handle, this);
        return calclink::Found{calclink::Cable{handle, calcModel, calculator, true}, calclink::Failure::None, {}};
    };
}

// A write goes to the calculator whole, an empty one too; a read takes
// what the calculator has said, across its transfers, or times out.
int SimCable::onEvent(int type, int retval, std::uint8_t* bytes, std::uint32_t len)
{
    switch (type) {
    case CABLE_EVENT_TYPE_AFTER_SEND:
        // Unlike FakeCalculator, a zero-length write is also recorded and passed on.
        if (retval == 0) {
            writes.emplace_back(bytes, bytes + len);
            calc.write(writes.back());
        }
        return retval;
    case CABLE_EVENT_TYPE_AFTER_RECV: {
        if (retval != 0)
            return retval;
        std::uint32_t got = 0;
        // A read may take several pieces, each at most what is still missing. If the simulator
        // runs dry first, the read times out after taking what it had.
        while (got < len) {
            if (!calc.hasOutput())
                return ERROR_READ_TIMEOUT;
            const std::vector<std::uint8_t> piece = calc.read(len - got);
            std::copy(piece.begin(), piece.end(), bytes + got);
            got += static_cast<std::uint32_t>(piece.size());
        }
        return 0;
    }
    default:
        return retval;
    }
}
