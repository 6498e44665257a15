/*
 * Builds the copy of enemy source that pasmo assembles, and gives the refusal messages checked
 * before a binary is wrapped into a calculator program. pasmoCopy rewrites the text one line at a
 * time, so each line keeps its place. nameError and bodyError return an empty string when the
 * input passes.
 */
#include "BuildSteps.h"

#include <palvorn/core/Rules.h>

#include "ProgramWriter.h"

namespace buildsteps {

std::string pasmoCopy(std::string_view source)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    std::string out;
    const std::string text(source);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool newline = end != std::string::npos;
        if (!newline)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // The carriage return goes before matching, so ".end\r" still counts as a bare ".end".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t i = 0;
        while (i < line.size() && space(line[i]))
            ++i;
        const auto word = [&](std::size_t at, const char* w) {
            for (std::size_t k = 0; w[k]; ++k)
                if (at + k >= line.size() || lower(line[at + k]) != w[k])
                    return false;
            return true;
        };
        // Matching ignores case and needs a following space: "  .DB 1" becomes "  db 1", while
        // ".db" alone at the end of a line stays.
        if (word(i, ".db") && i + 3 < line.size() && space(line[i + 3])) {
            line.replace(i, 3, "db");
        } else if (word(i, ".end")) {
            std::size_t j = i + 4;
            while (j < line.size() && space(line[j]))
                ++j;
            // Only ".end" with nothing but spaces after it is emptied, so ".endm" is kept.
            if (j == line.size())
                line.clear();
        }
        out += line;
        if (newline)
            out += '\n';
        // A text ending in '\n' stops here without adding an extra empty line.
        start = end + 1;
    }
    return out;
}

std::string nameError(const std::string& name)
{
    if (palvorn::calculatorName(name))
        return {};
    return "\"" + name +
           "\" gives no valid calculator program name: after dropping all but letters and "
           "digits it must start with a letter";
}

std::string bodyError(std::size_t bodySize, const std::string& input)
{
    if (bodySize <= programfile::kMaxBody)
        return {};
    return input + " holds " + std::to_string(bodySize) + " bytes; a calculator program holds at most " +
           std::to_string(programfile::kMaxBody);
}

}  // namespace buildsteps
