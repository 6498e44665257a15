// The session's picture operations: a picture taken in (a pose sheet, or a
// GIF's five frames, into all five poses), and each pose's conversion of its
// kept picture.
#include "Session.h"

#include <stdexcept>
#include <utility>

#include <palvorn/core/Auto.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/Scale.h>
#include <palvorn/core/Sheet.h>

namespace web {

namespace {

std::string word(int pose)
{
    return std::string(palvorn::poseWord(pose));
}

std::string modeName(palvorn::ConvertMode mode)
{
    return std::string(palvorn::convertModeName(mode));
}

const char* kNoPicture = "No picture to convert: take a picture into this step first.";

// A decoded picture read as the desktop's decoders read one: the one pixel
// rule on 8-bit pixels, then the starting conversion. Refused as
// takePicture refuses.
std::string readPicture(int width, int height, const std::uint8_t* rgba, std::size_t length,
                        const std::string& fileName, PictureFormat, palvorn::PoseState& read)
{
    const std::string subject = fileName.empty() ? "The picture" : "The file \"" + fileName + "\"";
    if (width <= 0 || height <= 0)
        return subject + " is damaged or cut short.";
    if (!palvorn::pictureWithinBound(width, height))
        return palvorn::tooLargeText(subject, !fileName.empty(), width, height);
    if (length != std::size_t(width) * std::size_t(height) * 4)
        return subject + " is damaged or cut short.";

    // The one pixel rule, as the desktop's decoders apply it to 8-bit pixels.
    palvorn::GreyPicture::Levels levels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = palvorn::greyLevel8(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
    auto picture =
        std::make_shared<const palvorn::GreyPicture>(width, height, std::move(levels), palvorn::GreyPicture::Checked{});
    palvorn::Converted exact = palvorn::convert(*picture, {});
    const palvorn::Conversion start = palvorn::startingConversionOf(*picture);
    read = palvorn::PoseState{std::move(exact.sprite), std::move(exact.marked), {picture, {}}};
    if (start != palvorn::Conversion{})
        read = palvorn::reconverted(std::move(read), start);
    return {};
}

}  // namespace

std::string Session::takePicture(int pose, int width, int height, const std::uint8_t* rgba, std::size_t length,
                                 const std::string& fileName, PictureFormat format)
{
    if (std::string refusal = holdPicture(pose, width, height, rgba, length, fileName, format); !refusal.empty())
        return refusal;
    return takeHeld(false);
}

std::string Session::holdPicture(int pose, int width, int height, const std::uint8_t* rgba, std::size_t length,
                                 const std::string& fileName, PictureFormat format)
{
    // An out-of-range pose throws here, before the reset, so any earlier hold survives a bad pose.
    poseOf(pose);  // out of range throws before anything is taken
    // The earlier hold goes before reading, so a refused picture leaves nothing held.
    held_.reset();
    palvorn::PoseState after;
    if (std::string refusal = readPicture(width, height, rgba, length, fileName, format, after); !refusal.empty())
        return refusal;
    // A stroke going on ends only once the picture has been read, so a refusal leaves the stroke
    // going. The pose's state is taken as `before` after the stroke has ended.
    endStroke();
    // The five parts when the picture is a pose sheet, otherwise empty; kept so that takeHeld can
    // offer the picture as the five poses.
    auto sheet = palvorn::sheetPoses(after.sprite, after.marked, after.source);
    // `before` is the pose as it stands now. takeHeld compares it to the pose then, to see whether
    // the pose changed since.
    held_ = Held{
        pose, fileName.empty() ? "picture" : fileName, fileName, poseOf(pose), std::move(after), std::move(sheet), {}};
    return {};
}

std::string Session::holdFrame(int index, int width, int height, const std::uint8_t* rgba, std::size_t length)
{
    // Throws even when nothing is held, before the held check.
    if (index < 0 || index >= palvorn::kPoses)
        throw std::out_of_range("frame " + std::to_string(index));
    if (!held_)
        return {};
    Held& held = *held_;
    // Five slots on every call, so frames can arrive in any order. A slot not yet read has no
    // picture, which framesHeld counts as missing.
    held.frames.resize(palvorn::kPoses);
    const std::string subject = held.fileName.empty() ? "The picture" : "The file \"" + held.fileName + "\"";
    std::string refusal;
    // The frames together are bounded as one picture is, before any is read.
    if (std::int64_t(width) * height * palvorn::kPoses > palvorn::kMaxPicturePixels)
        refusal = subject + " holds more frames than can be taken: together over " +
                  std::to_string(palvorn::kMaxPicturePixels) + " pixels.";
    else
        refusal = readPicture(width, height, rgba, length, held.fileName, PictureFormat::Lossless,
                              held.frames[std::size_t(index)]);
    // Frames that cannot be taken leave the first frame as it was held.
    if (!refusal.empty())
        held.frames.clear();
    return refusal;
}

bool Session::Held::framesHeld() const
{
    // True only with exactly five frames, each of them read; a cleared vector or an unread slot
    // gives false.
    if (frames.size() != std::size_t(palvorn::kPoses))
        return false;
    for (const palvorn::PoseState& frame : frames)
        if (!frame.source.picture)
            return false;
    return true;
}

std::string Session::takeHeld(bool asSheet)
{
    // Ends any stroke first, so the pose compared below includes the stroke's step.
    endStroke();
    // Takes the hold out at once, so it is let go on every path, including the early returns.
    std::optional<Held> held = std::exchange(held_, std::nullopt);
    // Any change to the held pose since the hold, such as an undo or a stroke, makes the whole
    // PoseState differ, and nothing is taken.
    if (!held || poseOf(held->pose) != held->before)
        return {};
    // Without asSheet, or with nothing that can be five poses, the picture goes into its one pose
    // as "NAME into WORD".
    if (!asSheet || !(held->sheet || held->framesHeld()))
        return change(held->pose, held->what + " into " + word(held->pose), std::move(held->after));
    // A GIF's five frames come before any sheet its first frame is, as on the desktop.
    if (held->framesHeld())
        std::move(held->frames.begin(), held->frames.end(), held->sheet.emplace().begin());
    // A sheet equal to all five poses as they stand adds no undo step.
    bool any = false;
    for (int p = 0; p < palvorn::kPoses; ++p)
        any = any || (*held->sheet)[std::size_t(p)] != poseOf(p);
    if (any)
        history_.apply(std::make_unique<palvorn::PosesChange>(held->what + " into the five poses", document_,
                                                              std::move(*held->sheet), held->pose),
                       document_);
    return {};
}

std::string Session::convertAgain(int pose, const std::function<std::string(palvorn::Conversion&)>& set)
{
    palvorn::PoseState state = poseOf(pose);
    if (!state.source.picture)
        return kNoPicture;
    palvorn::Conversion conversion = state.source.conversion;
    const std::string name = set(conversion);
    return change(pose, name, palvorn::reconverted(std::move(state), conversion));
}

std::string Session::setMode(int pose, int mode)
{
    return convertAgain(pose, [&](palvorn::Conversion& conversion) {
        // The range check runs inside `set`, after convertAgain's picture check. A pose without a
        // picture returns kNoPicture even for a bad mode.
        if (mode < 0 || mode >= palvorn::kConvertModes)
            throw std::out_of_range("conversion mode " + std::to_string(mode));
        conversion.mode = static_cast<palvorn::ConvertMode>(mode);
        return modeName(conversion.mode) + " for " + word(pose);
    });
}

std::string Session::setAutoOptions(int pose, bool keepBackground, bool outline)
{
    return convertAgain(pose, [&](palvorn::Conversion& conversion) {
        // The option that changed names the step. For example, if keepBackground is unchanged and
        // outline is true, the step is "Outline for WORD". If both options change, the background
        // names the step.
        const std::string what = keepBackground != conversion.keepBackground
                                     ? (keepBackground ? "Keep background" : "Clear background")
                                     : (outline ? "Outline" : "No outline");
        conversion.keepBackground = keepBackground;
        conversion.outline = outline;
        return what + " for " + word(pose);
    });
}

std::string Session::setThreshold(int pose, int threshold)
{
    return convertAgain(pose, [&](palvorn::Conversion& conversion) {
        if (threshold < palvorn::kMinThreshold || threshold > palvorn::kMaxThreshold)
            throw std::out_of_range("threshold " + std::to_string(threshold));
        conversion.threshold = threshold;
        return "Threshold " + std::to_string(threshold) + "% for " + word(pose);
    });
}

std::string Session::setScale(int pose, int scale)
{
    return convertAgain(pose, [&](palvorn::Conversion& conversion) {
        if (scale < palvorn::kMinScale || scale > palvorn::kMaxScale)
            throw std::out_of_range("scale " + std::to_string(scale));
        conversion.scale = scale;
        return "Scale " + std::to_string(scale) + " % for " + word(pose);
    });
}

std::string Session::fit(int pose)
{
    palvorn::PoseState state = poseOf(pose);
    if (!state.source.picture)
        return kNoPicture;
    const std::optional<int> fits = fitScaleOf(state.source);
    // No fit means that even kMinScale packs the sprite into more than kSizeLimit bytes.
    if (!fits)
        return "This picture of " + std::to_string(state.source.picture->width()) + " x " +
               std::to_string(state.source.picture->height()) + " pixels is too large to fit: even at " +
               std::to_string(palvorn::kMinScale) + " % its sprite packs into more than " +
               std::to_string(palvorn::kSizeLimit) + " bytes. Crop it, or take a smaller picture.";
    palvorn::Conversion conversion = state.source.conversion;
    conversion.scale = *fits;
    return change(pose, "Fit " + word(pose) + " at " + std::to_string(*fits) + " %",
                  palvorn::reconverted(std::move(state), conversion));
}

// Copies the whole conversion (mode, threshold, scale, Auto's options), though the step is named
// by the mode only. Poses without a picture, or already under that conversion, are kept as they
// are. All the poses that do change form one step.
std::string Session::useForAllPoses(int pose)
{
    endStroke();
    const palvorn::Conversion conversion = poseOf(pose).source.conversion;
    std::array<palvorn::PoseState, palvorn::kPoses> after;
    bool any = false;
    for (int p = 0; p < palvorn::kPoses; ++p) {
        palvorn::PoseState& state = after[std::size_t(p)] = poseOf(p);
        if (state.source.picture && state.source.conversion != conversion) {
            state = palvorn::reconverted(std::move(state), conversion);
            any = true;
        }
    }
    if (any)
        history_.apply(std::make_unique<palvorn::PosesChange>(modeName(conversion.mode) + " for all poses", document_,
                                                              std::move(after), pose),
                       document_);
    return {};
}

std::optional<int> Session::fitScaleOf(const palvorn::PoseSource& source) const
{
    const palvorn::Conversion& c = source.conversion;
    if (!source.picture || c.mode != palvorn::ConvertMode::Auto || c.keepBackground)
        return source.picture ? palvorn::fitScaleFor(*source.picture, c) : std::nullopt;
    // Entries are matched by picture through weak pointers. A picture that has been freed locks to
    // null and matches no source here.
    for (const Framed& f : framed_)
        if (f.picture.lock() == source.picture)
            return palvorn::fitScale(f.frame.width, f.frame.height);
    // At most one entry per pose: the oldest goes first.
    if (framed_.size() == std::size_t(palvorn::kPoses))
        framed_.erase(framed_.begin());
    framed_.push_back({source.picture, palvorn::autoFrame(*source.picture, c)});
    return palvorn::fitScale(framed_.back().frame.width, framed_.back().frame.height);
}

std::string Session::startNote(int pose) const
{
    // Called for its range check only.
    poseOf(pose);
    const palvorn::PoseSource& source = document_.sources.at(std::size_t(pose));
    if (!source.picture || source.conversion.mode != palvorn::ConvertMode::Threshold)
        return {};
    if (blackChecked_.lock() != source.picture) {
        blackChecked_ = source.picture;
        blackFound_ = palvorn::anyPureBlack(*source.picture);
    }
    return blackFound_ ? std::string() : palvorn::noPureBlackNote(source.conversion.threshold);
}

}  // namespace web
