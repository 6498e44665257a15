#include "Preview.h"

#include <stdexcept>
#include <string>

#include <palvorn/core/PictureRules.h>

#include "Values.h"

namespace web::js {

emscripten::val preview(const Session& s, int pose, int threshold, int scale)
{
    palvorn::PoseState state = s.poseOf(pose);
    if (!state.source.picture)
        return emscripten::val::null();
    if (threshold < palvorn::kMinThreshold || threshold > palvorn::kMaxThreshold)
        throw std::out_of_range("threshold " + std::to_string(threshold));
    if (scale < palvorn::kMinScale || scale > palvorn::kMaxScale)
        throw std::out_of_range("scale " + std::to_string(scale));
    palvorn::Conversion conversion = state.source.conversion;
    conversion.threshold = threshold;
    conversion.scale = scale;
    // The note on a picture with no pure black names the threshold, which
    // is the previewed one here; whether it applies does not change with it.
    const std::string startNote = s.startNote(pose).empty() ? std::string() : palvorn::noPureBlackNote(threshold);
    return poseStateObject(s, pose, palvorn::reconverted(std::move(state), conversion), startNote);
}

}  // namespace web::js
