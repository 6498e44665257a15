#pragma once
// Which engine speaks to a USB device, made ready to send; and the variable
// a program file's bytes hold.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <palvorn/link/Engine.h>

namespace calclink {

enum class Protocol {
    Usb84Plus,    // TI-84 Plus and Silver Edition on their own USB port
    Usb84PlusCE,  // TI-84 Plus CE on its own USB port
    SilverLink,   // a TI-83 Plus or TI-84 Plus on its link port, through a SilverLink
};

// What a USB device is: a calculator with the protocol to use, or one that
// takes no enemies (no protocol; `calculator` names it).
struct Identified {
    std::optional<Protocol> protocol;
    std::string calculator;  // "TI-84 Plus"; "TI-83 Plus / TI-84 Plus" behind a SilverLink
};

// The device with these USB ids, product name and release number (its
// bcdDevice, which tells the models apart when the name is missing), or
// nullopt for a device that is no calculator or cable of TI's.
std::optional<Identified> identifyUsbDevice(std::uint16_t vendorId, std::uint16_t productId,
                                            std::string_view productName, std::uint16_t release);

// An engine of `protocol` for the calculator named in `settings`.
std::unique_ptr<Engine> makeEngine(Protocol protocol, EngineSettings settings);

// The one program variable in the bytes of a program file (.8XP) shown to
// the user as `shownFile`; or why it is refused (Outcome with Refused).
struct ProgramRead {
    std::optional<Variable> variable;
    Outcome refusal;
};
ProgramRead readProgramFile(std::span<const std::uint8_t> file, const std::string& shownFile);

// The largest program file taken: a few dozen bytes of header around at
// most 64 KiB. A caller reads no more than this (plus one, to tell).
inline constexpr std::size_t kMaxProgramFile = 0x10000 + 0x100;

}  // namespace calclink
