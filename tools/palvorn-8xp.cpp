// palvorn-8xp NAME INPUT OUTPUT: wraps the raw binary INPUT, as assembled from
// NAME.asm, into the calculator program file OUTPUT (TI-83 Plus family, .8XP),
// whose program variable is named after NAME.
// palvorn-8xp --pasmo SOURCE COPY: writes the copy of the enemy source SOURCE
// that pasmo reads (see pasmoCopy); the build scripts assemble that copy.
//
// Arguments are UTF-8 (on Windows they are taken from the wide command line),
// so paths with any letters work.
//
// Variable name: palvorn::calculatorName (palvorn/core/Rules.h), the same rule the
// program applies to the name field; a name it refuses is refused here. The
// file itself is written by programfile::write (ProgramWriter.h).

#include <palvorn/core/Rules.h>
#include "BuildSteps.h"
#include "ProgramWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Reads the whole file, or gives the reason it cannot.
std::optional<std::vector<std::uint8_t>> readAll(const std::string& utf8Path, std::string& reason)
{
    const std::filesystem::path path = fsPath(utf8Path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        reason = ec ? ec.message() : std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = errno ? std::strerror(errno) : "cannot open";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        reason = "read error";
        return std::nullopt;
    }
    return bytes;
}

int fail(const std::string& message)
{
    std::cerr << "palvorn-8xp: " << message << '\n';
    return 1;
}

int writePasmoCopy(const std::string& source, const std::string& copy)
{
    std::string reason;
    const auto text = readAll(source, reason);
    if (!text)
        return fail("cannot read " + source + ": " + reason);
    const std::string adapted = buildsteps::pasmoCopy(std::string(text->begin(), text->end()));
    std::ofstream out(fsPath(copy), std::ios::binary | std::ios::trunc);
    out << adapted;
    out.close();
    if (!out)
        return fail("cannot write " + copy);
    return 0;
}

int run(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "--pasmo")
        return writePasmoCopy(args[1], args[2]);
    if (args.size() != 3) {
        std::cerr << "usage: palvorn-8xp NAME INPUT.bin OUTPUT.8xp\n"
                     "Wraps the assembled program INPUT.bin into the calculator program file OUTPUT.8xp.\n"
                     "       palvorn-8xp --pasmo SOURCE.asm COPY.asm\n"
                     "Writes the copy of the enemy source SOURCE.asm that pasmo assembles.\n";
        return 2;
    }
    const std::string& name = args[0];
    const std::string& input = args[1];
    const std::string& output = args[2];

    if (const std::string error = buildsteps::nameError(name); !error.empty())
        return fail(error);

    std::string reason;
    const auto body = readAll(input, reason);
    if (!body)
        return fail("cannot read " + input + ": " + reason);
    if (const std::string error = buildsteps::bodyError(body->size(), input); !error.empty())
        return fail(error);

    if (reason = programfile::write(output, *palvorn::calculatorName(name), *body); !reason.empty())
        return fail("cannot write " + output + ": " + reason);
    return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(utf8.begin(), utf8.end());
    }
    return run(args);
}
#else
int main(int argc, char* argv[])
{
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
