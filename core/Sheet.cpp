/*
 * Splits a pose sheet into its kPoses parts and joins kPoses sprites back into one sheet. Both
 * sheetParts overloads give partsOf a test of whether a pixel is clear. partsOf treats each run of
 * columns that holds any non-clear pixel as one part, requires exactly kPoses such runs, and trims
 * each part's clear rows from the top and bottom. sheetPoses crops the grey source picture, or the
 * sprite and its marks, by those rectangles. sheetOf does the reverse, laying the poses left to
 * right with kSheetGap clear columns between them.
 */
#include <palvorn/core/Sheet.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvorn {

namespace {

// The rule over any picture, given whether pixel (x, y) is clear.
template <class Clear>
std::optional<SheetParts> partsOf(int width, int height, Clear clear)
{
    // A column is clear only if every row of it is clear, so one pass over all pixels marks the
    // columns, and each column stops being tested at its first non-clear pixel.
    std::vector<bool> clearColumn(static_cast<std::size_t>(width), true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (clearColumn[static_cast<std::size_t>(x)] && !clear(x, y))
                clearColumn[static_cast<std::size_t>(x)] = false;

    SheetParts parts{};
    int found = 0;
    // Each maximal run of non-clear columns is one part. For example, with width 10 and non-clear
    // columns 1–2 and 5–7, the parts are {1, 0, 2, height} and {5, 0, 3, height}. Parts with no
    // clear column between them read as one.
    for (int x = 0; x < width;) {
        if (clearColumn[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < width && !clearColumn[static_cast<std::size_t>(x)])
            ++x;
        if (found == kPoses)
            return std::nullopt;  // a sixth
        parts[static_cast<std::size_t>(found++)] = PixelRect{left, 0, x - left, height};
    }
    // Fewer runs than kPoses fails here; more runs than that already failed inside the loop.
    if (found != kPoses)
        return std::nullopt;

    for (PixelRect& part : parts) {
        const auto rowClear = [&](int y) {
            for (int x = part.left; x < part.left + part.width; ++x)
                if (!clear(x, y))
                    return false;
            return true;
        };
        // Every run holds a non-clear pixel, so both scans stop inside 0..height-1. For example,
        // non-clear rows 3..9 give top 3 and height 7.
        int top = 0;
        while (rowClear(top))
            ++top;  // the run holds a pixel that is not clear, so this stops
        int bottom = height - 1;
        while (rowClear(bottom))
            --bottom;
        part.top = top;
        part.height = bottom - top + 1;
    }
    return parts;
}

}  // namespace

std::optional<SheetParts> sheetParts(const GreyPicture& picture)
{
    // Only white and transparent levels count as clear; every other grey level belongs to a part.
    return partsOf(picture.width(), picture.height(), [&](int x, int y) {
        const std::uint16_t level = picture.row(y)[x];
        return level == GreyPicture::kWhite || level == GreyPicture::kTransparent;
    });
}

std::optional<SheetParts> sheetParts(const Sprite& sprite, const Sprite& marked)
{
    // Empty marks are allowed, because Sprite::pixel reads false outside a sprite. A pixel is
    // clear only when neither the sprite nor the marks set it.
    if (!marked.isEmpty() && (marked.width() != sprite.width() || marked.height() != sprite.height()))
        throw std::invalid_argument("the marks are not the sprite's size");
    return partsOf(sprite.width(), sprite.height(),
                   [&](int x, int y) { return !sprite.pixel(x, y) && !marked.pixel(x, y); });
}

std::optional<std::array<PoseState, kPoses>> sheetPoses(const Sprite& sprite, const Sprite& marked,
                                                        const PoseSource& source)
{
    // When a grey picture is given, it decides the split and the sprite is not consulted.
    const auto parts = source.picture ? sheetParts(*source.picture) : sheetParts(sprite, marked);
    if (!parts)
        return std::nullopt;
    std::array<PoseState, kPoses> poses;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const PixelRect& part = (*parts)[i];
        PoseState& pose = poses[i];
        pose.source.conversion = source.conversion;
        if (source.picture)
            pose.source.picture = std::make_shared<const GreyPicture>(
                source.picture->cropped(part.left, part.top, part.width, part.height));
        // In Auto mode each cropped picture is converted on its own, and the sheet's sprite is not
        // cropped. Other modes crop the sprite and the marks by the same rectangle.
        if (source.picture && source.conversion.mode == ConvertMode::Auto) {
            // Each part its own subject, framed: the sheet's sprite is framed
            // to the subjects of all five together.
            Converted own = convert(*pose.source.picture, source.conversion);
            pose.sprite = std::move(own.sprite);
            pose.marked = std::move(own.marked);
            continue;
        }
        pose.sprite = cropped(sprite, part);
        if (!marked.isEmpty())
            pose.marked = cropped(marked, part);
    }
    return poses;
}

Sprite sheetOf(const std::array<Sprite, kPoses>& poses)
{
    // Width starts as the total of the gaps. For example, kPoses poses each w wide give kPoses·w +
    // (kPoses−1)·kSheetGap.
    int width = kSheetGap * (kPoses - 1);
    int height = 0;
    for (int i = 0; i < kPoses; ++i) {
        const Sprite& pose = poses[static_cast<std::size_t>(i)];
        if (pose.isEmpty())
            throw std::invalid_argument("The " + std::string(poseWord(i)) +
                                        " sprite is missing; a pose sheet holds all five.");
        width += pose.width();
        // The sheet is as tall as the tallest pose. Shorter poses sit at the top, and the rows
        // below them stay clear.
        height = std::max(height, pose.height());
    }
    // This check runs before the Sprite constructor so that the message names the five sprites;
    // the constructor's own size check would also throw.
    if (width > Sprite::kMaxSide)
        throw std::invalid_argument("The five sprites side by side are " + std::to_string(width) +
                                    " pixels wide, more than a picture's " + std::to_string(Sprite::kMaxSide) + ".");
    Sprite sheet(width, height);
    int left = 0;
    for (const Sprite& pose : poses) {
        // The new sheet starts all clear, so only set pixels need copying.
        for (int y = 0; y < pose.height(); ++y)
            for (int x = 0; x < pose.width(); ++x)
                if (pose.pixel(x, y))
                    sheet.setPixel(left + x, y, true);
        left += pose.width() + kSheetGap;
    }
    return sheet;
}

}  // namespace palvorn
