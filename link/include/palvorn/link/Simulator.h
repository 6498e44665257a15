#pragma once
// A calculator at the other end of a USB cable, simulated: a TI-84 Plus or
// TI-84 Plus CE on its own USB port, or a TI-83 Plus behind a SilverLink.
// It takes the computer's bulk transfers, answers as the calculator would
// to a variable being sent, and keeps what it received. No clock and no
// thread: it answers at once, or never when silent; timing is the caller's.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace calclink {

// How the simulated calculator misbehaves.
struct SimulatorSwitches {
    bool outOfMemory = false;  // refuses the variable for want of RAM
    bool busy = false;         // not at the home screen
    // Answers nothing once this many transfers came from the computer
    // (0: never answers); negative: always answers.
    int silentAfterWrites = -1;
    // USB: asks for a buffer again after the first raw packet of the
    // variable's contents, of this size (0: none asked).
    std::uint32_t bufferRequestMidTransfer = 0;
    // USB: asks the computer to wait this long before it acknowledges
    // the request to send (0: no delay).
    std::uint32_t delayMs = 0;
    // Link port: skips the variable, as when a program of its name is
    // archived or locked there.
    bool skipsName = false;
};

class SimulatedCalculator {
public:
    enum class Model { TI84PlusUsb, TI84PlusCEUsb, TI83PlusSilverLink };

    using Switches = SimulatorSwitches;

    // What came: the request to send, then the variable's data.
    struct Received {
        std::string name;
        int type = -1;
        std::uint32_t size = 0;  // the size announced
        std::vector<std::uint8_t> data;
        bool ended = false;  // the end of the transmission came
    };

    explicit SimulatedCalculator(Model model, Switches switches = {});

    // One bulk transfer from the computer; empty, a zero-length transfer.
    void write(std::span<const std::uint8_t> bytes);
    // Whether the calculator has anything to say now (a zero-length
    // transfer counts): when not, a read would wait for ever.
    bool hasOutput() const { return !output_.empty(); }
    // One bulk transfer to the computer: at most `maxBytes` of what the
    // calculator has to say (never more than the cable carries at once);
    // empty for a zero-length transfer.
    std::vector<std::uint8_t> read(std::size_t maxBytes);
    // The cable's reset: what it had in flight is dropped.
    void resetCable();

    const Received& received() const { return received_; }
    // What it found wrong in what it was sent; empty when nothing.
    const std::string& fault() const { return fault_; }
    int resets() const { return resets_; }
    int zeroLengthWrites() const { return zeroLengthWrites_; }
    // USB: how many raw packets carried the variable's contents.
    int contentPackets() const { return contentPackets_; }
    // USB: the raw packet size it allocates: 250 for the TI-84 Plus, 1018
    // for the CE.
    std::uint32_t buffer() const { return buffer_; }

private:
    void takeLink();
    void takeUsb(std::span<const std::uint8_t> transfer);
    void onUsbRaw(std::uint8_t type, const std::vector<std::uint8_t>& payload);
    void onUsbVirtual(std::uint16_t type, const std::vector<std::uint8_t>& data);
    void sayLink(std::uint8_t command, const std::vector<std::uint8_t>& data = {}, bool withData = false);
    void sayUsbRaw(std::uint8_t type, std::span<const std::uint8_t> payload);
    void sayUsbVirtual(std::uint16_t type, const std::vector<std::uint8_t>& data = {});
    void say(std::vector<std::uint8_t> transfer);

    Model model_;
    Switches switches_;
    Received received_;
    std::string fault_;
    int writes_ = 0;
    int resets_ = 0;
    int zeroLengthWrites_ = 0;
    int contentPackets_ = 0;
    std::uint32_t buffer_ = 0;
    std::deque<std::vector<std::uint8_t>> output_;  // transfers to the computer
    std::vector<std::uint8_t> input_;               // link: bytes not yet a whole packet
    std::vector<std::uint8_t> heldPacket_;          // USB: a packet awaiting its closing empty transfer
    std::vector<std::uint8_t> virtual_;             // USB: the virtual packet coming in
    int acksOwed_ = 0;                              // USB: our raw packets not yet acknowledged
    bool askedMidTransfer_ = false;
    bool allocationAwaited_ = false;
    bool answerPending_ = false;
};

}  // namespace calclink
