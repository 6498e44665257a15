/*
 * Runs the editing steps chosen for a picture after it is converted to a sprite: invert, flip
 * left-right, flip top-bottom and trim, always in that order. Flips and trim also act on the
 * marks, so the marks stay lined up with the sprite, while invert drops them. A sprite already
 * taken can skip the conversion only for exact black at full scale.
 */
#include <palvorn/core/PictureSteps.h>

#include <stdexcept>

#include <palvorn/core/SpriteOps.h>

namespace palvorn {

namespace {

// op on the sprite and on its marks, when there are any.
template <class Op>
MarkedSprite both(const MarkedSprite& from, Op op)
{
    if (from.sprite.isEmpty())
        return from;
    // Empty marks stay empty instead of being run through op.
    return {op(from.sprite), from.marked.isEmpty() ? Sprite{} : op(from.marked)};
}

}  // namespace

MarkedSprite invertStep(const MarkedSprite& from)
{
    if (from.sprite.isEmpty())
        return from;
    // Inverting makes the marks meaningless, so they are dropped.
    return {inverted(from.sprite), {}};
}

MarkedSprite flipLeftRightStep(const MarkedSprite& from)
{
    return both(from, flippedLeftRight);
}

MarkedSprite flipTopBottomStep(const MarkedSprite& from)
{
    return both(from, flippedTopBottom);
}

MarkedSprite trimStep(const MarkedSprite& from)
{
    const PixelRect bounds = setBounds(from.sprite);
    // A sprite with no set pixel is kept as it is instead of being cropped to nothing.
    if (bounds.isEmpty())
        return from;
    return both(from, [&bounds](const Sprite& s) { return cropped(s, bounds); });
}

bool trimChanges(const Sprite& sprite)
{
    const PixelRect bounds = setBounds(sprite);
    return !bounds.isEmpty() && (bounds.width != sprite.width() || bounds.height != sprite.height());
}

namespace {

// The steps after the conversion, in their fixed order.
MarkedSprite stepsAfterConversion(MarkedSprite taken, const PictureSteps& steps)
{
    if (steps.invert)
        taken = invertStep(taken);
    if (steps.flipLeftRight)
        taken = flipLeftRightStep(taken);
    if (steps.flipTopBottom)
        taken = flipTopBottomStep(taken);
    if (steps.trim)
        taken = trimStep(taken);
    return taken;
}

}  // namespace

MarkedSprite applyPictureSteps(const GreyPicture& picture, const PictureSteps& steps)
{
    Converted converted = convert(picture, steps.conversion);
    return stepsAfterConversion({std::move(converted.sprite), std::move(converted.marked)}, steps);
}

MarkedSprite applyPictureSteps(MarkedSprite taken, const GreyPicture* picture, const PictureSteps& steps)
{
    // Any conversion other than exact black at full scale needs the picture, and the taken sprite
    // is then ignored.
    if (steps.conversion.mode != ConvertMode::ExactBlack || steps.conversion.scale != kMaxScale) {
        if (!picture)
            throw std::invalid_argument("no picture to convert: only the exact black conversion takes this sprite");
        return applyPictureSteps(*picture, steps);
    }
    return stepsAfterConversion(std::move(taken), steps);
}

}  // namespace palvorn
