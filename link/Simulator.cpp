// The simulated calculator's transfers, and a TI-83 Plus behind a
// SilverLink: link-port packets (machine id, command, 16-bit length, data
// and their 16-bit sum), whatever pieces they come in.

#include <palvorn/link/Simulator.h>

#include <algorithm>

namespace calclink {

namespace {

constexpr std::uint8_t kCalcToComputer = 0x73;
enum : std::uint8_t {
    kVarHeader = 0x06,
    kClearToSend = 0x09,
    kData = 0x15,
    kSkip = 0x36,
    kAck = 0x56,
    kReady = 0x68,
    kEnd = 0x92,
    kRequestToSend = 0xC9,
};
constexpr std::uint8_t kSkipSkip = 2;
constexpr std::uint8_t kSkipMemory = 3;
constexpr std::size_t kSilverLinkPacket = 32;
constexpr std::size_t kUsbPacket = 64;

std::uint16_t sum16(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum = static_cast<std::uint16_t>(sum + data[i]);
    return sum;
}

}  // namespace

SimulatedCalculator::SimulatedCalculator(Model model, Switches switches)
    : model_(model), switches_(switches), buffer_(model == Model::TI84PlusCEUsb ? 1018 : 250)
{
}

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
    if (switches_.silentAfterWrites >= 0 && writes_ > switches_.silentAfterWrites)
        return;
    output_.push_back(std::move(transfer));
}

std::vector<std::uint8_t> SimulatedCalculator::read(std::size_t maxBytes)
{
    if (output_.empty())
        return {};
    std::vector<std::uint8_t>& front = output_.front();
    const std::size_t cable = model_ == Model::TI83PlusSilverLink ? kSilverLinkPacket : kUsbPacket;
    const std::size_t count = std::min({maxBytes, cable, front.size()});
    std::vector<std::uint8_t> out(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(count));
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(count));
    if (front.empty())
        output_.pop_front();
    return out;
}

void SimulatedCalculator::resetCable()
{
    ++resets_;
    output_.clear();
    input_.clear();
}

void SimulatedCalculator::sayLink(std::uint8_t command, const std::vector<std::uint8_t>& data, bool withData)
{
    const auto size = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> packet{kCalcToComputer, command, static_cast<std::uint8_t>(size),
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
    while (input_.size() >= 4) {
        const std::uint8_t command = input_[1];
        const std::size_t length = input_[2] | input_[3] << 8;
        const bool hasData = command == kRequestToSend || command == kData || command == kVarHeader;
        const std::size_t whole = hasData ? 4 + length + 2 : 4;
        if (input_.size() < whole)
            return;
        const std::vector<std::uint8_t> data(input_.begin() + 4,
                                             input_.begin() + 4 + static_cast<std::ptrdiff_t>(hasData ? length : 0));
        if (hasData && sum16(data.data(), data.size()) != (input_[4 + length] | input_[5 + length] << 8))
            fault_ = "bad checksum";
        if (input_[0] != 0x23)
            fault_ = "packet for another machine";
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(whole));

        switch (command) {
        case kReady:
            // The acknowledgement's length carries the status; 0x0100 is busy.
            if (switches_.busy)
                say({kCalcToComputer, kAck, 0x00, 0x01});
            else
                sayLink(kAck);
            break;
        case kRequestToSend:
            if (data.size() < 11) {
                fault_ = "short variable header";
                break;
            }
            received_.size = static_cast<std::uint32_t>(data[0] | data[1] << 8);
            received_.type = data[2];
            received_.name.assign(reinterpret_cast<const char*>(&data[3]), 8);
            received_.name.erase(received_.name.find_last_not_of('\0') + 1);
            sayLink(kAck);
            if (switches_.outOfMemory || switches_.skipsName)
                sayLink(kSkip, {switches_.outOfMemory ? kSkipMemory : kSkipSkip}, true);
            else
                sayLink(kClearToSend);
            break;
        case kData:
            received_.data.insert(received_.data.end(), data.begin(), data.end());
            sayLink(kAck);
            break;
        case kAck:
            break;
        case kEnd:
            received_.ended = true;
            break;
        default:
            fault_ = "unexpected command " + std::to_string(command);
        }
    }
}

}  // namespace calclink
