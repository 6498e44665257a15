#pragma once
// The steps of the build chain between NAME.asm and NAME.8XP that are not
// pasmo's: the copy of the source pasmo assembles, and the checks before the
// binary is wrapped into a calculator program. palvorn-8xp and the web
// page's build chain both take them from here. Plain C++.

#include <cstddef>
#include <string>
#include <string_view>

namespace buildsteps {

// pasmo's dialect of the enemy source: "db" instead of ".db", no ".end" (its
// END line ends the source). The ".end" line becomes empty rather than
// vanishing, so that line numbers in pasmo's messages are those of the
// source. Line ends lose their carriage returns.
std::string pasmoCopy(std::string_view source);

// Why an enemy named `name` cannot be wrapped: it gives no calculator
// program name (calculatorName); empty when it can.
std::string nameError(const std::string& name);
// Why a body of bodySize bytes read from `input` (named in the message)
// cannot be wrapped: more than one program holds; empty when it can.
std::string bodyError(std::size_t bodySize, const std::string& input);

}  // namespace buildsteps
