/*
 * Holds the game's rules for an enemy. It places the normal sprite at the screen's bottom-right
 * and checks that the placement fits in bytes. It reads numeric fields, works out the HP step,
 * builds a calculator name and decides which name characters are allowed. It also looks up items
 * by text and describes how a shown sprite gets cut off by the screen.
 */
#include <palvorn/core/Rules.h>

#include <algorithm>
#include <cmath>

#include <palvorn/core/Enemy.h>

namespace palvorn {

Placement placementOf(const Sprite& normal)
{
    Placement p;
    // The sprite's bottom and right edges sit on the screen's; robotTo lies kRobotToOffset left of
    // robotX.
    p.robotY = kScreenHeight - normal.height();
    p.robotX = kScreenWidth - normal.width();
    p.robotTo = p.robotX - kRobotToOffset;
    return p;
}

Placement placementFor(const Sprite& shown, const Sprite& normal)
{
    // The normal pose decides the place whenever it has a sprite; otherwise the shown sprite does.
    return placementOf(normal.isEmpty() ? shown : normal);
}

bool placementFits(const Placement& p)
{
    // Each of the three values must fit a byte, since they are written as bytes.
    for (const int value : {p.robotY, p.robotX, p.robotTo})
        if (value < kByteMin || value > kByteMax)
            return false;
    return true;
}

int fieldValue(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        // A sign, a space or any other non-digit gives 0, as does a value past 32767: "40000"
        // reads as 0, and the empty string reads as 0 too.
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > 32767)
            return 0;
    }
    return value;
}

std::string byteCount(int bytes)
{
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

int hpIncrement(int maxHP, int minHP)
{
    if (maxHP < 1 || minHP < 1)
        return 0;
    // The step across nine increments: max 100 and min 10 give 90 / 9 = 10, while max 15 and min
    // 10 give 5 / 9, which rounds to 1. The result is negative when max is below min.
    return static_cast<int>(std::lround((maxHP - minHP) / 9.0));
}

std::optional<std::string> calculatorName(std::string_view name)
{
    std::string result;
    for (const char c : name) {
        // Lowercase is raised and characters other than letters and digits are dropped, up to
        // kNameLength kept. "r2-d2" becomes R2D2 when kNameLength is at least 4, while "9lives"
        // gives nothing because the result must start with a letter.
        if (result.size() == static_cast<std::size_t>(kNameLength))
            break;
        if (c >= 'a' && c <= 'z')
            result += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            result += c;
    }
    if (result.empty() || !(result[0] >= 'A' && result[0] <= 'Z'))
        return std::nullopt;
    return result;
}

bool nameCharAllowed(char c, bool windowsFileNames)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '/' || c == '\\' || c == '"')
        return false;
    if (windowsFileNames) {
        for (const char refused : std::string_view(":*?<>|%"))
            if (c == refused)
                return false;
    }
    return true;
}

bool nameAllowed(std::string_view name, bool windowsFileNames)
{
    // An empty name passes this check.
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return false;
    for (const char c : name)
        if (!nameCharAllowed(c, windowsFileNames))
            return false;
    return true;
}

int itemFromText(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Surrounding spaces are trimmed, then the text is compared case-insensitively; the result is
    // the zero-based index into kItems, or -1.
    text = first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(' ') - first + 1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t position = 0; position < kItems.size(); ++position) {
        const std::string_view item = kItems[position];
        if (item.size() == text.size() &&
            std::equal(item.begin(), item.end(), text.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return static_cast<int>(position);
    }
    return -1;
}

namespace {

std::string pastEdge(int pixels, const char* edge)
{
    return (pixels == 1 ? std::string("1 pixel") : std::to_string(pixels) + " pixels") + " past the " + edge + " edge";
}

}  // namespace

std::string screenNoteText(const Sprite& shown, const Sprite& normal)
{
    if (shown.isEmpty())
        return {};
    const Placement at = placementFor(shown, normal);
    std::string parts;
    const auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    // Width is checked before the edges, so a sprite wider than the screen reports only that. A
    // shown sprite 30 wide placed by a normal sprite 20 wide runs 10 pixels past the right edge.
    if (shown.width() > kScreenWidth)
        add("wider than the " + std::to_string(kScreenWidth) + "-pixel screen");
    else if (at.robotX < 0)
        add(pastEdge(-at.robotX, "left"));
    else if (at.robotX + shown.width() > kScreenWidth)
        add(pastEdge(at.robotX + shown.width() - kScreenWidth, "right"));
    if (shown.height() > kScreenHeight)
        add("taller than the " + std::to_string(kScreenHeight) + "-pixel screen");
    else if (at.robotY < 0)
        add(pastEdge(-at.robotY, "top"));
    else if (at.robotY + shown.height() > kScreenHeight)
        add(pastEdge(at.robotY + shown.height() - kScreenHeight, "bottom"));
    return parts.empty() ? std::string() : "Cut off: " + parts + ".";
}

}  // namespace palvorn
