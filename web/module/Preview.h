#pragma once
// What the page shows without changing anything: a pose converted again at
// another threshold and scale, while the slider moves or the scale is typed
// (the document and its history are left as they are, so a preview is never
// an undo step), and the calculator screen, drawn as the desktop draws it.

#include <emscripten/val.h>

#include "Session.h"

namespace web::js {

// The pose's kept picture converted at threshold and scale (its mode as it
// is), shaped as s.pose(pose) would be after setThreshold and setScale to
// them; null for a pose with no kept picture. A pose, threshold or scale out
// of range throws std::out_of_range.
emscripten::val preview(const Session& s, int pose, int threshold, int scale);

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
