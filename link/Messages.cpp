// The user's words for every way a transfer ends; no other file writes them.

#include <palvorn/link/Outcome.h>

namespace calclink {

// Builds the outcome a failed send reports. The name shown in the text falls back to "calculator",
// but the Outcome keeps `d.calculator` as given, even if it is empty. Every listed failure keeps
// its own kind through `with`. Any other kind, including None, Busy, Refused or Unsupported,
// becomes LinkError and shows `d.code` as its link error number.
Outcome failed(Failure failure, const FailureDetails& d)
{
    const std::string calc = d.calculator.empty() ? "calculator" : d.calculator;
    // The only place where a failure keeps the kind it was called with. The default branch builds
    // its Outcome itself, so that kind is not kept there.
    const auto with = [&d, failure](std::string message) { return Outcome{failure, std::move(message), d.calculator}; };
    switch (failure) {
    case Failure::NoCalculator:
        return with(
            "No calculator found. Connect the cable, turn the calculator on at the home screen, and try again.");
    case Failure::NoPermission:
        return with("A " + calc +
                    " is connected, but this account may not use it. The package libticables2-8 installs the "
                    "permission rule; unplug and replug the cable, and log in at the machine itself.");
    case Failure::InUse:
        return with("The " + calc + " is in use by another program (a link program?); close it and try again.");
    case Failure::NoAnswer:
        return with("The calculator did not answer.");
    case Failure::NotReady:
        return with("The calculator is busy. Leave any menu or program, go to the home screen, and try again.");
    case Failure::OutOfMemory:
        // Uses the variable's name and byte count as the caller gave them. In Send.cpp these are
        // the entry's name and size.
        return with("The calculator does not have enough free RAM for " + d.variable + " (" + std::to_string(d.size) +
                    " bytes).");
    // A nonzero code is the calculator's own error number. For example, failureFor turns library
    // code 310 into 10. Code 0 means no number is known: a version or rejection error, or a
    // link-port skip. It gets advice about a program already on the calculator instead.
    case Failure::Rejected:
        if (d.code != 0)
            return with("The calculator refused " + d.variable + " (its error " + std::to_string(d.code) + ").");
        return with("The calculator refused " + d.variable +
                    ". A locked or archived program of that name may be in the way: delete or unarchive it and "
                    "try again.");
    case Failure::Cancelled:
        return with("Sending was cancelled.");
    // Reached by every kind not listed above. The returned failure is always LinkError, whatever
    // was passed in.
    default:
        return Outcome{Failure::LinkError,
                       "The transfer to the " + calc + " failed (link error " + std::to_string(d.code) +
                           "). Check the cable, turn the calculator on at the home screen, and try again.",
                       d.calculator};
    }
}

// `calculatorNamed` chooses the hint. It is the calculator `--calc` named when the user gave one,
// otherwise the three supported models.
Outcome unsupported(const std::string& calculator, bool calculatorNamed)
{
    return {Failure::Unsupported,
            "A " + calculator + " is connected, but it is not the calculator to send to: enemies go to " +
                (calculatorNamed ? "the calculator --calc names." : "a TI-83 Plus, TI-84 Plus or TI-84 Plus CE."),
            calculator};
}

Outcome sent(const std::string& fileName, const std::string& calculator)
{
    return {Failure::None, "Sent " + fileName + " to the " + calculator, calculator};
}

// `variables` appears only in the VariableCount message. Every refusal carries an empty calculator
// name.
Outcome refused(Refusal why, const std::string& shown, std::uint32_t variables)
{
    // Built once because TooLarge and NotProgramFile share it. TooLarge adds ": too large".
    const std::string notProgramFile = shown + ": is not a TI-83 Plus / TI-84 Plus program file (.8XP)";
    switch (why) {
    case Refusal::Missing:
        return {Failure::Refused, shown + ": no such file", {}};
    case Refusal::NotAFile:
        return {Failure::Refused, shown + ": is not a file", {}};
    case Refusal::TooLarge:
        return {Failure::Refused, notProgramFile + ": too large", {}};
    case Refusal::NotProgramFile:
        return {Failure::Refused, notProgramFile, {}};
    case Refusal::Damaged:
        return {Failure::Refused, shown + ": is damaged (its checksum does not match)", {}};
    case Refusal::VariableCount:
        return {Failure::Refused,
                shown + ": holds " + std::to_string(variables) + " variables; an enemy's program file holds one",
                {}};
    case Refusal::NoProgram:
        // NoProgram breaks out to the message after the switch. So does any value no case names.
        break;
    }
    return {Failure::Refused, shown + ": holds no program", {}};
}

std::string unavailableMessage(bool onWindows)
{
    // The Windows build has no link library at all, so even a calculator on
    // the WinUSB driver is reached only by the page, never by this program.
    if (onWindows)
        return "This program cannot send to a calculator on Windows. Send NAME.8XP with TI Connect CE, TI's "
               "program, or from the web edition in Chrome or Edge once an administrator has installed the WinUSB "
               "driver for the calculator.";
    return "Sending to a calculator is not available in this build: it was made without the calculator link "
           "library (libticalcs2). Send NAME.8XP with a separate link program.";
}

}  // namespace calclink
