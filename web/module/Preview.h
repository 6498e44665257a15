#pragma once
// What the page shows without changing anything: a pose converted again at
// another threshold and scale, while the slider moves or the scale is typed
// (the document and its history are left as they are, so a preview is never
// an undo step), and the sprites and the calculator screen, drawn as the
// desktop draws them.

#include <emscripten/val.h>

#include "Session.h"

namespace web::js {

// The pose's kept picture converted at threshold and scale (its mode as it
// is), shaped as s.pose(pose) would be after setThreshold and setScale to
// them; null for a pose with no kept picture. A pose, threshold or scale out
// of range throws std::out_of_range.
emscripten::val preview(const Session& s, int pose, int threshold, int scale);

// The sprite drawing of the desktop's picture boxes, for sprites as
// s.pose(i) and s.sheet() give them ({width, height, packed, marked}):
// scaleFor: {up, down}, how a width x height picture is shown in the box
// (render::scaleFor); spriteImage: {width, height, rgba} of the sprite at
// scale {up, down}, marks shown when marks, the editing box's grid when grid
// (render::drawSprite), null for an empty sprite; boxImage: {width, height,
// rgba} of the whole box with the sprite at scale centred in it, without
// grid (render::drawBox). Packed rows of another length, a scale that is no
// whole enlargement or divisor, an empty box or a sprite that does not fit
// it throw std::invalid_argument.
emscripten::val scaleFor(int width, int height, int boxWidth, int boxHeight);
emscripten::val spriteImage(const emscripten::val& sprite, const emscripten::val& scale, bool grid, bool marks);
emscripten::val boxImage(const emscripten::val& sprite, int boxWidth, int boxHeight, const emscripten::val& scale,
                         bool marks);

// The calculator screen at zoom as the wizard shows pose still, the
// desktop's renderScreen of the pose over the normal pose (RobotTo outline
// included): {width, height, rgba: Uint8Array of width*height*4, opaque,
// note: what the screen cuts off, or ""}. A pose out of range throws
// std::out_of_range; a zoom outside render::kMinZoom..kMaxZoom
// std::invalid_argument.
emscripten::val screen(const Session& s, int pose, int zoom);

// Frame `frame` of the battle sketch (a negative one is the first) on the
// screen at zoom, as the desktop's screen shows it: {width, height, rgba}.
// The same zoom range.
emscripten::val battleScreen(const Session& s, int frame, int zoom);

}  // namespace web::js
