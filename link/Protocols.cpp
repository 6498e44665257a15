// Telling TI's USB devices apart, making their engines, and reading the
// variable out of a program file's bytes.

#include <palvorn/link/Protocols.h>

#include "Codes.h"
#include "Engines.h"

#include <algorithm>

namespace calclink {

namespace {

// USB vendor and product IDs that identifyUsbDevice matches. Every other ID pair yields nullopt.
constexpr std::uint16_t kVendorTI = 0x0451;
constexpr std::uint16_t kSilverLink = 0xE001;
constexpr std::uint16_t kTI84Plus = 0xE003;
constexpr std::uint16_t kTI84PlusFamily = 0xE008;  // Silver Edition, C Silver Edition, CE and their kin

// Little-endian: byte `at` is low, `at + 1` is high. The caller must keep both inside the span.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

Identified usb(Protocol protocol, const char* calculator)
{
    return {protocol, calculator};
}
// A TI device that is recognised but gets no protocol. Only its name is reported.
Identified other(const char* calculator)
{
    return {std::nullopt, calculator};
}

}  // namespace

// Three results. nullopt means not a device of interest, a protocol means one that can be sent to,
// and an Identified without a protocol names the model to report.
std::optional<Identified> identifyUsbDevice(std::uint16_t vendorId, std::uint16_t productId, std::string_view name,
                                            std::uint16_t release)
{
    if (vendorId != kVendorTI)
        return std::nullopt;
    if (productId == kSilverLink)
        return Identified{Protocol::SilverLink, "TI-83 Plus / TI-84 Plus"};
    if (productId == kTI84Plus) {
        // Product 0xE003 is a TI-84 Plus when it is named so, or when it has no such name and
        // release is at most 0x0110. An empty name with release 0x0100 gives Usb84Plus. A name of
        // "TI-82 Advanced" never does, whatever its release.
        if (name == "TI-84 Plus" || (name != "TI-82 Advanced" && release <= 0x0110))
            return usb(Protocol::Usb84Plus, "TI-84 Plus");
        return other(name == "TI-82 Advanced" || release == 0x0190 ? "TI-82 Advanced" : "calculator");
    }
    if (productId != kTI84PlusFamily)
        return std::nullopt;
    if (name == "TI-84 Plus Silver Edition")
        return usb(Protocol::Usb84Plus, "TI-84 Plus");
    if (name == "TI-84 Plus CE")
        return usb(Protocol::Usb84PlusCE, "TI-84 Plus CE");
    for (const char* known : {"TI-84 Plus C Silver Edition", "TI-83 Premium CE", "TI-84 Plus T"})
        if (name == known)
            return other(known);
    // No name it knows: the release number, as the models have shipped.
    if (release <= 0x0110)
        return usb(Protocol::Usb84Plus, "TI-84 Plus");
    if (release == 0x0220)
        return usb(Protocol::Usb84PlusCE, "TI-84 Plus CE");
    if (release == 0x0120)
        return other("TI-84 Plus C Silver Edition");
    return other(release == 0x0260 ? "TI-83 Premium CE" : "calculator");
}

// SilverLink, and any value no case names, gets the link-port engine with a cable reset first.
std::unique_ptr<Engine> makeEngine(Protocol protocol, EngineSettings settings)
{
    switch (protocol) {
    case Protocol::Usb84Plus:
        return makeDusbEngine(false, std::move(settings));
    case Protocol::Usb84PlusCE:
        return makeDusbEngine(true, std::move(settings));
    case Protocol::SilverLink:
        break;
    }
    return makeDbusEngine(true, std::move(settings));
}

// Signature, comment, the entries' size, the entries, their 16-bit sum. An
// entry: its header's length (11, or 13 with version and flag), the data's
// length, type, name (8 bytes, NUL padded), [version, flag], the data's
// length again, the data.
ProgramRead readProgramFile(std::span<const std::uint8_t> file, const std::string& shown)
{
    // 55 bytes: 8 plus 3 of signature, 42 of comment, and 2 giving the entries' size, which is
    // read at offset 53.
    constexpr std::size_t kHeader = 8 + 3 + 42 + 2;
    static constexpr std::uint8_t kSignature[] = {'*', '*', 'T', 'I', '8', '3', 'F', '*', 0x1A, 0x0A, 0x00};
    if (file.size() > kMaxProgramFile)
        return {std::nullopt, refused(Refusal::TooLarge, shown)};
    if (file.size() < kHeader + 2 || !std::equal(std::begin(kSignature), std::end(kSignature), file.begin()))
        return {std::nullopt, refused(Refusal::NotProgramFile, shown)};
    const std::size_t sectionSize = le16(file, kHeader - 2);
    // The file must end exactly after the entries and their 2-byte sum. Trailing or missing bytes
    // are refused.
    if (kHeader + sectionSize + 2 != file.size())
        return {std::nullopt, refused(Refusal::NotProgramFile, shown)};
    const std::span<const std::uint8_t> section = file.subspan(kHeader, sectionSize);
    // The sum wraps at 16 bits. For example, 300 bytes of 0xFF add up to 76500, which is stored as
    // 10964.
    std::uint16_t sum = 0;
    for (const std::uint8_t b : section)
        sum = static_cast<std::uint16_t>(sum + b);
    if (sum != le16(file, kHeader + sectionSize))
        return {std::nullopt, refused(Refusal::Damaged, shown)};

    std::optional<Variable> first;
    std::uint32_t count = 0;
    // Walks every entry, not just the first, so that `count` is true. Only the first entry is
    // kept.
    for (std::size_t at = 0; at < section.size(); ++count) {
        if (section.size() - at < 2)
            return {std::nullopt, refused(Refusal::NotProgramFile, shown)};
        const std::size_t headerLength = le16(section, at);
        // Room is checked for the length word, the header and the repeated data length before any
        // of them is read.
        if ((headerLength != 11 && headerLength != 13) || section.size() - at < 2 + headerLength + 2)
            return {std::nullopt, refused(Refusal::NotProgramFile, shown)};
        const std::span<const std::uint8_t> header = section.subspan(at + 2, headerLength);
        const std::size_t dataLength = le16(header, 0);
        const std::size_t dataAt = at + 2 + headerLength + 2;
        if (le16(section, at + 2 + headerLength) != dataLength || section.size() - dataAt < dataLength)
            return {std::nullopt, refused(Refusal::NotProgramFile, shown)};
        if (!first) {
            Variable v;
            v.type = header[2];
            const auto name = header.subspan(3, 8);
            // The name ends at its first NUL. Eight bytes with no NUL give all 8.
            v.name.assign(name.begin(), std::find(name.begin(), name.end(), std::uint8_t{0}));
            // Only the 13-byte header has a version and flag. With 11 bytes they keep Variable's
            // defaults.
            if (headerLength == 13) {
                v.version = header[11];
                v.archived = (header[12] & kArchivedFlag) != 0;
            }
            v.data.assign(section.begin() + static_cast<std::ptrdiff_t>(dataAt),
                          section.begin() + static_cast<std::ptrdiff_t>(dataAt + dataLength));
            first = std::move(v);
        }
        // For example, an entry at 0 with a 13-byte header and 100 data bytes has its data at 17.
        // The next entry starts at 117.
        at = dataAt + dataLength;
    }
    // An empty entries section gives count 0, and the file is refused as holding 0 variables.
    if (count != 1)
        return {std::nullopt, refused(Refusal::VariableCount, shown, count)};
    if (first->type != kProgram && first->type != kProtectedProgram)
        return {std::nullopt, refused(Refusal::NoProgram, shown)};
    return {std::move(first), {}};
}

}  // namespace calclink
