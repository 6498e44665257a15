/*
 * Plays the calculator end of a dummy cable for the link library's send code, speaking either the
 * link-port or the USB packet protocol. The event hook hands each successful write to onEvent,
 * which appends it to fromPc_ and lets takeLink or takeUsb cut out each complete packet, record
 * what it carried in the public fields and queue replies in toPc_. Later reads drain toPc_ in
 * order. A packet may span several writes and one write may hold several packets, since partial
 * packets wait in fromPc_ for the next write. Anything unexpected is noted in fault rather than
 * stopping the exchange.
 */
#include "FakeCalculator.h"

#include "Codes.h"
#include "TiLink.h"

namespace {

namespace dbus = calclink::dbus;
namespace dusb = calclink::dusb;

constexpr int kLibusbOpenFailed = 37;  // the cable library's code for libusb_open failing

// Little-endian 16-bit read at `at`: bytes 0x34, 0x12 give 0x1234. The caller must make sure two
// bytes are there.
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Big-endian counterpart, used by the USB protocol: bytes 0x12, 0x34 give 0x1234.
std::uint16_t be16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// Appends the most significant byte first, so 1018 becomes 00 00 03 FA.
void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Adapter from the cable library's C event hook to the member function. The user pointer is the
// FakeCalculator that factory registered with the handle.
int hook(CableHandle*, uint32_t, const CableEventData* event, void* user)
{
    auto* fake = static_cast<FakeCalculator*>(user);
    return fake->onEvent(event->type, event->retval, event->data.data.data, event->data.data.len);
}

}  // namespace

// The returned factory ignores its options and keeps `this`, so the fake must outlive every cable
// it hands out. Each call makes a new dummy-cable handle with the hook and this fake attached, and
// reports it as found with no failure.
calclink::CableFactory FakeCalculator::factory(int calcModel, const std::string& calculator)
{
    return [this, calcModel, calculator](const calclink::Options&) {
        CableHandle* handle = ticables_handle_new(CABLE_NUL, PORT_0);
        ticables_cable_set_event_hook(handle, hook);
        ticables_cable_set_event_user_pointer(handle, this);
        return calclink::Found{calclink::Cable{handle, calcModel, calculator, true}, calclink::Failure::None, {}};
    };
}

// Returns the result the library should see for each cable step. This is the step's own retval
// except where the fake steps in.
int FakeCalculator::onEvent(int type, int retval, std::uint8_t* bytes, std::uint32_t len)
{
    switch (type) {
    case CABLE_EVENT_TYPE_BEFORE_OPEN:
        // With OpenFails, the open step reports the cable library's libusb failure code instead of
        // the result it was given.
        return behaviour == Behaviour::OpenFails ? kLibusbOpenFailed : retval;
    case CABLE_EVENT_TYPE_AFTER_SEND:
        // Only successful, non-empty writes are recorded. With Silent the bytes are kept but never
        // parsed, so no reply is queued and every later read times out.
        if (retval == 0 && len > 0) {
            fromPc_.insert(fromPc_.end(), bytes, bytes + len);
            if (behaviour != Behaviour::Silent)
                protocol == Protocol::Link ? takeLink() : takeUsb();
        }
        return retval;
    case CABLE_EVENT_TYPE_AFTER_RECV:
        if (retval != 0)
            return retval;
        // A read is served whole or not at all. If fewer bytes are queued than asked for, nothing
        // is taken and the read times out, leaving the queue for a later, smaller read.
        if (toPc_.size() < len)
            return ERROR_READ_TIMEOUT;
        for (std::uint32_t i = 0; i < len; ++i) {
            bytes[i] = toPc_.front();
            toPc_.pop_front();
        }
        return 0;
    default:
        return retval;
    }
}

// Queues one link packet: machine id, command, and length low then high. Only when there is data,
// the data follows with its 16-bit sum, low byte first. For example, kSkip with the single byte
// kSkipMemory gives length 1, 0, then that byte, then the byte again and 0 as the sum.
void FakeCalculator::answerLink(std::uint8_t command, const std::vector<std::uint8_t>& data)
{
    const auto size = static_cast<std::uint16_t>(data.size());
    toPc_.insert(toPc_.end(), {dbus::kCalculator, command, std::uint8_t(size & 0xFF), std::uint8_t(size >> 8)});
    if (data.empty())
        return;
    // The sum wraps modulo 65536, the same arithmetic takeLink checks against.
    std::uint16_t sum = 0;
    for (const std::uint8_t b : data)
        sum = static_cast<std::uint16_t>(sum + b);
    toPc_.insert(toPc_.end(), data.begin(), data.end());
    toPc_.insert(toPc_.end(), {std::uint8_t(sum & 0xFF), std::uint8_t(sum >> 8)});
}

// Packets from the computer: machine id, command, 16-bit length, and for
// those with data the data and its 16-bit sum.
void FakeCalculator::takeLink()
{
    constexpr std::size_t kHeader = dbus::kHeaderSize;
    // Consumes every complete packet now buffered, and returns as soon as what is left is only
    // part of one.
    while (fromPc_.size() >= kHeader) {
        const std::uint8_t command = fromPc_[1];
        const std::uint16_t length = le16(fromPc_, 2);
        const bool hasData = command == dbus::kRequestToSend || command == dbus::kData || command == dbus::kVarHeader;
        // Only these three commands carry data. Their packet is the header, then length bytes of
        // data, then two sum bytes, so a length of 10 needs the header plus 12 bytes.
        const std::size_t whole = hasData ? kHeader + length + 2u : kHeader;
        if (fromPc_.size() < whole)
            return;
        const auto from = fromPc_.begin() + kHeader;
        const std::vector<std::uint8_t> data(from, from + (hasData ? length : 0));
        if (hasData) {
            std::uint16_t sum = 0;
            for (const std::uint8_t b : data)
                sum = static_cast<std::uint16_t>(sum + b);
            // A bad sum is only recorded; the packet is still acted on so the exchange can go on.
            if (sum != le16(fromPc_, kHeader + length))
                fault = "bad checksum";
        }
        // The packet is removed before the switch, so the loop's next pass starts at the following
        // packet.
        fromPc_.erase(fromPc_.begin(), fromPc_.begin() + static_cast<std::ptrdiff_t>(whole));

        switch (command) {
        case dbus::kReady:
            // The acknowledgement's length word carries the status.
            if (behaviour == Behaviour::Busy)
                toPc_.insert(toPc_.end(), {dbus::kCalculator, dbus::kAck, std::uint8_t(dbus::kBusy & 0xFF),
                                           std::uint8_t(dbus::kBusy >> 8)});
            else
                answerLink(dbus::kAck);
            break;
        case dbus::kRequestToSend:
            // Size, type, name (8, zero padded), version, flag.
            announcedSize = le16(data, 0);
            type = data[2];
            name.assign(reinterpret_cast<const char*>(&data[3]), 8);
            // Drops the zero padding. An all-zero name leaves it empty, since npos plus one wraps
            // to zero.
            name.erase(name.find_last_not_of('\0') + 1);
            answerLink(dbus::kAck);
            // The request is always acknowledged first. Then comes either the skip with the memory
            // reason or clear to send.
            if (behaviour == Behaviour::OutOfMemory)
                answerLink(dbus::kSkip, {dbus::kSkipMemory});
            else
                answerLink(dbus::kClearToSend);
            break;
        case dbus::kData:
            // `this->` names the accumulated field rather than this packet's local `data`. Each
            // data packet's bytes are appended in arrival order.
            this->data.insert(this->data.end(), data.begin(), data.end());
            ++dataPackets;
            answerLink(dbus::kAck);
            break;
        case dbus::kAck:
            break;
        case dbus::kEndOfTransmission:
            ended = true;
            break;
        default:
            fault = "unexpected command " + std::to_string(command);
        }
    }
}

// A raw packet goes out in one piece: 32-bit big-endian payload size, type byte, payload.
void FakeCalculator::answerUsbRaw(std::uint8_t rawType, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> packet;
    putBe32(packet, static_cast<std::uint32_t>(payload.size()));
    packet.push_back(rawType);
    packet.insert(packet.end(), payload.begin(), payload.end());
    toPc_.insert(toPc_.end(), packet.begin(), packet.end());
}

// Wraps data in a virtual header (32-bit data size and 16-bit type, both big-endian) and sends it
// as a single last raw packet, never split by usbPacketSize. kModeSet with no data gives a
// six-byte payload: four zero bytes and the two type bytes.
void FakeCalculator::answerUsbVirtual(std::uint16_t virtualType, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> payload;
    putBe32(payload, static_cast<std::uint32_t>(data.size()));
    payload.push_back(static_cast<std::uint8_t>(virtualType >> 8));
    payload.push_back(static_cast<std::uint8_t>(virtualType & 0xFF));
    payload.insert(payload.end(), data.begin(), data.end());
    answerUsbRaw(dusb::kVirtualLast, payload);
}

// Raw packets: 32-bit size, type, payload. A virtual packet is the payloads
// of its raw packets, the first starting with its size and type; each raw
// data packet is acknowledged.
void FakeCalculator::takeUsb()
{
    constexpr std::size_t kRaw = dusb::kRawHeaderSize;
    // Same framing loop as takeLink: only complete raw packets are taken, and the rest waits for
    // later writes.
    while (fromPc_.size() >= kRaw) {
        const std::uint32_t size = be32(fromPc_, 0);
        const std::uint8_t rawType = fromPc_[4];
        if (fromPc_.size() < kRaw + size)
            return;
        const auto from = fromPc_.begin() + kRaw;
        const std::vector<std::uint8_t> payload(from, from + size);
        fromPc_.erase(fromPc_.begin(), from + size);
        switch (rawType) {
        case dusb::kBufSizeRequest: {
            std::vector<std::uint8_t> allocated;
            // Answers a buffer-size request with usbPacketSize, the largest raw payload the fake
            // then accepts without noting a fault.
            putBe32(allocated, usbPacketSize);
            answerUsbRaw(dusb::kBufSizeAlloc, allocated);
            break;
        }
        case dusb::kVirtualData:
        case dusb::kVirtualLast: {
            // An oversized packet is noted in fault but still assembled and acknowledged.
            if (size > usbPacketSize)
                fault = "raw packet of " + std::to_string(size) + " bytes, over the " + std::to_string(usbPacketSize) +
                        " allocated";
            virtualPacket_.insert(virtualPacket_.end(), payload.begin(), payload.end());
            ++rawPackets_;
            // Every data-carrying raw packet is acknowledged at once, before the virtual packet is
            // known to be complete.
            answerUsbRaw(dusb::kVirtualAck, dusb::kVirtualAckPayload);
            if (rawType == dusb::kVirtualLast) {
                // The vector is moved out and then cleared, because a moved-from vector is only
                // valid, not guaranteed empty. The next virtual packet must start empty.
                const std::vector<std::uint8_t> whole = std::move(virtualPacket_);
                virtualPacket_.clear();
                const int raws = rawPackets_;
                rawPackets_ = 0;
                // The first four bytes must equal the length after the virtual header. A short or
                // mismatched packet is faulted and dropped with no reply.
                if (whole.size() < dusb::kVirtualHeaderSize ||
                    be32(whole, 0) != whole.size() - dusb::kVirtualHeaderSize) {
                    fault = "virtual packet whose size is not its length";
                    break;
                }
                const std::uint16_t virtualType = be16(whole, 4);
                // dataPackets counts the raw packets of the variable's contents, so a body longer
                // than one raw packet shows as more than one.
                if (virtualType == dusb::kVarContents)
                    dataPackets = raws;
                onUsbVirtual(virtualType,
                             std::vector<std::uint8_t>(whole.begin() + dusb::kVirtualHeaderSize, whole.end()));
            }
            break;
        }
        case dusb::kVirtualAck:
            break;
        default:
            fault = "unexpected raw packet type " + std::to_string(rawType);
        }
    }
}

// Acts on one whole virtual packet, given as its data without the header, and queues the reply.
void FakeCalculator::onUsbVirtual(std::uint16_t virtualType, const std::vector<std::uint8_t>& data)
{
    // Error replies carry the 16-bit code big-endian.
    const auto error = [this](std::uint16_t code) {
        answerUsbVirtual(dusb::kError, {std::uint8_t(code >> 8), std::uint8_t(code & 0xFF)});
    };
    switch (virtualType) {
    case dusb::kPing:
        // With Busy, the ping gets the not-at-home error; otherwise it gets the mode-set reply.
        behaviour == Behaviour::Busy ? error(dusb::kErrorNotAtHome) : answerUsbVirtual(dusb::kModeSet);
        break;
    case dusb::kRequestToSend: {
        // Folder (length, name, zero), name (length, name, zero), size,
        // a flag, then attributes: id, size, data; the type is the last
        // byte of the type attribute.
        std::size_t at = 0;
        const std::uint8_t folderLength = data[at++];
        // A nonzero folder length skips the folder name and its zero. An empty folder has no
        // terminator to skip.
        if (folderLength)
            at += folderLength + 1u;
        const std::uint8_t nameLength = data[at++];
        name.assign(reinterpret_cast<const char*>(&data[at]), nameLength);
        at += nameLength + 1u;
        announcedSize = be32(data, at);
        // Skips the four size bytes plus the flag byte.
        at += 5;
        const std::uint16_t attributes = be16(data, at);
        at += 2;
        // Stops at the announced count, or when fewer than four bytes remain for an attribute
        // header. Only a four-byte type attribute sets type, from its last byte; every attribute's
        // data is skipped by its size.
        for (std::uint16_t i = 0; i < attributes && at + 4 <= data.size(); ++i) {
            const std::uint16_t id = be16(data, at);
            const std::uint16_t attributeSize = be16(data, at + 2);
            at += 4;
            if (id == dusb::kAttrVarType && attributeSize == 4)
                type = data[at + 3];
            at += attributeSize;
        }
        // On a refusal nothing is stored, so data stays empty.
        behaviour == Behaviour::OutOfMemory ? error(dusb::kErrorOutOfMemory) : answerUsbVirtual(dusb::kDataAck);
        break;
    }
    case dusb::kVarContents:
        // Replaces rather than appends, since the contents arrive as one virtual packet.
        this->data = data;
        answerUsbVirtual(dusb::kDataAck);
        break;
    case dusb::kEndOfTransmission:
        ended = true;
        break;
    default:
        fault = "unexpected virtual packet type " + std::to_string(virtualType);
    }
}
