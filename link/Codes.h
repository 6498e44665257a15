#pragma once
// The calculator link protocols' codes, each named once: the variable types
// both protocols and the program file carry, the link-port protocol's
// machine ids and commands, and the USB protocol's raw and virtual packet
// types. Internal to link/ and its tests: the engines, the simulated
// calculator, the cable library's send and the tests' fake calculator all
// speak with these, so a question and its answer cannot drift apart.

#include <array>
#include <cstddef>
#include <cstdint>

namespace calclink {

// What a program file and both protocols call a variable's type.
inline constexpr std::uint8_t kProgram = 0x05;
inline constexpr std::uint8_t kProtectedProgram = 0x06;
// A variable that goes to the archive, in a program file's entry and the
// link port's variable header.
inline constexpr std::uint8_t kArchivedFlag = 0x80;

// The link port (TI-83 Plus, TI-84 Plus, through a SilverLink): a packet is
// machine id, command, 16-bit length (little-endian) and, for the commands
// that carry data, the data and their 16-bit sum.
namespace dbus {

inline constexpr std::size_t kHeaderSize = 4;  // machine id, command, length
// Machine ids: who speaks.
inline constexpr std::uint8_t kComputer = 0x23;    // a computer to a TI-83 Plus / TI-84 Plus
inline constexpr std::uint8_t kCalculator = 0x73;  // a TI-83 Plus / TI-84 Plus to a computer
// Commands.
inline constexpr std::uint8_t kVarHeader = 0x06;
inline constexpr std::uint8_t kClearToSend = 0x09;
inline constexpr std::uint8_t kData = 0x15;
inline constexpr std::uint8_t kSkip = 0x36;
inline constexpr std::uint8_t kCalcId = 0x47;
inline constexpr std::uint8_t kAck = 0x56;
inline constexpr std::uint8_t kChecksumError = 0x5A;
inline constexpr std::uint8_t kReady = 0x68;
inline constexpr std::uint8_t kScreen = 0x6D;
inline constexpr std::uint8_t kRequestId = 0x74;
inline constexpr std::uint8_t kContinue = 0x78;
inline constexpr std::uint8_t kKey = 0x87;
inline constexpr std::uint8_t kEndOfTransmission = 0x92;
inline constexpr std::uint8_t kRequest = 0xA2;
inline constexpr std::uint8_t kChecksumError2 = 0xB4;
inline constexpr std::uint8_t kIndex = 0xB7;
inline constexpr std::uint8_t kRequestToSend = 0xC9;
// A skip's reason, the first byte of its data.
inline constexpr std::uint8_t kSkipExit = 1;
inline constexpr std::uint8_t kSkipSkip = 2;  // a program of that name is archived or locked there
inline constexpr std::uint8_t kSkipMemory = 3;
inline constexpr std::uint8_t kSkipVersion = 4;
// In the length of a ready check's acknowledgement: the calculator is busy.
inline constexpr std::uint16_t kBusy = 0x0100;
// The SilverLink's bulk packet size.
inline constexpr std::uint32_t kCablePacket = 32;

}  // namespace dbus

// The calculators' own USB port (TI-84 Plus, TI-84 Plus CE): raw packets
// (32-bit size, type, payload) carry virtual packets (32-bit size, 16-bit
// type, data), all big-endian.
namespace dusb {

inline constexpr std::size_t kRawHeaderSize = 5;      // size, type
inline constexpr std::size_t kVirtualHeaderSize = 6;  // size, type
// Raw packet types.
inline constexpr std::uint8_t kBufSizeRequest = 1;
inline constexpr std::uint8_t kBufSizeAlloc = 2;
inline constexpr std::uint8_t kVirtualData = 3;
inline constexpr std::uint8_t kVirtualLast = 4;
inline constexpr std::uint8_t kVirtualAck = 5;
// A raw acknowledgement's payload.
inline constexpr std::array<std::uint8_t, 2> kVirtualAckPayload{0xE0, 0x00};
// Virtual packet types.
inline constexpr std::uint16_t kPing = 0x0001;
inline constexpr std::uint16_t kRequestToSend = 0x000B;
inline constexpr std::uint16_t kVarContents = 0x000D;
inline constexpr std::uint16_t kModeSet = 0x0012;
inline constexpr std::uint16_t kDataAck = 0xAA00;
inline constexpr std::uint16_t kDelayAck = 0xBB00;
inline constexpr std::uint16_t kEndOfTransmission = 0xDD00;
inline constexpr std::uint16_t kError = 0xEE00;
// A variable's attributes in a request to send.
inline constexpr std::uint16_t kAttrVarType = 0x0002;
inline constexpr std::uint16_t kAttrArchived = 0x0003;
inline constexpr std::uint16_t kAttrVarVersion = 0x0008;
// The calculator's codes in an error packet.
inline constexpr std::uint16_t kErrorOutOfMemory = 0x000C;
inline constexpr std::uint16_t kErrorNotAtHome = 0x0034;
// The calculators' bulk endpoints' packet size.
inline constexpr std::uint32_t kUsbPacket = 64;

}  // namespace dusb

}  // namespace calclink
