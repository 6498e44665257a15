// The link-port protocol of the TI-83 Plus and TI-84 Plus, here through a
// SilverLink cable, which carries its bytes over USB as they are. A packet
// is machine id, command, 16-bit length (little-endian) and, for the
// commands that carry data, the data and their 16-bit sum. Sending a
// variable: reset the cable, ask whether the calculator is ready (the
// status in the acknowledgement's length says busy), request to send with
// the variable header, which is acknowledged and then allowed (clear to
// send) or refused (skip, with a reason), acknowledge that, send the data,
// which is acknowledged, and end the transmission.

#include "Codes.h"
#include "Engines.h"

#include <algorithm>

namespace calclink {

namespace {

using namespace dbus;

constexpr std::uint16_t kMaxAnswerData = 64;  // a send is answered with a byte or none
constexpr std::size_t kSmallestPiece = 32;    // the SilverLink takes no smaller pieces well
constexpr std::size_t kSmallPieces = 128;

enum What : int { kReadyAck, kAnyAck, kPermission, kVerdict };

bool carriesData(std::uint8_t command)
{
    switch (command) {
    case kVarHeader:
    case kData:
    case kSkip:
    case kCalcId:
    case kRequest:
    case kIndex:
    case kRequestToSend:
        return true;
    default:
        return false;
    }
}

bool known(std::uint8_t command)
{
    switch (command) {
    case kClearToSend:
    case kAck:
    case kReady:
    case kScreen:
    case kRequestId:
    case kKey:
    case kEndOfTransmission:
    case kContinue:
        return true;
    default:
        return carriesData(command);
    }
}

std::uint16_t sum16(std::span<const std::uint8_t> data)
{
    std::uint16_t sum = 0;
    for (const std::uint8_t b : data)
        sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

class Dbus final : public Engine {
public:
    Dbus(bool resetCable, EngineSettings settings) : Engine(std::move(settings)), resetCable_(resetCable) {}

private:
    void plan(const Variable& v) override;
    Parsed parse(int what, std::uint32_t arg) override;
    void produce(const Op& op) override;
    std::uint32_t readSize() const override { return kCablePacket; }

    void queueShort(std::uint8_t command);
    void queuePacket(std::uint8_t command, std::span<const std::uint8_t> data, bool progress);

    bool resetCable_;
    std::uint8_t skipReason_ = 0;  // the calculator's reason to refuse, 0 when it allowed
};

void Dbus::queueShort(std::uint8_t command)
{
    ops().push_back({Op::Kind::Write, 0, 0, {kComputer, command, 0, 0}, 0});
}

// A packet with data goes in pieces of a twentieth (none under 32 bytes,
// else 128 each) and whatever is left, even nothing: the cable is given
// what it is known to take, and the progress moves between pieces.
void Dbus::queuePacket(std::uint8_t command, std::span<const std::uint8_t> data, bool progress)
{
    std::vector<std::uint8_t> packet{kComputer, command, static_cast<std::uint8_t>(data.size()),
                                     static_cast<std::uint8_t>(data.size() >> 8)};
    packet.insert(packet.end(), data.begin(), data.end());
    const std::uint16_t sum = sum16(data);
    packet.push_back(static_cast<std::uint8_t>(sum));
    packet.push_back(static_cast<std::uint8_t>(sum >> 8));

    std::size_t piece = packet.size() / 20;
    if (piece == 0)
        piece = packet.size();
    if (piece < kSmallestPiece)
        piece = kSmallPieces;
    const std::size_t dataEnd = kHeaderSize + data.size();
    for (std::size_t at = 0;; at += piece) {
        const std::size_t end = std::min(at + piece, packet.size());
        const std::size_t from = std::max(at, kHeaderSize);
        const std::size_t to = std::min(end, dataEnd);
        const std::size_t carried = progress && to > from ? to - from : 0;
        ops().push_back({Op::Kind::Write, 0, 0,
                         std::vector<std::uint8_t>(packet.begin() + static_cast<std::ptrdiff_t>(at),
                                                   packet.begin() + static_cast<std::ptrdiff_t>(end)),
                         static_cast<std::uint32_t>(carried)});
        if (end - at < piece)
            break;
    }
}

void Dbus::plan(const Variable& v)
{
    if (resetCable_)
        ops().push_back({Op::Kind::Reset, 0, 0, {}, 0});
    queueShort(kReady);
    ops().push_back({Op::Kind::Read, kReadyAck, 0, {}, 0});

    // Size, type, name (8 bytes, NUL padded), version, archived flag.
    const auto size = static_cast<std::uint16_t>(v.data.size());
    std::vector<std::uint8_t> header{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), v.type};
    header.insert(header.end(), v.name.begin(), v.name.end());
    header.resize(11, 0);
    header.push_back(v.version);
    header.push_back(v.archived ? kArchivedFlag : std::uint8_t(0));
    queuePacket(kRequestToSend, header, false);
    ops().push_back({Op::Kind::Read, kAnyAck, 0, {}, 0});
    ops().push_back({Op::Kind::Read, kPermission, 0, {}, 0});
    queueShort(kAck);
    ops().push_back({Op::Kind::Produce, kVerdict, 0, {}, 0});
    queuePacket(kData, v.data, true);
    ops().push_back({Op::Kind::Read, kAnyAck, 0, {}, 0});
    queueShort(kEndOfTransmission);
}

Engine::Parsed Dbus::parse(int what, std::uint32_t)
{
    const std::span<const std::uint8_t> in = input();
    if (in.size() < kHeaderSize)
        return Parsed::NeedMore;
    const std::uint8_t command = in[1];
    const auto length = static_cast<std::uint16_t>(in[2] | in[3] << 8);
    if (command == kChecksumError || command == kChecksumError2 || !known(command) ||
        (carriesData(command) && length > kMaxAnswerData)) {
        fail(Failure::LinkError, command == kChecksumError || command == kChecksumError2 ? 8 : 9);
        return Parsed::Done;
    }
    const std::size_t whole = carriesData(command) ? kHeaderSize + length + 2u : kHeaderSize;
    if (in.size() < whole)
        return Parsed::NeedMore;
    const std::span<const std::uint8_t> data = in.subspan(kHeaderSize, whole - kHeaderSize);
    if (carriesData(command) &&
        sum16(data.first(length)) != static_cast<std::uint16_t>(data[length] | data[length + 1] << 8)) {
        fail(Failure::LinkError, 10);
        return Parsed::Done;
    }
    const std::uint8_t reason = command == kSkip && length >= 1 ? data[0] : 0;
    take(whole);

    if (what == kPermission) {
        if (command == kSkip)
            skipReason_ = reason;  // 0 allows, as clear to send does
        else if (command != kClearToSend)
            fail(Failure::LinkError, 11);
    } else if (command != kAck) {
        fail(Failure::LinkError, 11);
    } else if (what == kReadyAck && (length & kBusy)) {
        fail(Failure::NotReady);
    }
    return Parsed::Done;
}

// After the refusal is acknowledged: why the calculator would not take it.
void Dbus::produce(const Op&)
{
    switch (skipReason_) {
    case 0:
        return;
    case kSkipExit:
        fail(Failure::Cancelled);
        return;
    case kSkipMemory:
        fail(Failure::OutOfMemory);
        return;
    default:  // skipped (a name taken), a version it does not know, or another reason
        fail(Failure::Rejected, skipReason_ == kSkipSkip || skipReason_ == kSkipVersion ? 0 : skipReason_);
    }
}

}  // namespace

std::unique_ptr<Engine> makeDbusEngine(bool resetCable, EngineSettings settings)
{
    return std::make_unique<Dbus>(resetCable, std::move(settings));
}

}  // namespace calclink
