#pragma once
// A pose converted again at another threshold and scale, for the page to
// show while the slider moves or the scale is typed: the document and its
// history are left as they are, so a preview is never an undo step.

#include <emscripten/val.h>

#include "Session.h"

namespace web::js {

// The pose's kept picture converted at threshold and scale (its mode as it
// is), shaped as s.pose(pose) would be after setThreshold and setScale to
// them; null for a pose with no kept picture. A pose, threshold or scale out
// of range throws std::out_of_range.
emscripten::val preview(const Session& s, int pose, int threshold, int scale);

}  // namespace web::js
