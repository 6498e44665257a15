/*
 * Turns session poses and sprite objects from the page into plain {width, height, rgba} objects,
 * without touching the document or its history. preview converts a pose's kept picture again at a
 * trial threshold and scale, and poseStateObject shapes the result. scaleFor, spriteImage and
 * boxImage draw sprites the page passes in as objects, and screen and battleScreen draw the
 * calculator screen at a zoom. Every image goes through imageObject; the screens also go through
 * screenObject, which checks the zoom before it sizes the buffer.
 */
#include "Preview.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <palvorn/core/Battle.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/render/Screen.h>
#include <palvorn/render/SpritePixels.h>

#include "Values.h"

namespace web::js {

namespace {

using emscripten::val;

// {width, height, rgba} of opaque pixels, row by row.
val imageObject(render::PixelSize size, std::span<const render::Argb> pixels)
{
    // Four bytes per pixel: red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 of
    // each Argb word, then 255 for alpha in place of the word's own top byte, so 0x00FF8000
    // becomes 255, 128, 0, 255.
    std::vector<unsigned char> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = static_cast<unsigned char>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(pixels[i]);
        rgba[i * 4 + 3] = 255;
    }
    val o = val::object();
    o.set("width", size.width);
    o.set("height", size.height);
    o.set("rgba", bytesOut(rgba.data(), rgba.size()));
    return o;
}

// A screen at zoom, its pixels drawn by draw.
template <class Draw>
val screenObject(int zoom, Draw draw)
{
    // The zoom is checked before screenPixelCount sizes the buffer, so a bad zoom throws before
    // any memory is taken; draw then fills the buffer through a span over it.
    render::checkZoom(zoom);
    std::vector<render::Argb> pixels(render::screenPixelCount(zoom));
    draw(std::span(pixels));
    return imageObject({palvorn::kScreenWidth * zoom, palvorn::kScreenHeight * zoom}, pixels);
}

// The sprite of a {width, height, packed, marked} object, or its marks
// (none when marked is left out or empty).
palvorn::Sprite spriteOf(const val& sprite, bool marks)
{
    // Marks read the marked rows and the sprite reads the packed rows; absent or zero-length
    // marked rows give a default Sprite, which means no marks.
    const val rows = sprite[marks ? "marked" : "packed"];
    if (marks && (rows.isUndefined() || rows["length"].as<int>() == 0))
        return {};
    const std::string bytes = bytesFrom(rows);
    return {sprite["width"].as<int>(), sprite["height"].as<int>(), palvorn::PackedRows(bytes.begin(), bytes.end())};
}

// The page's {up, down} pair taken as it is; nothing is checked here.
render::Scale scaleOf(const val& scale)
{
    return {scale["up"].as<int>(), scale["down"].as<int>()};
}

}  // namespace

emscripten::val preview(const Session& s, int pose, int threshold, int scale)
{
    // poseOf throws for a bad pose first; a pose with no kept picture returns null before
    // threshold and scale are checked, so bad values on such a pose do not throw.
    palvorn::PoseState state = s.poseOf(pose);
    if (!state.source.picture)
        return emscripten::val::null();
    if (threshold < palvorn::kMinThreshold || threshold > palvorn::kMaxThreshold)
        throw std::out_of_range("threshold " + std::to_string(threshold));
    if (scale < palvorn::kMinScale || scale > palvorn::kMaxScale)
        throw std::out_of_range("scale " + std::to_string(scale));
    // Only threshold and scale change, in a copy of the pose's conversion; its mode and Auto's
    // options stay, and state goes into reconverted by value, so the session's document is
    // untouched.
    palvorn::Conversion conversion = state.source.conversion;
    conversion.threshold = threshold;
    conversion.scale = scale;
    // The note on a picture with no pure black names the threshold, which
    // is the previewed one here; whether it applies does not change with it.
    const std::string startNote = s.startNote(pose).empty() ? std::string() : palvorn::noPureBlackNote(threshold);
    return poseStateObject(s, pose, palvorn::reconverted(std::move(state), conversion), startNote);
}

val scaleFor(int width, int height, int boxWidth, int boxHeight)
{
    const render::Scale scale = render::scaleFor({width, height}, {boxWidth, boxHeight});
    val o = val::object();
    o.set("up", scale.up);
    o.set("down", scale.down);
    return o;
}

val spriteImage(const val& sprite, const val& scale, bool grid, bool marks)
{
    // Marks are read only when asked for. The scaled size is worked out before the empty check,
    // and an empty sprite returns null without drawing.
    const palvorn::Sprite shown = spriteOf(sprite, false);
    const palvorn::Sprite marked = marks ? spriteOf(sprite, true) : palvorn::Sprite();
    const render::PixelSize size = render::scaledSize({shown.width(), shown.height()}, scaleOf(scale));
    if (shown.isEmpty())
        return val::null();
    // One Argb per pixel in rows of size.width; multiplying in size_t keeps a large width times
    // height from overflowing int.
    std::vector<render::Argb> pixels(std::size_t(size.width) * std::size_t(size.height));
    render::drawSprite(shown, marked, scaleOf(scale), grid, pixels.data(), std::size_t(size.width));
    return imageObject(size, pixels);
}

val boxImage(const val& sprite, int boxWidth, int boxHeight, const val& scale, bool marks)
{
    const palvorn::Sprite shown = spriteOf(sprite, false);
    const palvorn::Sprite marked = marks ? spriteOf(sprite, true) : palvorn::Sprite();
    const render::PixelSize box{boxWidth, boxHeight};
    // Each side is checked against Sprite::kMaxSide before the buffer is allocated; the message
    // names both sides.
    if (box.isEmpty() || box.width > palvorn::Sprite::kMaxSide || box.height > palvorn::Sprite::kMaxSide)
        throw std::invalid_argument("box " + std::to_string(boxWidth) + " x " + std::to_string(boxHeight));
    std::vector<render::Argb> pixels(std::size_t(box.width) * std::size_t(box.height));
    render::drawBox(shown, marked, scaleOf(scale), false, box, pixels);
    return imageObject(box, pixels);
}

emscripten::val screen(const Session& s, int pose, int zoom)
{
    // Held by value because poseOf returns a temporary PoseState; drawScreen and screenNoteText
    // both take this sprite together with sprite 0 of the document.
    const palvorn::Sprite shown = s.poseOf(pose).sprite;
    const palvorn::Sprite& normal = s.document().enemy.sprites[0];
    emscripten::val o =
        screenObject(zoom, [&](std::span<render::Argb> out) { render::drawScreen(shown, normal, zoom, out); });
    o.set("note", palvorn::screenNoteText(shown, normal));
    return o;
}

emscripten::val battleScreen(const Session& s, int frame, int zoom)
{
    // A negative frame becomes 0; frames past the end are left to battleFrame.
    const palvorn::Sprite shown = palvorn::battleFrame(s.document().enemy, frame < 0 ? 0 : frame);
    return screenObject(zoom, [&](std::span<render::Argb> out) { render::drawFrame(shown, zoom, out); });
}

}  // namespace web::js
