// The USB protocol of the calculators with their own USB port (TI-84 Plus,
// TI-84 Plus CE). Raw packets (32-bit size, type, payload) each go in one
// bulk transfer, and each of ours that carries data is acknowledged; a
// virtual packet (32-bit size, 16-bit type, data) is cut into raw packets no
// larger than the buffer the calculator allocated. Sending a variable: ask
// for a buffer, set the mode (the ready check), request to send with the
// variable's attributes, its contents, end of transmission; the calculator
// acknowledges each with a virtual packet, may ask to wait first (delay), and
// may ask for a buffer again between raw packets.

#include "Codes.h"
#include "Engines.h"

#include <algorithm>

namespace calclink {

namespace {

using namespace dusb;

constexpr std::uint32_t kBufferAsked = 1024;
constexpr std::uint32_t kMaxRawPayload = 1023;  // what any of these calculators sends or takes
constexpr std::uint32_t kMaxCEPayload = 1018;   // the CE allocates more than it takes
constexpr std::uint32_t kMaxAnswer = 1024;      // the largest answer a send is given
constexpr std::uint32_t kMaxDelayMs = 400;
constexpr std::uint32_t kEndPauseMs = 50;  // the calculator's settling time after a variable

// What the steps of a send are.
enum What : int { kAllocation, kRawAck, kRawIn, kAnswer, kSendVirtual, kNextRaw };

void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void putBe16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
std::uint32_t be32(std::span<const std::uint8_t> b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}
std::uint16_t be16(std::span<const std::uint8_t> b)
{
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

std::vector<std::uint8_t> raw(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> packet;
    packet.reserve(kRawHeaderSize + payload.size());
    putBe32(packet, static_cast<std::uint32_t>(payload.size()));
    packet.push_back(type);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

std::vector<std::uint8_t> be32Bytes(std::uint32_t v)
{
    std::vector<std::uint8_t> b;
    putBe32(b, v);
    return b;
}

class Dusb final : public Engine {
public:
    Dusb(bool ce, EngineSettings settings) : Engine(std::move(settings)), ce_(ce) {}

private:
    // A virtual packet on its way out.
    struct Outgoing {
        std::uint16_t type = 0;
        std::vector<std::uint8_t> data;
        std::size_t offset = 0;  // data bytes sent so far
        bool single = false;     // it fits one raw packet, decided at its start
        bool started = false;
        bool progress = false;  // its data are the variable's
    };

    void plan(const Variable& v) override;
    Parsed parse(int what, std::uint32_t expected) override;
    void produce(const Op& op) override;
    std::uint32_t readSize() const override { return kUsbPacket; }

    // A whole raw packet at the front of the input: its type and payload
    // (taken), or NeedMore; a packet larger than any calculator sends fails.
    Parsed rawPacket(std::uint8_t& type, std::vector<std::uint8_t>& payload);
    void setBuffer(std::uint32_t size);
    bool zeroLengthAfter(std::uint8_t type, std::size_t rawSize) const;
    void answer(std::uint16_t expected);

    bool ce_;
    std::uint32_t buffer_ = 0;  // the raw payload the calculator takes
    Outgoing out_;
    std::vector<std::uint8_t> in_;  // the virtual packet coming in
    bool delayed_ = false;          // the answer awaited was delayed once already
};

void Dusb::plan(const Variable& v)
{
    const auto produce = [this](std::uint16_t type, std::vector<std::uint8_t> data) {
        ops().push_back({Op::Kind::Produce, kSendVirtual, type, std::move(data), 0});
    };
    const auto await = [this](std::uint16_t type) { ops().push_back({Op::Kind::Read, kRawIn, type, {}, 0}); };

    ops().push_back({Op::Kind::Write, 0, 0, raw(kBufSizeRequest, be32Bytes(kBufferAsked)), 0});
    ops().push_back({Op::Kind::Read, kAllocation, 0, {}, 0});
    // Normal mode: 3, 1, 0, 0, 2000, each 16 bits.
    produce(kPing, {0, 3, 0, 1, 0, 0, 0, 0, 0x07, 0xD0});
    await(kModeSet);

    // No folder; the name, NUL-ended; the size; a silent transfer; then
    // the type (with its class, F0 07 00), archived or not, and version.
    std::vector<std::uint8_t> rts{0, static_cast<std::uint8_t>(v.name.size())};
    rts.insert(rts.end(), v.name.begin(), v.name.end());
    rts.push_back(0);
    putBe32(rts, static_cast<std::uint32_t>(v.data.size()));
    rts.push_back(0x01);
    putBe16(rts, 3);
    for (const auto& [id, value] :
         {std::pair{kAttrVarType, std::vector<std::uint8_t>{0xF0, 0x07, 0x00, v.type}},
          std::pair{kAttrArchived, std::vector<std::uint8_t>{v.archived ? std::uint8_t(1) : std::uint8_t(0)}},
          std::pair{kAttrVarVersion, std::vector<std::uint8_t>{0, 0, 0, v.version}}}) {
        putBe16(rts, id);
        putBe16(rts, static_cast<std::uint16_t>(value.size()));
        rts.insert(rts.end(), value.begin(), value.end());
    }
    produce(kRequestToSend, std::move(rts));
    await(kDataAck);
    ops().push_back({Op::Kind::Produce, kSendVirtual, kVarContents, v.data, 1});
    await(kDataAck);
    produce(kEndOfTransmission, {});
    ops().push_back({Op::Kind::Wait, 0, kEndPauseMs, {}, 0});
}

void Dusb::setBuffer(std::uint32_t size)
{
    buffer_ = std::min(size, ce_ ? kMaxCEPayload : kMaxRawPayload);
}

// The calculators' USB stacks wait for a transfer that fills its last
// 64-byte packet to be closed by an empty one; which of them, and when, is
// what the calculators are known to need.
bool Dusb::zeroLengthAfter(std::uint8_t type, std::size_t rawSize) const
{
    if (type != kVirtualLast)
        return false;
    if (ce_)
        return (rawSize + kRawHeaderSize) % kUsbPacket == 0;
    const std::size_t size = out_.data.size();
    return out_.single && size > 244 && size % 250 == 244;
}

void Dusb::produce(const Op& op)
{
    if (op.what == kAnswer) {
        answer(static_cast<std::uint16_t>(op.arg));
        return;
    }
    if (op.what == kSendVirtual) {
        out_ = {static_cast<std::uint16_t>(op.arg), op.bytes, 0, false, false, op.progress != 0};
        out_.single = out_.data.size() + kVirtualHeaderSize <= buffer_;
    }
    // The next raw packet: the first carries the virtual header; a full
    // buffer continues, whatever is left (maybe nothing) ends.
    std::vector<std::uint8_t> payload;
    std::uint8_t type = kVirtualData;
    std::size_t room = buffer_;
    if (!out_.started) {
        putBe32(payload, static_cast<std::uint32_t>(out_.data.size()));
        putBe16(payload, out_.type);
        room -= kVirtualHeaderSize;
        out_.started = true;
        if (out_.single)
            type = kVirtualLast;
    } else if (out_.data.size() - out_.offset < buffer_) {
        type = kVirtualLast;
    }
    const std::size_t count = std::min(room, out_.data.size() - out_.offset);
    payload.insert(payload.end(), out_.data.begin() + static_cast<std::ptrdiff_t>(out_.offset),
                   out_.data.begin() + static_cast<std::ptrdiff_t>(out_.offset + count));
    out_.offset += count;

    // In front of what follows: the packet, an empty transfer if it needs
    // one, its acknowledgement, and the rest of the virtual packet.
    std::vector<Op> steps;
    steps.push_back({Op::Kind::Write, 0, 0, raw(type, payload), out_.progress ? static_cast<std::uint32_t>(count) : 0});
    if (zeroLengthAfter(type, payload.size()))
        steps.push_back({Op::Kind::Write, 0, 0, {}, 0});
    steps.push_back({Op::Kind::Read, kRawAck, 0, {}, 0});
    if (type != kVirtualLast)
        steps.push_back({Op::Kind::Produce, kNextRaw, 0, {}, 0});
    ops().insert(ops().begin(), steps.begin(), steps.end());
}

Engine::Parsed Dusb::rawPacket(std::uint8_t& type, std::vector<std::uint8_t>& payload)
{
    const std::span<const std::uint8_t> in = input();
    if (in.size() < kRawHeaderSize)
        return Parsed::NeedMore;
    const std::uint32_t size = be32(in);
    if (size > kMaxRawPayload) {
        fail(Failure::LinkError, 2);
        return Parsed::Done;
    }
    if (in.size() < kRawHeaderSize + size)
        return Parsed::NeedMore;
    type = in[4];
    payload.assign(in.begin() + kRawHeaderSize, in.begin() + static_cast<std::ptrdiff_t>(kRawHeaderSize + size));
    take(kRawHeaderSize + size);
    return Parsed::Done;
}

Engine::Parsed Dusb::parse(int what, std::uint32_t expected)
{
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
    if (rawPacket(type, payload) == Parsed::NeedMore || done())
        return done() ? Parsed::Done : Parsed::NeedMore;

    switch (what) {
    case kAllocation:
        if (type != kBufSizeAlloc || payload.size() != 4)
            fail(Failure::LinkError, 3);
        else
            setBuffer(be32(payload));
        break;
    case kRawAck:
        // The calculator may ask for a buffer instead: it gets one, and the
        // acknowledgement follows.
        if (type == kBufSizeRequest && payload.size() == 4) {
            setBuffer(be32(payload));
            ops().push_front({Op::Kind::Read, kRawAck, 0, {}, 0});
            ops().push_front({Op::Kind::Write, 0, 0, raw(kBufSizeAlloc, be32Bytes(buffer_)), 0});
        } else if (type != kVirtualAck || payload.size() != 2) {
            fail(Failure::LinkError, 4);
        }
        break;
    default: {  // kRawIn: part of an answer; each part is acknowledged
        const bool first = in_.empty();
        if ((type != kVirtualData && type != kVirtualLast) || (first && payload.size() < kVirtualHeaderSize) ||
            in_.size() + payload.size() > kMaxAnswer + kVirtualHeaderSize) {
            fail(Failure::LinkError, 5);
            break;
        }
        in_.insert(in_.end(), payload.begin(), payload.end());
        std::vector<Op> steps{{Op::Kind::Write, 0, 0, raw(kVirtualAck, kVirtualAckPayload), 0}};
        steps.push_back({type == kVirtualLast ? Op::Kind::Produce : Op::Kind::Read,
                         type == kVirtualLast ? kAnswer : kRawIn,
                         expected,
                         {},
                         0});
        ops().insert(ops().begin(), steps.begin(), steps.end());
        break;
    }
    }
    return Parsed::Done;
}

// A whole answer is in: what was expected goes on; a delay waits and awaits
// the answer again (once); an error ends the send.
void Dusb::answer(std::uint16_t expected)
{
    const std::vector<std::uint8_t> whole = std::move(in_);
    in_.clear();
    const std::span<const std::uint8_t> data = std::span(whole).subspan(kVirtualHeaderSize);
    if (be32(whole) != data.size()) {
        fail(Failure::LinkError, 6);
        return;
    }
    const std::uint16_t type = be16(std::span(whole).subspan(4));
    if (type == kDelayAck && data.size() == 4 && !delayed_) {
        delayed_ = true;
        ops().push_front({Op::Kind::Read, kRawIn, expected, {}, 0});
        ops().push_front({Op::Kind::Wait, 0, std::min(be32(data) / 1000, kMaxDelayMs), {}, 0});
        return;
    }
    delayed_ = false;
    if (type == kError && data.size() >= 2) {
        const std::uint16_t code = be16(data);
        if (code == kErrorOutOfMemory)
            fail(Failure::OutOfMemory);
        else if (code == kErrorNotAtHome)
            fail(Failure::NotReady);
        else
            fail(Failure::Rejected, code);
        return;
    }
    if (type != expected)
        fail(Failure::LinkError, 7);
}

}  // namespace

std::unique_ptr<Engine> makeDusbEngine(bool ce, EngineSettings settings)
{
    return std::make_unique<Dusb>(ce, std::move(settings));
}

}  // namespace calclink
