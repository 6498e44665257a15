/*
 * Gives each value-line field its name and slider range. Fields under kSettingFields come from the
 * kValueFields table; the rest are sprite fields, two per pose. Both functions check the field
 * first, so an index outside 0..kValueLineFields-1 throws std::out_of_range.
 */
#include <palvorn/core/ValueLine.h>

#include <stdexcept>

namespace palvorn {

namespace {

void checkField(int field)
{
    if (field < 0 || field >= kValueLineFields)
        throw std::out_of_range("value field " + std::to_string(field) + " is outside 0.." +
                                std::to_string(kValueLineFields - 1));
}

std::string capitalised(std::string_view word)
{
    std::string out(word);
    // Only an ASCII lowercase first letter is raised; an empty word stays empty.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace

std::string valueName(int field)
{
    checkField(field);
    if (field < kSettingFields)
        return std::string(kValueFields[static_cast<std::size_t>(field)].name);
    const int spriteField = field - kSettingFields;
    // Even fields are heights, odd ones bytes per row. For example, kSettingFields+3 gives
    // spriteField 3, pose 1, odd: "High attack sprite bytes per row".
    return capitalised(poseWord(spriteField / 2)) + (spriteField % 2 == 0 ? " sprite height" : " sprite bytes per row");
}

SliderRange valueRange(int field)
{
    checkField(field);
    if (field < kSettingFields)
        return kValueFields[static_cast<std::size_t>(field)].range;
    return {1, kSizeLimit};  // a sprite of no rows or bytes is missing
}

}  // namespace palvorn
