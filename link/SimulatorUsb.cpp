// The simulated calculator on its own USB port: raw packets in whole
// transfers, each data packet acknowledged, virtual packets assembled and
// answered. The CE closes a transfer that fills its last 64-byte packet
// only on the empty transfer after it, as the real one does.

#include <palvorn/link/Simulator.h>

#include "Codes.h"

namespace calclink {

namespace {

using namespace dusb;

constexpr auto kRawHeader = static_cast<std::ptrdiff_t>(kRawHeaderSize);
constexpr auto kVirtualHeader = static_cast<std::ptrdiff_t>(kVirtualHeaderSize);

// Big-endian: 00 00 01 02 gives 258.
std::uint32_t be32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}
void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    // Appends four bytes, most significant first.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

void SimulatedCalculator::takeUsb(std::span<const std::uint8_t> transfer)
{
    // An empty transfer releases a held packet as if it had just arrived whole; with nothing held
    // it does nothing.
    if (transfer.empty()) {
        if (!heldPacket_.empty()) {
            const std::vector<std::uint8_t> held = std::move(heldPacket_);
            heldPacket_.clear();
            onUsbRaw(held[4], std::vector<std::uint8_t>(held.begin() + kRawHeader, held.end()));
        }
        return;
    }
    // The new transfer is dropped; the held packet stays held.
    if (!heldPacket_.empty()) {
        fault_ = "a packet filling its last USB packet was not closed by an empty transfer";
        return;
    }
    // The first four bytes must equal the bytes after the raw header; e.g. a transfer of
    // kRawHeaderSize + 10 bytes must begin 00 00 00 0A. Byte 4 is the raw type.
    if (transfer.size() < kRawHeaderSize || be32(transfer.data()) != transfer.size() - kRawHeaderSize) {
        fault_ = "a transfer that is not one raw packet";
        return;
    }
    // Only a last virtual packet on the CE whose size is a whole number of USB packets waits for
    // the empty transfer; data packets of that size go through at once.
    if (model_ == Model::TI84PlusCEUsb && transfer[4] == kVirtualLast && transfer.size() % kUsbPacket == 0) {
        heldPacket_.assign(transfer.begin(), transfer.end());
        return;
    }
    onUsbRaw(transfer[4], std::vector<std::uint8_t>(transfer.begin() + kRawHeader, transfer.end()));
}

void SimulatedCalculator::sayUsbRaw(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> packet;
    // The size counts the payload only, not the type byte.
    putBe32(packet, static_cast<std::uint32_t>(payload.size()));
    packet.push_back(type);
    packet.insert(packet.end(), payload.begin(), payload.end());
    say(std::move(packet));
}

// A virtual header is the data's size (big-endian) then the 2-byte type. The whole virtual packet
// goes out as one last raw packet, whatever buffer_ is, and each one owes an acknowledgement from
// the computer.
void SimulatedCalculator::sayUsbVirtual(std::uint16_t type, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> payload;
    putBe32(payload, static_cast<std::uint32_t>(data.size()));
    payload.push_back(static_cast<std::uint8_t>(type >> 8));
    payload.push_back(static_cast<std::uint8_t>(type));
    payload.insert(payload.end(), data.begin(), data.end());
    ++acksOwed_;
    sayUsbRaw(kVirtualLast, payload);
}

void SimulatedCalculator::onUsbRaw(std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    switch (type) {
    // Answered with the current buffer_; the size asked for in the payload is not read.
    case kBufSizeRequest: {
        std::vector<std::uint8_t> allocated;
        putBe32(allocated, buffer_);
        sayUsbRaw(kBufSizeAlloc, allocated);
        return;
    }
    case kBufSizeAlloc:
        // An allocation is taken only after this calculator's own request during a transfer. It
        // sets buffer_ and then sends the acknowledgement held back for the packet that prompted
        // the request; the break goes on to answer a finished virtual packet.
        if (!allocationAwaited_ || payload.size() != 4) {
            fault_ = "a buffer allocated unasked";
            return;
        }
        allocationAwaited_ = false;
        buffer_ = be32(payload.data());
        sayUsbRaw(kVirtualAck, kVirtualAckPayload);
        break;
    case kVirtualAck:
        // Post-decrement: the test sees the count before this acknowledgement.
        if (acksOwed_-- <= 0)
            fault_ = "an acknowledgement of nothing";
        return;
    case kVirtualData:
    case kVirtualLast: {
        // These checks only record fault_; the packet is still assembled and acknowledged.
        if (acksOwed_ > 0 || allocationAwaited_)
            fault_ = "a packet sent before the last was acknowledged";
        if (payload.size() > buffer_)
            fault_ = "raw packet of " + std::to_string(payload.size()) + " bytes, over the " + std::to_string(buffer_) +
                     " allocated";
        virtual_.insert(virtual_.end(), payload.begin(), payload.end());
        // The type is read from the assembled virtual header, so once its first six bytes are in,
        // every raw packet of a contents packet counts, not only the first.
        const bool content = virtual_.size() >= kVirtualHeaderSize && (virtual_[4] << 8 | virtual_[5]) == kVarContents;
        if (content)
            ++contentPackets_;
        answerPending_ = type == kVirtualLast;
        // Once per simulator, at the first contents packet, it asks the computer for the buffer
        // size in the switch and withholds the acknowledgement until the allocation comes.
        // answerPending_ stays set, so a finished packet is answered after the allocation.
        if (content && switches_.bufferRequestMidTransfer && !askedMidTransfer_) {
            askedMidTransfer_ = true;
            allocationAwaited_ = true;
            std::vector<std::uint8_t> size;
            putBe32(size, switches_.bufferRequestMidTransfer);
            sayUsbRaw(kBufSizeRequest, size);
            return;
        }
        sayUsbRaw(kVirtualAck, kVirtualAckPayload);
        break;
    }
    default:
        fault_ = "unexpected raw packet type " + std::to_string(type);
        return;
    }
    // After the acknowledgement: a whole virtual packet is answered.
    if (!answerPending_)
        return;
    answerPending_ = false;
    const std::vector<std::uint8_t> whole = std::move(virtual_);
    virtual_.clear();
    // The virtual size must match what follows the header; e.g. kVirtualHeaderSize + 2 bytes must
    // begin 00 00 00 02.
    if (whole.size() < kVirtualHeaderSize || be32(whole.data()) != whole.size() - kVirtualHeaderSize) {
        fault_ = "virtual packet whose size is not its length";
        return;
    }
    onUsbVirtual(static_cast<std::uint16_t>(whole[4] << 8 | whole[5]),
                 std::vector<std::uint8_t>(whole.begin() + kVirtualHeader, whole.end()));
}

void SimulatedCalculator::onUsbVirtual(std::uint16_t type, const std::vector<std::uint8_t>& data)
{
    // An error is a virtual packet holding the 2-byte code, big-endian.
    const auto error = [this](std::uint16_t code) {
        sayUsbVirtual(kError, {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)});
    };
    switch (type) {
    case kPing:
        switches_.busy ? error(kErrorNotAtHome) : sayUsbVirtual(kModeSet);
        break;
    case kRequestToSend: {
        // Folder (length, name, NUL), name (length, name, NUL), size, a
        // flag, attributes (id, size, data); the type is the last byte of
        // the type attribute.
        std::size_t at = 0;
        const auto need = [&](std::size_t n) { return at + n <= data.size(); };
        // A folder with a nonzero length byte spans that byte, the name and its NUL, 2 + length;
        // e.g. length 3 moves at to 5. An empty folder is one zero byte.
        if (need(1) && data[at])
            at += 2u + data[at];
        else
            ++at;
        // Checks that the name's length byte, the name and its NUL (2 + length), the 4-byte size
        // with its flag (5) and the 2-byte attribute count are all present.
        if (!need(1) || !need(2u + data[at] + 5 + 2)) {
            fault_ = "short request to send";
            break;
        }
        const std::uint8_t nameLength = data[at++];
        received_.name.assign(reinterpret_cast<const char*>(&data[at]), nameLength);
        at += nameLength + 1u;
        received_.size = be32(&data[at]);
        at += 5;
        const int attributes = data[at] << 8 | data[at + 1];
        at += 2;
        // Each attribute is a 2-byte id, a 2-byte size and that many bytes; the loop stops early
        // when fewer than 4 bytes remain, and attributes other than the 4-byte type are skipped by
        // their size.
        for (int i = 0; i < attributes && need(4); ++i) {
            const int id = data[at] << 8 | data[at + 1];
            const std::size_t size = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
            at += 4;
            if (id == kAttrVarType && size == 4 && need(4))
                received_.type = data[at + 3];
            at += size;
        }
        // Out of memory is answered only after parsing, so the name, size and type are still
        // recorded.
        if (switches_.outOfMemory) {
            error(kErrorOutOfMemory);
            break;
        }
        if (switches_.delayMs) {
            std::vector<std::uint8_t> micros;
            // The delay is sent in microseconds, ahead of the acknowledgement.
            putBe32(micros, switches_.delayMs * 1000);
            sayUsbVirtual(kDelayAck, micros);
        }
        sayUsbVirtual(kDataAck);
        break;
    }
    case kVarContents:
        // Contents replace the data rather than append to it.
        received_.data = data;
        sayUsbVirtual(kDataAck);
        break;
    case kEndOfTransmission:
        received_.ended = true;
        break;
    default:
        fault_ = "unexpected virtual packet type " + std::to_string(type);
    }
}

}  // namespace calclink
