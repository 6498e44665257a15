/*
 * Shared helpers for the subcommands: building messages, refusing on standard error, parsing
 * arguments, reading bounded whole numbers and reading the enemy file argument. Every refuse
 * overload ends in the std::string one, which prints "program: what: message" and returns
 * kRefused. numberOption reads a parser that parseArguments has already filled, so parseArguments
 * must run first.
 */
#include "Subcommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <palvorn/core/EnemyReader.h>

namespace cli {

void say(std::FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
}

// Sums the part sizes first so the string is reserved once; {"a", "bc"} reserves 3 before
// appending.
std::string joined(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    std::string result;
    result.reserve(size);
    for (const std::string_view part : parts)
        result += part;
    return result;
}

std::string inQuotes(std::string_view text)
{
    return joined({"\"", text, "\""});
}

int refuse(const std::string& what, const std::string& message)
{
    say(stderr, joined({kProgram, ": ", what, ": ", message}));
    return kRefused;
}

int refuse(const QString& what, const std::string& message)
{
    return refuse(what.toLocal8Bit().toStdString(), message);
}

int refuse(const char* what, const std::string& message)
{
    return refuse(std::string(what), message);
}

// Strips every leading dash, so "--colour" and "-colour" both give "colour"; the bytes are read as
// Latin-1.
QString optionName(std::string_view option)
{
    while (option.starts_with('-'))
        option.remove_prefix(1);
    return QString::fromLatin1(option.data(), static_cast<qsizetype>(option.size()));
}

namespace {

// An argument's option name: its dashes and any "=VALUE" dropped.
QString nameOfArgument(const QString& arg)
{
    const QString name = arg.section(QLatin1Char('='), 0, 0);
    return name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
}

// The argument as given, up to its "=": "--colour" for "--colour=red".
QString spelled(const QString& arg)
{
    return arg.section(QLatin1Char('='), 0, 0);
}

}  // namespace

std::optional<int> parseArguments(QCommandLineParser& parser, const Subcommand& command, const QStringList& args)
{
    // Single-dash words are options too, as a whole: "-x" is the option x.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QList<QCommandLineOption> options = command.options();
    parser.addOptions(options);
    // The word goes first because QCommandLineParser takes the first element as the program name;
    // a successful parse refuses nothing.
    if (parser.parse(QStringList{QString::fromLatin1(command.word)} + args))
        return std::nullopt;
    const QString notAnOption = QStringLiteral("is not an option of %1 (see --help)").arg(command.word);
    const QStringList unknown = parser.unknownOptionNames();
    // Finds the argument behind a failed parse so that the refusal can name it as spelled: checks
    // each dashed argument before "--" and skips a lone "-" and positional words.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() < 2)
            continue;
        if (unknown.contains(nameOfArgument(arg)))
            return refuse(spelled(arg), notAnOption.toStdString());
        // A value given to an option that takes none: not an option by that spelling.
        const bool hasValue = arg.contains(QLatin1Char('='));
        // With "--x=1", the argument is refused when no option named x has a value name.
        if (hasValue && std::none_of(options.begin(), options.end(), [&](const auto& option) {
                return option.names().contains(nameOfArgument(arg)) && !option.valueName().isEmpty();
            }))
            return refuse(spelled(arg), notAnOption.toStdString());
    }
    // What remains is an option that takes a value given last without one.
    return refuse(args.isEmpty() ? QString::fromLatin1(command.word) : spelled(args.last()), "needs a value");
}

std::optional<int> wholeNumber(const QString& text, int digits, palvorn::SliderRange range)
{
    // Checked before toInt: with digits 3, "0042" fails on length, and "-5" or " 5" fails the
    // digit check.
    if (text.isEmpty() || text.size() > digits ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    const int number = text.toInt();
    // Both bounds are inclusive: with range 1 to 255, "255" is taken and "256" is refused.
    if (number < range.minimum || number > range.maximum)
        return std::nullopt;
    return number;
}

std::optional<int> numberOption(const QCommandLineParser& parser, const QString& option, int digits,
                                palvorn::SliderRange range, int& value)
{
    // An absent option leaves value untouched and is no refusal, so the caller's default stays.
    if (!parser.isSet(option))
        return std::nullopt;
    const QString text = parser.value(option);
    if (const std::optional<int> number = wholeNumber(text, digits, range)) {
        value = *number;
        return std::nullopt;
    }
    return refuse(QStringLiteral("--") + option, "takes a whole number from " + std::to_string(range.minimum) + " to " +
                                                     std::to_string(range.maximum) + "; \"" + text.toStdString() +
                                                     "\" is not one");
}

int readEnemyArgument(const QString& path, palvorn::Enemy& enemy)
{
    // Both error kinds become refusals naming the path as given, one with what() and one with
    // reason(); any other exception propagates.
    try {
        enemy = palvorn::readEnemyFile(std::filesystem::path(path.toStdU16String()));
        return kDone;
    } catch (const palvorn::ReadError& e) {
        return refuse(path, e.what());
    } catch (const palvorn::EnemyFileError& e) {
        return refuse(path, e.reason());
    }
}

}  // namespace cli
