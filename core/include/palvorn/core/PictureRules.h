#pragma once
// The rules of taking a picture that hold whatever decoded it: its bound,
// the conversion it starts with, and the notes and messages the user reads
// about it. The desktop's decoders and the web page's both follow them.
// Plain C++.

#include <cstdint>
#include <string>

#include "Convert.h"

namespace palvorn {

// Pictures up to this many pixels are taken (4096 × 4096), with no side
// longer than a sprite's (Sprite::kMaxSide): a 32767 × 1 strip is taken,
// 4097 × 4096 is not.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(kMaxPictureSide) * kMaxPictureSide;

// Whether a width × height picture (both at least 1) is within the bound.
constexpr bool pictureWithinBound(std::int64_t width, std::int64_t height)
{
    return width <= Sprite::kMaxSide && height <= Sprite::kMaxSide && width * height <= kMaxPicturePixels;
}

// Why a picture over the bound is refused: "SUBJECT holds a picture of W x
// H pixels, larger than the limit of 4096 x 4096." for a file (fromFile),
// "SUBJECT is W x H pixels, ..." for a picture without one; a side over
// Sprite::kMaxSide is named as such.
std::string tooLargeText(const std::string& subject, bool fromFile, std::int64_t width, std::int64_t height);

// The note templates; %1 (and %2) are filled in by the functions below.
inline constexpr char kThresholdNote[] = "No pure black: Threshold %1 %";
inline constexpr char kLossyThresholdNote[] = "%1 picture: Threshold %2 %";
inline constexpr char kDarkClearOne[] = "1 dark pixel will be clear.";
inline constexpr char kDarkClearMany[] = "%1 dark pixels will be clear.";
inline constexpr char kNoSetPixel[] = "No pixel is pure black: this sprite will be blank.";

// The conversion a picture starts with, and why (empty for Exact black):
//  - Exact black for a picture with a pure black pixel (anyPureBlack), or
//    with no dark pixel at all (anyDark false);
//  - Threshold at kDefaultThreshold for a lossy picture (lossyFormat names
//    it, "JPEG" or "WebP": its black is rarely pure), with
//    kLossyThresholdNote when it has pure black, and for a picture with dark
//    pixels but no pure black one, with kThresholdNote.
struct StartingConversion {
    Conversion conversion;
    std::string note;
};
StartingConversion startingConversion(bool anyPureBlack, bool anyDark, const char* lossyFormat);

// The conversion a picture is taken at: Exact black for plain two-tone art
// (plainTwoTone in Auto.h: only pure black, pure white or transparent
// pixels) at full size; any other picture at Auto, at the default threshold
// and Fit's scale for its subject (kMinScale when even that is over the
// limit), so that the enemy fills the sprite from the start.
Conversion startingConversionOf(const GreyPicture& picture);

// Throws std::invalid_argument unless `marked` is empty (nothing marked) or
// of the sprite's size.
void checkMarked(const Sprite& sprite, const Sprite& marked);
// How many pixels `marked` flags that are clear in the sprite. Same rule on
// `marked` as checkMarked.
int markedClearCount(const Sprite& sprite, const Sprite& marked);

// Whether the picture has a pure black pixel (GreyPicture::kBlack): without
// one, a picture starts at Threshold, and says why for as long as it stays there.
bool anyPureBlack(const GreyPicture& picture);
// Why a picture without pure black is at Threshold: kThresholdNote at threshold.
std::string noPureBlackNote(int threshold);

// Whether any pixel of the sprite is set.
bool anySet(const Sprite& sprite);

// The note under the picture: how many dark-looking pixels will be clear
// (darkClear), and a warning when the sprite has no set pixel. Empty for an
// empty sprite or nothing to say.
std::string pictureNoteText(const Sprite& sprite, int darkClear);

}  // namespace palvorn
