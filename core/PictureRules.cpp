/*
 * Phrases the notes and choices around converting a grey picture to a sprite. This covers the text
 * for pictures that are too large, the conversion to start with, and whether a picture holds pure
 * black. It also counts marked pixels left clear and notes sprites with nothing set. filled puts
 * numbered arguments into the note templates.
 */
#include <palvorn/core/PictureRules.h>

#include <palvorn/core/Auto.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string_view>

namespace palvorn {

namespace {

// The template with %N replaced by args[N - 1].
std::string filled(std::string_view pattern, std::initializer_list<std::string> args)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a single digit after % is read, and at the last character n is 0, so a trailing %
        // is copied as it is. With {"5"}, "%1 px" becomes "5 px", while "%3" stays unchanged.
        const std::size_t n = i + 1 < pattern.size() ? std::size_t(pattern[i + 1] - '0') : 0;
        if (pattern[i] == '%' && n >= 1 && n <= args.size()) {
            out += *(args.begin() + (n - 1));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::string tooLargeText(const std::string& subject, bool fromFile, std::int64_t width, std::int64_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string is = fromFile ? " holds a picture of " : " is ";
    // Either side over Sprite::kMaxSide gets the per-side message; otherwise the square picture
    // limit is named.
    if (width > Sprite::kMaxSide || height > Sprite::kMaxSide)
        return subject + is + size + " pixels, longer than the limit of " + std::to_string(Sprite::kMaxSide) +
               " pixels a side.";
    const std::string side = std::to_string(kMaxPictureSide);
    return subject + is + size + " pixels, larger than the limit of " + side + " x " + side + ".";
}

StartingConversion startingConversion(bool anyPureBlack, bool anyDark, const char* lossyFormat)
{
    // A picture that is not lossy and holds pure black, or nothing dark, keeps the default
    // conversion with no note. Any other picture starts at the threshold with full scale. A lossy
    // picture with pure black gets a note naming the format; the rest get the no-pure-black note.
    if (!lossyFormat && (anyPureBlack || !anyDark))
        return {};
    return {{ConvertMode::Threshold, kDefaultThreshold, kMaxScale},
            lossyFormat && anyPureBlack ? filled(kLossyThresholdNote, {lossyFormat, std::to_string(kDefaultThreshold)})
                                        : noPureBlackNote(kDefaultThreshold)};
}

Conversion startingConversionOf(const GreyPicture& picture)
{
    // A plain two-tone picture keeps the default; any other picture starts in Auto mode at the
    // largest scale fitScaleFor allows, or at kMinScale when none fits.
    if (plainTwoTone(picture))
        return {};
    Conversion start{ConvertMode::Auto, kDefaultThreshold, kMaxScale};
    start.scale = fitScaleFor(picture, start).value_or(kMinScale);
    return start;
}

std::string noPureBlackNote(int threshold)
{
    return filled(kThresholdNote, {std::to_string(threshold)});
}

bool anyPureBlack(const GreyPicture& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint16_t* row = picture.row(y);
        if (std::find(row, row + picture.width(), GreyPicture::kBlack) != row + picture.width())
            return true;
    }
    return false;
}

void checkMarked(const Sprite& sprite, const Sprite& marked)
{
    if (!marked.isEmpty() && (marked.width() != sprite.width() || marked.height() != sprite.height()))
        throw std::invalid_argument("marked mask " + std::to_string(marked.width()) + " x " +
                                    std::to_string(marked.height()) + " does not match the sprite " +
                                    std::to_string(sprite.width()) + " x " + std::to_string(sprite.height()));
}

int markedClearCount(const Sprite& sprite, const Sprite& marked)
{
    checkMarked(sprite, marked);
    if (marked.isEmpty())
        return 0;
    // The padding bits past the right edge are clear in both, so whole bytes count.
    int count = 0;
    for (int y = 0; y < sprite.height(); ++y) {
        const std::uint8_t* set = sprite.row(y);
        const std::uint8_t* mark = marked.row(y);
        for (int i = 0; i < sprite.bytesPerRow(); ++i)
            count += std::popcount(static_cast<std::uint8_t>(mark[i] & ~set[i]));
    }
    return count;
}

bool anySet(const Sprite& sprite)
{
    for (int y = 0; y < sprite.height(); ++y) {
        const std::uint8_t* row = sprite.row(y);
        if (std::any_of(row, row + sprite.bytesPerRow(), [](std::uint8_t b) { return b != 0; }))
            return true;
    }
    return false;
}

std::string pictureNoteText(const Sprite& sprite, int darkClear)
{
    if (sprite.isEmpty())
        return {};
    std::string note;
    if (darkClear == 1)
        note = kDarkClearOne;
    else if (darkClear > 1)
        note = filled(kDarkClearMany, {std::to_string(darkClear)});
    if (!anySet(sprite))
        note += (note.empty() ? "" : " ") + std::string(kNoSetPixel);
    return note;
}

}  // namespace palvorn
