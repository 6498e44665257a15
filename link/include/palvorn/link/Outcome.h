#pragma once
// How a transfer to a calculator ended, and the words the user reads for it:
// shared by the desktop's library-backed sending and the link engines, so
// every way of sending says the same thing. Plain C++, no I/O.

#include <cstdint>
#include <string>

namespace calclink {

// How far a transfer is, in the units the sender counts (about bytes);
// total 0 while it has not said (a program small enough goes in one piece
// and is reported only at the end).
struct Progress {
    std::uint32_t done = 0;
    std::uint32_t total = 0;
};

enum class Failure {
    None,
    Refused,       // the file is not a program file this tool sends (the input's fault)
    Unavailable,   // this build has no link library
    Busy,          // another transfer of this process is under way
    NoCalculator,  // no cable or calculator listed
    NoPermission,  // a calculator listed but this account may not open it
    InUse,         // a calculator listed but another program holds it
    Unsupported,   // a calculator listed that takes no enemies
    NoAnswer,      // the calculator did not answer in time
    NotReady,      // the calculator is busy (a menu or program open)
    OutOfMemory,   // the calculator refused for want of RAM
    Rejected,      // the calculator refused the program otherwise
    Cancelled,
    LinkError,  // the transfer broke off (checksum, packet, cable error)
};

struct Outcome {
    Failure failure = Failure::None;
    // For the user: "Sent NAME.8XP to the TI-84 Plus" on success, else what
    // went wrong and what to do, in our own words.
    std::string message;
    std::string calculator;  // the calculator's name once known, "TI-84 Plus"
};

// What the words of a failure may name.
struct FailureDetails {
    std::string calculator;  // "TI-84 Plus", empty when not known
    std::string variable;    // the program's name on the calculator, "SLIME"
    std::uint32_t size = 0;  // the variable's size in bytes
    // Rejected: the calculator's own error number, 0 when it gave none;
    // LinkError: the sender's error number, shown for a bug report.
    int code = 0;
};

// The outcome of `failure` (not None, Refused, Unavailable, Busy or
// Unsupported, whose words depend on the input or the build) with our
// message for it; the one place these words are written.
Outcome failed(Failure failure, const FailureDetails& details);

// A calculator is connected that takes no enemies, or not the one the user
// named (`calculatorNamed`).
Outcome unsupported(const std::string& calculator, bool calculatorNamed);

// The outcome of a program file sent whole: "Sent NAME.8XP to the TI-84 Plus".
Outcome sent(const std::string& fileName, const std::string& calculator);

// Why a program file is refused, each message starting with the file's
// name as shown: it does not exist or is not a file, is too large, is not
// a program file of the TI-83 Plus family, is damaged, holds other than
// one variable, or holds no program.
enum class Refusal { Missing, NotAFile, TooLarge, NotProgramFile, Damaged, VariableCount, NoProgram };
Outcome refused(Refusal why, const std::string& shownFile, std::uint32_t variables = 0);

// Why a build without the calculator link library cannot send, and what
// sends instead: on Windows (`onWindows`) TI's own program or the web
// edition with the WinUSB driver, elsewhere a separate link program.
std::string unavailableMessage(bool onWindows);

}  // namespace calclink
