/*
 * Finds the five poses a taken picture holds and, after a Yes, turns them into pose states.
 * heldPoses takes what the `frames` callback gives and falls back to sheetPoses only when that
 * gives none. askSheet asks only when poses exist, then moves each pose's sprite, mark and picture
 * into its state, so the poses passed in are used up.
 */
#include "SheetQuestion.h"

#include <QCoreApplication>

#include <palvorn/platform/Platform.h>

using palvorn::pictures::PosePictures;
using palvorn::pictures::sheetPoses;
using palvorn::pictures::TakenPicture;

std::optional<PosePictures> heldPoses(const TakenPicture& taken,
                                      const std::function<std::optional<PosePictures>()>& frames)
{
    // An empty std::function is never called; an empty one and a callback that returns none both
    // fall through to sheetPoses.
    std::optional<PosePictures> poses = frames ? frames() : std::nullopt;
    return poses ? poses : sheetPoses(taken);
}

std::optional<std::array<palvorn::PoseState, palvorn::kPoses>> askSheet(QWidget* parent, const QString& title,
                                                                        std::optional<PosePictures> poses)
{
    if (!poses || !platform::ask(parent, {title, QCoreApplication::translate("SheetQuestion", kSheetQuestion),
                                          QCoreApplication::translate("SheetQuestion", "Yes"),
                                          QCoreApplication::translate("SheetQuestion", "No")}))
        return std::nullopt;
    std::array<palvorn::PoseState, palvorn::kPoses> states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // A reference into the by-value optional, so moving its parts out touches only this
        // function's copy.
        TakenPicture& pose = (*poses)[i];
        states[i] = palvorn::PoseState{std::move(pose.sprite),
                                       std::move(pose.marked),
                                       {std::move(pose.picture), pose.conversion}};
    }
    return states;
}
