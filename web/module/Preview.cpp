#include "Preview.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <palvorn/core/Battle.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/render/Screen.h>

#include "Values.h"

namespace web::js {

namespace {

// {width, height, rgba} of a screen at zoom, its pixels drawn by draw.
template <class Draw>
emscripten::val screenObject(int zoom, Draw draw)
{
    render::checkZoom(zoom);
    std::vector<render::Argb> pixels(render::screenPixelCount(zoom));
    draw(std::span(pixels));
    std::vector<unsigned char> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = static_cast<unsigned char>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(pixels[i]);
        rgba[i * 4 + 3] = 255;
    }
    emscripten::val o = emscripten::val::object();
    o.set("width", palvorn::kScreenWidth * zoom);
    o.set("height", palvorn::kScreenHeight * zoom);
    o.set("rgba", bytesOut(rgba.data(), rgba.size()));
    return o;
}

}  // namespace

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

emscripten::val screen(const Session& s, int pose, int zoom)
{
    const palvorn::Sprite shown = s.poseOf(pose).sprite;
    const palvorn::Sprite& normal = s.document().enemy.sprites[0];
    emscripten::val o =
        screenObject(zoom, [&](std::span<render::Argb> out) { render::drawScreen(shown, normal, zoom, out); });
    o.set("note", palvorn::screenNoteText(shown, normal));
    return o;
}

emscripten::val battleScreen(const Session& s, int frame, int zoom)
{
    const palvorn::Sprite shown = palvorn::battleFrame(s.document().enemy, frame < 0 ? 0 : frame);
    return screenObject(zoom, [&](std::span<render::Argb> out) { render::drawFrame(shown, zoom, out); });
}

}  // namespace web::js
