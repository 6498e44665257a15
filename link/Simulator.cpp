// The simulated calculator's transfers, and a TI-83 Plus behind a
// SilverLink: link-port packets (machine id, command, 16-bit length, data
// and their 16-bit sum), whatever pieces they come in.

#include <palvorn/link/Simulator.h>

#include "Codes.h"

#include <algorithm>

namespace calclink {

namespace {

using namespace dbus;

// Adds the bytes modulo 65536, the cast wrapping each step; e.g. FF FF 02 gives 255 + 255 + 2 =
// 512, 0x0200. No bytes give 0.
std::uint16_t sum16(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum = static_cast<std::uint16_t>(sum + data[i]);
    return sum;
}

}  // namespace

// buffer_ is the size this calculator reports when asked for its buffer, and the limit on a raw
// packet's payload until the computer allocates another: 1018 for the CE, 250 otherwise.
SimulatedCalculator::SimulatedCalculator(Model model, Switches switches)
    : model_(model), switches_(switches), buffer_(model == Model::TI84PlusCEUsb ? 1018 : 250)
{
}

// Every write is counted, empty ones too, before any answer is made, so say() judges silence by
// the write that caused the answer. SilverLink bytes are buffered and parsed only as whole packets
// complete, so a packet may arrive over several writes; a USB write is taken as one whole
// transfer.
void SimulatedCalculator::write(std::span<const std::uint8_t> bytes)
{
    ++writes_;
    if (bytes.empty())
        ++zeroLengthWrites_;
    if (model_ == Model::TI83PlusSilverLink) {
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        takeLink();
    } else {
        takeUsb(bytes);
    }
}

void SimulatedCalculator::say(std::vector<std::uint8_t> transfer)
{
    // A negative silentAfterWrites never silences; with 2, answers caused by the third write and
    // any later write are dropped.
    if (switches_.silentAfterWrites >= 0 && writes_ > switches_.silentAfterWrites)
        return;
    output_.push_back(std::move(transfer));
}

// Hands out the front transfer in pieces no larger than maxBytes or one cable packet, so one read
// never joins two transfers. A transfer leaves the queue only when all of it has been read.
std::vector<std::uint8_t> SimulatedCalculator::read(std::size_t maxBytes)
{
    if (output_.empty())
        return {};
    std::vector<std::uint8_t>& front = output_.front();
    const std::size_t cable = model_ == Model::TI83PlusSilverLink ? dbus::kCablePacket : dusb::kUsbPacket;
    const std::size_t count = std::min({maxBytes, cable, front.size()});
    std::vector<std::uint8_t> out(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(count));
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(count));
    if (front.empty())
        output_.pop_front();
    return out;
}

// Drops queued answers and unparsed input only; received_, fault_ and the USB state are kept.
void SimulatedCalculator::resetCable()
{
    ++resets_;
    output_.clear();
    input_.clear();
}

// The length field is always data's size, little-endian; without withData only the header goes
// out. E.g. data {kSkipMemory} with withData gives length bytes 01 00, the byte, then its sum as
// checksum, that byte and 00.
void SimulatedCalculator::sayLink(std::uint8_t command, const std::vector<std::uint8_t>& data, bool withData)
{
    const auto size = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> packet{kCalculator, command, static_cast<std::uint8_t>(size),
                                     static_cast<std::uint8_t>(size >> 8)};
    if (withData) {
        const std::uint16_t sum = sum16(data.data(), data.size());
        packet.insert(packet.end(), data.begin(), data.end());
        packet.push_back(static_cast<std::uint8_t>(sum));
        packet.push_back(static_cast<std::uint8_t>(sum >> 8));
    }
    say(std::move(packet));
}

// The computer's packets, each answered as a TI-83 Plus at its home screen
// answers a variable sent to it.
void SimulatedCalculator::takeLink()
{
    constexpr auto kHeader = static_cast<std::ptrdiff_t>(kHeaderSize);
    // Parses every whole packet buffered, leaving a partial one in input_ for the next write.
    while (input_.size() >= kHeaderSize) {
        const std::uint8_t command = input_[1];
        const std::size_t length = input_[2] | input_[3] << 8;
        const bool hasData = command == kRequestToSend || command == kData || command == kVarHeader;
        // Only these three commands carry data and a checksum; e.g. a data packet of length 3
        // needs kHeaderSize + 3 + 2 bytes. The other commands are header only, whatever their
        // length field says.
        const std::size_t whole = hasData ? kHeaderSize + length + 2 : kHeaderSize;
        if (input_.size() < whole)
            return;
        const std::vector<std::uint8_t> data(
            input_.begin() + kHeader, input_.begin() + kHeader + static_cast<std::ptrdiff_t>(hasData ? length : 0));
        // A bad checksum or a packet for another machine only records fault_; the packet is still
        // consumed and answered below.
        if (hasData &&
            sum16(data.data(), data.size()) != (input_[kHeaderSize + length] | input_[kHeaderSize + length + 1] << 8))
            fault_ = "bad checksum";
        if (input_[0] != kComputer)
            fault_ = "packet for another machine";
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(whole));

        switch (command) {
        case kReady:
            // The acknowledgement's length carries the status.
            if (switches_.busy)
                say({kCalculator, kAck, static_cast<std::uint8_t>(kBusy), static_cast<std::uint8_t>(kBusy >> 8)});
            else
                sayLink(kAck);
            break;
        case kRequestToSend:
            // The header's data holds the size (little-endian) in bytes 0–1, the type in byte 2
            // and an 8-byte NUL-padded name in bytes 3–10. Trailing NULs are cut; an all-NUL name
            // becomes empty, since npos + 1 is 0.
            if (data.size() < 11) {
                fault_ = "short variable header";
                break;
            }
            received_.size = static_cast<std::uint32_t>(data[0] | data[1] << 8);
            received_.type = data[2];
            received_.name.assign(reinterpret_cast<const char*>(&data[3]), 8);
            received_.name.erase(received_.name.find_last_not_of('\0') + 1);
            sayLink(kAck);
            // The header is acknowledged first; then a skip with its one-byte reason, or clear to
            // send.
            if (switches_.outOfMemory || switches_.skipsName)
                sayLink(kSkip, {switches_.outOfMemory ? kSkipMemory : kSkipSkip}, true);
            else
                sayLink(kClearToSend);
            break;
        case kData:
            // Appended, so several data packets build up one variable.
            received_.data.insert(received_.data.end(), data.begin(), data.end());
            sayLink(kAck);
            break;
        case kAck:
            break;
        case kEndOfTransmission:
            received_.ended = true;
            break;
        default:
            fault_ = "unexpected command " + std::to_string(command);
        }
    }
}

}  // namespace calclink
